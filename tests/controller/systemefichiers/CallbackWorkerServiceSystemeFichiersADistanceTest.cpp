// The controller's file-system worker on real files in a temporary folder,
// with a real settings file: what each request answers, the threaded ones
// through the idle processing on the main thread, and what hostile paths,
// names and share texts cannot do. The temporary folder is the worker's
// data root, an allowed root.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "controller/systemefichiers/CallbackWorkerServiceSystemeFichiersADistance.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/systeme/QLFile.h"
#include "platform/fichiers/Fichier.h"
#include "platform/systeme/Processus.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"
#include "tests/controller/systemefichiers/CallbackSystemeFichiersDeTest.h"

namespace ql::test_CallbackWorkerServiceSystemeFichiersADistance {
namespace {

namespace fs = std::filesystem;
using test::AttendreReponse;
using test::ContenuFichier;
using test::TCallbackSystemeFichiersDeTest;

const std::vector<std::string> kSucces{"SignalerSucces"};
const std::vector<std::string> kEchec{"SignalerEchec"};

class CallbackWorkerServiceSystemeFichiersADistance : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    // R/visible/, R/.cache/, R/a.xml (3 bytes), R/b.txt, R/.cache.xml, a
    // link to a folder, a link to a file, a FIFO.
    fs::create_directory(R() / "visible");
    fs::create_directory(R() / ".cache");
    std::ofstream(R() / "a.xml") << "abc";
    std::ofstream(R() / "b.txt") << "texte";
    std::ofstream(R() / ".cache.xml") << "<c/>";
    fs::create_directory_symlink(R() / "visible", R() / "lien");
    fs::create_symlink(R() / "a.xml", R() / "lienfichier");
    ASSERT_EQ(::mkfifo((R() / "tube").c_str(), 0600), 0);
  }
  void TearDown() override { TServicesApplication::Finaliser(); }

  const fs::path& R() const { return FDossier.Chemin(); }
  static String S(const fs::path& AChemin) { return Utf8VersString(AChemin.string()); }
  static IPtr<TCallbackSystemeFichiersDeTest> Callback() { return Creer<TCallbackSystemeFichiersDeTest>(); }

  // The threaded requests, waited for.
  IPtr<TCallbackSystemeFichiersDeTest> Tester(const String& AChemin, bool AFichier, bool AEcrire) {
    auto callback = Callback();
    FWorker->TestAccesChemin(AChemin, AFichier, AEcrire, IPtr<ICallbackAccesChemin>(callback));
    AttendreReponse(*callback);
    return callback;
  }
  IPtr<TCallbackSystemeFichiersDeTest> Fils(const String& APere, bool ACaches) {
    auto callback = Callback();
    FWorker->GetRepertoiresFils(APere, ACaches, IPtr<ICallbackListeRepertoire>(callback));
    AttendreReponse(*callback);
    return callback;
  }
  IPtr<TCallbackSystemeFichiersDeTest> Lister(const String& APere, const std::vector<String>& AFiltres, bool ACaches) {
    auto callback = Callback();
    FWorker->GetRepertoiresEtFichiers(APere, AFiltres, ACaches, IPtr<ICallbackListeRepertoiresEtFichiers>(callback));
    AttendreReponse(*callback);
    return callback;
  }
  IPtr<TCallbackSystemeFichiersDeTest> Lire(const String& AChemin) {
    auto callback = Callback();
    FWorker->RecupererContenuFichier(AChemin, IPtr<ICallbackContenuFichier>(callback));
    AttendreReponse(*callback);
    return callback;
  }
  IPtr<TCallbackSystemeFichiersDeTest> Ecrire(const String& AChemin, const std::string& AOctets) {
    auto callback = Callback();
    FWorker->EnregistrerContenuFichier(AChemin, std::vector<uint8_t>(AOctets.begin(), AOctets.end()),
                                       IPtr<ICallbackStatutOperation>(callback));
    AttendreReponse(*callback);
    return callback;
  }
  // The requests answered at once.
  IPtr<TCallbackSystemeFichiersDeTest> Partage(const String& ANom, bool APartage) {
    auto callback = Callback();
    FWorker->EditerPartage(ANom, APartage, IPtr<ICallbackStatutOperation>(callback));
    EXPECT_TRUE(callback->Fini);
    return callback;
  }
  std::vector<String> Partages(const IPtr<ICallbackWorkerServiceSystemeFichiersADistance>& AWorker) {
    auto callback = Callback();
    AWorker->GetPartageMemorises(IPtr<ICallbackPartageMemorises>(callback));
    EXPECT_EQ(callback->Appels, (std::vector<std::string>{"SetPartagesMemorises", "SignalerSucces"}));
    std::vector<String> chemins;
    for (const TypeDisqueOuPartage& partage : callback->Partages) {
      EXPECT_TRUE(partage.Nom.empty());
      chemins.push_back(partage.Chemin);
    }
    return chemins;
  }

  TDossierTemporaireTest FDossier;
  test::TFichierParametresDeTest FParametres;
  IPtr<IPersistanceParametresApplicatif> FPersistance = FParametres.Ouvrir();
  IPtr<ICallbackWorkerServiceSystemeFichiersADistance> FWorker =
      CreerWorkerSystemeFichiersADistance(FPersistance, S(FDossier.Chemin()));
};

TEST_F(CallbackWorkerServiceSystemeFichiersADistance, InterfacesCarryTheIdentifiersTheConsoleKnows) {
  const struct {
    TGUID Guid;
    TGUID Attendu;
  } cas[] = {
      {ICallbackStatutOperation::IID, QL_GUID("{C438C2A5-8DCD-4178-A0A9-3812DA9AC11D}")},
      {ICallbackInfoServeur::IID, QL_GUID("{9016D2D6-4E28-44B3-A34A-DA69BDC89F45}")},
      {ICallbackPartageMemorises::IID, QL_GUID("{11BFB8FE-3856-4AB9-A4EE-DE7AB9346BA4}")},
      {ICallbackAccesChemin::IID, QL_GUID("{357AB7CB-8C44-4DC6-A7FE-D2953A35F8B2}")},
      {ICallbackListeRepertoire::IID, QL_GUID("{C4A7B1D6-EF8F-4908-BC53-9F9B3612F2A1}")},
      {ICallbackListeRepertoiresEtFichiers::IID, QL_GUID("{C44A3168-F4EB-4555-8BC3-A8F138969B9E}")},
      {ICallbackContenuFichier::IID, QL_GUID("{819D97BB-CCF9-4742-83B2-F8833DAFE2D3}")},
      {ICallbackWorkerServiceSystemeFichiersADistance::IID, QL_GUID("{DA1A6ECD-9B07-43CF-8BB3-A675001098E1}")},
  };
  for (const auto& c : cas) EXPECT_EQ(c.Guid, c.Attendu);
}

TEST_F(CallbackWorkerServiceSystemeFichiersADistance, ServerInformationAnswersAtOnceWithTheServiceAccountAndDisks) {
  Partage(u"/mnt/partage", true);
  auto callback = Callback();
  FWorker->GetInfosServeur(IPtr<ICallbackInfoServeur>(callback));
  EXPECT_EQ(callback->Appels, (std::vector<std::string>{"SetNomUtilisateur", "SetNomDomaine", "SetNomMachineServeur",
                                                        "SetDisquesLocaux", "SetPartagesMemorises", "SignalerSucces"}));
  EXPECT_EQ(callback->Utilisateur, Utf8VersString(platform::NomConnexion()));
  EXPECT_EQ(callback->Domaine, u"");
  EXPECT_EQ(callback->Machine, GetNomDNSPoste());
  ASSERT_FALSE(callback->Disques.empty());
  for (const TypeDisqueOuPartage& disque : callback->Disques) {
    EXPECT_EQ(disque.Nom, disque.Chemin);
    EXPECT_TRUE(fs::is_directory(StringVersUtf8(disque.Chemin))) << StringVersUtf8(disque.Chemin);
  }
  ASSERT_EQ(callback->Partages.size(), 1u);
  EXPECT_EQ(callback->Partages[0].Chemin, u"/mnt/partage");
}

// A share's text reaches the settings document's XPath only as a variable:
// texts that would change a pasted expression are stored, found and
// removed exactly.
TEST_F(CallbackWorkerServiceSystemeFichiersADistance, SharesHoldingXPathSyntaxAreStoredFoundAndRemovedExactly) {
  const std::vector<String> partages{u"/mnt/a\"]", u"' or '1'='1", u"/mnt/x\"] | //*[\"", u"//serveur/partage"};
  for (const String& partage : partages) EXPECT_EQ(Partage(partage, true)->Appels, kSucces);
  // Adding an existing one leaves a single element.
  EXPECT_EQ(Partage(u"' or '1'='1", true)->Appels, kSucces);
  EXPECT_EQ(Partages(FWorker),
            (std::vector<String>{u"/mnt/a\"]", u"/mnt/x\"] | //*[\"", u"//serveur/partage", u"' or '1'='1"}));

  EXPECT_EQ(Partage(u"' or '1'='1", false)->Appels, kSucces);
  EXPECT_EQ(Partage(u"/mnt/a\"]", false)->Appels, kSucces);
  const std::vector<String> restants{u"/mnt/x\"] | //*[\"", u"//serveur/partage"};
  EXPECT_EQ(Partages(FWorker), restants);
  // Written to the file: a new store reads them back.
  EXPECT_EQ(Partages(CreerWorkerSystemeFichiersADistance(FParametres.Ouvrir(), String())), restants);
}

TEST_F(CallbackWorkerServiceSystemeFichiersADistance, RemovingAShareNotListedStillRewritesTheSettingsFile) {
  EXPECT_EQ(Partage(u"/mnt/garde", true)->Appels, kSucces);
  fs::remove(FParametres.Chemin());
  EXPECT_EQ(Partage(u"/mnt/absent", false)->Appels, kSucces);
  ASSERT_TRUE(fs::exists(FParametres.Chemin()));
  EXPECT_EQ(Partages(CreerWorkerSystemeFichiersADistance(FParametres.Ouvrir(), String())),
            std::vector<String>{u"/mnt/garde"});
}

TEST_F(CallbackWorkerServiceSystemeFichiersADistance, SharesNeedASettingsStoreAndACorrectText) {
  // Without a store nothing is kept, and editing answers success.
  const auto sansParametres = CreerWorkerSystemeFichiersADistance(nullptr, String());
  auto callback = Callback();
  sansParametres->EditerPartage(u"/mnt/x", true, IPtr<ICallbackStatutOperation>(callback));
  EXPECT_EQ(callback->Appels, kSucces);
  EXPECT_TRUE(Partages(sansParametres).empty());

  for (const String& incorrect : {String(), String(u"/mnt/a\0b", 8), String(kLongueurMaxPartage + 1, u'x')}) {
    const auto refus = Partage(incorrect, true);
    EXPECT_EQ(refus->Appels, kEchec);
    EXPECT_FALSE(refus->Erreur.empty());
  }
  EXPECT_TRUE(Partages(FWorker).empty());
}

TEST_F(CallbackWorkerServiceSystemeFichiersADistance, PathTestsFollowTheKindAndTheWriteRight) {
  std::ofstream(R() / "lecture-seule") << "x";
  fs::permissions(R() / "lecture-seule", fs::perms::owner_read);
  const struct {
    String Chemin;
    bool Fichier, Ecrire, Attendu;
  } cas[] = {
      {u"", false, false, false},
      {u"", true, false, false},
      {S(R()), false, false, true},
      {S(R()), false, true, true},
      {S(R() / "a.xml"), true, false, true},
      {S(R() / "a.xml"), true, true, true},
      {S(R() / "a.xml"), false, false, false},      // a file is no folder
      {S(R() / "visible"), true, false, false},     // nor a folder a file
      {S(R() / "lienfichier"), true, false, false},  // a link is never followed
      {S(R() / "lecture-seule"), true, false, true},
      {S(R() / "lecture-seule"), true, true, false},
      {S(R() / "absent"), true, false, false},
      {S(R() / "absent"), false, false, false},
      {S(R() / "tube"), true, true, false},  // a FIFO is never opened
      {S(R() / "visible" / ".." / "a.xml"), true, false, true},
      {u"relatif/a.xml", true, false, false},
      {S(R()) + String(u"/a.xml\0", 7), true, false, false},
  };
  for (const auto& c : cas) {
    const auto callback = Tester(c.Chemin, c.Fichier, c.Ecrire);
    EXPECT_EQ(callback->Appels, (std::vector<std::string>{"SetEstAccessible", "SignalerSucces"}));
    EXPECT_EQ(callback->Accessible, c.Attendu) << StringVersUtf8(c.Chemin) << " " << c.Fichier << c.Ecrire;
  }
}

TEST_F(CallbackWorkerServiceSystemeFichiersADistance, SubFoldersLeaveOutLinksAndHiddenFoldersUnlessAsked) {
  const struct {
    bool Caches;
    std::vector<String> Attendus;
  } cas[] = {
      {false, {S(R() / "visible")}},
      {true, {S(R() / ".cache"), S(R() / "visible")}},
  };
  for (const auto& c : cas) {
    const auto callback = Fils(S(R()), c.Caches);
    EXPECT_EQ(callback->Appels, (std::vector<std::string>{"SetRepertoires", "SignalerSucces"}));
    std::vector<String> repertoires = callback->Repertoires;
    std::sort(repertoires.begin(), repertoires.end());
    EXPECT_EQ(repertoires, c.Attendus) << c.Caches;
  }
  // The parent is normalised: a final '/' or a ".." changes nothing.
  EXPECT_EQ(Fils(S(R()) + u"/visible/../", false)->Repertoires, std::vector<String>{S(R() / "visible")});
}

TEST_F(CallbackWorkerServiceSystemeFichiersADistance, FolderEntriesKeepFilesMatchingAFilterAndEveryFolder) {
  const struct {
    std::vector<String> Filtres;
    bool Caches;
    std::vector<std::string> Attendus;
  } cas[] = {
      {{}, false, {"visible"}},  // no filter: folders only
      {{}, true, {".cache", "visible"}},
      {{u".xml"}, false, {"a.xml", "visible"}},
      {{u".XML"}, false, {"a.xml", "visible"}},  // without regard to case
      {{u".xml"}, true, {".cache", ".cache.xml", "a.xml", "visible"}},
      {{u".txt", u".xml"}, false, {"a.xml", "b.txt", "visible"}},
      {{u".*"}, false, {"a.xml", "b.txt", "visible"}},
      {{u".doc"}, false, {"visible"}},
  };
  for (const auto& c : cas) {
    const auto callback = Lister(S(R()), c.Filtres, c.Caches);
    EXPECT_EQ(callback->Appels, (std::vector<std::string>{"SetRepertoires", "SignalerSucces"}));
    std::vector<std::string> noms;
    for (const TypeFichierOuRepertoire& entree : callback->Entrees) noms.push_back(StringVersUtf8(entree.Nom));
    std::sort(noms.begin(), noms.end());
    EXPECT_EQ(noms, c.Attendus);
  }
  // What each entry tells: kind, size, last write in local time.
  const auto liste = Lister(S(R()), {u".xml"}, false);
  for (const TypeFichierOuRepertoire& entree : liste->Entrees) {
    const String chemin = S(R()) + u"/" + entree.Nom;
    EXPECT_EQ(entree.EstUnFichier, entree.Nom == u"a.xml");
    EXPECT_EQ(entree.Taille, entree.EstUnFichier ? 3 : 0);
    EXPECT_LT(std::abs(entree.DateModification - TFile::LastWriteTime(chemin)), 1.0 / 86400)
        << StringVersUtf8(entree.Nom);
  }
}

TEST_F(CallbackWorkerServiceSystemeFichiersADistance, ListingsRefuseIncorrectPathsAndReportMissingFolders) {
  for (const String& chemin : {String(), String(u"relatif"), String(u"../etc"), S(R()) + String(u"\0/x", 3)}) {
    auto fils = Callback();
    FWorker->GetRepertoiresFils(chemin, true, IPtr<ICallbackListeRepertoire>(fils));
    // Refused at once, no thread started.
    EXPECT_EQ(fils->Appels, kEchec);
    auto entrees = Callback();
    FWorker->GetRepertoiresEtFichiers(chemin, {u".xml"}, true, IPtr<ICallbackListeRepertoiresEtFichiers>(entrees));
    EXPECT_EQ(entrees->Appels, kEchec);
    EXPECT_NE(entrees->Erreur.find(u"n'est pas un chemin absolu correct"), String::npos);
  }
  // Every entry is matched against every filter: their number is bounded.
  auto filtres = Callback();
  FWorker->GetRepertoiresEtFichiers(S(R()), std::vector<String>(kNombreMaxFiltresListe + 1, u".xml"), true,
                                    IPtr<ICallbackListeRepertoiresEtFichiers>(filtres));
  EXPECT_EQ(filtres->Appels, kEchec);
  EXPECT_EQ(filtres->Erreur, u"La liste compte trop de filtres (256 au plus).");
  EXPECT_EQ(Lister(S(R()), std::vector<String>(kNombreMaxFiltresListe, u".xml"), false)->Appels,
            (std::vector<std::string>{"SetRepertoires", "SignalerSucces"}));
  // A missing folder: the system's message, through the idle processing.
  for (const auto& callback : {Fils(S(R() / "absent"), false), Lister(S(R() / "absent"), {}, false)}) {
    EXPECT_EQ(callback->Appels, kEchec);
    EXPECT_FALSE(callback->Erreur.empty());
  }
}

TEST_F(CallbackWorkerServiceSystemeFichiersADistance, ReadingTakesRegularFilesUpToTheSetLimit) {
  const auto lu = Lire(S(R() / "a.xml"));
  EXPECT_EQ(lu->Appels, (std::vector<std::string>{"SetContenu", "SignalerSucces"}));
  EXPECT_EQ(std::string(lu->Contenu.begin(), lu->Contenu.end()), "abc");
  // A missing file: success, no bytes.
  const auto absent = Lire(S(R() / "absent"));
  EXPECT_EQ(absent->Appels, (std::vector<std::string>{"SetContenu", "SignalerSucces"}));
  EXPECT_TRUE(absent->Contenu.empty());
  // A FIFO is refused without being waited on, a folder too.
  for (const char* nom : {"tube", "visible"}) {
    const auto refus = Lire(S(R() / nom));
    EXPECT_EQ(refus->Appels, kEchec) << nom;
    EXPECT_NE(refus->Erreur.find(u"n'est pas un fichier ordinaire"), String::npos) << StringVersUtf8(refus->Erreur);
  }

  // The limit comes from the settings: past it, a failure and nothing read.
  TXMLUtils::AjouterNoeudInt64(FPersistance->AjouterNoeud(u"SYSTEMEFICHIERSADISTANCE", 1, false), u"TAILLEMAXLECTURE",
                               4);
  std::ofstream(R() / "quatre") << "1234";
  std::ofstream(R() / "cinq") << "12345";
  EXPECT_EQ(Lire(S(R() / "quatre"))->Appels, (std::vector<std::string>{"SetContenu", "SignalerSucces"}));
  const auto tropGrand = Lire(S(R() / "cinq"));
  EXPECT_EQ(tropGrand->Appels, kEchec);
  EXPECT_EQ(tropGrand->Erreur,
            u"Le fichier « " + S(R() / "cinq") + u" » fait 5 octets, au-delà des 4 octets permis en lecture.");
  EXPECT_EQ(Lire(u"relatif")->Appels, kEchec);
}

TEST_F(CallbackWorkerServiceSystemeFichiersADistance, WritingReplacesTheFileWholeThroughATemporaryFile) {
  const fs::path fichier = R() / "nouveau" / "sous" / "f.bin";
  EXPECT_EQ(Ecrire(S(fichier), "premier")->Appels, kSucces);
  EXPECT_EQ(ContenuFichier(fichier), "premier");
  EXPECT_EQ(Ecrire(S(fichier), "2")->Appels, kSucces);
  EXPECT_EQ(ContenuFichier(fichier), "2");
  // Nothing left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(fichier.parent_path()), fs::directory_iterator()), 1);

  // A disk that fails the flush: the former content stays, failure with an
  // empty text, and no temporary file is left.
  {
    platform::TInjectionFautesFichiers injection(fichier.parent_path().string() + "/");
    injection.Ajouter({.Operation = platform::TOperationFichier::Synchronisation});
    const auto echec = Ecrire(S(fichier), "perdu");
    EXPECT_EQ(echec->Appels, kEchec);
    EXPECT_EQ(echec->Erreur, u"");
    EXPECT_EQ(injection.NombreFautes(), 1);
  }
  EXPECT_EQ(ContenuFichier(fichier), "2");
  EXPECT_EQ(std::distance(fs::directory_iterator(fichier.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(CallbackWorkerServiceSystemeFichiersADistance, WritingWhereNoFileCanBeAnswersFailureWithAnEmptyText) {
  // A folder that cannot be created (its parent is a file), a FIFO, a folder.
  for (const fs::path& chemin : {R() / "a.xml" / "dedans", R() / "tube", R() / "visible"}) {
    const auto echec = Ecrire(S(chemin), "x");
    EXPECT_EQ(echec->Appels, kEchec) << chemin;
    EXPECT_EQ(echec->Erreur, u"");
  }
  EXPECT_EQ(ContenuFichier(R() / "a.xml"), "abc");
  EXPECT_TRUE(fs::is_fifo(R() / "tube"));
  EXPECT_TRUE(fs::is_directory(R() / "visible"));
  // Incorrect paths are refused with their message, at once.
  for (const String& chemin : {String(u"relatif/f"), String(u"/"), String()}) {
    auto callback = Callback();
    FWorker->EnregistrerContenuFichier(chemin, {1, 2}, IPtr<ICallbackStatutOperation>(callback));
    EXPECT_EQ(callback->Appels, kEchec);
    EXPECT_FALSE(callback->Erreur.empty());
  }
}

TEST_F(CallbackWorkerServiceSystemeFichiersADistance, NewFolderNamesAreSingleNames) {
  const struct {
    String Pere, Nom;
    bool Succes;
    fs::path Cree;
  } cas[] = {
      {S(R()), u"neuf", true, R() / "neuf"},
      {S(R() / "visible"), u"plus bas", true, R() / "visible" / "plus bas"},
      {S(R()), u"a/b", false, R() / "a"},
      {S(R()), u"..", false, {}},
      {S(R()), u".", false, {}},
      {S(R()), u"", false, {}},
      {S(R()), String(u"x\0y", 3), false, R() / "x"},
      {u"relatif", u"x", false, {}},
      {S(R() / "a.xml"), u"x", false, {}},  // the system's refusal
  };
  for (const auto& c : cas) {
    auto callback = Callback();
    FWorker->CreerDossier(c.Pere, c.Nom, IPtr<ICallbackStatutOperation>(callback));
    EXPECT_EQ(callback->Appels, c.Succes ? kSucces : kEchec) << StringVersUtf8(c.Nom);
    if (!c.Succes) {
      EXPECT_FALSE(callback->Erreur.empty()) << StringVersUtf8(c.Nom);
    }
    if (!c.Cree.empty()) {
      EXPECT_EQ(fs::is_directory(c.Cree), c.Succes) << c.Cree;
    }
  }
}

TEST_F(CallbackWorkerServiceSystemeFichiersADistance, RenamingStaysInTheFolderAndNeverReplaces) {
  const struct {
    String Ancien, Nouveau;
    bool Succes;
  } cas[] = {
      {u"visible", u"renomme", true}, {u"renomme", u"../evade", false}, {u"../" + S(R().filename()), u"evade", false},
      {u"renomme", u".cache", false},  // exists already
      {u"absent", u"autre", false},   {u"renomme", u"", false},
  };
  for (const auto& c : cas) {
    auto callback = Callback();
    FWorker->RenommerDossier(S(R()), c.Ancien, c.Nouveau, IPtr<ICallbackStatutOperation>(callback));
    EXPECT_EQ(callback->Appels, c.Succes ? kSucces : kEchec) << StringVersUtf8(c.Nouveau);
    if (!c.Succes) {
      EXPECT_FALSE(callback->Erreur.empty());
    }
  }
  EXPECT_TRUE(fs::is_directory(R() / "renomme"));
  EXPECT_FALSE(fs::exists(R() / "visible"));
  EXPECT_TRUE(fs::is_directory(R() / ".cache"));
  EXPECT_FALSE(fs::exists(R().parent_path() / "evade"));
  EXPECT_FALSE(fs::exists(R() / "autre"));
}

// The allowed roots: R/donnees is the data root, R/donnees2 a sibling whose
// name starts the same, and links inside the root lead elsewhere in it or
// out of it, to a folder outside R; no link is followed, even one staying
// inside.
class RacinesWorkerSystemeFichiersDistant : public CallbackWorkerServiceSystemeFichiersADistance {
 protected:
  void SetUp() override {
    CallbackWorkerServiceSystemeFichiersADistance::SetUp();
    for (const fs::path& dossier : {D(), D() / "sous", R() / "donnees2", R() / "partage", R() / "ajoute"})
      fs::create_directory(dossier);
    std::ofstream(D() / "f.txt") << "dedans";
    std::ofstream(R() / "donnees2" / "g.txt") << "voisin";
    std::ofstream(Dehors() / "secret") << "secret";
    fs::create_directory_symlink(D() / "sous", D() / "interne");
    fs::create_directory_symlink(Dehors(), D() / "evasion");
    fs::create_symlink(Dehors() / "secret", D() / "evasionfichier");
    fs::create_symlink(Dehors() / "cree", D() / "pendant");
    FWorker = CreerWorkerSystemeFichiersADistance(FPersistance, S(D()));
  }

  fs::path D() const { return R() / "donnees"; }
  const fs::path& Dehors() const { return FDehors.Chemin(); }
  static String HorsRacines(const String& AChemin) {
    return u"Chemin non autorisé : " + AChemin;
  }
  // Whether the listings and the path test reach the folder AChemin: both
  // listings succeed, or both refuse it with the message.
  void ExpectDossier(const String& AChemin, bool AAutorise) {
    const std::string trace = StringVersUtf8(AChemin);
    for (const auto& callback : {Fils(AChemin, true), Lister(AChemin, {u".txt"}, true)}) {
      EXPECT_EQ(callback->Appels, AAutorise ? (std::vector<std::string>{"SetRepertoires", "SignalerSucces"}) : kEchec)
          << trace;
      if (!AAutorise) {
        EXPECT_EQ(callback->Erreur, HorsRacines(AChemin)) << trace;
      }
    }
    EXPECT_EQ(Tester(AChemin, false, false)->Accessible, AAutorise) << trace;
  }
  TNoeudDOM AjouterRacine(const String& AChemin) {
    const TNoeudDOM noeud = FPersistance->AjouterNoeud(u"SYSTEMEFICHIERSADISTANCE", 1, false);
    TNoeudDOM racines = TXMLUtils::SelectionnerNoeud(noeud, u"RACINES");
    if (racines.EstNul()) racines = TXMLUtils::AjouterNoeudFils(noeud, u"RACINES");
    return TXMLUtils::AjouterNoeudTexte(racines, u"RACINE", AChemin);
  }

  TDossierTemporaireTest FDehors;
};

TEST_F(RacinesWorkerSystemeFichiersDistant, PathsAreWalkedFromTheirRootWithoutFollowingAnyLink) {
  const struct {
    String Chemin;
    bool Fichier, Autorise;
  } cas[] = {
      {S(D()), false, true},
      {S(D() / "f.txt"), true, true},
      {S(D() / "interne"), false, false},  // a link, even one that stays inside
      {S(D() / "interne" / "f.txt"), true, false},
      {S(D() / "interne" / ".." / "f.txt"), true, true},
      {u"/etc", false, false},
      {u"/etc/passwd", true, false},
      {u"/", false, false},
      {S(R()), false, false},  // above the root
      {S(R() / "donnees2"), false, false},
      {S(R() / "donnees2" / "g.txt"), true, false},
      {S(D() / ".." / "donnees2" / "g.txt"), true, false},
      {S(D() / "evasion"), false, false},
      {S(D() / "evasion" / "secret"), true, false},
      {S(D() / "evasionfichier"), true, false},
      {S(D() / "pendant"), true, false},  // a dangling link, whose target is outside
  };
  for (const auto& c : cas) {
    const std::string trace = StringVersUtf8(c.Chemin);
    if (!c.Fichier) {
      ExpectDossier(c.Chemin, c.Autorise);
      continue;
    }
    const auto lu = Lire(c.Chemin);
    EXPECT_EQ(lu->Appels, c.Autorise ? (std::vector<std::string>{"SetContenu", "SignalerSucces"}) : kEchec) << trace;
    if (!c.Autorise) {
      // The message names the path normalised.
      String normalise;
      ASSERT_TRUE(NormaliserCheminDistant(c.Chemin, normalise));
      EXPECT_EQ(lu->Erreur, HorsRacines(normalise)) << trace;
      EXPECT_TRUE(lu->Contenu.empty()) << trace;
    }
    const auto test = Tester(c.Chemin, true, false);
    EXPECT_EQ(test->Appels, (std::vector<std::string>{"SetEstAccessible", "SignalerSucces"})) << trace;
    EXPECT_EQ(test->Accessible, c.Autorise) << trace;
  }
}

TEST_F(RacinesWorkerSystemeFichiersDistant, NothingIsCreatedWrittenOrRenamedThroughALinkLeavingTheRoot) {
  // Inside the root: a new folder, a new file in new folders.
  EXPECT_EQ(Ecrire(S(D() / "neuf" / "f.bin"), "ok")->Appels, kSucces);
  EXPECT_EQ(ContenuFichier(D() / "neuf" / "f.bin"), "ok");
  auto cree = Callback();
  FWorker->CreerDossier(S(D() / "sous"), u"plus", IPtr<ICallbackStatutOperation>(cree));
  EXPECT_EQ(cree->Appels, kSucces);
  EXPECT_TRUE(fs::is_directory(D() / "sous" / "plus"));

  // Outside, or through a link leading out: refused with the message.
  for (const fs::path& chemin : {D() / "evasion" / "f.bin", D() / "evasion" / "neuf" / "f.bin",
                                 D() / "evasionfichier", D() / "pendant", R() / "donnees2" / "h.bin"}) {
    const auto echec = Ecrire(S(chemin), "perdu");
    EXPECT_EQ(echec->Appels, kEchec) << chemin;
    EXPECT_EQ(echec->Erreur, HorsRacines(S(chemin))) << chemin;
  }
  const struct {
    fs::path Pere;
    String Nom;
  } dossiers[] = {{D() / "evasion", u"neuf"}, {D(), u"evasion"},           {D(), u"pendant"},
                  {R() / "donnees2", u"neuf"},  {D() / "interne", u"plus"}};
  for (const auto& c : dossiers) {
    auto callback = Callback();
    FWorker->CreerDossier(S(c.Pere), c.Nom, IPtr<ICallbackStatutOperation>(callback));
    EXPECT_EQ(callback->Appels, kEchec) << c.Pere;
    EXPECT_EQ(callback->Erreur, HorsRacines(S(c.Pere) + u"/" + c.Nom)) << c.Pere;
  }
  auto renomme = Callback();
  FWorker->RenommerDossier(S(D() / "evasion"), u"secret", u"pris", IPtr<ICallbackStatutOperation>(renomme));
  EXPECT_EQ(renomme->Appels, kEchec);
  EXPECT_EQ(renomme->Erreur, HorsRacines(S(D() / "evasion")));

  // Outside, nothing was made, changed or moved.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dehors()), fs::directory_iterator()), 1);
  EXPECT_EQ(ContenuFichier(Dehors() / "secret"), "secret");
  EXPECT_EQ(std::distance(fs::directory_iterator(R() / "donnees2"), fs::directory_iterator()), 1);
}

TEST_F(RacinesWorkerSystemeFichiersDistant, SharesAndTheRootsOfTheSettingsAreAllowedWhileTheyAreSet) {
  const String partage = S(R() / "partage");
  const String ajoute = S(R() / "ajoute");
  ExpectDossier(partage, false);
  // A network share's text is no local root, even once normalised.
  EXPECT_EQ(Partage(u"/" + partage, true)->Appels, kSucces);
  ExpectDossier(partage, false);
  EXPECT_EQ(Partage(partage, true)->Appels, kSucces);
  ExpectDossier(partage, true);
  EXPECT_EQ(Partage(partage, false)->Appels, kSucces);
  ExpectDossier(partage, false);

  // The settings are read at each request.
  ExpectDossier(ajoute, false);
  const TNoeudDOM racine = AjouterRacine(ajoute);
  ExpectDossier(ajoute, true);
  EXPECT_EQ(Ecrire(ajoute + u"/f.bin", "x")->Appels, kSucces);
  TXMLUtils::SupprimerNoeud(racine);
  ExpectDossier(ajoute, false);
  EXPECT_EQ(Ecrire(ajoute + u"/g.bin", "x")->Appels, kEchec);
  EXPECT_FALSE(fs::exists(R() / "ajoute" / "g.bin"));
  // A relative root allows nothing.
  const TNoeudDOM relative = AjouterRacine(u"ajoute");
  ExpectDossier(ajoute, false);
  TXMLUtils::SupprimerNoeud(relative);
}

TEST_F(RacinesWorkerSystemeFichiersDistant, RootsPastTheBoundAreIgnored) {
  // The data root counts among them.
  for (size_t i = 1; i < kNombreMaxRacinesAutorisees; ++i) AjouterRacine(S(R() / ("absente" + std::to_string(i))));
  const TNoeudDOM derniere = AjouterRacine(S(R() / "ajoute"));
  ExpectDossier(S(R() / "ajoute"), false);
  TXMLUtils::SupprimerNoeud(derniere);
  AjouterRacine(S(R() / "partage"));
  TXMLUtils::SupprimerNoeud(TXMLUtils::SelectionnerNoeud(FPersistance->GetNodeRoot(),
                                                         u"SYSTEMEFICHIERSADISTANCE/RACINES/RACINE"));
  ExpectDossier(S(R() / "partage"), true);
}

// A root may be named as it is written or by its real path; below it, the
// walk is the same.
TEST_F(RacinesWorkerSystemeFichiersDistant, ARootReachedThroughALinkIsNamedEitherWay) {
  fs::create_directory_symlink(R() / "ajoute", R() / "racinelien");
  std::ofstream(R() / "ajoute" / "f.txt") << "ajoute";
  AjouterRacine(S(R() / "racinelien"));
  for (const fs::path& chemin : {R() / "racinelien" / "f.txt", R() / "ajoute" / "f.txt"}) {
    const auto lu = Lire(S(chemin));
    EXPECT_EQ(lu->Appels, (std::vector<std::string>{"SetContenu", "SignalerSucces"})) << chemin;
    EXPECT_EQ(std::string(lu->Contenu.begin(), lu->Contenu.end()), "ajoute") << chemin;
  }
  EXPECT_EQ(Lire(S(R() / "racinelien" / ".." / "donnees2" / "g.txt"))->Appels, kEchec);
}

// A local user who may write inside the root swaps one of its folders for a
// link to a canary folder outside, again and again, while the worker reads,
// writes, lists, tests, creates and renames under it: nothing of the canary
// is ever read, and nothing is written, made or renamed there.
TEST_F(RacinesWorkerSystemeFichiersDistant, AFolderSwappedForALinkWhileTheWorkerActsNeverLeadsOutOfTheRoot) {
  // D/bascule is the folder, D/autre the link; each swap exchanges the two
  // names at once. The canary holds the same names as the folder, and one
  // of its own.
  const fs::path bascule = D() / "bascule";
  const fs::path autre = D() / "autre";
  fs::create_directories(bascule / "x");
  std::ofstream(bascule / "secret") << "interne";
  fs::create_directory(Dehors() / "x");
  std::ofstream(Dehors() / "canari-seul") << "canari";
  fs::create_directory_symlink(Dehors(), autre);
  const auto etatCanari = [this] {
    std::vector<std::string> etat;
    for (const auto& entree : fs::recursive_directory_iterator(Dehors()))
      etat.push_back(entree.path().string() + "=" + (entree.is_regular_file() ? ContenuFichier(entree.path()) : "/"));
    std::sort(etat.begin(), etat.end());
    struct stat dossier {};
    EXPECT_EQ(::stat(Dehors().c_str(), &dossier), 0);
    etat.push_back(std::to_string(dossier.st_mtim.tv_sec) + "." + std::to_string(dossier.st_mtim.tv_nsec));
    return etat;
  };
  const std::vector<std::string> canariAvant = etatCanari();

  std::atomic<int64_t> echanges{0};
  // Stopped and joined however the test ends.
  std::jthread basculeur([&](const std::stop_token& AArret) {
    while (!AArret.stop_requested()) {
      if (::renameat2(AT_FDCWD, bascule.c_str(), AT_FDCWD, autre.c_str(), RENAME_EXCHANGE) == 0) ++echanges;
      // A pause shorter than a request keeps the swaps among its steps
      // without spinning.
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  });
  constexpr int kTours = 1000;
  int lectures = 0;
  for (int tour = 0; tour < kTours; ++tour) {
    // Each turn one threaded request in turn, the others meanwhile.
    const auto callback = Callback();
    switch (tour % 4) {
      case 0:
        FWorker->RecupererContenuFichier(S(bascule / "secret"), IPtr<ICallbackContenuFichier>(callback));
        break;
      case 1:
        FWorker->EnregistrerContenuFichier(S(bascule / "ecrit.txt"), {'e'}, IPtr<ICallbackStatutOperation>(callback));
        break;
      case 2:
        FWorker->GetRepertoiresEtFichiers(S(bascule), {u".*", u""}, true,
                                          IPtr<ICallbackListeRepertoiresEtFichiers>(callback));
        break;
      default:
        FWorker->TestAccesChemin(S(bascule), false, true, IPtr<ICallbackAccesChemin>(callback));
        break;
    }
    const std::pair<const char16_t*, const char16_t*> noms =
        tour % 2 == 0 ? std::pair(u"x", u"y") : std::pair(u"y", u"x");
    auto renomme = Callback();
    FWorker->RenommerDossier(S(bascule), noms.first, noms.second, IPtr<ICallbackStatutOperation>(renomme));
    auto cree = Callback();
    FWorker->CreerDossier(S(bascule), u"neuf", IPtr<ICallbackStatutOperation>(cree));
    AttendreReponse(*callback);

    const std::string lu(callback->Contenu.begin(), callback->Contenu.end());
    ASSERT_NE(lu, "secret") << "tour " << tour;
    if (lu == "interne") ++lectures;
    for (const TypeFichierOuRepertoire& entree : callback->Entrees) ASSERT_NE(entree.Nom, u"canari-seul") << tour;
  }
  basculeur.request_stop();
  basculeur.join();
  EXPECT_GE(echanges.load(), kTours);
  // The folder was reached now and then, in one place or the other.
  EXPECT_GT(lectures, 0);
  EXPECT_EQ(etatCanari(), canariAvant);
}

}  // namespace
}  // namespace ql::test_CallbackWorkerServiceSystemeFichiersADistance
