/*
 * Checks the outcome of a mailing, kept as a number sent, a number failed, a sorted set of
 * recipients and child results holding the errors. The first tests compare the sentences and the
 * HTML built from those values. The next ones send results through the binary form and through the
 * XML event, which do not carry the same things: the user is lost in the first and kept in the
 * second. The last ones damage or overfill both forms and expect the reader to stop with an error,
 * often with its exact message.
 */
#include "comm/courriel/ResultatEnvoiMailServeur.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "platform/xml/XmlDocument.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VerdictXmllint.h"

namespace ql::test_ResultatEnvoiMailServeur {
namespace {

using platform::TDocumentXml;
using platform::TNoeudXml;

// The plural heading is also what an empty recipient list gives. It starts with a line break
// because it is appended directly to the sentence on the counts.
const String kHeading = u"\r\nLes destinataires concernés sont :";

// Counts and recipients are set separately and nothing ties them together, so a test may give
// three failures with two distinct recipients, or a failure with none. Works for both result
// classes, since they share these setters.
template <class T>
IPtr<T> Resultat(int32_t ASucces, int32_t AEchecs, std::initializer_list<const char16_t*> ADestinataires = {}) {
  IPtr<T> resultat = Creer<T>();
  resultat->SetNbSucces(ASucces);
  resultat->SetNbEchec(AEchecs);
  for (const char16_t* destinataire : ADestinataires) resultat->AjouterDestinataire(destinataire);
  return resultat;
}

struct TCasNombres {
  int32_t Succes;
  int32_t Echecs;
  String Serveur;   // TResultatEnvoiMailServeur
  String Courrier;  // TResultatEnvoiCourrier
};

// The total in a sentence is the sum of both counts: 5 sent and 3 failed give "sur 8". The classes
// differ in two places. The server one adds "au serveur" when something was sent, and for several
// failures beside a success it writes "3 courriers électroniques sur 8" where the other writes
// "3/8". With nothing sent, both give the same text.
TEST(ResultatEnvoiMailServeur, EachCountCaseHasItsTextsInBothClasses) {
  const std::vector<TCasNombres> cas = {
      {0, 0, u"Aucun e-mail n'a été envoyé", u"Aucun e-mail n'a été envoyé"},
      {1, 0, u"Le courrier électronique a été envoyé au serveur avec succès.",
       u"Le courrier électronique a été envoyé avec succès."},
      {3, 0, u"Les 3 courriers électroniques ont été envoyés au serveur avec succès.",
       u"Les 3 courriers électroniques ont été envoyés avec succès."},
      {0, 1, u"L'e-mail n'a pas pu être envoyé.", u"L'e-mail n'a pas pu être envoyé."},
      {0, 4, u"Aucun e-mail n'a été envoyé (0/4).", u"Aucun e-mail n'a été envoyé (0/4)."},
      {1, 1,
       u"Un courrier électronique sur 2 a été envoyé au serveur avec succès.\r\n"
       u"Un courrier électronique sur 2 n'a pas pu être envoyé.",
       u"Un courrier électronique sur 2 a été envoyé avec succès.\r\n"
       u"Un courrier électronique sur 2 n'a pas pu être envoyé."},
      {1, 2,
       u"Un courrier électronique sur 3 a été envoyé au serveur avec succès.\r\n"
       u"2 courriers électroniques sur 3 n'ont pas pu être envoyés.",
       u"Un courrier électronique sur 3 a été envoyé avec succès.\r\n"
       u"Certains e-mails n'ont pas été envoyés : 2/3."},
      {2, 1,
       u"2 courriers électroniques sur 3 ont été envoyés au serveur avec succès.\r\n"
       u"Un courrier électronique sur 3 n'a pas pu être envoyé.",
       u"2 courriers électroniques sur 3 ont été envoyés avec succès.\r\n"
       u"Un courrier électronique sur 3 n'a pas pu être envoyé."},
      {5, 3,
       u"5 courriers électroniques sur 8 ont été envoyés au serveur avec succès.\r\n"
       u"3 courriers électroniques sur 8 n'ont pas pu être envoyés.",
       u"5 courriers électroniques sur 8 ont été envoyés avec succès.\r\n"
       u"Certains e-mails n'ont pas été envoyés : 3/8."},
  };
  for (const TCasNombres& c : cas) {
    SCOPED_TRACE(testing::Message() << c.Succes << " sent, " << c.Echecs << " failed");
    // Without recipients a failure still brings the heading of the list.
    const String suite = c.Echecs > 0 ? kHeading : String();
    const IPtr<TResultatEnvoiMailServeur> serveur = Resultat<TResultatEnvoiMailServeur>(c.Succes, c.Echecs);
    EXPECT_EQ(serveur->GetTexte(), c.Serveur + suite);
    // Only failures make an error: a result of 0 and 0 sent nothing, yet is not one.
    EXPECT_EQ(serveur->EstErreur(), c.Echecs > 0);
    const IPtr<TResultatEnvoiCourrier> courrier = Resultat<TResultatEnvoiCourrier>(c.Succes, c.Echecs);
    // The counts sentence can be had alone here; the full text is that sentence plus the part on
    // recipients.
    EXPECT_EQ(courrier->GetTexteNombres(), c.Courrier);
    EXPECT_EQ(courrier->GetTexte(), c.Courrier + suite);
    EXPECT_EQ(courrier->EstErreur(), c.Echecs > 0);
  }
}

TEST(ResultatEnvoiMailServeur, TheRecipientsFollowTheCountsOnlyWhenSomethingFailed) {
  // A single recipient is named inside a sentence ended by a full stop. From two on, the heading
  // is followed by one line for each, indented by a tab.
  EXPECT_EQ(Resultat<TResultatEnvoiMailServeur>(2, 1, {u"b@x.fr"})->GetTexte(),
            u"2 courriers électroniques sur 3 ont été envoyés au serveur avec succès.\r\n"
            u"Un courrier électronique sur 3 n'a pas pu être envoyé.\r\n"
            u"Le destinataire concerné est b@x.fr.");
  // Sorted, without duplicates.
  EXPECT_EQ(Resultat<TResultatEnvoiCourrier>(0, 3, {u"c@x.fr", u"a@x.fr", u"c@x.fr"})->GetTexte(),
            u"Aucun e-mail n'a été envoyé (0/3).\r\nLes destinataires concernés sont :\r\n\ta@x.fr\r\n\tc@x.fr");
  // A recipient is recorded here, but without a failure it must not show.
  EXPECT_EQ(Resultat<TResultatEnvoiCourrier>(2, 0, {u"a@x.fr"})->GetTexte(),
            u"Les 2 courriers électroniques ont été envoyés avec succès.");
}

TEST(ResultatEnvoiMailServeur, TheDetailedTextListsEveryDescendantDepthFirst) {
  const IPtr<TResultatEnvoiCourrier> resultat = Resultat<TResultatEnvoiCourrier>(1, 1, {u"a@x.fr"});
  // Kept before children are added, to show afterwards that they change the detailed text only.
  // Without children both texts are equal.
  const String texte = resultat->GetTexte();
  EXPECT_EQ(resultat->GetTexteDetaille(), texte);

  const IPtr<TErreur> premiere = Creer<TErreur>(u"Connexion refusée");
  // This nested error must come out before "Boîte pleine", which is added later at the upper
  // level; a walk level by level would put it last.
  premiere->Ajouter(Creer<TErreur>(u"Délai dépassé"));
  resultat->Ajouter(premiere);
  resultat->Ajouter(Creer<TErreur>(u"Boîte pleine"));
  EXPECT_EQ(resultat->GetTexteDetaille(),
            texte + u"\r\n\r\nDétail :\r\n\r\nConnexion refusée\r\nDélai dépassé\r\nBoîte pleine");
  EXPECT_EQ(resultat->GetTexte(), texte);
}

TEST(ResultatEnvoiMailServeur, TheHtmlSummaryHasATitleAColourAndAMessage) {
  struct TCas {
    int32_t Succes;
    int32_t Echecs;
    String Html;
  };
  // With 0 and 0 there is neither success nor failure to announce, so the title and the colour
  // stay empty while the markup is kept. After a partial failure the message holds the failure
  // sentence only: 2 sent and 3 failed give "3/5" with no word on the two that left.
  const std::vector<TCas> cas = {
      {0, 0,
       u"<p><span style=\"font-size: 24px;font-weight: bold;\"></span><br/><span style=\"color: ;\">Aucun e-mail n'a "
       u"été envoyé</span></p>"},
      {1, 0,
       u"<p><span style=\"font-size: 24px;font-weight: bold;\">L'envoi est terminé</span><br/><span style=\"color: "
       u"#000000;\">Le courrier électronique a été envoyé avec succès.</span></p>"},
      {4, 0,
       u"<p><span style=\"font-size: 24px;font-weight: bold;\">L'envoi est terminé</span><br/><span style=\"color: "
       u"#000000;\">Les 4 courriers électroniques ont été envoyés avec succès.</span></p>"},
      {2, 3,
       u"<p><span style=\"font-size: 24px;font-weight: bold;\">L'envoi a échoué</span><br/><span style=\"color: "
       u"#FF0000;\">Certains e-mails n'ont pas été envoyés : 3/5.</span></p>"},
      {0, 1,
       u"<p><span style=\"font-size: 24px;font-weight: bold;\">L'envoi a échoué</span><br/><span style=\"color: "
       u"#FF0000;\">L'e-mail n'a pas pu être envoyé.</span></p>"},
      {0, 2,
       u"<p><span style=\"font-size: 24px;font-weight: bold;\">L'envoi a échoué</span><br/><span style=\"color: "
       u"#FF0000;\">Aucun e-mail n'a été envoyé (0/2).</span></p>"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.Succes << " sent, " << c.Echecs << " failed");
    // The recipient contains markup on purpose. The expected HTML never shows it, even for
    // failures, so a summary that began to list recipients would break this comparison.
    const String html = Resultat<TResultatEnvoiCourrier>(c.Succes, c.Echecs, {u"<a>@x.fr"})->GetResumeHtml();
    EXPECT_EQ(html, c.Html);
    // The summary is a bare paragraph, so it is wrapped into a whole page before xmllint judges
    // it. An empty answer means no remark.
    EXPECT_EQ(tests::RemarquesXmllintHtml("<html><body>" + StringVersUtf8(html) + "</body></html>"), "");
  }
}

// The object is written under the general type TFSTout, and reading must name the same one. The
// concrete class therefore has to come from the bytes themselves.
std::vector<uint8_t> OctetsBinaires(const IPtr<IInterface>& AObjet) {
  TBytesStream flux;
  CreerFormateurBinaire(flux, nullptr)->EcrireObjet(AObjet, TFSTout::Classe());
  return flux.Bytes();
}

// Ending exactly at the end of the stream shows that the reader takes as many bytes as the writer
// produced. A read that throws leaves before this check, which lets the tests on refused counts
// use this helper too.
IPtr<IInterface> RelireBinaire(const std::vector<uint8_t>& AOctets) {
  TBytesStream flux(AOctets);
  const IPtr<IInterface> objet = CreerFormateurBinaire(flux, nullptr)->LireObjet(TFSTout::Classe());
  EXPECT_EQ(flux.GetPosition(), flux.GetSize());
  return objet;
}

TEST(ResultatEnvoiMailServeur, TheBinaryFormCarriesCountsRecipientsAndErrorsButNotTheUser) {
  const IPtr<TResultatEnvoiCourrier> courrier = Resultat<TResultatEnvoiCourrier>(7, 2, {u"b@x.fr", u"a@x.fr"});
  // Set to values other than zero so that the zeros found after reading prove that the user was
  // not carried.
  courrier->SetUtilisateur(3, 42);
  courrier->Ajouter(Creer<TErreur>(u"Boîte pleine"));
  const IPtr<TResultatEnvoiMailServeur> serveur = Resultat<TResultatEnvoiMailServeur>(0, 1, {u"c@x.fr"});
  // Both classes go through the same checks by way of their common base; one has a child error and
  // the other has none.
  for (const IPtr<TResultatEnvoiMail_>& original : std::vector<IPtr<TResultatEnvoiMail_>>{courrier, serveur}) {
    const IPtr<IInterface> objet = RelireBinaire(OctetsBinaires(original));
    auto* relu = dynamic_cast<TResultatEnvoiMail_*>(objet.Get());
    ASSERT_NE(relu, nullptr);
    // Reading must give back the original class, not merely something that fits the base.
    EXPECT_EQ(relu->ClassType(), original->ClassType());
    EXPECT_EQ(relu->GetNbSucces(), original->GetNbSucces());
    EXPECT_EQ(relu->GetNbEchec(), original->GetNbEchec());
    EXPECT_EQ(relu->GetDestinataires().Items(), original->GetDestinataires().Items());
    EXPECT_EQ(relu->GetTexte(), original->GetTexte());
    EXPECT_EQ(relu->NombreSousResultats(), original->NombreSousResultats());
  }
  const IPtr<IInterface> objet = RelireBinaire(OctetsBinaires(courrier));
  auto* relu = dynamic_cast<TResultatEnvoiCourrier*>(objet.Get());
  ASSERT_NE(relu, nullptr);
  EXPECT_EQ(relu->GetGenreUtilisateur(), 0);
  EXPECT_EQ(relu->GetIdentUtilisateur(), 0);
  EXPECT_EQ(relu->GetSousResultats().at(0)->GetTexte(), u"Boîte pleine");
}

// The bytes of a result whose recipient count is replaced by ANombre.
std::vector<uint8_t> OctetsAvecNombreDestinataires(int32_t ANombre) {
  std::vector<uint8_t> octets = OctetsBinaires(Resultat<TResultatEnvoiMailServeur>(0, 1, {u"a@x.fr"}));
  const std::vector<uint8_t> seul = OctetsBinaires(Resultat<TResultatEnvoiMailServeur>(0, 1, {}));
  // The single recipient's bytes come after its count, which ends the
  // empty result's form: the count sits in the last four bytes of that form.
  const size_t position = seul.size() - 4;
  // The new count is copied in the machine's own byte order. The check below expects the old count
  // of 1 as 1, 0, 0, 0, lowest byte first, and so also confirms that the computed position really
  // falls on the count before it is overwritten.
  std::vector<uint8_t> nombre(4);
  std::memcpy(nombre.data(), &ANombre, 4);
  EXPECT_EQ(std::vector<uint8_t>(octets.begin() + position, octets.begin() + position + 4),
            (std::vector<uint8_t>{1, 0, 0, 0}));
  std::copy(nombre.begin(), nombre.end(), octets.begin() + position);
  return octets;
}

TEST(ResultatEnvoiMailServeur, AHostileRecipientCountIsRefusedBeforeAnythingIsRead) {
  EXPECT_ANY_THROW(RelireBinaire(OctetsAvecNombreDestinataires(-1)));
  // 1 << 30 announces 1073741824 recipients while the bytes of only one follow.
  EXPECT_ANY_THROW(RelireBinaire(OctetsAvecNombreDestinataires(1 << 30)));
  // A count the bytes could hold but above the bound.
  std::vector<uint8_t> octets = OctetsAvecNombreDestinataires(kNombreMaxDestinatairesEnvoiCourrier + 1);
  // The size of one recipient is the difference between a result with one and a result with none,
  // as the count takes four bytes in both. Its bytes are then the tail of the longer form.
  const std::vector<uint8_t> destinataire = OctetsBinaires(Resultat<TResultatEnvoiMailServeur>(0, 1, {u"a@x.fr"}));
  const size_t tailleDestinataire =
      destinataire.size() - OctetsBinaires(Resultat<TResultatEnvoiMailServeur>(0, 1, {})).size();
  const std::vector<uint8_t> un(destinataire.end() - tailleDestinataire, destinataire.end());
  // The patched form already holds one recipient, so adding as many copies as the bound makes the
  // stream match its announced count of one more. Missing bytes cannot explain the refusal, and
  // neither can the set, where identical recipients count once: it is the announced number that is
  // refused.
  for (int32_t i = 0; i < kNombreMaxDestinatairesEnvoiCourrier; ++i) octets.insert(octets.end(), un.begin(), un.end());
  EXPECT_EQ(MessageLeve([&] { RelireBinaire(octets); }),
            u"Le résultat d'envoi de courrier a plus de 10000 destinataires.");
}

// A document whose root EVENT holds the event's form.
struct TEvenementXml {
  TDocumentXml Document;
  TNoeudXml Element;

  // The caller supplies the EVENT element; the result only fills it with attributes and children.
  explicit TEvenementXml(const IPtr<TResultatEnvoiCourrier>& AResultat) {
    Element = Document.CreerElement("EVENT");
    Document.SetElementRacine(Element);
    AResultat->EcrireDansXml(Element);
  }
  // Uses EXPECT because the ASSERT macros return from the function they stand in, which a
  // constructor does not allow.
  explicit TEvenementXml(const std::string& AXml) {
    EXPECT_TRUE(Document.ChargerTexte(AXml));
    Element = Document.ElementRacine();
  }
};

// Reads into a new result, whose counts start at zero. Errors of the reader pass through to the
// caller, which compares their message.
IPtr<TResultatEnvoiCourrier> LireEvenement(TNoeudXml AElement) {
  IPtr<TResultatEnvoiCourrier> resultat = Creer<TResultatEnvoiCourrier>();
  resultat->LireDepuisXml(AElement);
  return resultat;
}

TEST(ResultatEnvoiMailServeur, TheEventFormIsWrittenInOrderAndReadBack) {
  const IPtr<TResultatEnvoiCourrier> original = Resultat<TResultatEnvoiCourrier>(5, 2, {u"b@x.fr", u"a@x.fr"});
  original->SetUtilisateur(3, -42);
  const IPtr<TErreur> erreur = Creer<TErreur>(u"Relais <refusé> & fermé");
  // Only the first level of errors is written: below, a single Erreur is counted and its text does
  // not contain "Sous-erreur".
  erreur->Ajouter(Creer<TErreur>(u"Sous-erreur"));
  original->Ajouter(erreur);
  original->Ajouter(Creer<TResultat>());  // no text: not written
  TEvenementXml evenement(original);

  const TNoeudXml element = evenement.Element;
  EXPECT_EQ(element.Attribut("genreUtilisateur"), "3");
  EXPECT_EQ(element.Attribut("identUtilisateur"), "-42");
  std::vector<std::string> noms;
  for (const TNoeudXml enfant : element.Enfants()) noms.push_back(enfant.Nom());
  // The order of the children is part of the form, so the names are compared as a list.
  EXPECT_EQ(noms, (std::vector<std::string>{"NbSucces", "NbEchec", "Destinataires", "Erreurs"}));
  EXPECT_EQ(element.EvaluerTexte("string(NbSucces)"), "5");
  EXPECT_EQ(element.EvaluerTexte("string(NbEchec)"), "2");
  EXPECT_EQ(element.EvaluerTexte("count(Erreurs/Erreur)"), "1");
  EXPECT_EQ(element.EvaluerTexte("string(Erreurs/Erreur)"), "Relais <refusé> & fermé");
  // The recipients in set order, each in the obfuscated login's storage form.
  const std::vector<TNoeudXml> destinataires = element.SelectionnerNoeuds("Destinataires/Destinataire");
  ASSERT_EQ(destinataires.size(), 2u);
  // The stored text is decoded before comparing because its salt changes at each run, so no fixed
  // text could be expected.
  EXPECT_EQ(TypeLoginOffusque::CreateHexa(Utf8VersString(destinataires[0].Texte())).GetValeur(), u"a@x.fr");
  EXPECT_EQ(TypeLoginOffusque::CreateHexa(Utf8VersString(destinataires[1].Texte())).GetValeur(), u"b@x.fr");
  // No address may appear in clear in the event.
  EXPECT_EQ(element.Xml().find("x.fr"), std::string::npos);

  // Read back from the saved text, as a journal page brings it.
  TEvenementXml relu(evenement.Document.EnTexte());
  // Going through text also tests the escaping: the "<", ">" and "&" of the error message must
  // come back unchanged.
  const IPtr<TResultatEnvoiCourrier> resultat = LireEvenement(relu.Element);
  EXPECT_EQ(resultat->GetGenreUtilisateur(), 3);
  EXPECT_EQ(resultat->GetIdentUtilisateur(), -42);
  EXPECT_EQ(resultat->GetNbSucces(), 5);
  EXPECT_EQ(resultat->GetNbEchec(), 2);
  EXPECT_EQ(resultat->GetDestinataires().Items(), (std::vector<String>{u"a@x.fr", u"b@x.fr"}));
  ASSERT_EQ(resultat->NombreSousResultats(), 1);
  EXPECT_EQ(resultat->GetSousResultats()[0]->GetTexte(), u"Relais <refusé> & fermé");
  // The event stores only the text of an error, so the reader has to rebuild it as an error and
  // not as a plain result.
  EXPECT_TRUE(resultat->GetSousResultats()[0]->EstErreur());
  EXPECT_EQ(resultat->GetTexte(), original->GetTexte());
}

TEST(ResultatEnvoiMailServeur, ADamagedEventRaisesItsReadersError) {
  const std::string hexa = StringVersUtf8(TypeLoginOffusque(u"a@x.fr").GetValeurHexa());
  // A block whose padding no longer checks: the salt and the scrambled
  // bytes kept, a digit of the block's last byte changed. The salt is drawn
  // anew at each run and a changed byte can still leave a valid padding, so
  // the digit is the first whose block the reader refuses.
  const size_t dernier = hexa.size() - 8 - 1;
  // Tells whether decoding fails, whichever of the two calls raises the exception. The value
  // itself is of no interest.
  const auto refuse = [](const std::string& AHexa) {
    try {
      static_cast<void>(TypeLoginOffusque::CreateHexa(Utf8VersString(AHexa)).GetValeur());
      return false;
    } catch (const Exception&) {
      return true;
    }
  };
  std::string abime;
  for (const char chiffre : std::string("0123456789ABCDEF")) {
    std::string essai = hexa;
    // The index skips the last eight digits and takes the one just before them: in a text of 40
    // digits, that is index 31.
    essai[dernier] = chiffre;
    // One of the sixteen digits may be the original one, which would damage nothing, hence the
    // first condition.
    if (essai != hexa && refuse(essai)) {
      abime = essai;
      break;
    }
  }
  // Without a refused digit the "recipient damaged" case would hold an empty recipient and test
  // something else.
  ASSERT_FALSE(abime.empty());
  const auto evenement = [](const std::string& AAttributs, const std::string& AContenu) {
    return "<EVENT " + AAttributs + ">" + AContenu + "</EVENT>";
  };
  const std::string utilisateur = "genreUtilisateur=\"1\" identUtilisateur=\"2\"";
  struct TCas {
    const char* Nom;
    std::string Xml;
    String Message;
  };
  // Each document has a single fault, so the message can only come from it. A missing attribute is
  // read as an empty text, which explains the '' in the first message. A number must be a number
  // to its end, so "2a" is refused. 4294967296 is 2 to the power 32: cut to 32 bits it would pass
  // for 0. The two bad recipients fail at different stages, hence their different messages.
  const std::vector<TCas> cas = {
      {"missing user kind", evenement("identUtilisateur=\"2\"", ""), u"'' n'est pas une valeur entière correcte"},
      {"non-numeric user", evenement("genreUtilisateur=\"1\" identUtilisateur=\"2a\"", ""),
       u"'2a' n'est pas une valeur entière correcte"},
      {"non-numeric count", evenement(utilisateur, "<NbSucces>un</NbSucces>"),
       u"'un' n'est pas une valeur entière correcte"},
      {"empty count", evenement(utilisateur, "<NbEchec/>"), u"'' n'est pas une valeur entière correcte"},
      {"count past 32 bits", evenement(utilisateur, "<NbEchec>4294967296</NbEchec>"),
       u"'4294967296' n'est pas une valeur entière correcte"},
      {"recipient not hexadecimal", evenement(utilisateur, "<Destinataires><Destinataire>zz</Destinataire></Destinataires>"),
       u"Valeur héxadécimale incorrecte"},
      {"recipient damaged",
       evenement(utilisateur, "<Destinataires><Destinataire>" + abime + "</Destinataire></Destinataires>"),
       u"Erreur de déssoffuscation."},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TEvenementXml document(c.Xml);
    EXPECT_EQ(MessageLeve([&] { LireEvenement(document.Element); }), c.Message);
  }
  // Unknown elements and empty errors are passed over.
  TEvenementXml tolere(evenement(utilisateur, "<Autre>x</Autre><Erreurs><Erreur/><Autre>y</Autre></Erreurs>"));
  // This event has no count elements, and they stay at zero: an absent count is accepted, while an
  // empty one was refused above.
  const IPtr<TResultatEnvoiCourrier> resultat = LireEvenement(tolere.Element);
  EXPECT_EQ(resultat->NombreSousResultats(), 0);
  EXPECT_EQ(resultat->GetTexte(), u"Aucun e-mail n'a été envoyé");
}

TEST(ResultatEnvoiMailServeur, AnEventReadsAtMostItsBoundsOfRecipientsAndErrors) {
  const std::string hexa = StringVersUtf8(TypeLoginOffusque(u"a@x.fr").GetValeurHexa());
  std::string erreurs;
  // The loop includes the bound itself and so writes one error too many.
  for (int32_t i = 0; i <= kNombreMaxErreursEnvoiCourrier; ++i) erreurs += "<Erreur>e</Erreur>";
  TEvenementXml tropDErreurs("<EVENT genreUtilisateur=\"1\" identUtilisateur=\"2\"><Erreurs>" + erreurs +
                             "</Erreurs></EVENT>");
  EXPECT_EQ(MessageLeve([&] { LireEvenement(tropDErreurs.Element); }),
            u"Le résultat d'envoi de courrier a plus de 10000 erreurs.");

  // Distinct recipients past the bound; the same recipient again is no new one.
  IPtr<TResultatEnvoiCourrier> plein = Creer<TResultatEnvoiCourrier>();
  for (int32_t i = 0; i < kNombreMaxDestinatairesEnvoiCourrier; ++i)
    plein->AjouterDestinataire(u"d" + Utf8VersString(std::to_string(i)));
  // The set is now exactly full. Adding a recipient it already has must still pass, so the search
  // for a duplicate has to come before the check of the bound; only the new name below is refused.
  plein->AjouterDestinataire(u"d0");
  EXPECT_EQ(MessageLeve([&] { plein->AjouterDestinataire(u"autre"); }),
            u"Le résultat d'envoi de courrier a plus de 10000 destinataires.");
  // Three copies of the same stored recipient are read as one. The event reader thus fills the
  // same set, unlike the binary form, where the announced number is what counts.
  std::string destinataires;
  for (int32_t i = 0; i < 3; ++i) destinataires += "<Destinataire>" + hexa + "</Destinataire>";
  TEvenementXml memes("<EVENT genreUtilisateur=\"1\" identUtilisateur=\"2\"><Destinataires>" + destinataires +
                      "</Destinataires></EVENT>");
  EXPECT_EQ(LireEvenement(memes.Element)->GetDestinataires().Nombre(), 1);
}

}  // namespace
}  // namespace ql::test_ResultatEnvoiMailServeur
