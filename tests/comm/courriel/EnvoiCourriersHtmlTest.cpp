/*
 * Exercises a batch of HTML mails from its creation to its sending, then the result object that
 * sums a sending up in text. The sending test runs the real converter and the real protection, but
 * ends in a method that only records what it receives, so the mails handed over can be compared
 * with the recipients put in. Bundle builds these three pieces from one set of sender settings,
 * which therefore decide whether a protection applies. The summary test needs no batch: it feeds
 * successes and failures straight into the result and compares the complete text, line ends
 * included.
 */
#include "comm/courriel/EnvoiCourriersHtml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/courriel/Type_ParametresSmtp.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/Exception.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/traces/CustomTraceur.h"
#include "tests/comm/courriel/MethodeEnvoiDeTest.h"

namespace ql::test_EnvoiCourriersHtml {
namespace {

using test::ParametresExpediteur;
using test::TMethodeEnvoiDeTest;

TEST(EnvoiCourriersHtml, CreateStdNamesTheBatchAfterTheApplicationWithOneMailToCompose) {
  const IPtr<IInformationApplication> information = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5, 77}), win64, FRANCE, seAucune);
  const std::unique_ptr<TEnvoiCourriersHtml> lot = TEnvoiCourriersHtml::CreateStd(*information);
  EXPECT_EQ(lot->GetNom(), information->NomProduit());
  EXPECT_EQ(lot->GetNomMailer(), information->NomApplication(4, 0));
  // A batch from CreateStd already holds one mail, so GetPremierCourrier can be used before
  // AjouterCourrier. The addresses are compared to show that it is the listed mail itself and not
  // a copy.
  ASSERT_EQ(lot->GetCourriers().size(), 1u);
  EXPECT_EQ(&lot->GetPremierCourrier(), lot->GetCourriers()[0].get());
  EXPECT_FALSE(lot->GetPremierCourrier().EstFinalise());
  lot->AjouterCourrier();
  EXPECT_EQ(lot->GetCourriers().size(), 2u);
}

TEST(EnvoiCourriersHtml, MailsOfABatchDifferOnlyByTheirNumber) {
  TEnvoiCourriersHtml lot(u"Mon Produit", u"Mon Produit 2025.1", false);
  const String variable = lot.GetPartieVariable();
  // The variable part is 17 decimal digits and is fixed for the batch; the mail's number is
  // written right after it, so two mails of one batch cannot share a separator or an identifier.
  ASSERT_EQ(variable.size(), 17u);
  EXPECT_EQ(variable.find_first_not_of(u"0123456789"), String::npos);
  const TCourrierHtml& premier = lot.NouveauCourrierHtml();
  const TCourrierHtml& second = lot.NouveauCourrierHtml();
  EXPECT_EQ(premier.GetSeparateur(), u"NouvelleSection" + variable + u"0");
  EXPECT_EQ(second.GetSeparateur(), u"NouvelleSection" + variable + u"1");
  // The host expected in the identifiers is the machine's DNS name without its characters from
  // 0x80 up, so a host named "posté" would count as "post".
  String hote;
  for (char16_t c : GetNomDNSPoste())
    if (c < 0x80) hote += c;
  // The space of "Mon Produit" has become an underscore here, while the mailer name below keeps
  // its spaces.
  EXPECT_EQ(premier.FIdentifiant, variable + u"0.Mon_Produit@" + hote);
  EXPECT_EQ(second.FIdentifiant, variable + u"1.Mon_Produit@" + hote);
  EXPECT_EQ(second.FNomMailer, u"Mon Produit 2025.1");
  EXPECT_EQ(lot.NombreCourriersHtml(), 2);
  // Without a name with version, the mailer is the generic name.
  TEnvoiCourriersHtml generique(u"Mon Produit", u"", false);
  EXPECT_EQ(generique.NouveauCourrierHtml().FNomMailer, u"Mon Produit");
}

// The bundle of a manager with the recording method, for those settings.
TypeParametresEmail Bundle(const TypeParametresSmtp& AParametres, IPtr<TMethodeEnvoiDeTest>& AMethode) {
  // Only the converter and the protection come from the manager. For a sender outside the
  // protected domains CreerProtectionEnvoi returns null, so the ordinary sender below runs with no
  // protection at all.
  const IPtr<TGestionnaireMethodeEnvoiEMail> gestionnaire = Creer<TGestionnaireMethodeEnvoiEMail>(
      Creer<TInstanciateurConvertisseurStandard>(), Creer<TInstanciateurProtectionEnvoi>());
  // The method goes out twice: in the bundle as an interface, for the batch to call, and through
  // AMethode as its concrete type, for the test to read what it recorded.
  AMethode = Creer<TMethodeEnvoiDeTest>();
  TypeParametresEmail email;
  email.MethodeEnvoiEMail = AMethode;
  email.ConvertisseurEMail = gestionnaire->CreerConvertisseur(AParametres);
  email.ProtectionEnvoi = gestionnaire->CreerProtectionEnvoi(AParametres);
  return email;
}

TEST(EnvoiCourriersHtml, EnvoyerToutChecksInOrderThenHandsTheConvertedMailsOver) {
  const TypeParametresSmtp normal = ParametresExpediteur(u"Secrétariat", u"secretariat@exemple.fr");
  const TypeParametresSmtp protege = ParametresExpediteur(u"Support", u"support@quorlane.fr");
  struct TCas {
    const char* Nom;
    const TypeParametresSmtp* Parametres;  // nil: no method
    std::vector<const char16_t*> Destinataires;  // one mail each; none: an empty batch
    bool PourTest;
    const char16_t* Erreur;  // nil: the method's result
    bool SecondAppelRefuse;
    size_t MailsEnvoyes;
  };
  const TCas cas[] = {
      {"incomplete parameters win over the empty batch", nullptr, {}, false,
       u"Les paramètres d'envoi des e-mails sont incomplets.", false, 0},
      {"empty batch", &normal, {}, false, u"Il n'y a aucun courrier électronique à envoyer.", true, 0},
      {"empty batch for a test", &normal, {}, true, nullptr, true, 0},
      {"a protected sender writing outside", &protege, {u"a@quorlane.fr", u"zoe@exemple.fr"}, false,
       u"L'envoi de courriers électroniques à des adresses hors Quorlane a été annulé.", true, 0},
      {"a protected sender writing inside", &protege, {u"a@quorlane.fr", u"b@velmora.fr"}, false, nullptr, true, 2},
      {"an ordinary sender", &normal, {u"a@exemple.fr", u"b@exemple.fr", u"c@exemple.fr"}, false, nullptr, true, 3},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    IPtr<TMethodeEnvoiDeTest> methode;
    TypeParametresEmail email;
    // Without settings the bundle stays default, and methode stays null, which skips the checks on
    // the recorded sendings further down.
    if (c.Parametres) email = Bundle(*c.Parametres, methode);
    TEnvoiCourriersHtml lot(u"Produit", u"Produit 1.2", false);
    for (const char16_t* destinataire : c.Destinataires)
      lot.NouveauCourrierHtml().AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", destinataire),
                                                           gdeDirect);
    TCustomTraceur traceur;
    const IPtr<IResultat> resultat = lot.EnvoyerTout(email, c.PourTest, &traceur, true, nullptr);
    ASSERT_TRUE(resultat);
    if (c.Erreur) {
      EXPECT_TRUE(resultat->EstErreur());
      EXPECT_EQ(resultat->GetTexte(), c.Erreur);
    } else {
      EXPECT_FALSE(resultat->EstErreur()) << StringVersUtf8(resultat->GetTexte());
    }
    if (methode) {
      // An expected error means the method was not reached. Otherwise it is called once for the
      // whole batch, not once a mail: the ordinary sender's three mails make one entry of size 3.
      EXPECT_EQ(methode->Envois.size(), c.Erreur ? 0u : 1u);
      if (!methode->Envois.empty()) {
        EXPECT_EQ(methode->Envois[0].size(), c.MailsEnvoyes);
        EXPECT_EQ(methode->Traceur, &traceur);
        // Handing the mails over empties the batch, so the recipients are checked on the recorded
        // copies, which keep the order in which the mails were added.
        EXPECT_EQ(lot.NombreCourriersHtml(), 0);
        for (size_t i = 0; i < c.MailsEnvoyes; ++i)
          EXPECT_EQ(methode->Envois[0][i].Destinataires[gdeDirect][0].Adresse, c.Destinataires[i]);
      }
    }
    // A batch is sent once, even when its first sending failed after it
    // took the method.
    if (c.SecondAppelRefuse) {
      // Every row with a method refuses a second call, including those that failed on an empty
      // batch or on the protection. A new attempt therefore needs a new batch.
      try {
        static_cast<void>(lot.EnvoyerTout(email, c.PourTest, nullptr, true, nullptr));
        ADD_FAILURE() << "no exception";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Erreur interne (réentrance)");
      }
    } else {
      // Only the row without settings comes here. Its first call stopped before the batch was
      // marked as used, so the second one gives the same error text instead of throwing.
      EXPECT_EQ(lot.EnvoyerTout(email, c.PourTest, nullptr, true, nullptr)->GetTexte(), c.Erreur);
    }
  }
}

TEST(ResultatEnvoiCourriersHtml, TheSummaryReadsAsTheCountsSay) {
  struct TCas {
    const char* Nom;
    int Succes;
    std::vector<std::pair<const char16_t*, std::vector<String>>> Echecs;  // message, recipients
    bool Copies;
    const char16_t* Texte;
  };
  // The total is successes plus failures: 2 successes and 1 failure give 3, then "1/3". With
  // copies, half of the mails count as copies: 4 gives 2, 2 gives 1 in the singular, and 1 gives
  // none, so the parenthesis disappears. Failed recipients are listed once each and sorted: b, a,
  // then a again are written a, b. The singular sentence is for exactly one recipient; zero takes
  // the plural one with nothing after it.
  const TCas cas[] = {
      {"4 mails with copies", 4, {}, true,
       u"Envoi d'e-mails : 4 (dont 2 copies pour conservation)\r\n\r\nL'envoi s'est bien déroulé."},
      {"2 mails with copies", 2, {}, true, u"Envoi d'e-mails : 2 (dont 1 copie pour conservation)\r\n\r\nL'envoi s'est bien déroulé."},
      {"1 mail with copies", 1, {}, true, u"Envoi d'e-mails : 1\r\n\r\nL'envoi s'est bien déroulé."},
      {"one failed recipient", 2, {{u"550 inconnu", {u"a@exemple.fr"}}}, false,
       u"Envoi d'e-mails : 3\r\n\r\nDes e-mails n'ont pas pu être envoyés : 1/3\r\nLe destinataire concerné est a@exemple.fr."},
      {"several failed recipients", 0,
       {{u"550 inconnu", {u"b@exemple.fr", u"a@exemple.fr"}}, {u"", {u"a@exemple.fr"}}}, false,
       u"Envoi d'e-mails : 2\r\n\r\nDes e-mails n'ont pas pu être envoyés : 2/2\r\nLes destinataires concernés sont :"
       u"\r\n\ta@exemple.fr\r\n\tb@exemple.fr"},
      {"failures without recipient", 1, {{u"", {}}}, false,
       u"Envoi d'e-mails : 2\r\n\r\nDes e-mails n'ont pas pu être envoyés : 1/2\r\nLes destinataires concernés sont :"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Counts accumulate in the result, so each row needs its own.
    const IPtr<TResultatEnvoiCourriersHtml> resultat = Creer<TResultatEnvoiCourriersHtml>();
    resultat->SetAvecCopies(c.Copies);
    for (int i = 0; i < c.Succes; ++i) resultat->AjouterSucces();
    int messages = 0;
    for (const auto& [message, destinataires] : c.Echecs) {
      resultat->AjouterEchec(message, destinataires);
      // A failure adds a sub-result only when it has a message. The row with "550 inconnu" and an
      // empty message has 2 failures but 1 sub-result.
      if (!String(message).empty()) ++messages;
    }
    EXPECT_EQ(resultat->GetTexte(), c.Texte);
    // One failure is enough to make the result an error, whatever the number of successes.
    EXPECT_EQ(resultat->EstErreur(), !c.Echecs.empty());
    EXPECT_EQ(resultat->GetNombreSucces(), c.Succes);
    EXPECT_EQ(resultat->GetNombreEchecs(), static_cast<int32_t>(c.Echecs.size()));
    EXPECT_EQ(resultat->NombreSousResultats(), messages);
  }
}

}  // namespace
}  // namespace ql::test_EnvoiCourriersHtml
