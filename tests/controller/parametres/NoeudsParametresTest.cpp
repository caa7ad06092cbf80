// The controller's settings nodes, each written by its owner into a real
// settings file and read back by a new owner: the file's bytes against a
// golden file, xmllint's verdict, the edge cases of each node, the
// notifications that reach the applications over the client-server
// multicast, and the controller program started on such a file.
#include "controller/parametres/NoeudsParametres.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/notifications/AbonneurInterlocuteurPourNotifieurInitialisation.h"
#include "comm/notifications/I_NotifCSInfosHebergement.h"
#include "comm/notifications/NotifInfosHebergement.h"
#include "controller/administration/ParametresServiceWebAdmin.h"
#include "comm/tcp/VclServeur.h"
#include "controller/administration/StockageInfosAdministrationADistance.h"
#include "controller/parametres/StockageParametresConnexionServeur.h"
#include "framework/application/InformationApplication.h"
#include "controller/parametres/ActivationFonctionnaliteServeur.h"
#include "controller/parametres/InfosHebergementServeur.h"
#include "controller/parametres/ParametresConnexionClientRiche.h"
#include "controller/parametres/PersistanceEmpreinteCertificats.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "security/I_NotifCSActivationFonctionnalite.h"
#include "security/NotifActivationFonctionnalite.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictXmllint.h"
#include "tests/comm/interlocuteurs/CanalMemoire.h"
#include "tests/comm/interlocuteurs/InterlocuteurAvecImages.h"
#include "tests/controller/application/CopieCastellan.h"

namespace ql::test_NoeudsParametres {
namespace {

using namespace std::chrono_literals;

// Passed to every persistence the fixture makes, whether it writes or reads back. It is distinct
// from the "VERSION" attribute the nodes carry, which is "1" for most of the nodes checked here.
constexpr char16_t kVersionFichier[] = u"2025.8.1.7";

// Binary mode keeps the byte order mark and the CR LF pairs, so texts are compared byte for byte.
// A file that cannot be opened gives an empty string and no exception, so a search for text that
// must be absent also passes when no file was written.
std::string LireOctets(const std::filesystem::path& AChemin) {
  std::ostringstream contenu;
  contenu << std::ifstream(AChemin, std::ios::binary).rdbuf();
  return contenu.str();
}

// Follows a symbolic link to its target and masks the result to the nine read, write and execute
// bits. The tests compare it by equality, so one extra bit for the group or for others fails them.
std::filesystem::perms Droits(const std::filesystem::path& AChemin) {
  return std::filesystem::status(AChemin).permissions() & std::filesystem::perms::all;
}

// Builds 20 bytes in steps of 13, modulo 256. From 0x01 they run 01, 0E, 1B and so on; from 0xA0
// the ninth is 160 + 104 = 264, stored as 08. Within one result no byte repeats, so bytes swapped
// or dropped on the way through the file show up in the comparison.
std::vector<uint8_t> Empreinte(uint8_t ADebut) {
  std::vector<uint8_t> octets(20);
  for (size_t i = 0; i < octets.size(); ++i) octets[i] = static_cast<uint8_t>(ADebut + 13 * i);
  return octets;
}

// A configuration model read from a file of the test.
class TModeleDeTest : public TImplemente<TObjetInterfacable, IRecuperateurConfiguration> {
 public:
  explicit TModeleDeTest(std::filesystem::path AFichier) : TImplemente(true), FFichier(std::move(AFichier)) {}
  // The model is input alone: a request to save it is dropped, and the file the test wrote keeps
  // its content.
  void EnregistrerModele(const TDocumentDOM&) override {}
  // Parses the file again at each call. The model's text must therefore be on disk before the
  // persistence asks for it, not before this object is built.
  TDocumentDOM RecupererModele() override { return TXMLUtils::ChargerDocument(Utf8VersString(FFichier.string())); }

 private:
  std::filesystem::path FFichier;
};

// Records the feature sets and hosting information an application is told.
class TApplicationEcoute : public TImplemente<TObjetInterfacable, INotifCSActivationFonctionnalite, INotifCSInfosHebergement> {
 public:
  TApplicationEcoute() : TImplemente(true) {}
  void SurModification(const std::vector<String>& AFonctionnalitesActives) override {
    // Appends without merging, so a repeated notification of the same set stays visible as a
    // second equal entry.
    Fonctionnalites.push_back(AFonctionnalitesActives);
  }
  void SurModificationInfosHebergement(TDateTime ADate, const std::vector<String>& AInfos, int32_t ASeuil1,
                                       int32_t ASeuil2) override {
    Hebergements.push_back({ADate, AInfos, ASeuil1, ASeuil2});
  }
  // One hosting notification, kept whole so that a test compares the date, the texts and both
  // thresholds in one equality.
  struct THebergement {
    TDateTime Date;
    std::vector<String> Infos;
    int32_t Seuil1, Seuil2;
    // Memberwise equality, which the vector comparisons of the tests rely on. A field added to the
    // struct joins the comparison by itself.
    bool operator==(const THebergement&) const = default;
  };
  // One entry per notification, in order of arrival: the size counts the notifications and back()
  // is the latest state told.
  std::vector<std::vector<String>> Fonctionnalites;
  std::vector<THebergement> Hebergements;
};

// The values every node is given in the golden file.
struct TValeurs {
  // These defaults are tied to the golden file: changing one changes the bytes EcrireTout writes,
  // and the golden file must follow. The two thumbprints start from different bytes, so that the
  // signature and the encryption values cannot be mistaken for one another.
  std::vector<uint8_t> Signature = Empreinte(0x01);
  std::vector<uint8_t> Chiffrement = Empreinte(0xA0);
  // Differs from the default period of 31536000. A default value is left out of the file, so using
  // it here would take the element out of the golden file's coverage.
  int32_t Periode = 86400;
  // The middle text, the slot of PH_Espaces, is left empty on purpose of coverage: an empty entry
  // between two filled ones must come back in its own place.
  TypeInfosHebergement Hebergement{EncoderDate(2026, 3, 31), {u"acme", u"", u"client.exemple.fr:21200"}};
  // One IPv4 block and one IPv6 block. They cannot be joined into a wider block, as two adjacent
  // halves are, so the list reads back with the same two entries.
  std::vector<TypeBlocIp> Blocs = {ChaineEnBlocIp(u"203.0.113.0/24"), ChaineEnBlocIp(u"2001:db8::/32")};
};

// GoogleTest builds a new fixture for each test, so the temporary folder and the settings file are
// not shared between tests. The members at the end depend on their order of declaration: the
// folder must exist before the file's path is derived from it.
class NoeudsParametres : public ::testing::Test {
 protected:
  // Dates are written with the local offset: the zone is fixed.
  void SetUp() override { tzset(); }
  void TearDown() override {
    // The variable is given back before tzset() runs again. In the other order the C library would
    // read "UTC" once more and keep it for the tests that follow in the same process.
    FFuseau.reset();
    tzset();
  }
  // Each call makes a new persistence over the same path. Two of them have the file in common and
  // not their memory, so a value written through one and read through another has gone through the
  // disk. Without an argument there is no model behind the file.
  IPtr<TPersistanceParametresApplicatif> Persistance(IPtr<IRecuperateurConfiguration> AModele = nullptr) {
    return Creer<TPersistanceParametresApplicatif>(Utf8VersString(FFichier.string()), std::move(AModele),
                                                   kVersionFichier, NDS_Application);
  }
  // Writes every node once with the sample values, in this order.
  void EcrireTout(const TValeurs& AValeurs) {
    // One persistence serves every owner below, so their nodes gather in one document. The order
    // of these blocks is the order of the nodes in the golden file; moving a block changes the
    // expected bytes.
    const IPtr<TPersistanceParametresApplicatif> persistance = Persistance();
    const auto empreintes = Creer<TPersistanceEmpreinteCertificats>(persistance);
    empreintes->SetEmpreinteCertificatSignature(AValeurs.Signature);
    empreintes->SetEmpreinteCertificatChiffrement(AValeurs.Chiffrement);
    empreintes->SetPeriodeRotationClesSym(AValeurs.Periode);
    // No notification manager is given: the owner stores its settings and tells nobody. The same
    // holds for the hosting owner below.
    const auto activation = Creer<TActivationFonctionnaliteServeur>(persistance, nullptr);
    activation->SetActivation(u"DesactiverDOMPurify", true);
    activation->SetActivation(u"ExportCSV", true);
    const auto connexion = Creer<TParametresConnexionClientRiche>(persistance);
    // The ampersand must be escaped in XML and the accented letter needs more than one byte in
    // UTF-8, so this one text covers both the escaping and the encoding.
    connexion->SetDesignation(u"Siège de Lyon & Co");
    connexion->SetAdresseExterne(u"kx.exemple.fr");
    connexion->SetPortExterne(21200);
    // The two 30s are the thresholds that go out with the hosting notifications. With no manager
    // to notify they have no effect on this scenario.
    const auto hebergement = Creer<TInfosHebergementServeur>(persistance, nullptr, 30, 30);
    hebergement->SetInfosHebergement(AValeurs.Hebergement);
    const auto webAdmin = Creer<TParametresServiceWebAdmin>(persistance);
    // The listen address is deliberately left unset in this block, so that the golden file and the
    // read-back cover its loopback default.
    webAdmin->SetSecurise(true);
    webAdmin->SetPortTcp(8295);
    webAdmin->SetRacineUrl(u"/kx/administration/controleur");
    webAdmin->SetAdministrable(1);
    // A static writer that takes the persistence directly, unlike the owners above, which are
    // built on it and keep it.
    TStockageInfosAdministrationADistance::Ecrire(*persistance, u"Contrôleur principal", u"Salle serveurs", true,
                                                  u"0.0.0.0", 21201, AValeurs.Blocs);
    // The TCP server on the loopback, announcing nothing.
    const IPtr<IServeur> serveur = Creer<TQLServeurLicences>(
        Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 8}), win64,
                                       FRANCE, seAucune),
        kPortSignalementUdpStd, nullptr, nullptr, nullptr);
    serveur->SetAdresseLocale(u"127.0.0.1");
    serveur->SetDeconnecterClientsMorts(false);
    // Starts from the standard signalling parameters and turns off listening on both IP versions
    // before they are stored with the server's own settings.
    TParamSignalementUdp signalement = TParamSignalementUdp::CreateStd(kPortSignalementUdpStd);
    signalement.FEcouterIpV4 = false;
    signalement.FEcouterIpV6 = false;
    Creer<TStockageParametresConnexionServeur>(persistance)->EcrireParametresConnexion(*serveur, &signalement);
    // An ASSERT in a helper ends the helper and not the test that called it: a failed write is
    // reported here, then the caller goes on with whatever the file holds.
    ASSERT_TRUE(persistance->EcrireFichier());
  }

  // Held in an optional so that TearDown can end the override itself, before tzset(), instead of
  // leaving it to the destruction of the members. It is declared first and is in place when SetUp
  // calls tzset().
  std::optional<TVariableEnvironnementTemporaire> FFuseau{std::in_place, "TZ", "UTC"};
  TDossierTemporaireTest FDossier;
  // The initialiser reads FDossier, so this member must stay declared after it.
  std::filesystem::path FFichier = FDossier.Chemin() / "castellan.xcfg";
};

// Every node written once: the file is the golden one byte for byte (byte
// order mark, tabs, CR LF, the nodes in the order of their last writes,
// "VERSION" = "1"), well-formed for xmllint, for its owner alone, and new
// owners read back the values written.
TEST_F(NoeudsParametres, TheGoldenFileHoldsEveryNodeAndReadsBack) {
  // Kept in a variable because the same values are both written and expected back.
  const TValeurs valeurs;
  EcrireTout(valeurs);
  const std::string octets = LireOctets(FFichier);
  // Compares whole files, so a change of indentation, line ending or node order fails here even
  // where the values still read back correctly.
  EXPECT_EQ(octets, LireOctets(DossierFixtures() / "parametres" / "noeuds_controleur.xcfg"));
  EXPECT_EQ(tests::VerdictXmllint(octets), 0);
  EXPECT_EQ(Droits(FFichier), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // A second persistence, made after the writing one went out of scope with EcrireTout: what
  // follows can come from nothing but the file.
  const IPtr<TPersistanceParametresApplicatif> persistance = Persistance();
  const auto empreintes = Creer<TPersistanceEmpreinteCertificats>(persistance);
  EXPECT_EQ(empreintes->GetEmpreinteCertificatSignature(), valeurs.Signature);
  EXPECT_EQ(empreintes->GetEmpreinteCertificatChiffrement(), valeurs.Chiffrement);
  EXPECT_EQ(empreintes->GetPeriodeRotationClesSym(), valeurs.Periode);
  // EcrireTout does not set this flag, so this checks the value read when the element is absent.
  EXPECT_FALSE(empreintes->GetRechiffrementUrgence());
  const auto activation = Creer<TActivationFonctionnaliteServeur>(persistance, nullptr);
  EXPECT_TRUE(activation->GetActivation(u"DesactiverDOMPurify"));
  EXPECT_TRUE(activation->GetActivation(u"ExportCSV"));
  // Feature identifiers are compared with their case: the same letters in lower case name another
  // feature, which is off.
  EXPECT_FALSE(activation->GetActivation(u"exportcsv"));
  const auto connexion = Creer<TParametresConnexionClientRiche>(persistance);
  EXPECT_EQ(connexion->GetDesignation(), u"Siège de Lyon & Co");
  EXPECT_EQ(connexion->GetAdresseExterne(), u"kx.exemple.fr");
  EXPECT_EQ(connexion->GetPortExterne(), 21200);
  EXPECT_EQ(Creer<TInfosHebergementServeur>(persistance, nullptr, 30, 30)->GetInfosHebergement(),
            valeurs.Hebergement);
  const auto webAdmin = Creer<TParametresServiceWebAdmin>(persistance);
  EXPECT_EQ(webAdmin->GetAdministrable(), 1);
  EXPECT_TRUE(webAdmin->GetSecurise());
  EXPECT_EQ(webAdmin->GetPortTcp(), 8295);
  EXPECT_EQ(webAdmin->GetRacineUrl(), u"/kx/administration/controleur");
  // The value was not set when writing; it is the default that the owner wrote with its node.
  EXPECT_EQ(webAdmin->GetAdresseEcoute(), u"127.0.0.1");
  String nom, description, adresse;
  // These start at values other than the expected ones, so the checks below pass only if Lire
  // assigns the outputs.
  bool tcpActif = false;
  uint16_t port = 0;
  std::vector<TypeBlocIp> blocs;
  TStockageInfosAdministrationADistance::Lire(*persistance, nom, description, tcpActif, adresse, port, blocs);
  EXPECT_EQ(nom, u"Contrôleur principal");
  EXPECT_EQ(description, u"Salle serveurs");
  EXPECT_TRUE(tcpActif);
  EXPECT_EQ(adresse, u"0.0.0.0");
  EXPECT_EQ(port, 21201);
  EXPECT_EQ(blocs, valeurs.Blocs);
  // Reading wrote nothing.
  EXPECT_EQ(LireOctets(FFichier), octets);
}

// What each case is given: a settings file of its own, and the file's text.
struct TCas {
  // Shown by SCOPED_TRACE with each failure inside the case, which is how a failing row of the
  // table is identified.
  const char* Nom;
  // The body receives two functions and not two values: the first makes a new persistence at each
  // call, the second reads the file as it is at that moment. A case can thus write, look at the
  // text and reopen the file in turn. The fixture comes as its base class, and the cases that need
  // the file helpers cast it down.
  std::function<void(NoeudsParametres&, const std::function<IPtr<TPersistanceParametresApplicatif>()>&,
                     const std::function<std::string()>&)>
      Jouer;
};

// Adds what the cases need to prepare files by hand. Persistance is made public because the case
// bodies are lambdas handed a reference to the fixture.
class NoeudsParametresCas : public NoeudsParametres {
 public:
  using NoeudsParametres::Persistance;
  // Replaces the whole content. The stream is a temporary, closed at the end of the statement, so
  // the text is on disk before a persistence opens the file.
  void EcrireFichier(const std::string& ATexte) { std::ofstream(FFichier, std::ios::binary) << ATexte; }
  void EcrireModele(const std::string& ATexte) {
    std::ofstream(FDossier.Chemin() / "modele.mxcfg", std::ios::binary) << ATexte;
  }
  // Answers a reader of the model's file, which EcrireModele must have written before the model is
  // used.
  IPtr<IRecuperateurConfiguration> Modele() {
    return Creer<TModeleDeTest>(FDossier.Chemin() / "modele.mxcfg");
  }
  size_t Compter(const std::string& ATexte, const std::string& AMotif) {
    size_t n = 0;
    for (size_t p = ATexte.find(AMotif); p != std::string::npos; p = ATexte.find(AMotif, p + 1)) ++n;
    return n;
  }
};

TEST_F(NoeudsParametresCas, EdgeCasesOfTheNodes) {
  using TPersistanceF = std::function<IPtr<TPersistanceParametresApplicatif>()>;
  using TTexteF = std::function<std::string()>;
  // Each row is independent of the others, because the loop below removes the settings file before
  // playing it. A new case must prepare its own file and not count on an earlier row.
  const TCas cas[] = {
      {"a feature switched on twice is written once, notified twice, and changed once",
       [](NoeudsParametres&, const TPersistanceF& APersistance, const TTexteF& ATexte) {
         // Declared before the owner that is given its address, hence destroyed after it.
         TGestionnaireInvocateursMultiplesCS notifications;
         const auto ecoute = Creer<TApplicationEcoute>();
         // The recorder subscribes directly, with no channel between: this case is about when a
         // notification is sent, and the multicast has its own test further down.
         notifications.GetInvocateur<INotifCSActivationFonctionnalite>()->AjouterAbonne(IPtr<IInterface>(ecoute));
         const auto activation = Creer<TActivationFonctionnaliteServeur>(APersistance(), &notifications);
         // The result tells whether the set changed, not whether something was sent: the first
         // call answers true, the identical second one false, yet both notify and the recorder
         // holds two equal sets. The setter also saves the file itself, since no EcrireFichier
         // call comes before the text is read.
         EXPECT_TRUE(activation->SetActivation(u"ExportCSV", true));
         EXPECT_FALSE(activation->SetActivation(u"ExportCSV", true));
         EXPECT_EQ(ecoute->Fonctionnalites, (std::vector<std::vector<String>>{{u"ExportCSV"}, {u"ExportCSV"}}));
         EXPECT_NE(ATexte().find("<ACTIVATIONFONCTIONALITE VERSION=\"1\">\r\n"
                                 "\t\t<FONCTIONALITE identifiant=\"ExportCSV\"/>\r\n"
                                 "\t</ACTIVATIONFONCTIONALITE>"),
                   std::string::npos)
             << ATexte();
         // Switched off: the node stays, empty, and the empty set is told.
         EXPECT_TRUE(activation->SetActivation(u"ExportCSV", false));
         EXPECT_EQ(ecoute->Fonctionnalites.back(), std::vector<String>{});
         EXPECT_NE(ATexte().find("<ACTIVATIONFONCTIONALITE VERSION=\"1\"/>"), std::string::npos) << ATexte();
       }},
      {"Administrable 0 leaves an empty node that reads back 0, false, 0 and empty",
       [](NoeudsParametres&, const TPersistanceF& APersistance, const TTexteF& ATexte) {
         // The owner gets three real values first and is then switched to 0. The node losing all
         // of them shows that 0 discards the other settings instead of merely hiding them.
         const IPtr<TPersistanceParametresApplicatif> persistance = APersistance();
         const auto webAdmin = Creer<TParametresServiceWebAdmin>(persistance);
         webAdmin->SetSecurise(true);
         webAdmin->SetPortTcp(8081);
         webAdmin->SetRacineUrl(u"/adm");
         webAdmin->SetAdministrable(0);
         EXPECT_NE(ATexte().find("<PARAMETRESSERVICEWEBADMIN VERSION=\"1\"/>"), std::string::npos) << ATexte();
         // A new owner on a new persistence: the first one could still answer from its memory.
         const auto relu = Creer<TParametresServiceWebAdmin>(APersistance());
         EXPECT_EQ(relu->GetAdministrable(), 0);
         EXPECT_FALSE(relu->GetSecurise());
         EXPECT_EQ(relu->GetPortTcp(), 0);
         EXPECT_EQ(relu->GetRacineUrl(), u"");
       }},
      {"the listen address is the loopback until set; a set one is written and read back, an empty one reads as "
       "the loopback",
       [](NoeudsParametres&, const TPersistanceF& APersistance, const TTexteF& ATexte) {
         const auto webAdmin = Creer<TParametresServiceWebAdmin>(APersistance());
         // No settings file exists yet at this point, so the default does not depend on the node
         // being present.
         EXPECT_EQ(webAdmin->GetAdresseEcoute(), u"127.0.0.1");
         // Saves the node. The loopback is then written out explicitly, as an ordinary value,
         // although it was not set by the caller.
         webAdmin->SetAdministrable(1);
         EXPECT_NE(ATexte().find("<ADRESSEECOUTE>127.0.0.1</ADRESSEECOUTE>"), std::string::npos) << ATexte();
         // Covers a specific address and the wildcard one. Each is read by a new owner, so an
         // address kept in memory but not saved would fail.
         for (const String adresse : {u"192.0.2.7", u"0.0.0.0"}) {
           webAdmin->SetAdresseEcoute(adresse);
           EXPECT_EQ(Creer<TParametresServiceWebAdmin>(APersistance())->GetAdresseEcoute(), adresse) << ATexte();
         }
         // Clearing the address does not leave the service without one: a reader falls back to the
         // same default as for a file without the node.
         webAdmin->SetAdresseEcoute(u"");
         EXPECT_EQ(Creer<TParametresServiceWebAdmin>(APersistance())->GetAdresseEcoute(), u"127.0.0.1") << ATexte();
       }},
      {"the default rotation period is never written; setting it back removes the element",
       [](NoeudsParametres&, const TPersistanceF& APersistance, const TTexteF& ATexte) {
         const auto empreintes = Creer<TPersistanceEmpreinteCertificats>(APersistance());
         EXPECT_EQ(empreintes->GetPeriodeRotationClesSym(), 31536000);
         // Explicitly setting the default must leave no trace. The search also succeeds if no file
         // was created at all, so it does not require the node to be written.
         empreintes->SetPeriodeRotationClesSym(31536000);
         EXPECT_EQ(ATexte().find("PeriodeRotationClesSym"), std::string::npos) << ATexte();
         // With values other than the defaults both elements appear, which makes their removal
         // below meaningful.
         empreintes->SetPeriodeRotationClesSym(3600);
         empreintes->SetRechiffrementUrgence(true);
         EXPECT_NE(ATexte().find("<PeriodeRotationClesSym>3600</PeriodeRotationClesSym>"), std::string::npos);
         EXPECT_NE(ATexte().find("<RechiffrementUrgence>true</RechiffrementUrgence>"), std::string::npos);
         // Back to both defaults: the two elements go and the node remains, with its version
         // attribute alone.
         empreintes->SetPeriodeRotationClesSym(31536000);
         empreintes->SetRechiffrementUrgence(false);
         EXPECT_NE(ATexte().find("<EmpreintesCertificats VERSION=\"1\"/>"), std::string::npos) << ATexte();
       }},
      {"two halves of a /24 read back as the /24; a malformed block is skipped",
       [](NoeudsParametres& AFixture, const TPersistanceF& APersistance, const TTexteF&) {
         // The halves are given out of order and with faulty entries between them: a prefix above
         // the 32 bits of IPv4, a text that is no address and an empty element. The upper half
         // covers last bytes 128 to 255 and the lower one 0 to 127, together 0 to 255, which is
         // the /24. The cast holds because the loop passes the fixture of this very test.
         static_cast<NoeudsParametresCas&>(AFixture).EcrireFichier(
             "<ROOT><PARAMETRESADMINISTRATIONADISTANCE VERSION=\"1\"><NOM>n</NOM>"
             "<ADRESSESAUTORISEES>203.0.113.128/25</ADRESSESAUTORISEES>"
             "<ADRESSESAUTORISEES>203.0.113.0/33</ADRESSESAUTORISEES>"
             "<ADRESSESAUTORISEES>pas une adresse</ADRESSESAUTORISEES><ADRESSESAUTORISEES/>"
             "<ADRESSESAUTORISEES>203.0.113.0/25</ADRESSESAUTORISEES>"
             "</PARAMETRESADMINISTRATIONADISTANCE></ROOT>");
         // The outputs start filled so that the reset of the absent ones can be seen. A node that
         // is present decides every output, even those it has no element for.
         String nom, description = u"avant", adresse = u"avant";
         bool tcpActif = true;
         uint16_t port = 9;
         std::vector<TypeBlocIp> blocs;
         // The temporary pointer lives until the end of the statement, so the persistence outlives
         // the call that uses it by reference.
         TStockageInfosAdministrationADistance::Lire(*APersistance(), nom, description, tcpActif, adresse, port,
                                                     blocs);
         EXPECT_EQ(nom, u"n");
         // Absent values read as empty, false and 0.
         EXPECT_EQ(description, u"");
         EXPECT_FALSE(tcpActif);
         EXPECT_EQ(adresse, u"");
         EXPECT_EQ(port, 0);
         // An ASSERT, because the next line reads the first block. It leaves this case's lambda
         // and the loop goes on to the next case.
         ASSERT_EQ(blocs.size(), 1u);
         EXPECT_EQ(BlocIpEnChaine(blocs[0]), u"203.0.113.0/24");
       }},
      {"without the node and its model, Lire leaves every output as it is",
       [](NoeudsParametres&, const TPersistanceF& APersistance, const TTexteF&) {
         // Contrast with the case above: there the node exists and missing values are reset, here
         // the node does not exist and nothing is assigned. A caller of Lire must therefore give
         // its variables their defaults beforehand.
         String nom = u"n", description = u"d", adresse = u"a";
         bool tcpActif = true;
         uint16_t port = 7;
         std::vector<TypeBlocIp> blocs = {ChaineEnBlocIp(u"10.0.0.0/8")};
         TStockageInfosAdministrationADistance::Lire(*APersistance(), nom, description, tcpActif, adresse, port,
                                                     blocs);
         EXPECT_EQ(nom + description + adresse, u"nda");
         EXPECT_TRUE(tcpActif);
         EXPECT_EQ(port, 7);
         EXPECT_EQ(blocs.size(), 1u);
       }},
      {"a model's nodes: the remote administration is taken, the root-only and file-only nodes are not",
       [](NoeudsParametres& AFixture, const TPersistanceF&, const TTexteF&) {
         auto& fixture = static_cast<NoeudsParametresCas&>(AFixture);
         // The settings file is valid but holds none of the nodes in question, so whatever is read
         // below comes either from the model or from the defaults.
         fixture.EcrireFichier("<ROOT><AUTRE/></ROOT>");
         // The model offers a value for every node, each different from its default. The
         // encryption thumbprint "zz" is a trap: were it taken from the model, building its owner
         // would throw instead of answering the default period.
         fixture.EcrireModele(
             "<ROOT><PARAMETRESCONNEXIONCLIENTRICHE VERSION=\"1\"><DESIGNATION>modèle</DESIGNATION>"
             "<ADRESSEEXTERNE>m.exemple.fr</ADRESSEEXTERNE><PORTEXTERNE>4000</PORTEXTERNE>"
             "</PARAMETRESCONNEXIONCLIENTRICHE>"
             "<PARAMETRESADMINISTRATIONADISTANCE VERSION=\"1\"><NOM>du modèle</NOM><TCPACTIF>true</TCPACTIF>"
             "<PORTTCP>70000</PORTTCP></PARAMETRESADMINISTRATIONADISTANCE>"
             "<EmpreintesCertificats VERSION=\"1\"><PeriodeRotationClesSym>60</PeriodeRotationClesSym>"
             "<CertificatChiffrement>zz</CertificatChiffrement></EmpreintesCertificats>"
             "<ACTIVATIONFONCTIONALITE VERSION=\"1\"><FONCTIONALITE identifiant=\"X\"/></ACTIVATIONFONCTIONALITE>"
             "<HEBERGEMENT VERSION=\"1\"><INFOSPUBLICATION type=\"PH_Espaces\">m</INFOSPUBLICATION></HEBERGEMENT>"
             "<PARAMETRESSERVICEWEBADMIN VERSION=\"1\"><ADMINISTRABLE>1</ADMINISTRABLE></PARAMETRESSERVICEWEBADMIN>"
             "</ROOT>");
         // One persistence with the model behind it serves all the owners below, so their
         // different results come from how each node is looked up.
         const IPtr<TPersistanceParametresApplicatif> persistance = fixture.Persistance(fixture.Modele());
         const auto connexion = Creer<TParametresConnexionClientRiche>(persistance);
         EXPECT_EQ(connexion->GetDesignation(), u"");
         EXPECT_EQ(connexion->GetAdresseExterne(), u"");
         EXPECT_EQ(connexion->GetPortExterne(), 0);
         String nom, description, adresse;
         // Starts false, with the port at 0, so that the values checked next must have been
         // assigned from the model.
         bool tcpActif = false;
         uint16_t port = 0;
         std::vector<TypeBlocIp> blocs;
         TStockageInfosAdministrationADistance::Lire(*persistance, nom, description, tcpActif, adresse, port, blocs);
         EXPECT_EQ(nom, u"du modèle");
         EXPECT_TRUE(tcpActif);
         // The low 16 bits of the number.
         EXPECT_EQ(port, 70000 - 65536);
         // The default answer, and not the 60 of the model: this node is taken from the settings
         // file alone.
         EXPECT_EQ(Creer<TPersistanceEmpreinteCertificats>(persistance)->GetPeriodeRotationClesSym(), 31536000);
         EXPECT_FALSE(Creer<TActivationFonctionnaliteServeur>(persistance, nullptr)->GetActivation(u"X"));
         // Compared with an empty record, so neither the model's text nor a date may appear.
         EXPECT_EQ(Creer<TInfosHebergementServeur>(persistance, nullptr, 30, 30)->GetInfosHebergement(),
                   TypeInfosHebergement{});
         EXPECT_EQ(Creer<TParametresServiceWebAdmin>(persistance)->GetAdministrable(), 0);
       }},
      {"an unknown publication kind is ignored, a later one wins, a date of 0 is not written",
       [](NoeudsParametres& AFixture, const TPersistanceF& APersistance, const TTexteF& ATexte) {
         // Mixes an unknown kind, an entry without a type, two entries competing for one slot and
         // a date that cannot be parsed. None of these stops the reading.
         static_cast<NoeudsParametresCas&>(AFixture).EcrireFichier(
             "<ROOT><HEBERGEMENT VERSION=\"1\"><INFOSPUBLICATION type=\"PH_Inconnu\">x</INFOSPUBLICATION>"
             "<INFOSPUBLICATION>sans type</INFOSPUBLICATION>"
             "<INFOSPUBLICATION type=\"ph_espaces\">premier</INFOSPUBLICATION>"
             "<INFOSPUBLICATION type=\"PH_Espaces\">second</INFOSPUBLICATION>"
             "<DATEECHEANCEHEBERGEMENT>pas une date</DATEECHEANCEHEBERGEMENT></HEBERGEMENT></ROOT>");
         const auto hebergement = Creer<TInfosHebergementServeur>(APersistance(), nullptr, 30, 30);
         const TypeInfosHebergement lues = hebergement->GetInfosHebergement();
         // The unreadable date gives 0, the slot of PH_Espaces holds "second" and not "premier",
         // and the other two slots stay empty.
         EXPECT_EQ(lues, (TypeInfosHebergement{0, {u"", u"second", u""}}));
         // Changing one text rewrites the whole node from what was understood of it. The unknown
         // kind, the untyped entry, the duplicate and the bad date are gone from the file
         // afterwards, and a date of 0 adds no element.
         hebergement->SetInfoPublication(PH_AccesClientLourd, u"lourd");
         EXPECT_NE(ATexte().find("<HEBERGEMENT VERSION=\"1\">\r\n"
                                 "\t\t<INFOSPUBLICATION type=\"PH_Espaces\">second</INFOSPUBLICATION>\r\n"
                                 "\t\t<INFOSPUBLICATION type=\"PH_AccesClientLourd\">lourd</INFOSPUBLICATION>\r\n"
                                 "\t</HEBERGEMENT>"),
                   std::string::npos)
             << ATexte();
       }},
      {"a thumbprint that is not hexadecimal stops the creation",
       [](NoeudsParametres& AFixture, const TPersistanceF& APersistance, const TTexteF&) {
         // Three ways to be wrong: a character that is no hexadecimal digit, an odd number of
         // digits, and a space between pairs, a common way to display thumbprints.
         for (const char* empreinte : {"0G", "ABC", "AB CD"}) {
           static_cast<NoeudsParametresCas&>(AFixture).EcrireFichier(
               std::string("<ROOT><EmpreintesCertificats VERSION=\"1\"><CertificatSignature>") + empreinte +
               "</CertificatSignature></EmpreintesCertificats></ROOT>");
           // The thumbprints are converted while the owner is being built, so the exception comes
           // out of Creer and no owner exists afterwards. The message is compared exactly, accents
           // included.
           EXPECT_EQ(MessageLeve<EConvertError>([&] { Creer<TPersistanceEmpreinteCertificats>(APersistance()); }),
                     u"Valeur héxadécimale incorrecte")
               << empreinte;
         }
       }},
  };
  for (const TCas& c : cas) {
    // Lives for one turn of the loop, so a failure is labelled with its own case and not with the
    // earlier ones.
    SCOPED_TRACE(c.Nom);
    // Gives each case a start without a settings file; removing a file that is not there is no
    // error. The model's file may stay, as it is read only by a persistence that was given the
    // model.
    std::filesystem::remove(FFichier);
    c.Jouer(*this, [this] { return Persistance(); }, [this] { return LireOctets(FFichier); });
  }
}

// ---- Over the client-server multicast ----

// The request a channel carried, as a client's interlocutor receives it: the
// service's GUID, the method, the parameters and the annex data.
struct TRequeteRecue {
  // Stays a zero GUID when the request's service is not one that LireRequete knows, and the call
  // is then made with that zero value.
  TGUID Service{};
  int32_t Methode = 0;
  std::vector<uint8_t> Parametres, Annexes;
};

// Reads four bytes, the lowest first: 34 12 00 00 gives 0x1234, that is 4660. Each byte is widened
// to 32 unsigned bits before its shift, so a top byte of 0x80 or more does not reach a sign bit.
// The four bytes from APosition must be within the message.
uint32_t EntierMessage(const std::vector<uint8_t>& AOctets, size_t APosition) {
  return uint32_t{AOctets[APosition]} | uint32_t{AOctets[APosition + 1]} << 8 |
         uint32_t{AOctets[APosition + 2]} << 16 | uint32_t{AOctets[APosition + 3]} << 24;
}

// Takes a request apart by its layout: the GUID in bytes 0 to 15, the method at 16, the length of
// the parameters at 20, the length of the annexes at 24, then both contents after the header.
TRequeteRecue LireRequete(const std::vector<uint8_t>& AOctets) {
  TRequeteRecue requete;
  EXPECT_GE(AOctets.size(), kTailleEnTeteRequete);
  for (const TGUID& service : {INotifCSActivationFonctionnalite::IID, INotifCSInfosHebergement::IID}) {
    // Encodes an empty request for each known service and compares the first 16 bytes, which
    // avoids repeating here how a GUID is laid out in a message. A further notification service
    // must be added to this list to be recognised.
    const std::vector<uint8_t> entete = EcrireRequeteInterlocuteur(service, 0, {}, {});
    if (std::equal(entete.begin(), entete.begin() + 16, AOctets.begin())) requete.Service = service;
  }
  requete.Methode = static_cast<int32_t>(EntierMessage(AOctets, 16));
  const size_t p = EntierMessage(AOctets, 20), a = EntierMessage(AOctets, 24);
  // The two lengths must account for the whole message: 12 bytes of parameters and 5 of annexes
  // mean the header plus 17, with nothing left over.
  EXPECT_EQ(AOctets.size(), kTailleEnTeteRequete + p + a);
  requete.Parametres.assign(AOctets.begin() + kTailleEnTeteRequete, AOctets.begin() + kTailleEnTeteRequete + p);
  requete.Annexes.assign(AOctets.begin() + kTailleEnTeteRequete + p, AOctets.end());
  return requete;
}

// An application connected to the controller: what its channel carried is
// run on its notification proxies, as its interlocutor runs a notification
// received, and reaches its recorder.
class TApplicationConnectee {
 public:
  // Prepares the receiving side in two steps: a proxy for each notification service, then the
  // recorder subscribed to both. After that, invoking a service on Notifications reaches the
  // recorder.
  TApplicationConnectee() {
    // The proxies carry the options of the controller's, as the proxies an
    // application loads from the controller do.
    const std::pair<IPtr<TInfoServiceInvocable>, uint32_t> services[] = {
        {TInfoServiceInvocableAuto::Create<INotifCSActivationFonctionnalite>(), kOptionsNotifActivationFonctionnalite},
        {TInfoServiceInvocableAuto::Create<INotifCSInfosHebergement>(), kOptionsNotifInfosHebergement}};
    for (const auto& [info, options] : services) {
      // The options are set on every method before the proxy is created from the description, so
      // that the proxy is built from a description already complete.
      for (int32_t i = 0; i < info->NombreMethodes(); ++i) info->GetMethode(i)->AutorisationsSpeciales = options;
      Notifications.AjouterProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTousTypesClients, true),
                                 apiProxyDelencheInvocateur);
    }
    // The same recorder object is subscribed under both interfaces, so the two histories of one
    // application are found in one place.
    Notifications.GetInvocateur<INotifCSActivationFonctionnalite>()->AjouterAbonne(IPtr<IInterface>(Ecoute));
    Notifications.GetInvocateur<INotifCSInfosHebergement>()->AjouterAbonne(IPtr<IInterface>(Ecoute));
  }
  // Runs what the channel carried since the last call.
  void Recevoir(const test::TBoutCanalMemoire& ACote) {
    // FLus is kept between calls and the channel's list keeps growing, so a message is run once.
    // Three messages carried, then two more, means the second call starts at index 3.
    for (; FLus < ACote.Transmis.size(); ++FLus) {
      const test::TMessageCanalMemoire& message = ACote.Transmis[FLus];
      // Checked on the raw message: what the controller sends here must be marked as a
      // notification, not as an ordinary call.
      EXPECT_NE(message.Flags & kMessageNotificationCS, 0u);
      const TRequeteRecue requete = LireRequete(message.Donnees);
      // The kind bit goes as the request is taken off the channel.
      Notifications.InvoquerService(requete.Service, requete.Methode, requete.Parametres, requete.Annexes, nullptr,
                                    nullptr, (message.Flags & ~kMessageRequete) | kMessageVenuDUnCanal);
    }
  }

  // Must be ready before the constructor's body adds proxies to it, as must Ecoute; both are
  // members and so are built before that body runs.
  TGestionnaireInvocateursMultiplesCS Notifications;
  IPtr<TApplicationEcoute> Ecoute = Creer<TApplicationEcoute>();

 private:
  // Index in the channel's list of the first message not yet run.
  size_t FLus = 0;
};

// The controller's interlocutor with its notification proxies declared as
// the composition root declares them, two applications connected, and the
// initialisation notifiers subscribed.
class NoeudsParametresNotifications : public NoeudsParametres {
 protected:
  // The subscriber is detached while the controller's interlocutor is still open, then the three
  // interlocutors are closed, and the base class restores the time zone last.
  void TearDown() override {
    Abonneur->Desabonner();
    Controleur->Fermer();
    B->Fermer();
    C->Fermer();
    NoeudsParametres::TearDown();
  }
  // Plays the connection of an application. The identifier joins the controller's images before
  // the subscribers are told, so a notifier that answers the event finds the newcomer already
  // among the images.
  void Arrivee(const IPtr<TInterlocuteur>& AApplication) {
    Controleur->Images.push_back(AApplication->GetIdentifiant());
    Controleur->GetAbonnes()->InvocateurDe<IAbonneInterlocuteur>()->SurAjoutIdentifiantImage(
        AApplication->GetIdentifiant());
  }

  IPtr<test::TInterlocuteurAvecImages> Controleur = Creer<test::TInterlocuteurAvecImages>(0x2000);
  IPtr<TInterlocuteur> B = Creer<TInterlocuteur>(0x8);
  IPtr<TInterlocuteur> C = Creer<TInterlocuteur>(0x8);
  // Each channel joins the controller to one application and is built from plain pointers to them.
  // Declared after the interlocutors, the channels are built later and destroyed earlier than the
  // objects they point to.
  test::TCanalMemoire VersB{Controleur.Get(), B.Get()}, VersC{Controleur.Get(), C.Get()};
  // Subscribed to the controller's interlocutor; it is the link between an arrival and the
  // notifiers registered with it by the test.
  IPtr<TAbonneurInterlocuteurPourNotifieurInitialisation> Abonneur =
      Creer<TAbonneurInterlocuteurPourNotifieurInitialisation>(Controleur);
  // Not attached to the channels: a test passes it the channel's side through Recevoir, and so
  // chooses when the messages are run.
  TApplicationConnectee ApplicationB, ApplicationC;
};

// A switch reaches every connected application with the whole set; an
// application that connects later is told the current set and the hosting
// information, alone.
TEST_F(NoeudsParametresNotifications, ChangesReachTheApplicationsAndANewcomerHearsTheCurrentState) {
  // Both applications have a route from the beginning. The silence of C in the first half
  // therefore comes from its absence among the images and not from a missing path.
  Controleur->AjouterRoute(B->GetIdentifiant(), VersB.CoteA);
  Controleur->AjouterRoute(C->GetIdentifiant(), VersC.CoteA);
  // The single sender shared by the two declarations below: what is notified through their proxies
  // leaves by the controller's interlocutor.
  const IPtr<IInvocateurService> invocateur = CreerInvocateurNotificationInterlocuteur(Controleur, kTousTypesClients);
  // The proxies are declared on the same manager that the two owners receive next, before the
  // first change is made; this is what connects a setter to the channels.
  DeclarerProxiesNotification<TNotifActivationFonctionnalite>(*Controleur->GetNotificationsCS(), invocateur);
  DeclarerProxiesNotification<TNotifInfosHebergement>(*Controleur->GetNotificationsCS(), invocateur);
  const IPtr<TPersistanceParametresApplicatif> persistance = Persistance();
  const auto activation = Creer<TActivationFonctionnaliteServeur>(persistance, Controleur->GetNotificationsCS());
  // The thresholds are 30 and 20 here, not twice the same number, so that exchanging them on the
  // way to the application would be noticed.
  const auto hebergement = Creer<TInfosHebergementServeur>(persistance, Controleur->GetNotificationsCS(), 30, 20);
  // Registering the owners is what makes them speak again to a newcomer. Without these two calls,
  // changes would still be sent, but C would learn nothing on arrival.
  Abonneur->AjouterNotifieur(activation);
  Abonneur->AjouterNotifieur(hebergement);
  // Only B counts as connected for now.
  Controleur->Images = {B->GetIdentifiant()};

  activation->SetActivation(u"ExportCSV", true);
  activation->SetActivation(u"DesactiverDOMPurify", true);
  hebergement->SetInfoPublication(PH_Espaces, u"espaces.exemple.fr");
  ApplicationB.Recevoir(*VersB.CoteA);
  ApplicationC.Recevoir(*VersC.CoteA);
  // Two changes, two messages, each with the complete set and not the difference. The second lists
  // DesactiverDOMPurify first although it was switched on last: the order is not that of the
  // switches.
  EXPECT_EQ(ApplicationB.Ecoute->Fonctionnalites,
            (std::vector<std::vector<String>>{{u"ExportCSV"}, {u"DesactiverDOMPurify", u"ExportCSV"}}));
  // The date was not set and travels as 0, the text sits in the middle slot, and the thresholds
  // are those given to the owner.
  const TApplicationEcoute::THebergement espaces{0, {u"", u"espaces.exemple.fr", u""}, 30, 20};
  EXPECT_EQ(ApplicationB.Ecoute->Hebergements, std::vector<TApplicationEcoute::THebergement>{espaces});
  EXPECT_TRUE(ApplicationC.Ecoute->Fonctionnalites.empty());

  // C connects: it alone hears the current set and hosting information.
  Arrivee(C);
  ApplicationB.Recevoir(*VersB.CoteA);
  ApplicationC.Recevoir(*VersC.CoteA);
  // Unchanged counts: B received no repeat of what it already knew.
  EXPECT_EQ(ApplicationB.Ecoute->Fonctionnalites.size(), 2u);
  EXPECT_EQ(ApplicationB.Ecoute->Hebergements.size(), 1u);
  // A single entry: C is told the present set once, not the two steps that led to it.
  EXPECT_EQ(ApplicationC.Ecoute->Fonctionnalites,
            (std::vector<std::vector<String>>{{u"DesactiverDOMPurify", u"ExportCSV"}}));
  EXPECT_EQ(ApplicationC.Ecoute->Hebergements, std::vector<TApplicationEcoute::THebergement>{espaces});

  // The next change reaches both again.
  activation->SetActivation(u"ExportCSV", false);
  ApplicationB.Recevoir(*VersB.CoteA);
  ApplicationC.Recevoir(*VersC.CoteA);
  EXPECT_EQ(ApplicationB.Ecoute->Fonctionnalites.back(), std::vector<String>{u"DesactiverDOMPurify"});
  EXPECT_EQ(ApplicationC.Ecoute->Fonctionnalites.back(), std::vector<String>{u"DesactiverDOMPurify"});
}

// ---- The controller program ----

// The controller started as a user starts it, on a data root of the test:
// the settings file is in the data folder, beside its "Journaux".
class NoeudsParametresCastellan : public ::testing::Test {
 protected:
  // The program's path is given twice, as the executable and as the first argument, which by
  // convention is the program's own name. The caller owns the process object and must keep it
  // while it uses the process.
  std::unique_ptr<platform::TProcessusEnfant> Lancer() {
    const std::string castellan = test::CheminCastellanConstruit().string();
    return std::make_unique<platform::TProcessusEnfant>(
        castellan, std::vector<std::string>{castellan, "-console", "-donnees", FRacine.string()}, true);
  }
  // Searches by file name, since the test does not assume what the controller calls its data
  // folder. An empty path means that the journal does not exist yet, and PremierLancement polls on
  // that answer.
  std::filesystem::path JournalOperations() const {
    // The directory iterator throws on a missing folder, and the root may not exist in the first
    // moments of the launch.
    if (!std::filesystem::exists(FRacine)) return {};
    for (const auto& entree : std::filesystem::recursive_directory_iterator(FRacine))
      if (entree.path().filename() == "JournalOperations.xml") return entree.path();
    return {};
  }
  // Waits for the controller's start entry in its operations journal.
  bool AttendreDemarrage(const std::filesystem::path& AJournal) {
    // Up to 3000 turns of 10 ms, about 30 seconds. The journal is read in full at each turn
    // because the controller is still writing to it.
    for (int i = 0; i < 3000; ++i) {
      if (!AJournal.empty() && LireOctets(AJournal).find("Redémarrage du contrôleur") != std::string::npos)
        return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // A first run makes the data folder; answers the settings file's path.
  std::filesystem::path PremierLancement() {
    const auto castellan = Lancer();
    std::filesystem::path journal;
    // The journal's location is unknown until the controller has created it, so its appearance is
    // awaited first, with the same limit of about 30 seconds, and its content afterwards.
    for (int i = 0; i < 3000 && journal.empty(); ++i) {
      journal = JournalOperations();
      if (journal.empty()) std::this_thread::sleep_for(10ms);
    }
    // The stop is requested after the start entry has been seen, so the signal reaches a
    // controller that has recorded its start.
    EXPECT_TRUE(AttendreDemarrage(journal));
    // The signal that Ctrl+C sends in a terminal. The status 0 expected next shows that the
    // controller ended through its own shutdown and was not killed by the signal.
    EXPECT_EQ(kill(castellan->Identifiant(), SIGINT), 0);
    EXPECT_EQ(castellan->Attendre(), 0);
    // <data folder>/Journaux/JournalOperations/JournalOperations.xml
    return journal.parent_path().parent_path().parent_path() / "castellan.xcfg";
  }
  // Puts a prepared settings file in place of the existing one. The permissions are set
  // explicitly, since writing through a stream would give a new file those of the process's mask,
  // and a test later compares them with owner-only access.
  void Placer(const std::filesystem::path& AFichier, const std::string& AOctets) {
    std::ofstream(AFichier, std::ios::binary) << AOctets;
    std::filesystem::permissions(AFichier, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }

  // Declared first: the data root below is a path inside its home folder.
  test::TEnvironnementCastellanIsole FEnvironnement;
  std::filesystem::path FRacine = FEnvironnement.Home.Chemin() / "donnees";
  // Empty if the golden file cannot be read; the tests assert on it or on its content before using
  // it.
  const std::string FDore = LireOctets(DossierFixtures() / "parametres" / "noeuds_controleur.xcfg");
};

// On the golden file, with the delegation section that a first start
// writes (a generated entity id), the controller reads its nodes, the file
// untouched and still its owner's alone. Its administration server is secure without a
// certificate binding and no user base is in service: nothing could serve,
// so the start ends by itself with a failure status, naming the missing
// binding.
TEST_F(NoeudsParametresCastellan, StartsOnTheGoldenFileAndLeavesItUntouched) {
  // The first run has ended by the time the path is returned, so the file can be examined and
  // replaced with no process using it.
  const std::filesystem::path fichier = PremierLancement();
  // A first start writes the TCP server's connection settings and the remote
  // administration's defaults.
  ASSERT_TRUE(std::filesystem::exists(fichier));
  const std::string premier = LireOctets(fichier);
  EXPECT_NE(premier.find("<ParametresConnexionServeur VERSION=\"2\">"), std::string::npos) << premier;
  EXPECT_NE(premier.find("PARAMETRESADMINISTRATIONADISTANCE"), std::string::npos) << premier;
  ASSERT_FALSE(FDore.empty());
  std::string complet = FDore;
  // Searches from the end, to find the closing tag of the document itself. The position becomes
  // the insertion point, just before that tag.
  const size_t fin = complet.rfind("</ROOT>");
  ASSERT_NE(fin, std::string::npos);
  // Uses the tabs and CR LF of the golden file. With the section already present the controller
  // has no identifier to generate, which lets the test demand an unchanged file.
  complet.insert(fin,
                 "\t<DelegationDAuthentification VERSION=\"3\">\r\n"
                 "\t\t<EntityId>urn:uuid:766B5452-D7F7-4A5F-800E-0118A9DBCD7E</EntityId>\r\n"
                 "\t</DelegationDAuthentification>\r\n");
  Placer(fichier, complet);
  const auto castellan = Lancer();
  // Collects the output until LireLigne has no further line, and the exit status is awaited after
  // that.
  std::string sortie;
  while (const std::optional<std::string> ligne = castellan->LireLigne()) sortie += *ligne + "\n";
  EXPECT_NE(castellan->Attendre(), 0);
  // The address in the message is put together from the nodes: the secure scheme from Securise,
  // the default loopback, the port 8295 and the root path with a slash added. Finding it in the
  // output shows that the controller read those values from the file.
  EXPECT_NE(sortie.find("https://127.0.0.1:8295/kx/administration/controleur/ : Aucune liaison avec un certificat"),
            std::string::npos)
      << sortie;
  // Compared with the completed text, so the inserted section must have survived too.
  EXPECT_EQ(LireOctets(fichier), complet);
  EXPECT_EQ(Droits(fichier), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A thumbprint that is not hexadecimal stops the start, with a failure
// status and the conversion's message.
TEST_F(NoeudsParametresCastellan, ANonHexadecimalThumbprintStopsTheStart) {
  // Run for the data folder and the path of its settings file; the content of that file is
  // replaced below.
  const std::filesystem::path fichier = PremierLancement();
  std::string texte = FDore;
  const std::string balise = "<CertificatChiffrement>";
  const size_t debut = texte.find(balise);
  ASSERT_NE(debut, std::string::npos);
  // Overwrites the first two digits and keeps the length. The thumbprint still has an even number
  // of digits, so the failure can come only from the characters.
  texte.replace(debut + balise.size(), 2, "XZ");
  Placer(fichier, texte);
  const auto castellan = Lancer();
  std::string sortie;
  while (const std::optional<std::string> ligne = castellan->LireLigne()) sortie += *ligne + "\n";
  EXPECT_NE(castellan->Attendre(), 0);
  EXPECT_NE(sortie.find("Valeur héxadécimale incorrecte"), std::string::npos) << sortie;
  // The failed start must not have rewritten the file, nor dropped the faulty value from it.
  EXPECT_EQ(LireOctets(fichier), texte);
}

}  // namespace
}  // namespace ql::test_NoeudsParametres
