/*
 * Exercises the updated-files manager against a real local HTTP server run as a child process,
 * with copies kept in temporary folders. A test puts bytes in the server's folder, registers a
 * file with its addresses, then runs the manager's service step by step until the subscriber has
 * recorded the expected number of notifications. It then checks those records, the copies on disk,
 * the journal and the server's request log. Random draws come from a queue shared with the
 * manager, which makes delays and address rotation predictable. The last test launches the
 * disabled role test in another process and kills it while it replaces files.
 */
#include "controller/miseajour/GestionnaireMiseAJourFichiers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "comm/http/SessionsClientsHttp.h"
#include "framework/internet/CodageUrl.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "platform/reseau/SocketTcp.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_GestionnaireMiseAJourFichiers {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing copy shows up as a content
// mismatch and not as an exception.
std::string Lire(const fs::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so a caller may set the file's
// modification time right after without a late flush changing it. The parent folder must exist, as
// a failed open is not reported.
void Ecrire(const fs::path& AChemin, const std::string& AOctets) {
  std::ofstream(AChemin, std::ios::binary | std::ios::trunc) << AOctets;
}

// The temporary files a replacement leaves beside the saved copies (none
// in a folder never made).
std::vector<std::string> Temporaires(const fs::path& ADossier) {
  std::vector<std::string> noms;
  if (!fs::exists(ADossier)) return noms;
  // Only the folder itself is listed, not its subfolders, and a name counts as soon as it contains
  // ".tmp" anywhere.
  for (const fs::directory_entry& entree : fs::directory_iterator(ADossier))
    if (entree.path().filename().string().find(".tmp") != std::string::npos)
      noms.push_back(entree.path().filename().string());
  return noms;
}

// Turns raw bytes into hexadecimal text so that a body that is not valid UTF-8, such as a lone E9
// byte, can travel in a query string.
String Hexa(const std::string& AOctets) {
  return TableauOctetsEnHexa(std::vector<uint8_t>(AOctets.begin(), AOctets.end()), false);
}

// tests/fixtures/serveur_fichiers_maj.py, serving its own folder.
class TServeurFichiers {
 public:
  // The arguments use FDossier's path, which is valid because FDossier is declared, and so built,
  // before FProcessus.
  TServeurFichiers()
      : FProcessus("/usr/bin/python3", {"python3", (DossierFixtures() / "serveur_fichiers_maj.py").string(),
                                        FDossier.Chemin().string(), (FDossier.Chemin() / "requetes.log").string()}) {
    // Reading the first output line also waits for the script to print its port. If the child ends
    // without printing one, FPort stays 0 and the fixture's SetUp fails the test.
    if (std::optional<std::string> ligne = FProcessus.LireLigne()) FPort = std::stoi(*ligne);
  }

  int Port() const { return FPort; }
  // ACible must start with a slash, since it is appended directly to the port number.
  String Url(const std::string& ACible) const {
    return Utf8VersString("http://127.0.0.1:" + std::to_string(FPort) + ACible);
  }
  // A file served as "idp.xml" is requested under "/f/idp.xml". Writing the same name again
  // changes what the next download receives.
  void Servir(const std::string& ANom, const std::string& AOctets) const { Ecrire(FDossier.Chemin() / ANom, AOctets); }
  // The targets asked so far, in order.
  std::vector<std::string> Requetes() const {
    // The log is read again from disk on each call, and a log that does not exist yet gives an
    // empty list.
    std::vector<std::string> lignes;
    std::ifstream flux(FDossier.Chemin() / "requetes.log");
    for (std::string ligne; std::getline(flux, ligne);) lignes.push_back(ligne);
    return lignes;
  }

 private:
  // Declaration order matters: members are destroyed in reverse, so the process object goes before
  // the folder it serves from and logs to.
  TDossierTemporaireTest FDossier;
  platform::TProcessusEnfant FProcessus;
  int FPort = 0;
};

// One record for both kinds of callback: a reply leaves Message empty, and an error leaves Change
// false. A test must therefore read Erreur before it takes a false Change to mean identical
// content.
struct TNotification {
  TGUID Identifiant;
  bool Erreur = false;
  bool Change = false;
  String Message;
};

// Keeps each notification in order of arrival. No lock guards the list, so it suits only callbacks
// made on the thread that runs the test.
class TAbonneEssai : public TImplemente<TObjetInterfacable, INotifMiseAJourFichier> {
 public:
  TAbonneEssai() : TImplemente(true) {}
  void SurReponse(const TGUID& AIdentifiant, bool AAMettreAJour) override {
    Notifications.push_back({AIdentifiant, false, AAMettreAJour, {}});
  }
  void SurErreur(const TGUID& AIdentifiant, StringView AMessage) override {
    Notifications.push_back({AIdentifiant, true, false, String(AMessage)});
  }
  std::vector<TNotification> Notifications;
};

// Draws from a list, then 0.
struct TTirageEssai {
  // The queue is held by shared pointer because the settings receive a copy of this functor.
  // Values a test assigns through the fixture's Tirage are thus seen by managers already created.
  std::shared_ptr<std::deque<uint32_t>> Valeurs = std::make_shared<std::deque<uint32_t>>();
  // The argument is ignored, so queued values are returned as they are and the test must choose
  // ones that fit the range being drawn from.
  uint32_t operator()(uint32_t) const {
    if (Valeurs->empty()) return 0;
    const uint32_t valeur = Valeurs->front();
    Valeurs->pop_front();
    return valeur;
  }
};

// Two fixed identifiers are enough where a test follows one or two files. Tests that loop over
// cases make a fresh one with CreerGUID for each registration.
const TGUID kFichier = QL_GUID("{0B6E8A5C-3D21-4F7A-9C44-81E2D5A0B173}");
const TGUID kAutreFichier = QL_GUID("{C7D35E12-9A40-4B8E-A1F6-2E9B07C4D588}");

class GestionnaireMiseAJourFichiersTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so a server that did not start is
  // reported once and not as a series of download errors.
  void SetUp() override { ASSERT_NE(Serveur.Port(), 0); }

  // Managers made here all share the fixture's subscriber, journal and draw queue. A test that
  // creates several must count notifications from the current total, not from zero.
  IPtr<TGestionnaireMiseAJourFichiers> Creer(TypeLimitesTelechargement ALimites = {}) {
    TypeReglagesMiseAJourFichiers reglages;
    reglages.Limites = ALimites;
    reglages.Tirage = Tirage;
    // The ql:: qualifier is needed because this member function hides the namespace's factory of
    // the same name.
    IPtr<TGestionnaireMiseAJourFichiers> gestionnaire =
        ql::Creer<TGestionnaireMiseAJourFichiers>(ql::Creer<TSessionsClientsHttp>(nullptr, nullptr, false), Journal,
                                                  std::move(reglages));
    // Subscribing before the manager is handed back means that the first download, which a
    // registration can start by itself, is already observed.
    gestionnaire->Abonner(Abonne);
    return gestionnaire;
  }

  // Runs the download service's steps until ACompte notifications came.
  bool AttendreNotifications(TGestionnaireMiseAJourFichiers& AGestionnaire, size_t ACompte) {
    // The deadline turns a notification that never comes into a failed assertion instead of an
    // endless loop.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // ACompte is a total since the start of the test, not a number of new notifications. If the
    // total is already reached, the service is not run at all.
    while (Abonne->Notifications.size() < ACompte) {
      if (std::chrono::steady_clock::now() > limite) return false;
      // Transfers advance through these calls, so nothing is expected to arrive while a test
      // merely sleeps.
      static_cast<void>(AGestionnaire.Service()->Executer());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  // The fixture does not create either folder. Tests that need existing copies make them first;
  // the others leave the saved folder for the manager to create on a successful download.
  fs::path Enregistrement() const { return Dossier.Chemin() / "enregistre"; }
  fs::path Origine() const { return Dossier.Chemin() / "livre"; }
  String Texte(const fs::path& AChemin) const { return Utf8VersString(AChemin.string()); }

  TDossierTemporaireTest Dossier;
  TServeurFichiers Serveur;
  TTirageEssai Tirage;
  IPtr<test::TJournalOperationsDeTest> Journal = ql::Creer<test::TJournalOperationsDeTest>();
  IPtr<TAbonneEssai> Abonne = ql::Creer<TAbonneEssai>();
};

TEST(TypeContenuEnUtf8, ReadsTheCharsetParameterInAnyCaseQuotedOrNot) {
  // The cases cover letter case, quotes, stray spaces and a charset that is not the first
  // parameter. The one with name="charset=utf-8" must be false: the text sits inside another
  // parameter's quoted value and declares nothing.
  const struct {
    const char16_t* Type;
    bool Utf8;
  } cas[] = {
      {u"text/html; charset=utf-8", true},
      {u"text/xml; Charset=\"UTF-8\"", true},
      {u"application/xml;CHARSET=Utf-8", true},
      {u"text/plain; format=flowed; charset= utf-8 ", true},
      {u"text/plain; charset=iso-8859-1", false},
      {u"text/plain", false},
      {u"text/plain; name=\"charset=utf-8\"", false},
      {u"", false},
  };
  for (const auto& c : cas) EXPECT_EQ(TypeContenuEnUtf8(c.Type), c.Utf8) << StringVersUtf8(c.Type);
}

// The options stand in for the shipped key and vector, in their storage
// form; one that does not decode to the right size is refused.
TEST(CleFichiersMisAJour, AnOptionReplacesTheShippedValueAndAWrongOneIsRefused) {
  // The options are global to the process, so the previous values are copied here and put back at
  // the end. The checks in between use EXPECT, not ASSERT, so that a failed one does not return
  // before the restoration.
  TypeOptionsLibrairiesCertificatsRessources& options = OptionsLibrairies().certificatsressources;
  const TypeOptionsLibrairiesCertificatsRessources avant = options;
  const auto stocker = [](size_t ATaille, uint8_t AOctet) {
    TypeValeurOffusquee valeur;
    valeur.ValeurOffusquee = OffusquerOctets(std::vector<uint8_t>(ATaille, AOctet));
    return valeur.GetValeurHexa();
  };
  // 32 and 16 bytes are the key and block sizes of AES-256-CBC, the mode the command-line
  // decryption test uses with these same two values.
  EXPECT_EQ(CleFichiersMisAJour().size(), 32u);
  EXPECT_EQ(VecteurFichiersMisAJour().size(), 16u);
  // Makes sure the shipped key differs from the replacement used below; otherwise the later
  // equality would hold even if the option were ignored.
  EXPECT_NE(CleFichiersMisAJour(), std::vector<uint8_t>(32, 0x11));
  options.CleFichiersMisAJour = stocker(32, 0x11);
  options.VecteurFichiersMisAJour = stocker(16, 0x22);
  EXPECT_EQ(CleFichiersMisAJour(), std::vector<uint8_t>(32, 0x11));
  EXPECT_EQ(VecteurFichiersMisAJour(), std::vector<uint8_t>(16, 0x22));
  // The sizes are swapped: 16 bytes for the key and 32 for the vector. Both values are well formed
  // in storage, so their length is the only thing left to refuse.
  options.CleFichiersMisAJour = stocker(16, 0x11);
  options.VecteurFichiersMisAJour = stocker(32, 0x22);
  EXPECT_EQ(MessageLeve([] { static_cast<void>(CleFichiersMisAJour()); }), u"Erreur de déssoffuscation.");
  EXPECT_EQ(MessageLeve([] { static_cast<void>(VecteurFichiersMisAJour()); }), u"Erreur de déssoffuscation.");
  options = avant;
}

TEST_F(GestionnaireMiseAJourFichiersTest, RegistrationRefusesMissingNamesAndAddressesOutsideTheBounds) {
  IPtr<TGestionnaireMiseAJourFichiers> gestionnaire = Creer();
  const String dossier = Texte(Enregistrement());
  EXPECT_EQ(MessageLeve([&] { gestionnaire->AjouterFichier(kFichier, u"", dossier, u"", {}, false, false); }),
            u"Il faut fournir un nom de fichier à maintenir à jour");
  EXPECT_EQ(MessageLeve([&] { gestionnaire->AjouterFichier(kFichier, u"idp.xml", u"", u"", {}, false, false); }),
            u"Il faut fournir un emplacement où enregistrer le fichier idp.xml");
  const std::vector<std::vector<String>> pools = {
      {u"ftp://127.0.0.1/idp.xml"},
      {Serveur.Url("/f/idp.xml"), u"file:///etc/passwd"},
      {u"http://" + String(kLongueurMaxUrl, u'a')},
      std::vector<String>(kNombreMaxUrlsPool + 1, Serveur.Url("/f/idp.xml")),
  };
  for (const std::vector<String>& pool : pools) {
    EXPECT_THROW(gestionnaire->AjouterFichier(kFichier, u"idp.xml", dossier, u"", pool, false, false), Exception);
    EXPECT_EQ(gestionnaire->GetCheminAUtiliser(kFichier), u"");
  }
  // A valid registration with an empty pool is needed first, so that the next two calls are
  // refused for their address and not for an unknown identifier.
  gestionnaire->AjouterFichier(kFichier, u"idp.xml", dossier, u"", {}, false, false);
  EXPECT_THROW(gestionnaire->AjouterUrlTelechargement(kFichier, u"file:///etc/passwd"), Exception);
  EXPECT_THROW(gestionnaire->ModifierPoolUrlTelechargement(kFichier, {u"ftp://127.0.0.1/x"}), Exception);
  // Some refused pools contained reachable addresses, so an empty log shows that no download was
  // started for them.
  EXPECT_TRUE(Serveur.Requetes().empty());
}

// Ages are in seconds, so the smaller number is the newer copy: with 50 for the shipped file and
// 100 for the saved one, the shipped file is used.
TEST_F(GestionnaireMiseAJourFichiersTest, TheNewerCopyIsInUseTheSavedOneWhenTimesAreEqual) {
  // Times in seconds before now; absent: no such copy.
  const struct {
    std::optional<int> Livree;
    std::optional<int> Enregistree;
    const char* EnUsage;
  } cas[] = {
      {{}, {}, ""},          {100, {}, "livre"},  {{}, 100, "enregistre"}, {100, 100, "enregistre"},
      {50, 100, "livre"},    {100, 50, "enregistre"},
  };
  fs::create_directories(Enregistrement());
  fs::create_directories(Origine());
  for (const auto& c : cas) {
    // Copies from the previous case are cleared first. Removing a file that does not exist is not
    // an error, so the first round needs no special treatment.
    fs::remove(Enregistrement() / "idp.xml");
    fs::remove(Origine() / "idp.xml");
    // Both times are computed from this single instant, which makes the 100 and 100 case an exact
    // tie and not two nearly equal times.
    const auto maintenant = fs::file_time_type::clock::now();
    if (c.Livree) {
      Ecrire(Origine() / "idp.xml", "livre");
      fs::last_write_time(Origine() / "idp.xml", maintenant - std::chrono::seconds(*c.Livree));
    }
    if (c.Enregistree) {
      Ecrire(Enregistrement() / "idp.xml", "enregistre");
      fs::last_write_time(Enregistrement() / "idp.xml", maintenant - std::chrono::seconds(*c.Enregistree));
    }
    IPtr<TGestionnaireMiseAJourFichiers> gestionnaire = Creer();
    // An empty pool: nothing is ever fetched.
    gestionnaire->AjouterFichier(kFichier, u"idp.xml", Texte(Enregistrement()), Texte(Origine()), {}, false, false);
    // EnUsage serves as both the folder name and the case label. An empty string means that no
    // copy exists and that the returned path must be empty too.
    const std::string attendu = *c.EnUsage ? (Dossier.Chemin() / c.EnUsage / "idp.xml").string() : "";
    EXPECT_EQ(StringVersUtf8(gestionnaire->GetCheminAUtiliser(kFichier)), attendu) << c.EnUsage;
    // An identifier that was never registered gives empty content and does not throw.
    EXPECT_TRUE(gestionnaire->GetContenuDechiffre(kAutreFichier).empty());
  }
  EXPECT_TRUE(Serveur.Requetes().empty());
}

TEST_F(GestionnaireMiseAJourFichiersTest, AShippedCopyStaysInUseUntilADownloadBringsDifferentContent) {
  fs::create_directories(Enregistrement());
  fs::create_directories(Origine());
  const auto maintenant = fs::file_time_type::clock::now();
  Ecrire(Enregistrement() / "idp.xml", "ancien");
  // The saved copy is set 100 seconds back while the shipped one is written now, so the shipped
  // copy starts as the one in use.
  fs::last_write_time(Enregistrement() / "idp.xml", maintenant - std::chrono::seconds(100));
  Ecrire(Origine() / "idp.xml", "livre");
  // The served bytes equal the shipped copy but not the saved "ancien". The absence of a change
  // below thus proves that a download is compared with the copy in use, not with the saved file.
  Serveur.Servir("idp.xml", "livre");
  IPtr<TGestionnaireMiseAJourFichiers> gestionnaire = Creer();
  gestionnaire->AjouterFichier(kFichier, u"idp.xml", Texte(Enregistrement()), Texte(Origine()),
                               {Serveur.Url("/f/idp.xml")}, false, false);
  const String livre = Texte(Origine() / "idp.xml");
  ASSERT_EQ(gestionnaire->GetCheminAUtiliser(kFichier), livre);

  // The same content as the copy in use: nothing replaced, nothing left.
  gestionnaire->ForcerTelechargement(kFichier);
  ASSERT_TRUE(AttendreNotifications(*gestionnaire, 1));
  EXPECT_FALSE(Abonne->Notifications[0].Erreur);
  EXPECT_FALSE(Abonne->Notifications[0].Change);
  EXPECT_EQ(gestionnaire->GetCheminAUtiliser(kFichier), livre);
  EXPECT_EQ(Lire(Enregistrement() / "idp.xml"), "ancien");
  EXPECT_TRUE(Temporaires(Enregistrement()).empty());

  // New content: the saved copy holds it and is in use; the shipped one is
  // left as it was.
  Serveur.Servir("idp.xml", "nouveau");
  gestionnaire->ForcerTelechargement(kFichier);
  ASSERT_TRUE(AttendreNotifications(*gestionnaire, 2));
  EXPECT_FALSE(Abonne->Notifications[1].Erreur) << StringVersUtf8(Abonne->Notifications[1].Message);
  EXPECT_TRUE(Abonne->Notifications[1].Change);
  EXPECT_EQ(gestionnaire->GetCheminAUtiliser(kFichier), Texte(Enregistrement() / "idp.xml"));
  EXPECT_EQ(Lire(Enregistrement() / "idp.xml"), "nouveau");
  EXPECT_EQ(Lire(Origine() / "idp.xml"), "livre");
  // The mask keeps only the nine read, write and execute bits, which must come to 0600: the owner
  // can read and write, and nobody else has access.
  EXPECT_EQ(fs::status(Enregistrement() / "idp.xml").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(Temporaires(Enregistrement()).empty());
  // Two forced downloads give exactly two requests, so registering a file that already had a copy
  // fetched nothing by itself.
  EXPECT_EQ(Serveur.Requetes(), (std::vector<std::string>{"/f/idp.xml", "/f/idp.xml"}));

  // Forgotten, the file keeps its copies on disk.
  EXPECT_TRUE(gestionnaire->SupprimerFichier(kFichier));
  // The second removal finds nothing and returns false, which tells a forgotten file from one that
  // was still registered.
  EXPECT_FALSE(gestionnaire->SupprimerFichier(kFichier));
  EXPECT_EQ(gestionnaire->GetCheminAUtiliser(kFichier), u"");
  EXPECT_EQ(Lire(Enregistrement() / "idp.xml"), "nouveau");
  EXPECT_EQ(Lire(Origine() / "idp.xml"), "livre");
}

TEST_F(GestionnaireMiseAJourFichiersTest, AFailedDownloadTellsTheStatusAndTheDecodedBodyAndJournalsTheAddress) {
  // Corps holds raw bytes and Message the expected text. C3 A9 under a UTF-8 charset and a lone E9
  // without a charset must both become "é". An empty body leaves the status text alone, without
  // the " - " separator.
  const struct {
    const char* Type;
    std::string Corps;
    int Code;
    const char16_t* Message;
  } cas[] = {
      {"text/html; charset=utf-8", "\xC3\xA9t\xC3\xA9", 404, u"Not Found - été"},
      {"text/xml; Charset=\"UTF-8\"", "\xC3\xA9", 503, u"Service Unavailable - é"},
      {"text/plain", "\xE9t\xE9", 404, u"Not Found - été"},
      {"text/plain", "", 500, u"Internal Server Error"},
  };

  IPtr<TGestionnaireMiseAJourFichiers> gestionnaire = Creer();
  size_t attendues = 0;
  for (const auto& c : cas) {
    // The content type is percent-encoded because it contains spaces, quotes, semicolons and
    // equals signs, and the body is sent in hexadecimal so that its exact bytes reach the server.
    const String url = Serveur.Url("/statut?code=" + std::to_string(c.Code) + "&type=" +
                                   StringVersUtf8(EncoderComposantUrl(Utf8VersString(c.Type))) +
                                   "&corps=" + StringVersUtf8(Hexa(c.Corps)));
    const TGUID identifiant = CreerGUID();
    // With no copy on disk, registering is enough to start the download. The final true asks for
    // failures to be journaled.
    gestionnaire->AjouterFichier(identifiant, u"idp.xml", Texte(Enregistrement()), u"", {url}, false, true);
    ASSERT_TRUE(AttendreNotifications(*gestionnaire, ++attendues));
    const TNotification& n = Abonne->Notifications.back();
    EXPECT_EQ(n.Identifiant, identifiant);
    EXPECT_TRUE(n.Erreur);
    EXPECT_EQ(n.Message, c.Message);
    // Each round adds one notification and one journal entry, so a single counter checks both.
    ASSERT_EQ(Journal->Entrees.size(), attendues);
    EXPECT_EQ(Journal->Entrees.back().Categories, TCategoriesJournal{u"HIST"});
    EXPECT_EQ(Journal->Entrees.back().Niveau, 2);
    EXPECT_EQ(Journal->Entrees.back().Message,
              u"Erreur de téléchargement url : " + url + u" (" + String(c.Message) + u")");
    EXPECT_EQ(gestionnaire->GetCheminAUtiliser(identifiant), u"");
    EXPECT_TRUE(gestionnaire->SupprimerFichier(identifiant));
  }
  // A long body: its first 4096 bytes only.
  gestionnaire->AjouterFichier(kAutreFichier, u"idp.xml", Texte(Enregistrement()), u"",
                               {Serveur.Url("/statut?code=404&n=10000")}, false, true);
  ASSERT_TRUE(AttendreNotifications(*gestionnaire, ++attendues));
  // The server sends 10000 bytes. The message must keep 4096 of them after the status text, which
  // bounds what a remote server can push into notifications and the journal.
  EXPECT_EQ(Abonne->Notifications.back().Message, u"Not Found - " + String(4096, u'x'));
  ASSERT_EQ(Journal->Entrees.size(), attendues);

  // A file that does not trace failures journals nothing.
  gestionnaire->AjouterFichier(kFichier, u"idp.xml", Texte(Enregistrement()), u"", {Serveur.Url("/f/absent")},
                               false, false);
  // The wait is for attendues + 1 while attendues itself stays unchanged, because the next check
  // expects the journal to be one entry behind the notifications.
  ASSERT_TRUE(AttendreNotifications(*gestionnaire, attendues + 1));
  EXPECT_EQ(Abonne->Notifications.back().Message, u"Not Found - absent");
  EXPECT_EQ(Journal->Entrees.size(), attendues);
  EXPECT_FALSE(fs::exists(Enregistrement() / "idp.xml"));
}

TEST_F(GestionnaireMiseAJourFichiersTest, AddressesAreUsedInTurnFromARandomStart) {
  Serveur.Servir("idp.xml", "contenu");
  // The daily task's delay, then the start of the rotation, then that of the
  // new pool.
  *Tirage.Valeurs = {0, 1, 2};
  // The queue has to be filled before this call, as the manager takes its first draw, the 0, when
  // it is created.
  IPtr<TGestionnaireMiseAJourFichiers> gestionnaire = Creer();
  // The draw of 1 makes index 1, "?b", the first address. The next index wraps, (1 + 1) modulo 2 =
  // 0, giving "?a", and then "?b" again. The first of these three downloads comes from the
  // registration itself, as no copy exists yet.
  gestionnaire->AjouterFichier(kFichier, u"idp.xml", Texte(Enregistrement()), u"",
                               {Serveur.Url("/f/idp.xml?a"), Serveur.Url("/f/idp.xml?b")}, false, false);
  ASSERT_TRUE(AttendreNotifications(*gestionnaire, 1));
  for (size_t i = 2; i <= 3; ++i) {
    gestionnaire->ForcerTelechargement(kFichier);
    ASSERT_TRUE(AttendreNotifications(*gestionnaire, i));
  }
  EXPECT_EQ(Serveur.Requetes(), (std::vector<std::string>{"/f/idp.xml?b", "/f/idp.xml?a", "/f/idp.xml?b"}));

  gestionnaire->ModifierPoolUrlTelechargement(
      kFichier, {Serveur.Url("/f/idp.xml?x"), Serveur.Url("/f/idp.xml?y"), Serveur.Url("/f/idp.xml?z")});
  // The new pool takes its own draw of 2, so the third address, "?z", is asked first whatever
  // position the old rotation had reached.
  gestionnaire->ForcerTelechargement(kFichier);
  ASSERT_TRUE(AttendreNotifications(*gestionnaire, 4));
  EXPECT_EQ(Serveur.Requetes().back(), "/f/idp.xml?z");
  for (const TNotification& n : Abonne->Notifications) EXPECT_FALSE(n.Erreur) << StringVersUtf8(n.Message);
  // The first download creates the copy and so counts as a change. The fourth comes from another
  // address but brings the same bytes, and so does not.
  EXPECT_TRUE(Abonne->Notifications[0].Change);
  EXPECT_FALSE(Abonne->Notifications[3].Change);
}

TEST_F(GestionnaireMiseAJourFichiersTest, AnEncryptedCopyDecryptsWithTheCommandLineToTheServedBytes) {
  // 5000 is not a multiple of the 16-byte block (312 blocks and 8 bytes), so the last block needs
  // padding. The fixed seed gives the same bytes on each run, zero bytes and line ends included.
  std::string servi(5000, '\0');
  std::mt19937 alea(171);
  for (char& octet : servi) octet = static_cast<char>(alea());
  Serveur.Servir("idp.bin", servi);
  IPtr<TGestionnaireMiseAJourFichiers> gestionnaire = Creer();
  gestionnaire->AjouterFichier(kFichier, u"idp.bin", Texte(Enregistrement()), u"", {Serveur.Url("/f/idp.bin")},
                               true, false);
  // The same address is registered a second time without encryption, which gives a plain copy to
  // compare and a file on which decryption must be refused.
  gestionnaire->AjouterFichier(kAutreFichier, u"clair.bin", Texte(Enregistrement()), u"",
                               {Serveur.Url("/f/idp.bin")}, false, false);
  ASSERT_TRUE(AttendreNotifications(*gestionnaire, 2));
  const fs::path copie = Enregistrement() / "idp.bin";
  ASSERT_TRUE(fs::exists(copie));
  EXPECT_NE(Lire(copie), servi);
  EXPECT_EQ(fs::status(copie).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  const fs::path dechiffre = Dossier.Chemin() / "dechiffre.bin";
  // Decrypting with an external tool checks the stored format itself. A round trip through the
  // manager's own code would also succeed if encryption and decryption shared the same mistake.
  platform::TProcessusEnfant openssl(
      "/usr/bin/openssl",
      {"openssl", "enc", "-d", "-aes-256-cbc", "-K", StringVersUtf8(TableauOctetsEnHexa(CleFichiersMisAJour(), false)),
       "-iv", StringVersUtf8(TableauOctetsEnHexa(VecteurFichiersMisAJour(), false)), "-in", copie.string(), "-out",
       dechiffre.string()},
      true);
  // Waiting for the exit code comes first because the output file is complete only once the
  // process has ended.
  EXPECT_EQ(openssl.Attendre(), 0);
  EXPECT_EQ(Lire(dechiffre), servi);

  const std::vector<uint8_t> contenu = gestionnaire->GetContenuDechiffre(kFichier);
  EXPECT_EQ(std::string(contenu.begin(), contenu.end()), servi);
  EXPECT_EQ(Lire(Enregistrement() / "clair.bin"), servi);
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(gestionnaire->GetContenuDechiffre(kAutreFichier)); }),
            u"Ce fichier n'est pas chiffré !");
  // An unknown identifier gives empty content, unlike the registered plain file just above, which
  // throws.
  EXPECT_TRUE(gestionnaire->GetContenuDechiffre(CreerGUID()).empty());
}

TEST_F(GestionnaireMiseAJourFichiersTest, TheDailyTaskFirstRunsWithinThreeHoursAndAsksEveryFileAgain) {
  // The delay is the draw plus one minute: 0 gives 1 minute and 179 gives 180, the two ends of the
  // three-hour window.
  const struct {
    uint32_t Tirage;
    double Minutes;
  } cas[] = {{0, 1}, {179, 180}};
  for (const auto& c : cas) {
    *Tirage.Valeurs = {c.Tirage};
    IPtr<TGestionnaireMiseAJourFichiers> gestionnaire = Creer();
    const TDateTime avant = HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false);
    // The dates are counted in days, hence the factor 24 * 60. The 0.1 tolerance allows six
    // seconds between the manager's creation and this reading of the clock.
    const double minutes = (gestionnaire->Tache()->DateReference() - avant) * 24 * 60;
    EXPECT_NEAR(minutes, c.Minutes, 0.1);
    EXPECT_TRUE(gestionnaire->Tache()->Actif());
    // The period is also in days, so 1.0 means one run a day.
    EXPECT_EQ(gestionnaire->Tache()->Periode(), 1.0);
  }

  fs::create_directories(Enregistrement());
  // Copies are put in place before registration so that registering does not fetch them, leaving
  // the task as the source of the two requests counted below.
  Ecrire(Enregistrement() / "un.xml", "un");
  Ecrire(Enregistrement() / "deux.xml", "deux");
  Serveur.Servir("un.xml", "un");
  Serveur.Servir("deux.xml", "deux");
  IPtr<TGestionnaireMiseAJourFichiers> gestionnaire = Creer();
  gestionnaire->AjouterFichier(kFichier, u"un.xml", Texte(Enregistrement()), u"", {Serveur.Url("/f/un.xml")}, false,
                               false);
  gestionnaire->AjouterFichier(kAutreFichier, u"deux.xml", Texte(Enregistrement()), u"",
                               {Serveur.Url("/f/deux.xml")}, false, false);
  // The task's work is run directly, without waiting for its scheduled time.
  gestionnaire->Tache()->ExecuterTache();
  ASSERT_TRUE(AttendreNotifications(*gestionnaire, 2));
  std::vector<std::string> requetes = Serveur.Requetes();
  // The two downloads may reach the server in either order, so the log is sorted before it is
  // compared.
  std::sort(requetes.begin(), requetes.end());
  EXPECT_EQ(requetes, (std::vector<std::string>{"/f/deux.xml", "/f/un.xml"}));
}

TEST_F(GestionnaireMiseAJourFichiersTest, ABodyPastTheCapFailsAndKeepsNothing) {
  IPtr<TGestionnaireMiseAJourFichiers> gestionnaire = Creer();
  // 33 << 20 is 34,603,008 bytes, more than the default limits accept.
  gestionnaire->AjouterFichier(kFichier, u"gros.bin", Texte(Enregistrement()), u"",
                               {Serveur.Url("/taille?n=" + std::to_string(33 << 20))}, false, false);
  ASSERT_TRUE(AttendreNotifications(*gestionnaire, 1));
  EXPECT_TRUE(Abonne->Notifications[0].Erreur);
  EXPECT_EQ(gestionnaire->GetCheminAUtiliser(kFichier), u"");
  EXPECT_FALSE(fs::exists(Enregistrement() / "gros.bin"));
  EXPECT_TRUE(Temporaires(Enregistrement()).empty());

  // The cap is the setting's, to the byte.
  TypeLimitesTelechargement limites;
  limites.TailleMaxCorps = 1000;
  IPtr<TGestionnaireMiseAJourFichiers> petit = Creer(limites);
  // With a cap of 1000, a body of exactly 1000 bytes is kept and one of 1001 fails, so the limit
  // is inclusive.
  const struct {
    int Taille;
    bool Erreur;
  } cas[] = {{1000, false}, {1001, true}};
  // The subscriber already holds the first manager's notification, so counting starts from its
  // current size.
  size_t attendues = Abonne->Notifications.size();
  for (const auto& c : cas) {
    const TGUID identifiant = CreerGUID();
    // The file is named after its size, which gives each case its own path and keeps the 1000-byte
    // copy from being mistaken for a result of the 1001-byte case.
    petit->AjouterFichier(identifiant, Utf8VersString(std::to_string(c.Taille)), Texte(Enregistrement()), u"",
                          {Serveur.Url("/taille?n=" + std::to_string(c.Taille))}, false, false);
    ASSERT_TRUE(AttendreNotifications(*petit, ++attendues));
    EXPECT_EQ(Abonne->Notifications.back().Erreur, c.Erreur) << c.Taille;
    EXPECT_EQ(fs::exists(Enregistrement() / std::to_string(c.Taille)), !c.Erreur) << c.Taille;
  }
}

// Checking addresses, as the controller's manager does: with an empty
// allow-list a loopback address fails before anything is contacted, and
// http is refused whatever the host.
TEST_F(GestionnaireMiseAJourFichiersTest, ACheckedDownloadRefusesALoopbackAddressWithoutAConnection) {
  // Port 0 lets the system choose a free port. A real listener is needed: on a closed port, a
  // connection attempt would fail anyway and leave no trace to look for.
  platform::TEcouteurTcp ecouteur("127.0.0.1", 0);
  IPtr<TGestionnaireMiseAJourFichiers> gestionnaire = Creer(ReglagesMiseAJourMetadata().Limites);
  const std::string port = std::to_string(ecouteur.Port());
  // The cases are a literal loopback address, a name that resolves to one, and plain http.
  const std::string refusees[] = {"https://127.0.0.1:" + port + "/m.xml", "https://localhost:" + port + "/m.xml",
                                  "http://127.0.0.1:" + port + "/m.xml"};
  for (const std::string& url : refusees) {
    SCOPED_TRACE(url);
    const size_t avant = Abonne->Notifications.size();
    gestionnaire->AjouterFichier(CreerGUID(), u"m.xml", Texte(Enregistrement()), u"", {Utf8VersString(url)}, false,
                                 false);
    ASSERT_TRUE(AttendreNotifications(*gestionnaire, avant + 1));
    EXPECT_TRUE(Abonne->Notifications.back().Erreur);
    // The message is checked as well as the error flag, since a TLS or connection failure would
    // also raise an error but would mean that the address had been contacted.
    EXPECT_NE(Abonne->Notifications.back().Message.find(u"Adresse refusée : "), String::npos)
        << StringVersUtf8(Abonne->Notifications.back().Message);
  }
  platform::TSocketTcp connexion;
  // The system queues incoming connections until they are accepted, so one look after the loop is
  // enough to detect an attempt made by any of the three downloads.
  EXPECT_FALSE(ecouteur.EssayerAccepter(connexion));
}

TEST_F(GestionnaireMiseAJourFichiersTest, DestroyingTheManagerInterruptsASilentServerPromptly) {
  IPtr<TGestionnaireMiseAJourFichiers> gestionnaire = Creer();
  gestionnaire->AjouterFichier(kFichier, u"muet.xml", Texte(Enregistrement()), u"", {Serveur.Url("/muet")}, false,
                               false);
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The request must appear in the server's log before the manager is destroyed; otherwise the
  // test could pass without any transfer being under way.
  while (Serveur.Requetes().empty() && std::chrono::steady_clock::now() < limite) {
    static_cast<void>(gestionnaire->Service()->Executer());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(Serveur.Requetes(), std::vector<std::string>{"/muet"});
  const auto debut = std::chrono::steady_clock::now();
  // Dropping the test's pointer destroys the manager while the request is still waiting for an
  // answer.
  gestionnaire = nullptr;
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(10));
  // An interrupted download is not reported, neither as an error nor as a reply.
  EXPECT_TRUE(Abonne->Notifications.empty());
}

// A process killed while it replaces the saved copy leaves the old or the
// new copy whole, and the shipped copy as it was; the temporary file it left
// goes when the file is registered again.
TEST_F(GestionnaireMiseAJourFichiersTest, AKillDuringAReplacementLeavesAWholeCopy) {
  // 256 << 10 is 262,144 bytes. Each version is one repeated letter, so a truncated or mixed copy
  // equals neither expected string.
  constexpr size_t kTaille = 256 << 10;
  Serveur.Servir("a.bin", std::string(kTaille, 'a'));
  Serveur.Servir("b.bin", std::string(kTaille, 'b'));
  fs::create_directories(Enregistrement());
  fs::create_directories(Origine());
  const fs::path copie = Enregistrement() / "idp.bin";
  Ecrire(copie, std::string(kTaille, 'a'));
  Ecrire(Origine() / "idp.bin", "livre");
  // The shipped copy is dated an hour back so that the saved copy is the newer one and stays in
  // use.
  fs::last_write_time(Origine() / "idp.bin", fs::file_time_type::clock::now() - std::chrono::hours(1));
  // The seed differs on each run, so repeated runs stop the child at different points of a
  // replacement.
  std::mt19937 alea(std::random_device{}());
  for (int essai = 0; essai < 3; ++essai) {
    // The child runs the disabled test at the end of this file, which receives the folders and
    // both addresses as command-line parameters.
    std::unique_ptr<platform::TProcessusEnfant> enfant = test::LancerRoleEnfant(
        "GestionnaireMiseAJourFichiersRole.DISABLED_RemplacerSansFin",
        {"-Enregistrement", Enregistrement().string(), "-Origine", Origine().string(), "-UrlA",
         StringVersUtf8(Serveur.Url("/f/a.bin")), "-UrlB", StringVersUtf8(Serveur.Url("/f/b.bin"))});
    // Waiting for this line ensures that the child is already in its replacement loop; a kill
    // during its start-up would prove nothing.
    ASSERT_EQ(test::LigneRoleEnfant(*enfant), "remplace");
    // The pause lasts from 0 to 199 milliseconds, long enough to fall at varied moments of the
    // download and replacement cycle.
    std::this_thread::sleep_for(std::chrono::milliseconds(alea() % 200));
    enfant->Tuer();
    const std::string contenu = Lire(copie);
    EXPECT_TRUE(contenu == std::string(kTaille, 'a') || contenu == std::string(kTaille, 'b')) << contenu.size();
    EXPECT_EQ(Lire(Origine() / "idp.bin"), "livre");
  }
  // The pool is empty, so this registration downloads nothing and the disappearance of leftover
  // temporary files is due to registering alone.
  IPtr<TGestionnaireMiseAJourFichiers> gestionnaire = Creer();
  gestionnaire->AjouterFichier(kFichier, u"idp.bin", Texte(Enregistrement()), Texte(Origine()), {}, false, false);
  EXPECT_TRUE(Temporaires(Enregistrement()).empty());
  EXPECT_EQ(gestionnaire->GetCheminAUtiliser(kFichier), Texte(copie));
}

// Downloads the two addresses in turn, each replacing the saved copy,
// until it is killed; says "remplace" after the first replacement.
TEST(GestionnaireMiseAJourFichiersRole, DISABLED_RemplacerSansFin) {
  // Bounds the child's lifetime, because the loop below has no exit and would outlive a parent
  // that ended without killing it.
  test::LimiterDureeRoleEnfant(120);
  String enregistrement, origine, urlA, urlB;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Enregistrement", enregistrement));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Origine", origine));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"UrlA", urlA));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"UrlB", urlB));
  IPtr<TAbonneEssai> abonne = Creer<TAbonneEssai>();
  IPtr<TGestionnaireMiseAJourFichiers> gestionnaire = Creer<TGestionnaireMiseAJourFichiers>(
      Creer<TSessionsClientsHttp>(nullptr, nullptr, false), nullptr, TypeReglagesMiseAJourFichiers{});
  gestionnaire->Abonner(abonne);
  // The draw is not controlled here, so either address may come first. Starting from a copy full
  // of "a", a first download of "a" changes nothing and the next one, "b", does.
  gestionnaire->AjouterFichier(kFichier, u"idp.bin", enregistrement, origine, {urlB, urlA}, false, false);
  bool signale = false;
  for (;;) {
    // The count is taken before the download is forced, and the inner loop waits for it to move,
    // so the next download is not requested until this one has been reported.
    const size_t avant = abonne->Notifications.size();
    gestionnaire->ForcerTelechargement(kFichier);
    while (abonne->Notifications.size() == avant) {
      static_cast<void>(gestionnaire->Service()->Executer());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Change is false for errors and identical content, so the parent is told only after a real
    // replacement. The flag keeps the message to a single line.
    if (!signale && abonne->Notifications.back().Change) {
      test::SignalerAuParent("remplace");
      signale = true;
    }
  }
}

}  // namespace
}  // namespace ql::test_GestionnaireMiseAJourFichiers
