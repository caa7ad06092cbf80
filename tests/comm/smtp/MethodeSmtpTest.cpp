// A batch of HTML mails through the synchronous SMTP method to aiosmtpd on
// 127.0.0.1, read back with python's email package.
#include "comm/smtp/MethodeSmtp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/traces/CustomTraceur.h"
#include "tests/comm/courriel/LectureCourriel.h"
#include "tests/comm/courriel/MethodeEnvoiDeTest.h"
#include "tests/comm/smtp/ServeurSmtpDeTest.h"
#include "tests/commun/ProgressionEnregistreuse.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/commun/MessageLeve.h"
#include "framework/base/Exception.h"

namespace ql::test_MethodeSmtp {
namespace {

using test::TServeurSmtpDeTest;

// Keeps each result it is told, in order, so a test can check both how many times the end of a
// sending was announced and that the object announced is the very one Envoyer or EnvoyerTout
// returned. The text passed beside the result is ignored.
class TCallbackFinEnvoi : public TImplemente<TObjetInterfacable, ICallbackEMail> {
 public:
  TCallbackFinEnvoi() : TImplemente(true) {}
  std::vector<IPtr<IResultat>> Resultats;
  void SurFinEnvoi(const IPtr<IResultat>& AResultat, const String&) override { Resultats.push_back(AResultat); }
};

// Builds the three parts EnvoyerTout needs (sending method, converter, protection) from the same
// settings. The synchronous builder is registered before CreerMethodeEnvoi asks for a method, and
// it is the only one registered, so these tests go through the synchronous method.
TypeParametresEmail Bundle(const TypeParametresSmtp& AParametres) {
  const IPtr<TGestionnaireMethodeEnvoiEMail> gestionnaire = Creer<TGestionnaireMethodeEnvoiEMail>(
      Creer<TInstanciateurConvertisseurStandard>(), Creer<TInstanciateurProtectionEnvoi>());
  gestionnaire->AjouterConstructeur(Creer<TConstructeurMethodeSmtpSync>());
  TypeParametresEmail email;
  email.MethodeEnvoiEMail = gestionnaire->CreerMethodeEnvoi(AParametres);
  email.ConvertisseurEMail = gestionnaire->CreerConvertisseur(AParametres);
  email.ProtectionEnvoi = gestionnaire->CreerProtectionEnvoi(AParametres);
  return email;
}

// Takes the port from the running server, since each TServeurSmtpDeTest reports its own. The
// sender address given here is the one the tests later expect as the envelope's sender.
TypeParametresSmtp Parametres(uint16_t APort) {
  TypeParametresSmtp parametres = test::ParametresExpediteur(u"Secrétariat", u"secretariat@exemple.fr");
  parametres.ConfigSmtp.PortTcpServeur = APort;
  parametres.ConfigSmtp.TimeOut = 5000;
  return parametres;
}

TEST(MethodeSmtp, ABatchOfThreeMailsArrivesAndReadsBack) {
  TServeurSmtpDeTest serveur({});
  TEnvoiCourriersHtml lot(u"Produit", u"Produit 2025.1", false);
  std::vector<uint8_t> pieceJointe(2000);
  // The cast wraps modulo 256: i = 19 gives 247, i = 20 gives 260 - 256 = 4. As 13 is odd, any 256
  // consecutive indexes produce all 256 byte values, so the 2000 bytes include zero, CR and LF,
  // which a transfer treating the file as text would damage.
  for (size_t i = 0; i < pieceJointe.size(); ++i) pieceJointe[i] = static_cast<uint8_t>(i * 13);
  for (int i = 0; i < 3; ++i) {
    TCourrierHtml& courrier = lot.NouveauCourrierHtml();
    courrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"Zoé", u"zoe@exemple.fr"), gdeDirect);
    courrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", u"copie@exemple.fr"), gdeEnCopie);
    // The index in the subject ties each received mail to the one built here, which lets the loop
    // below check the order of arrival as well as the content.
    courrier.FObjet = Format(u"Réunion n°%d", i);
    courrier.SetContenuHtml(TCourrierHtml::DebutHTML(courrier.FObjet) + u"<p>À bientôt</p>\r\n" +
                            TCourrierHtml::FinHTML());
    // Only the middle mail has an attachment, so the mails before and after it show that a part
    // does not carry over from one mail to another.
    if (i == 1) static_cast<void>(courrier.AjouterPieceJointe(pieceJointe, u"Ordre du jour.pdf"));
  }
  const IPtr<TCallbackFinEnvoi> fin = Creer<TCallbackFinEnvoi>();
  const IPtr<tests::TProgressionEnregistreuse> progression = Creer<tests::TProgressionEnregistreuse>();
  lot.SetProgression(progression);
  TCustomTraceur traceur;
  const IPtr<IResultat> resultat = lot.EnvoyerTout(Bundle(Parametres(serveur.Port())), false, &traceur, true, fin);
  // Has to come before any look at serveur.Courriers: the server's reports are read from its
  // output here, up to its end. Until then the list is empty, even though the mails have been
  // delivered.
  serveur.Arreter();
  ASSERT_TRUE(resultat);
  EXPECT_FALSE(resultat->EstErreur()) << StringVersUtf8(resultat->GetTexte());
  const IPtr<IResultatEnvoiCourriersHtml> compte = Interroger<IResultatEnvoiCourriersHtml>(resultat);
  ASSERT_TRUE(compte);
  EXPECT_EQ(compte->GetNombreSucces(), 3);
  EXPECT_EQ(resultat->GetTexte(), u"Envoi d'e-mails : 3\r\n\r\nL'envoi s'est bien déroulé.");
  ASSERT_EQ(fin->Resultats.size(), 1u);
  // Compares addresses, not contents: the callback and the caller must share one result object.
  EXPECT_EQ(fin->Resultats[0].Get(), resultat.Get());

  ASSERT_EQ(serveur.Courriers.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(serveur.Courriers[i].De, "secretariat@exemple.fr");
    // The envelope names the copy's recipient like the direct one; only the To and Cc headers
    // below tell them apart. The expected order is alphabetical, not the order in which the
    // recipients were added.
    EXPECT_EQ(serveur.Courriers[i].Destinataires, "copie@exemple.fr,zoe@exemple.fr");
    const test::TCourrielLu lu = test::LectureCourriel(serveur.Courriers[i].Donnees);
    EXPECT_TRUE(lu.Defauts.empty());
    EXPECT_EQ(lu.ValeursDecodees("Subject"), std::vector<std::string>{"Réunion n°" + std::to_string(i)});
    EXPECT_EQ(lu.ValeursDecodees("To"), std::vector<std::string>{"\"Zoé\" <zoe@exemple.fr>"});
    EXPECT_EQ(lu.ValeursDecodees("Cc"), std::vector<std::string>{"copie@exemple.fr"});
    EXPECT_EQ(lu.Valeurs("X-Mailer"), std::vector<std::string>{"Produit 2025.1"});
    ASSERT_FALSE(lu.Parties.empty());
    // The accented letters given to SetContenuHtml arrive as HTML entities: À as &Agrave; and ô as
    // &ocirc;.
    EXPECT_NE(std::string(lu.Parties[0].Octets.begin(), lu.Parties[0].Octets.end()).find("<p>&Agrave; bient&ocirc;t</p>"),
              std::string::npos);
    EXPECT_EQ(lu.Parties.size(), i == 1 ? 2u : 1u);
    if (i == 1) {
      EXPECT_EQ(lu.Parties[1].Octets, pieceJointe);
      EXPECT_EQ(lu.Parties[1].Type, "application/pdf");
    }
  }
  // The progress runs from 0 to the last mail, one step a mail sent.
  EXPECT_EQ(progression->ValeurMax, 2);
  // The maximum is the index of the last mail, 3 - 1 = 2, whereas the value counts the mails sent
  // and so ends at 3.
  EXPECT_EQ(progression->Valeur, 3);
  // The exchange went to the tracer.
  EXPECT_GT(traceur.LigneCourante(), 10);
}

// The refused address belongs to the second of three mails, so the delivery of the third shows
// that the dialogue goes on after a refusal. Two successes and one failure make the three mails of
// the final text, hence its "1/3".
TEST(MethodeSmtp, ARefusedRecipientFailsItsMailWithTheServersText) {
  TServeurSmtpDeTest serveur({});
  TEnvoiCourriersHtml lot(u"Produit", u"", false);
  for (const char16_t* destinataire : {u"a@exemple.fr", u"perdu@exemple.fr", u"b@exemple.fr"}) {
    TCourrierHtml& courrier = lot.NouveauCourrierHtml();
    courrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", destinataire), gdeDirect);
    courrier.FObjet = u"Objet";
    courrier.SetContenuHtml(TCourrierHtml::DebutHTML(u"Objet") + TCourrierHtml::FinHTML());
  }
  TypeParametresSmtp parametres = Parametres(serveur.Port());
  // This is a local copy: the two changes below reach the settings only when AjouterInfoExpediteur
  // hands it back. They are what makes the result's text mention a copy kept.
  TypeInfoExpediteurSmtp expediteur = parametres.GetInfoExpediteur();
  expediteur.ConserverUneCopie = true;
  expediteur.AdresseDesCopies = u"archives@exemple.fr";
  parametres.ComptesExpediteur.AjouterInfoExpediteur(expediteur);
  const IPtr<IResultat> resultat = lot.EnvoyerTout(Bundle(parametres), false, nullptr, true, nullptr);
  serveur.Arreter();
  EXPECT_EQ(serveur.Courriers.size(), 2u);
  EXPECT_TRUE(resultat->EstErreur());
  const IPtr<IResultatEnvoiCourriersHtml> compte = Interroger<IResultatEnvoiCourriersHtml>(resultat);
  EXPECT_EQ(compte->GetNombreSucces(), 2);
  EXPECT_EQ(compte->GetNombreEchecs(), 1);
  EXPECT_EQ(compte->GetDestinatairesEnEchec(), std::vector<String>{u"perdu@exemple.fr"});
  // One refused mail gives one sub-result, which carries the server's reply; the main text only
  // names the recipient concerned.
  ASSERT_EQ(resultat->NombreSousResultats(), 1);
  EXPECT_NE(resultat->GetSousResultats()[0]->GetTexte().find(u"550 5.1.1 Destinataire inconnu"), String::npos);
  EXPECT_EQ(resultat->GetTexte(),
            u"Envoi d'e-mails : 3 (dont 1 copie pour conservation)\r\n\r\nDes e-mails n'ont pas pu être envoyés : "
            u"1/3\r\nLe destinataire concerné est perdu@exemple.fr.");
}


// A tracer that keeps the texts it is given.
class TTraceurMemoire : public TCustomTraceur {
 public:
  // Keeps the text and returns it unchanged. Declaring this override hides the base class's other
  // TracerChaine overloads, which the using declaration below makes callable again on this type.
  String TracerChaine(StringView AChaine) override {
    Traces.emplace_back(AChaine);
    return String(AChaine);
  }
  using TCustomTraceur::TracerChaine;
  std::vector<String> Traces;
};

// Gives one recipient to each of the three kinds, indexes 0 to 2, so a count that skipped a kind
// would lose an address. Sender and data stay unset: a test that really sends the mail has to fill
// them in first.
TypeCourrierSmtp Courrier(String AComplErreur) {
  TypeCourrierSmtp courrier;
  courrier.Destinataires[0] = {TypeNomEtAdresseEMail::Create(u"", u"a@exemple.fr")};
  courrier.Destinataires[1] = {TypeNomEtAdresseEMail::Create(u"", u"b@exemple.fr")};
  courrier.Destinataires[2] = {TypeNomEtAdresseEMail::Create(u"", u"c@exemple.fr")};
  courrier.ComplErreur = std::move(AComplErreur);
  return courrier;
}

// The sending's callback: the batch is handed over once; a failure with a
// text traces it completed by the mail's ComplErreur and adds an error
// sub-result; one without text adds none and traces nothing; either way the
// failure counts once with all the mail's recipients. Without tracer or
// progress observer the counts are the same.
TEST(MethodeSmtp, TheCallbackCountsEachMailAndTracesOnlyFailuresWithAText) {
  for (const bool avecTraceur : {true, false}) {
    SCOPED_TRACE(avecTraceur);
    TTraceurMemoire traceur;
    const IPtr<TResultatEnvoiCourriersHtml> resultat = Creer<TResultatEnvoiCourriersHtml>();
    const IPtr<tests::TProgressionEnregistreuse> progression = Creer<tests::TProgressionEnregistreuse>();
    TCallBackClientSmtpEnvoiCourriersHtml callback({Courrier(u""), Courrier(u"")}, resultat,
                                                   avecTraceur ? IPtr<IProgression>(progression) : nullptr,
                                                   avecTraceur ? &traceur : nullptr);
    TypeCourriersSmtp lot;
    callback.DemanderApprovisionement(lot);
    EXPECT_EQ(lot.size(), 2u);
    // The same variable, still holding the two mails, is passed again: it must come back empty, so
    // the callback replaces the list's content and does not append to it.
    callback.DemanderApprovisionement(lot);
    EXPECT_TRUE(lot.empty());

    // With an empty error text the complement " (n°1)" is not reported on its own: no sub-result
    // and no trace.
    callback.TraiterEchecCourrierEnvoye(u"", Courrier(u" (n°1)"));
    EXPECT_EQ(resultat->NombreSousResultats(), 0);
    EXPECT_TRUE(traceur.Traces.empty());
    callback.TraiterEchecCourrierEnvoye(u"550 refusé", Courrier(u" (n°2)"));
    ASSERT_EQ(resultat->NombreSousResultats(), 1);
    // The two texts are joined as they stand: "550 refusé" followed by " (n°2)". The space between
    // them comes from the complement.
    EXPECT_EQ(resultat->GetSousResultats()[0]->GetTexte(), u"550 refusé (n°2)");
    EXPECT_EQ(traceur.Traces, avecTraceur ? std::vector<String>{u"550 refusé (n°2)"} : std::vector<String>{});
    callback.TraiterSuccesCourrierEnvoye(Courrier(u""));
    EXPECT_EQ(resultat->GetNombreEchecs(), 2);
    EXPECT_EQ(resultat->GetNombreSucces(), 1);
    // Both failed mails had the same three recipients, so six addresses were reported and each is
    // listed once.
    EXPECT_EQ(resultat->GetDestinatairesEnEchec(),
              (std::vector<String>{u"a@exemple.fr", u"b@exemple.fr", u"c@exemple.fr"}));
    // After two failures and one success the value is 1: a failure does not move the progress. In
    // the second pass the observer was not given to the callback and stays at 0.
    EXPECT_EQ(progression->Valeur, avecTraceur ? 1 : 0);
    // An error not tied to a mail adds a sub-result too, beside the one left by the failure that
    // had a text.
    callback.TraiterErreur(u"421 service fermé");
    EXPECT_EQ(resultat->NombreSousResultats(), 2);
  }
}

// A dialogue that raises, as the SMTP client's own exceptions do.
class TMethodeSmtpQuiLeve : public TMethodeSmtp {
 public:
  using TMethodeSmtp::TMethodeSmtp;

 protected:
  // Stands in for the whole dialogue and leaves without calling the callback it was given, so no
  // mail is reported as sent or failed.
  void Executer(const IPtr<ICallBackClientSmtp>&) override { throw Exception(u"client en échec"); }
};

// An empty batch stays a success with nothing sent, its callback told once.
// A server that does not answer fails the sending in the result, told to
// the callback; an exception of the dialogue leaves Envoyer and the
// caller's callback hears nothing.
TEST(MethodeSmtp, AnEmptyBatchSucceedsAServerDownFailsInTheResultAndARaisingDialogueSkipsTheCallback) {
  {
    TServeurSmtpDeTest serveur({});
    const IPtr<IMethodeEnvoiEMail> methode = Creer<TMethodeSmtpSync>(Parametres(serveur.Port()));
    const IPtr<TCallbackFinEnvoi> fin = Creer<TCallbackFinEnvoi>();
    const IPtr<IResultat> resultat = methode->Envoyer({}, fin, false);
    serveur.Arreter();
    ASSERT_TRUE(resultat);
    EXPECT_FALSE(resultat->EstErreur());
    EXPECT_EQ(Interroger<IResultatEnvoiCourriersHtml>(resultat)->GetNombreSucces(), 0);
    EXPECT_TRUE(serveur.Courriers.empty());
    ASSERT_EQ(fin->Resultats.size(), 1u);
    EXPECT_EQ(fin->Resultats[0].Get(), resultat.Get());
  }
  const IPtr<IMethodeEnvoiEMail> methode = Creer<TMethodeSmtpSync>(Parametres(test::PortLibreDeTest()));
  const IPtr<TCallbackFinEnvoi> fin = Creer<TCallbackFinEnvoi>();
  TypeCourrierSmtp courrier = Courrier(u"");
  // Courrier leaves the sender and the data unset; with both filled in, the mail is complete and
  // the missing server is what makes the sending fail.
  courrier.Expediteur = TypeNomEtAdresseEMail::Create(u"", u"secretariat@exemple.fr");
  courrier.Donnees = u"Subject: x\r\n\r\ncorps\r\n";
  const IPtr<IResultat> resultat = methode->Envoyer({courrier}, fin, false);
  ASSERT_TRUE(resultat);
  // A lower bound, because a general error and a failed mail with a text each add their own
  // sub-result.
  EXPECT_GE(resultat->NombreSousResultats(), 1);
  EXPECT_EQ(Interroger<IResultatEnvoiCourriersHtml>(resultat)->GetNombreSucces(), 0);
  ASSERT_EQ(fin->Resultats.size(), 1u);

  const IPtr<IMethodeEnvoiEMail> levee = Creer<TMethodeSmtpQuiLeve>(Parametres(test::PortLibreDeTest()));
  const IPtr<TCallbackFinEnvoi> finLevee = Creer<TCallbackFinEnvoi>();
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(levee->Envoyer({courrier}, finLevee, false)); }), u"client en échec");
  // Unlike the server that is down, which still gave its callback one result, the exception is the
  // caller's only sign of failure here.
  EXPECT_TRUE(finLevee->Resultats.empty());
}


// The AUTH exchange of a sending through the method reaches its tracer
// without the password, in clear or in Base64 (LOGIN's answer, PLAIN's
// whole credentials).
TEST(MethodeSmtp, ThePasswordOfTheAuthExchangeIsInNoTrace) {
  for (const char* mecanisme : {"PLAIN", "LOGIN"}) {
    SCOPED_TRACE(mecanisme);
    TServeurSmtpDeTest serveur({"--auth", "--seulement", mecanisme});
    TypeParametresSmtp parametres = Parametres(serveur.Port());
    parametres.ConfigSmtp.AvecAuthentification = true;
    parametres.ConfigSmtp.Identifiant = TypeLoginOffusque(u"jean");
    parametres.ConfigSmtp.MotDePasse = TypeMotDePasseOffusque(u"secret-123");
    const IPtr<IMethodeEnvoiEMail> methode = Creer<TMethodeSmtpSync>(parametres);
    TTraceurMemoire traceur;
    methode->SetTraceur(&traceur);
    TypeCourrierSmtp courrier = Courrier(u"");
    courrier.Expediteur = TypeNomEtAdresseEMail::Create(u"", u"secretariat@exemple.fr");
    courrier.Donnees = u"Subject: x\r\n\r\ncorps\r\n";
    const IPtr<IResultat> resultat = methode->Envoyer({courrier}, nullptr, false);
    serveur.Arreter();
    EXPECT_EQ(Interroger<IResultatEnvoiCourriersHtml>(resultat)->GetNombreSucces(), 1)
        << StringVersUtf8(resultat->GetTexte());
    // Shows that the authentication took place with the mechanism of this pass. Without it,
    // finding no password in the traces would prove nothing.
    EXPECT_EQ(serveur.Auth, std::vector<std::string>{std::string("AUTH ") + mecanisme + " jean"});
    // With no trace at all, the loop below would check nothing and pass.
    ASSERT_FALSE(traceur.Traces.empty());
    // The Base64 forms are searched without closing "=" signs, so they are found whether or not a
    // trace includes the padding.
    for (const String& trace : traceur.Traces)
      for (const char16_t* secret : {u"secret-123", u"c2VjcmV0LTEyMw", u"AGlgPZ0Sd6EbeqM7OKZdPg"})
        EXPECT_EQ(trace.find(secret), String::npos) << StringVersUtf8(trace);
  }
}

}  // namespace
}  // namespace ql::test_MethodeSmtp
