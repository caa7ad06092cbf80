// The errors of putting a server into service and out of it: written and
// read back through the binary formatter as a remote call carries them,
// the controller's clients-connected message, and what each error does for
// the side that asked for the transition.
#include "comm/administration/ErreursActivationDesactivationServeur.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/configuration/PileGestionMessageSimple.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/texte/Chaine.h"
#include "tests/commun/GestionMessageSimpleDeTest.h"

namespace ql::test_ErreursActivationDesactivationServeur {
namespace {

// Two lower-case digits per byte, high half first: 0x2d gives "2d". The expected constants must
// use the same case.
std::string Hexa(const std::vector<uint8_t>& AOctets) {
  static constexpr char kChiffres[] = "0123456789abcdef";
  std::string texte;
  for (const uint8_t octet : AOctets) {
    texte += kChiffres[octet >> 4];
    texte += kChiffres[octet & 0xF];
  }
  return texte;
}

// Every class keeps its class, message, title and recoverable flag.
TEST(ErreursActivationDesactivationServeur, EveryClassComesBackWithItsClassTitleAndFlag) {
  struct TCas {
    // A factory instead of an object, because each row needs a different concrete class behind the
    // same base pointer.
    std::function<std::unique_ptr<EErreurActivationDesactivationServeur>()> Creer;
    bool Recuperable;
  };
// Builds the class through its message and title constructor, so fields of its own keep their
// defaults. The lambda captures nothing and names its return type through the base pointer, which
// lets all rows share one std::function type.
#define QL_CAS(AClasse, ARecuperable) \
  TCas { [] { return std::unique_ptr<EErreurActivationDesactivationServeur>(new AClasse(u"message", u"titre")); }, ARecuperable }
  const TCas cas[] = {
      QL_CAS(EErreurActivationServeur, false),
      QL_CAS(EErreurDesactivationServeur, false),
      QL_CAS(EErreurRecuperableActivationServeur, true),
      QL_CAS(EErreurNonRecuperableActivationServeur, false),
      QL_CAS(EErreurRecuperableDesactivationServeur, true),
      QL_CAS(EErreurNonRecuperableDesactivationServeur, false),
      QL_CAS(EErreurMiseEnServiceServeurDeconnecteDuControleur, false),
      QL_CAS(EErreurMiseEnServiceEmplacementBaseInaproprie, true),
      QL_CAS(EErreurMiseEnServiceMauvaisParamertesSauvegardeArchivage, false),
      QL_CAS(EErreurMiseEnServiceEmplacementSauvegardeEnLectureSeule, false),
      QL_CAS(EErreurMiseEnServiceEmplacementArchivageEnLectureSeule, false),
      QL_CAS(EErreurMiseEnServiceBaseNonChargee, false),
      QL_CAS(EErreurMiseEnServiceFichierInaccessible, false),
      QL_CAS(EErreurMiseEnServiceBaseNonSauvee, false),
      QL_CAS(EErreurMiseEnServiceFichiersBaseInvalides, false),
      QL_CAS(EErreurMiseEnServiceFormatFichierInconnu, false),
      QL_CAS(EErreurMiseEnServiceArchiveOuverte, false),
      QL_CAS(EErreurMiseEnServiceMdPAdminNonValide, false),
      QL_CAS(EErreurMiseEnServiceServiceNTPresent, false),
      QL_CAS(EErreurMiseEnServiceServeurDonneesSansNomPublie, false),
      QL_CAS(EErreurMiseEnServiceParametresSecuriteIncorrects, false),
      QL_CAS(EErreurMiseEnServiceParametresDelegationsIncorrects, false),
      QL_CAS(EErreurArretMiseEnServiceClientEnModeExclusif, false),
      QL_CAS(EErreurArretMiseEnServiceClientsConnectes, true),
      QL_CAS(EErreurArretMiseEnServiceClientsConnectesKXControleur, true),
  };
#undef QL_CAS
  for (const TCas& c : cas) {
    const std::unique_ptr<EErreurActivationDesactivationServeur> erreur = c.Creer();
    SCOPED_TRACE(StringVersUtf8(erreur->ClassName()));
    EXPECT_EQ(erreur->Recuperable(), c.Recuperable);
    // Goes through bytes and back: the reader gets nothing but the octets and must recreate the
    // concrete class from the name they hold.
    const std::unique_ptr<Exception> relue = ExceptionDepuisOctets(ExceptionEnOctets(*erreur));
    // Stops the test here, since the lines below dereference the pointer. The remaining rows are
    // then not run.
    ASSERT_TRUE(relue);
    EXPECT_EQ(relue->ClassName(), erreur->ClassName());
    // The cast yields null instead of throwing when the class is outside the family. The pointer
    // is borrowed from relue and is valid as long as relue lives.
    const auto* const famille = dynamic_cast<const EErreurActivationDesactivationServeur*>(relue.get());
    ASSERT_NE(famille, nullptr);
    EXPECT_EQ(famille->Message(), u"message");
    EXPECT_EQ(famille->Titre(), u"titre");
    EXPECT_EQ(famille->Recuperable(), c.Recuperable);
  }
}

// Class name, message, title, recoverable flag, base name, network-drive
// flag.
const std::string kOctetsEmplacement =
    "2d000000"
    "454552524555524d495345454e53455256494345454d504c4143454d454e5442415345494e4150524f50524945"
    "1a000000"
    "426173652073757220756e206469737175652072c3a9736561750b000000456d706c6163656d656e74"
    "01"
    "08000000506c616e6e696e67"
    "01";

// The base-location error carries the base's name and the network-drive
// flag after the family's fields, byte for byte.
TEST(ErreursActivationDesactivationServeur, TheBaseLocationErrorCarriesItsFieldsInItsBytes) {
  const EErreurMiseEnServiceEmplacementBaseInaproprie erreur(u"Base sur un disque réseau", u"Emplacement", u"Planning",
                                                             true);
  const std::vector<uint8_t> octets = ExceptionEnOctets(erreur);
  // Texts are preceded by their length as four bytes, lowest first, counted in UTF-8 bytes. The
  // class name is written in capitals, 0x2d = 45 letters. The message has 25 characters, but its
  // "é" takes two bytes, hence 0x1a = 26. Each flag is one byte. Changing the order or width of a
  // field breaks exchange with a side that still uses this layout.
  EXPECT_EQ(Hexa(octets), kOctetsEmplacement);
  const std::unique_ptr<Exception> relue = ExceptionDepuisOctets(octets);
  const auto* const emplacement = dynamic_cast<const EErreurMiseEnServiceEmplacementBaseInaproprie*>(relue.get());
  ASSERT_NE(emplacement, nullptr);
  EXPECT_EQ(emplacement->NomBase(), u"Planning");
  EXPECT_TRUE(emplacement->DisqueReseau());
  EXPECT_TRUE(emplacement->Recuperable());
  EXPECT_EQ(emplacement->Titre(), u"Emplacement");
}

// The clients-connected error carries the data server's name and five
// counts: the data-exchange clients' count is not carried and reads back
// as 0.
TEST(ErreursActivationDesactivationServeur, TheClientsConnectedErrorCarriesFiveCounts) {
  // Six different values, so that two counts swapped while writing or reading would show up.
  const TypeDecompteSessions decompte{1, 2, 3, 4, 5, 6};
  const EErreurArretMiseEnServiceClientsConnectes erreur(u"message", u"titre", u"Serveur 1", decompte);
  const std::unique_ptr<Exception> relue = ExceptionDepuisOctets(ExceptionEnOctets(erreur));
  const auto* const connectes = dynamic_cast<const EErreurArretMiseEnServiceClientsConnectes*>(relue.get());
  ASSERT_NE(connectes, nullptr);
  EXPECT_EQ(connectes->NomServeurDonnees(), u"Serveur 1");
  // The fourth count goes in as 4 and comes back as 0, while the fifth and sixth keep their
  // places. The gap must not shift them.
  EXPECT_EQ(connectes->DecompteSessions(), (TypeDecompteSessions{1, 2, 3, 0, 5, 6}));
}

// One line per kind connected, singular or plural, in the order data
// servers, users, HTTP servers, web services, data-exchange clients,
// relays; then the question. Nobody connected: no message.
TEST(ErreursActivationDesactivationServeur, TheControllersMessageListsEachKindConnected) {
  struct TCas {
    TypeDecompteSessions Decompte;
    std::vector<std::string> Lignes;
  };
  // The counts are not in the order of the lines: the first is the users and the sixth the data
  // servers, so {3, 2, 2, 2, 2, 4} starts with "4 applications" and goes on with "3 utilisateurs".
  // In the singular some kinds use another sentence altogether, not just another ending. A count
  // of 0 gives no line.
  const TCas cas[] = {
      {{}, {}},
      {{1, 1, 1, 1, 1, 1},
       {"Un Serveur VELMORA est connecté.", "Un utilisateur est connecté.",
        "La base est publiée sur Internet avec VELMORA.net.",
        "La base est publiée sur Internet avec Service web VELMORA.", "Un VELMORA.data est connecté.",
        "Un Relais VELMORA est connecté.",
        "Confirmez-vous l'arrêt du contrôleur ?"}},
      {{3, 2, 2, 2, 2, 4},
       {"4 applications Serveur VELMORA sont connectées.", "3 utilisateurs sont connectés.",
        "2 VELMORA.net sont connectés.", "2 Service web VELMORA sont connectés.", "2 VELMORA.data sont connectés.",
        "2 Relais VELMORA sont connectés.",
        "Confirmez-vous l'arrêt du contrôleur ?"}},
      {{1, 0, 0, 0, 0, 0}, {"Un utilisateur est connecté.", "Confirmez-vous l'arrêt du contrôleur ?"}},
  };
  for (const TCas& c : cas) {
    const EErreurArretMiseEnServiceClientsConnectesKXControleur erreur(u"VELMORA", u"", c.Decompte);
    EXPECT_EQ(erreur.Titre(), u"");
    std::string attendu;
    // CR LF stands between lines and not after the last one. The empty row leaves the expected
    // text empty, without the question.
    for (size_t i = 0; i < c.Lignes.size(); ++i)
      attendu += c.Lignes[i] + (i + 1 < c.Lignes.size() ? "\r\n" : "");
    EXPECT_EQ(StringVersUtf8(erreur.Message()), attendu);
  }
}

// Answers every message with its answer and keeps "title|message".
class TGestionMessageEnregistreur : public test::TGestionMessageSimpleDeTest<> {
 public:
  // The answer is fixed for the life of the object, so a test that wants another answer installs a
  // new recorder.
  explicit TGestionMessageEnregistreur(int32_t AReponse) : FReponse(AReponse) {}
  int32_t Afficher(StringView AMessage, StringView ATitre) override {
    Messages.push_back(StringVersUtf8(ATitre) + "|" + StringVersUtf8(AMessage));
    return FReponse;
  }
  bool GetIndicateur() override { return false; }
  std::vector<std::string> Messages;

 private:
  int32_t FReponse;
};

// GererErreur takes no message handler as argument; it finds one through the process-wide
// dictionary of extensions. The fixture registers a recorder there and removes it afterwards, so
// that no other test meets it.
class GererErreur : public ::testing::Test {
 protected:
  // Keeps a reference in Gestion as well as registering the recorder, which lets the test read the
  // messages after the call.
  void Installer(int32_t AReponse) {
    Gestion = Creer<TGestionMessageEnregistreur>(AReponse);
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
        IPileGestionMessageSimple::IID, Creer<TPileGestionMessageSimple>(Gestion));
  }
  // Runs after each test of the fixture, and one test also calls it by hand. Removing an extension
  // that is already gone must therefore be harmless.
  void TearDown() override {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IPileGestionMessageSimple::IID);
  }
  IPtr<TGestionMessageEnregistreur> Gestion;
};

// What each error asks of the asking side: show or not, the context
// corrected, the settings page to open, whether to ask again.
TEST_F(GererErreur, EachErrorCorrectsTheContextOrNamesThePageToOpen) {
  Installer(kResultatMessageOk);
  struct TCas {
    // Each row builds its error inside the lambda, so classes with different GererErreur behaviour
    // fit in one table.
    std::function<bool(TypeContexteActivation&, String&)> Gerer;
    bool Resultat;
    bool VerifierEmplacementBase;
    String Affichage;
    size_t Messages;
  };
  // True means the transition can be asked for again. The base-location error alone does so here,
  // after switching off the check that raised it, so the next attempt does not stop at the same
  // point. The archive and delegation errors return false and name a settings page instead. The
  // plain recoverable error shows nothing and returns false: being recoverable does not by itself
  // lead to a retry.
  const TCas cas[] = {
      {[](auto& c, auto& a) { return EErreurRecuperableActivationServeur(u"m", u"t").GererErreur(c, a); }, false,
       true, u"", 0},
      {[](auto& c, auto& a) { return EErreurMiseEnServiceMdPAdminNonValide(u"m", u"t").GererErreur(c, a); }, false,
       true, u"", 1},
      {[](auto& c, auto& a) { return EErreurMiseEnServiceEmplacementBaseInaproprie(u"m", u"t").GererErreur(c, a); },
       true, false, u"", 1},
      {[](auto& c, auto& a) {
         return EErreurMiseEnServiceEmplacementArchivageEnLectureSeule(u"m", u"t").GererErreur(c, a);
       },
       false, true, u"SAUVEGARDEETARCHIVAGE", 1},
      {[](auto& c, auto& a) {
         return EErreurMiseEnServiceParametresDelegationsIncorrects(u"m", u"t").GererErreur(c, a);
       },
       false, true, u"DELEGUERAUTHENTIFICATION", 1},
  };
  for (size_t i = 0; i < std::size(cas); ++i) {
    SCOPED_TRACE(i);
    const TCas& c = cas[i];
    // All rows share one recorder; without this the counts would add up.
    Gestion->Messages.clear();
    // Both checks start switched on, so a flag that is cleared, or wrongly cleared, can be seen.
    TypeContexteActivation contexte{true, true};
    String affichage;
    EXPECT_EQ(c.Gerer(contexte, affichage), c.Resultat);
    EXPECT_EQ(contexte.VerifierEmplacementBase, c.VerifierEmplacementBase);
    EXPECT_TRUE(contexte.VerifierArchiveSauvegarde);
    EXPECT_EQ(affichage, c.Affichage);
    EXPECT_EQ(Gestion->Messages.size(), c.Messages);
  }
  // Holds the message of the last row only, because the list is emptied at the start of each pass.
  // It shows that title and message reach the handler in the right places.
  EXPECT_EQ(Gestion->Messages, (std::vector<std::string>{"t|m"}));
}

// The clients-connected error asks its message as a question: yes (6)
// stops without checking the clients; any other answer keeps the context.
TEST_F(GererErreur, TheClientsConnectedErrorAsksAndOnYesStopsCheckingTheClients) {
  // OK and 7 stand for the answers other than yes: closing the box with OK must not count as
  // consent to stop the server.
  for (const int32_t reponse : {kResultatMessageOui, kResultatMessageOk, 7}) {
    SCOPED_TRACE(reponse);
    // A recorder gives one answer, so each pass registers its own.
    Installer(reponse);
    TypeContexteDesactivation contexte = TypeContexteDesactivation::Create(MDA_DeconnexionParAdministrateur, true);
    String affichage;
    // Only the first count is given and the others are 0, which yields the users line and the
    // question.
    const EErreurArretMiseEnServiceClientsConnectesKXControleur erreur(u"VELMORA", u"", TypeDecompteSessions{2});
    EXPECT_EQ(erreur.GererErreur(contexte, affichage), reponse == kResultatMessageOui);
    // Yes clears the check, so the repeated request is not held up by the same clients. Any other
    // answer leaves it on.
    EXPECT_EQ(contexte.VerifierClients, reponse != kResultatMessageOui);
    // Exactly one question is asked. The text begins with "|" because the title is empty.
    EXPECT_EQ(Gestion->Messages,
              (std::vector<std::string>{"|2 utilisateurs sont connectés.\r\nConfirmez-vous l'arrêt du contrôleur ?"}));
    // Unregisters this pass's recorder before the next one is added. After the last pass it also
    // leaves no handler, which the check below the loop needs.
    TearDown();
  }
  // Nobody to ask: no.
  TypeContexteDesactivation contexte = TypeContexteDesactivation::Create(MDA_DeconnexionParAdministrateur, true);
  String affichage;
  // With no handler registered the question cannot be put, and the result is the same as for a
  // refusal: false, with the client check still on.
  EXPECT_FALSE(EErreurArretMiseEnServiceClientsConnectes(u"m").GererErreur(contexte, affichage));
  EXPECT_TRUE(contexte.VerifierClients);
}

}  // namespace
}  // namespace ql::test_ErreursActivationDesactivationServeur
