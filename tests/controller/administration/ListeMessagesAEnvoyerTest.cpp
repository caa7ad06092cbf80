/*
 * Exercises a mailbox that groups messages by a "context|recipient" key and keeps them in an XML
 * settings node, from adding through saving and reloading to fetching. Messages go in through
 * AjouterMessage, are turned into separator-delimited text stored in the node, and come out
 * through GetMessages, which also removes the groups it returns. The persistence tests attach the
 * list to a node with InitialiserPersistance before adding, then write the file and query it with
 * xmllint, so that the saved form is checked apart from the code that reads it. Other tests drive
 * the text formatter and the per-recipient list directly, with escaped values and damaged input.
 */
#include "controller/administration/ListeMessagesAEnvoyer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "controller/administration/ControleurEtatApplication.h"
#include "controller/messagerie/notifications/MessagesAdministrateur.h"
#include "framework/base/Flux.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "platform/xml/XmlDocument.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictXmllint.h"

namespace ql::test_ListeMessagesAEnvoyer {
namespace {

using tests::XPathXmllint;

// The tests use this message type to provoke the duplicate refusal: two of them with different
// info still count as the same message within one group.
IPtr<IResultat> Sauvegarde(StringView AInfo) { return Creer<TMessageEchecSauvegarde>(String(AInfo)); }

// "class:info" of each message, for the messages of Info.
std::vector<std::string> Decrits(const TObjetPossede<TListeMessagesParDestinataire>& AListe) {
  std::vector<std::string> decrits;
  // A fetch that finds nothing returns a null list; an empty vector then makes the comparison fail
  // with readable output instead of dereferencing null.
  if (!AListe) return decrits;
  for (const IPtr<IResultat>& message : AListe->GetMessages()) {
    std::string texte = StringVersUtf8(message->GetTexte());
    // Info replaces the general text where the class has one, since two backup messages could not
    // be told apart by GetTexte.
    if (const auto* avecInfo = dynamic_cast<const TMessageAvecInfo*>(message.Get())) texte = StringVersUtf8(avecInfo->Info());
    // The cast is to a reference, so a message that is not a TObject throws std::bad_cast here
    // rather than giving a null pointer.
    decrits.push_back(StringVersUtf8(dynamic_cast<TObject&>(*message).ClassType()->ClassName()) + ":" + texte);
  }
  return decrits;
}

// Gives each test its own folder and settings path. The file is shared by successive Persistance()
// objects within one test, which is how a restart is simulated.
class ListeMessagesAEnvoyer : public ::testing::Test {
 protected:
  // The settings file, opened as the controller opens it.
  IPtr<IPersistanceParametresApplicatif> Persistance() const {
    return Creer<TPersistanceParametresApplicatif>(Utf8VersString(FFichier.string()), nullptr, u"1");
  }
  // What xmllint finds at AXPath in the saved file.
  std::string Enregistre(const std::string& AXPath) const { return XPathXmllint(FFichier.string(), AXPath); }

  // Must stay declared before FFichier: members are initialised in declaration order, and
  // FFichier's initialiser calls FDossier.Chemin().
  TDossierTemporaireTest FDossier;
  std::filesystem::path FFichier = FDossier.Chemin() / "castellan.xcfg";
};

TEST_F(ListeMessagesAEnvoyer, ASecondMessageOfTheSameTextWaitsUntilTheFirstIsFetched) {
  const IPtr<IPersistanceParametresApplicatif> persistance = Persistance();
  TListeMessagesAEnvoyer liste;
  liste.InitialiserPersistance(persistance->GetNodeRoot());
  EXPECT_TRUE(liste.AjouterMessage(u"sauvegardes", u"00_000000ff", Sauvegarde(u"la base A")));
  // Administrator messages have no result text: one per group.
  EXPECT_FALSE(liste.AjouterMessage(u"sauvegardes", u"00_000000ff", Sauvegarde(u"la base B")));
  // Same context but another recipient, hence another key: the duplicate check does not look
  // across groups.
  EXPECT_TRUE(liste.AjouterMessage(u"sauvegardes", u"00_00000007", Sauvegarde(u"la base B")));
  EXPECT_EQ(Decrits(liste.GetMessages({u"sauvegardes"}, u"00_000000ff")),
            std::vector<std::string>{"TMessageEchecSauvegarde:la base A"});
  // The very add refused above is accepted now, because the fetch in between removed the group
  // that held the first message.
  EXPECT_TRUE(liste.AjouterMessage(u"sauvegardes", u"00_000000ff", Sauvegarde(u"la base B")));
  EXPECT_EQ(Decrits(liste.GetMessages({u"sauvegardes"}, u"00_000000ff")),
            std::vector<std::string>{"TMessageEchecSauvegarde:la base B"});
}

// A key holds at most kNombreMaxMessagesParCle messages: the next one is
// dropped until the group is fetched.
TEST(ListeMessagesAEnvoyerBornes, AFullKeyDropsNewMessages) {
  // No node is attached here: adding, counting and fetching work on the groups in memory alone.
  TListeMessagesAEnvoyer liste;
  // Each text differs (m0, m1, ...), so the duplicate rule cannot refuse any of them and the
  // refusal that follows can only come from the size limit.
  for (size_t i = 0; i < kNombreMaxMessagesParCle; ++i)
    ASSERT_TRUE(liste.AjouterMessage(u"c", u"d", Creer<TErreur>(Format(u"m%d", static_cast<int32_t>(i)))));
  EXPECT_FALSE(liste.AjouterMessage(u"c", u"d", Creer<TErreur>(u"de trop")));
  // The limit belongs to the key, not to the whole list: "c|autre" still accepts while "c|d" is
  // full.
  EXPECT_TRUE(liste.AjouterMessage(u"c", u"autre", Creer<TErreur>(u"ailleurs")));
  // The full group plus the single message of "c|autre"; the refused message is not counted.
  EXPECT_EQ(liste.NombreMessages(), kNombreMaxMessagesParCle + 1);
  EXPECT_EQ(liste.GetMessages({u"c"}, u"d")->GetMessages().size(), kNombreMaxMessagesParCle);
  EXPECT_TRUE(liste.AjouterMessage(u"c", u"d", Creer<TErreur>(u"de trop")));
  // What remains is "ailleurs" under "c|autre" and the "de trop" just accepted under "c|d".
  EXPECT_EQ(liste.NombreMessages(), 2u);
}

// Fetching two contexts gives the first one's messages, then the second's,
// and removes both groups from the saved node; an absent key gives nil and
// the node is rewritten all the same; without a group there is no
// "MESSAGES" at all.
TEST_F(ListeMessagesAEnvoyer, FetchingMergesTheContextsInOrderAndRewritesTheSavedNode) {
  const IPtr<IPersistanceParametresApplicatif> persistance = Persistance();
  TNoeudDOM racine = persistance->GetNodeRoot();
  TListeMessagesAEnvoyer liste;
  liste.InitialiserPersistance(racine);
  ASSERT_TRUE(liste.AjouterMessage(u"publication", u"00_00000001", Creer<TErreur>(u"p1")));
  // Unlike the backup messages, two TErreur with different texts can share a group.
  ASSERT_TRUE(liste.AjouterMessage(u"publication", u"00_00000001", Creer<TErreur>(u"p2")));
  ASSERT_TRUE(liste.AjouterMessage(u"sauvegardes", u"00_00000001", Sauvegarde(u"base")));
  ASSERT_TRUE(liste.AjouterMessage(u"sauvegardes", u"00_00000002", Sauvegarde(u"autre")));
  // xmllint reads the file on disk, so the tree has to be written before each query or the query
  // would see the previous state.
  ASSERT_TRUE(persistance->EcrireFichier());
  // Insertion order and alphabetical order give the same sequence for these keys, so this check
  // does not settle which of the two the node follows.
  EXPECT_EQ(Enregistre("/*/MESSAGES/MESSAGE/CLE/text()"),
            "publication|00_00000001\nsauvegardes|00_00000001\nsauvegardes|00_00000002\n");
  // The text starts with the number of messages, then gives the class name in upper case and its
  // values. Each item is closed by a separator, the last one included.
  EXPECT_EQ(Enregistre("string(/*/MESSAGES/MESSAGE[CLE='sauvegardes|00_00000001']/LISTE)"),
            "1|TMESSAGEECHECSAUVEGARDE|0|base|\n");
  EXPECT_EQ(Enregistre("string(/*/MESSAGES/MESSAGE[CLE='publication|00_00000001']/LISTE)"),
            "2|TERREUR|0|p1|TERREUR|0|p2|\n");

  // The result follows the order of the request, not that of the file, where publication comes
  // first. The context without a group adds nothing and does not stop the merge.
  EXPECT_EQ(Decrits(liste.GetMessages({u"sauvegardes", u"inconnu", u"publication"}, u"00_00000001")),
            (std::vector<std::string>{"TMessageEchecSauvegarde:base", "TErreur:p1", "TErreur:p2"}));
  ASSERT_TRUE(persistance->EcrireFichier());
  EXPECT_EQ(Enregistre("/*/MESSAGES/MESSAGE/CLE/text()"), "sauvegardes|00_00000002\n");

  // Something written into the node behind the list's back goes at the next
  // fetch, even one that finds nothing.
  TNoeudDOM etranger = racine.PremierElement(kNoeudMessagesAEnvoyer).AjouterEnfant(
      racine.Document().CreerElement(kElementMessageAEnvoyer));
  // This element has a key but no LISTE, and is never loaded: the list read the node only once, in
  // InitialiserPersistance. The rewrite works from the groups in memory, which is why the element
  // disappears.
  etranger.AjouterEnfant(racine.Document().CreerElement(kElementCleMessages)).SetTexte("x|y");
  EXPECT_EQ(liste.GetMessages({u"sauvegardes"}, u"00_00000009"), nullptr);
  ASSERT_TRUE(persistance->EcrireFichier());
  EXPECT_EQ(Enregistre("/*/MESSAGES/MESSAGE/CLE/text()"), "sauvegardes|00_00000002\n");
  // Each rewrite frees the node it replaces: fetching again and again costs
  // no memory.
  const size_t detaches = racine.Document().NombreNoeudsDetaches();
  // The reference count was taken after earlier rewrites, so a rewrite that left its old node
  // detached would raise the count by at least one per turn, 50 in all.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(liste.GetMessages({u"sauvegardes"}, u"00_00000009"), nullptr);
  EXPECT_EQ(racine.Document().NombreNoeudsDetaches(), detaches);

  // Takes the last group, which leads to the removal of the whole MESSAGES element checked below.
  EXPECT_EQ(Decrits(liste.GetMessages({u"sauvegardes"}, u"00_00000002")),
            std::vector<std::string>{"TMessageEchecSauvegarde:autre"});
  ASSERT_TRUE(persistance->EcrireFichier());
  EXPECT_EQ(Enregistre("count(/*/MESSAGES)"), "0\n");
  EXPECT_EQ(liste.NombreGroupes(), 0u);
}

// The controller's mailbox saves its lists, reads them back after a
// restart, and hands them over.
TEST_F(ListeMessagesAEnvoyer, ListsSurviveARestartOfTheControllerState) {
  {
    // The inner block releases this controller and its persistence before a second one opens the
    // same file. The test itself never calls EcrireFichier, so what xmllint finds was saved by the
    // controller.
    const IPtr<IControleurEtatApplication> controleur = Creer<TControleurEtatApplication>(Persistance());
    // The recipient is passed as two numbers and becomes part of the key in hexadecimal: 0 and 255
    // give "00_000000ff".
    controleur->AjouterMessage(u"miseajour", 0, 255,
                               Creer<TMessageEspaceDisqueInsuffisant>(u"Client", 512, std::vector<String>{u"C:", u"D:"}));
    controleur->AjouterMessage(u"sauvegardes", 0, 255, Sauvegarde(u"base"));
  }
  EXPECT_EQ(Enregistre("/*/MESSAGES/MESSAGE/CLE/text()"), "miseajour|00_000000ff\nsauvegardes|00_000000ff\n");
  // A list value is written as its own count followed by its items: the two drives give
  // "2|C:|D:|".
  EXPECT_EQ(Enregistre("string(/*/MESSAGES/MESSAGE[1]/LISTE)"), "1|TMESSAGEESPACEDISQUEINSUFFISANT|0|Client|512|2|C:|D:|\n");
  const IPtr<IControleurEtatApplication> controleur = Creer<TControleurEtatApplication>(Persistance());
  // The contexts are requested in the reverse of their saved order, so the result shows the
  // request's order surviving the reload too.
  const TObjetPossede<TListeMessagesParDestinataire> liste =
      controleur->RecupererMessages({u"sauvegardes", u"miseajour"}, 0, 255);
  ASSERT_NE(liste, nullptr);
  // Stops the test before the indexed accesses below, which would be out of bounds on a shorter
  // list.
  ASSERT_EQ(liste->GetMessages().size(), 2u);
  EXPECT_EQ(Decrits(liste)[0], "TMessageEchecSauvegarde:base");
  const auto* espace = dynamic_cast<const TMessageEspaceDisqueInsuffisant*>(liste->GetMessages()[1].Get());
  ASSERT_NE(espace, nullptr);
  EXPECT_EQ(espace->A(), u"Client");
  EXPECT_EQ(espace->M(), 512);
  EXPECT_EQ(espace->L(), (std::vector<String>{u"C:", u"D:"}));
  // The controller is still alive here and the test has written nothing: the fetch alone brought
  // the file up to date.
  EXPECT_EQ(Enregistre("count(/*/MESSAGES)"), "0\n");
}

// Values holding the separator, the escape character, line ends and other
// control characters read back as written.
TEST(FormateurTexteMessages, EveryValueReadsBackAsWritten) {
  const auto liste = CreerPossede<TListeMessagesParDestinataire>();
  // Ajouter on the list itself takes five backup messages in a row; the one-per-group rule is
  // applied by AjouterMessage, not here.
  for (const char16_t* info : {u"a|b", u"\\|\\\\|", u"ligne 1\r\nligne 2\tfin\x01", u"", u"é€😀"})
    static_cast<void>(liste->Ajouter(Sauvegarde(info)));
  const String texte = liste->EnChaine();
  // A backslash goes before each separator and each backslash of a value. The second info has five
  // such characters and so takes ten, followed by the bare separator that closes it.
  const String debut = u"5|TMESSAGEECHECSAUVEGARDE|0|a\\|b|TMESSAGEECHECSAUVEGARDE|0|\\\\\\|\\\\\\\\\\||";
  EXPECT_EQ(texte.substr(0, debut.size()), debut);
  // Control characters become a backslash, "u" and four hexadecimal digits: carriage return 000D,
  // line feed 000A, tab 0009.
  EXPECT_NE(texte.find(u"ligne 1\\u000D\\u000Aligne 2\\u0009fin\\u0001|"), String::npos) << StringVersUtf8(texte);
  const auto relue = CreerPossede<TListeMessagesParDestinataire>();
  relue->DepuisChaine(texte);
  ASSERT_EQ(relue->GetMessages().size(), 5u);
  const char16_t* attendus[] = {u"a|b", u"\\|\\\\|", u"ligne 1\r\nligne 2\tfin\x01", u"", u"é€😀"};
  for (size_t i = 0; i < 5; ++i) {
    const auto* message = dynamic_cast<const TMessageAvecInfo*>(relue->GetMessages()[i].Get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->Info(), attendus[i]) << i;
  }
}

// The stream holds UTF-8 behind a byte-order mark; the list's text has no
// mark.
TEST(FormateurTexteMessages, WritesUtf8BehindAByteOrderMark) {
  TBytesStream flux;
  {
    // The block releases the writer before the bytes are compared.
    const IPtr<TFormateurTexteMessages> formateur = Creer<TFormateurTexteMessages>(flux);
    formateur->EcrireString(u"é|");
    formateur->EcrireInteger(-3);
  }
  // EF BB BF is the mark and C3 A9 is "é"; then come the escaped separator, the closing one, and
  // "-3" with its own.
  EXPECT_EQ(flux.Bytes(), (std::vector<uint8_t>{0xEF, 0xBB, 0xBF, 0xC3, 0xA9, '\\', '|', '|', '-', '3', '|'}));
  flux.Seek(0, soBeginning);
  const IPtr<TFormateurTexteMessages> lecteur = Creer<TFormateurTexteMessages>(flux);
  // The value comes back without the mark, so the reader has skipped it.
  EXPECT_EQ(lecteur->LireString(), u"é|");
  EXPECT_FALSE(lecteur->ToutLu());
  EXPECT_EQ(lecteur->LireInteger(), -3);
  EXPECT_TRUE(lecteur->ToutLu());
  EXPECT_EQ(MessageLeve<EReadError>([&] { static_cast<void>(lecteur->LireString()); }), u"Erreur de lecture du flux");
}

// A saved list is hostile: what it claims is checked before anything is
// made, and only whole lists of results are taken.
TEST(ListeMessagesParDestinataire, RefusesDamagedOrHostileTexts) {
  struct TCas {
    const char16_t* Texte;
    const char16_t* Message;  // nullptr: only the kind of error is checked
  };
  // The count must match the records exactly: too few, too many or a leftover value are refused
  // alike, as is a last value without its closing separator. An escape must be a known one and
  // complete. A class that exists but is no result is refused like an unknown one.
  const TCas cas[] = {
      {u"", u"Erreur de lecture du flux"},
      {u"1", u"Erreur de lecture du flux"},
      {u"1|TMessageEchecSauvegarde|0|base", u"Erreur de lecture du flux"},
      {u"1|TMessageEchecSauvegarde|0|base|en trop|", u"Erreur de lecture du flux"},
      {u"2|TMessageEchecSauvegarde|0|base|", u"Erreur de lecture du flux"},
      {u"2000000000|", u"Erreur de lecture du flux"},
      {u"-1|", u"Erreur de lecture du flux"},
      {u"1|TMessageEchecSauvegarde|0|mauvais \\x|", u"Erreur de lecture du flux"},
      {u"1|TMessageEchecSauvegarde|0|coupé \\u00|", u"Erreur de lecture du flux"},
      {u"1|TListeMessagesParDestinataire|0|", nullptr},
      {u"1|TInconnue|0|", nullptr},
      {u"x|", nullptr},
  };
  for (const TCas& c : cas) {
    const auto liste = CreerPossede<TListeMessagesParDestinataire>();
    // One message is already present, so a refused text that had emptied the list or added part of
    // its content would change the size checked below.
    static_cast<void>(liste->Ajouter(Sauvegarde(u"gardé")));
    const String message = MessageLeve([&] { liste->DepuisChaine(c.Texte); });
    if (c.Message != nullptr) {
      EXPECT_EQ(message, c.Message) << StringVersUtf8(c.Texte);
    }
    EXPECT_EQ(liste->GetMessages().size(), 1u) << "unchanged by a refused text: " << StringVersUtf8(c.Texte);
  }
  // More messages than a key may hold.
  String trop = Format(u"%d|", static_cast<int32_t>(kNombreMaxMessagesParCle + 1));
  // The loop runs up to and including the limit, giving one record more than allowed. The
  // announced count agrees with it, so the text is well formed and only the limit can refuse it.
  for (size_t i = 0; i <= kNombreMaxMessagesParCle; ++i) trop += u"TErreur|0|x|";
  const auto liste = CreerPossede<TListeMessagesParDestinataire>();
  EXPECT_EQ(MessageLeve([&] { liste->DepuisChaine(trop); }), u"Erreur de lecture du flux");
}

// Each loading error with its text; the groups read before it stay, and an
// element of the earlier form of the list is left out.
TEST(ListeMessagesAEnvoyerChargement, EachLoadingErrorHasItsText) {
  // Placed ahead of each faulty element so that there is a group to keep. Its key "c|avant" is
  // also the one the duplicate case repeats. The mixed-case class name is accepted although saved
  // texts use upper case.
  const std::string groupeValide =
      "<MESSAGE><CLE>c|avant</CLE><LISTE>1|TMessageEchecSauvegarde|0|base|</LISTE></MESSAGE>";
  struct TCas {
    std::string Messages;
    const char16_t* Erreur;
  };
  const TCas cas[] = {
      {"<MESSAGE><LISTE>0|</LISTE></MESSAGE>", u"Clé non renseignée"},
      {"<MESSAGE><CLE/><LISTE>0|</LISTE></MESSAGE>", u"Clé non renseignée"},
      {"<MESSAGE><CLE>c|d</CLE></MESSAGE>", u"Noeud manquant :LISTE"},
      {"<MESSAGE><CLE>c|avant</CLE><LISTE>0|</LISTE></MESSAGE>", u"Double désérialisation des messages d'une même clé"},
      {"<MESSAGE><CLE>c|d</CLE><LISTE>1|TMessageEchecSauvegarde|0|base</LISTE></MESSAGE>",
       u"Erreur de lecture du flux"},
  };
  for (const TCas& c : cas) {
    platform::TDocumentXml document;
    ASSERT_TRUE(document.ChargerTexte("<ROOT><MESSAGES>" + groupeValide + c.Messages + "</MESSAGES></ROOT>"));
    TListeMessagesAEnvoyer liste;
    EXPECT_EQ(MessageLeve([&] { liste.InitialiserPersistance(document.ElementRacine()); }), c.Erreur) << c.Messages;
    // Loading is not undone as a whole: the valid group stays even when the error is a second
    // group with the same key.
    EXPECT_EQ(liste.NombreGroupes(), 1u) << c.Messages;
  }

  platform::TDocumentXml document;
  // The earlier form carries its key in attributes and has no CLE element. It is skipped without
  // the missing-key error that a current element without CLE raises.
  ASSERT_TRUE(document.ChargerTexte(
      "<ROOT><MESSAGES><MESSAGE CONTEXTE=\"c\" DESTINATAIRE=\"d\">AAAA</MESSAGE>" + groupeValide + "</MESSAGES></ROOT>"));
  TListeMessagesAEnvoyer liste;
  liste.InitialiserPersistance(document.ElementRacine());
  EXPECT_EQ(liste.NombreGroupes(), 1u);
  EXPECT_EQ(Decrits(liste.GetMessages({u"c"}, u"avant")), std::vector<std::string>{"TMessageEchecSauvegarde:base"});
  // Looks at the tree in memory after the fetch has rewritten the node; no file is involved.
  EXPECT_EQ(document.EnTexte(false).find("CONTEXTE"), std::string::npos) << "rewritten without the earlier form";
}

}  // namespace
}  // namespace ql::test_ListeMessagesAEnvoyer
