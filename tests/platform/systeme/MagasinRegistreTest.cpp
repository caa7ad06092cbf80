#include "platform/systeme/MagasinRegistre.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

#include "platform/base/ErreurPlateforme.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_MagasinRegistre {
namespace {

// The folder of the store the child roles write to.
constexpr char kVariableDossierRole[] = "QL_TEST_MAGASIN_REGISTRE";
// The prefix of the value names one writer role writes.
constexpr char kVariablePrefixeRole[] = "QL_TEST_MAGASIN_REGISTRE_PREFIXE";
constexpr int kValeursParEcrivain = 40;

TValeurRegistre ValeurTexte(const std::string& ATexte) {
  TValeurRegistre valeur{REG_SZ, {}};
  for (char c : ATexte) valeur.Donnees.insert(valeur.Donnees.end(), {static_cast<uint8_t>(c), 0});
  return valeur;
}

int32_t CodeLeve(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const ErreurPlateforme& e) {
    return e.Code();
  }
  return ERROR_SUCCESS;
}

std::string LireFichierTexte(const std::filesystem::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  std::stringstream texte;
  texte << flux.rdbuf();
  return texte.str();
}

class MagasinRegistre : public ::testing::Test {
 protected:
  TDossierTemporaireTest FDossier;
  TMagasinRegistre FMagasin{(FDossier.Chemin() / "Quorlane").string()};
};

TEST_F(MagasinRegistre, ClefsEtValeursTrouveesQuelleQueSoitLaCasseQuiResteCelleDeLaCreation) {
  FMagasin.CreerClef("\\Software\\Quorlane\\Été");
  FMagasin.EcrireValeur("SOFTWARE\\quorlane\\ÉTÉ", "Langue", ValeurTexte("fr"));
  EXPECT_EQ(FMagasin.LireValeur("software\\QUORLANE\\été", "LANGUE").Donnees, ValeurTexte("fr").Donnees);
  // Rewritten under another case, the value keeps its first name.
  FMagasin.EcrireValeur("Software\\Quorlane\\Été", "langue", {REG_DWORD, {1, 0, 0, 0}});
  EXPECT_EQ(FMagasin.NomsValeurs("\\software\\quorlane\\été"), std::vector<std::string>{"Langue"});
  EXPECT_EQ(FMagasin.LireValeur("Software\\Quorlane\\Été", "Langue").Type, REG_DWORD);
  // A new level joins below its parent as the parent is spelled.
  FMagasin.CreerClef("software\\QUORLANE\\été\\Sous");
  const std::string texte = LireFichierTexte(FMagasin.CheminFichier());
  EXPECT_NE(texte.find("\"Software\\\\Quorlane\\\\Été\\\\Sous\""), std::string::npos) << texte;
  EXPECT_EQ(texte.find("QUORLANE"), std::string::npos) << texte;
  EXPECT_TRUE(FMagasin.ClefExiste("Software"));
  EXPECT_FALSE(FMagasin.ClefExiste("Soft"));
  // Brackets, quotes and backslashes inside names are text, not depth.
  const std::string crochets = "[[[[[[[[\"{{{{{{{{\\";
  FMagasin.EcrireValeur("Software", crochets, ValeurTexte(crochets));
  EXPECT_EQ(FMagasin.LireValeur("Software", crochets).Donnees, ValeurTexte(crochets).Donnees);
  struct stat etat {};
  ASSERT_EQ(stat(FMagasin.CheminFichier().c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 0777, 0600u);
}

TEST_F(MagasinRegistre, ClefsEtValeursAbsentesEtCheminsIncorrects) {
  // No store file yet: only the root key exists.
  EXPECT_TRUE(FMagasin.ClefExiste(""));
  EXPECT_TRUE(FMagasin.ClefExiste("\\"));
  EXPECT_EQ(CodeLeve([&] { FMagasin.VerifierClef("A"); }), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CodeLeve([&] { FMagasin.LireValeur("A", "x"); }), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CodeLeve([&] { FMagasin.EcrireValeur("A", "x", ValeurTexte("1")); }), ERROR_FILE_NOT_FOUND);
  FMagasin.CreerClef("A");
  EXPECT_EQ(CodeLeve([&] { FMagasin.LireValeur("A", "x"); }), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CodeLeve([&] { FMagasin.SupprimerValeur("A", "x"); }), ERROR_FILE_NOT_FOUND);
  FMagasin.EcrireValeur("A", "x", ValeurTexte("1"));
  FMagasin.SupprimerValeur("a", "X");
  EXPECT_TRUE(FMagasin.NomsValeurs("A").empty());
  // Values of the root key.
  FMagasin.EcrireValeur("", "Racine", ValeurTexte("r"));
  EXPECT_EQ(FMagasin.LireValeur("\\", "racine").Donnees, ValeurTexte("r").Donnees);
  for (const char* chemin : {"A\\\\B", "A\\", "\\\\A"})
    EXPECT_EQ(CodeLeve([&] { FMagasin.CreerClef(chemin); }), ERROR_INVALID_PARAMETER) << chemin;
  EXPECT_EQ(CodeLeve([&] { FMagasin.EcrireValeur("A", "x", {REG_BINARY, std::vector<uint8_t>(kTailleMaxDonneesRegistre + 1)}); }),
            ERROR_INVALID_PARAMETER);
}

TEST_F(MagasinRegistre, SousClefsListeesEtSupprimeesAvecLeurDescendance) {
  FMagasin.CreerClef("Software\\Quorlane\\Placements\\Fenetre");
  FMagasin.CreerClef("software\\quorlane\\Sessions");
  FMagasin.CreerClef("Software\\QuorlaneBis");
  FMagasin.EcrireValeur("Software\\Quorlane\\Placements\\Fenetre", "x", ValeurTexte("1"));
  EXPECT_EQ(FMagasin.NomsSousClefs(""), std::vector<std::string>{"Software"});
  EXPECT_EQ(FMagasin.NomsSousClefs("SOFTWARE"), (std::vector<std::string>{"Quorlane", "QuorlaneBis"}));
  EXPECT_EQ(FMagasin.NomsSousClefs("software\\quorlane"), (std::vector<std::string>{"Placements", "Sessions"}));
  FMagasin.SupprimerClef("SOFTWARE\\QUORLANE\\placements");
  EXPECT_FALSE(FMagasin.ClefExiste("Software\\Quorlane\\Placements\\Fenetre"));
  EXPECT_EQ(FMagasin.NomsSousClefs("Software\\Quorlane"), std::vector<std::string>{"Sessions"});
  EXPECT_TRUE(FMagasin.ClefExiste("Software\\QuorlaneBis"));
  EXPECT_EQ(CodeLeve([&] { FMagasin.SupprimerClef("Software\\Quorlane\\Placements"); }), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CodeLeve([&] { FMagasin.SupprimerClef("\\"); }), ERROR_ACCESS_DENIED);
  EXPECT_EQ(CodeLeve([&] { FMagasin.NomsSousClefs("Absente"); }), ERROR_FILE_NOT_FOUND);
}

// A store file that is not a well-formed store raises ERROR_BADDB, for a
// read as for a change, and a change leaves it as it was.
TEST_F(MagasinRegistre, MagasinEndommageRefuseSansEtreRemplace) {
  const std::string valide = R"({"Format":1,"Clefs":[{"Chemin":"A","Valeurs":[{"Nom":"x","Type":1,"Donnees":"3100"}]}]})";
  const struct {
    const char* Cas;
    std::string Texte;
  } cas[] = {
      {"vide", ""},
      {"pas du JSON", "registre"},
      {"tronque", valide.substr(0, valide.size() / 2)},
      {"imbrication profonde", std::string(100000, '[') + std::string(100000, ']')},
      {"imbrication dans une valeur",
       R"({"Format":1,"Clefs":[{"Chemin":"A","Valeurs":[{"Nom":"x","Type":1,"Donnees":[[["0"]]]}]}]})"},
      {"tableau", "[]"},
      {"format inconnu", R"({"Format":2,"Clefs":[]})"},
      {"sans clefs", R"({"Format":1})"},
      {"clefs non tableau", R"({"Format":1,"Clefs":{}})"},
      {"chemin absent", R"({"Format":1,"Clefs":[{"Valeurs":[]}]})"},
      {"chemin avec nom vide", R"({"Format":1,"Clefs":[{"Chemin":"A\\\\B","Valeurs":[]}]})"},
      {"chemin avec \\ initial", R"({"Format":1,"Clefs":[{"Chemin":"\\A","Valeurs":[]}]})"},
      {"clef en double", R"({"Format":1,"Clefs":[{"Chemin":"A","Valeurs":[]},{"Chemin":"a","Valeurs":[]}]})"},
      {"valeur en double",
       R"({"Format":1,"Clefs":[{"Chemin":"A","Valeurs":[{"Nom":"x","Type":1,"Donnees":""},{"Nom":"X","Type":1,"Donnees":""}]}]})"},
      {"type negatif", R"({"Format":1,"Clefs":[{"Chemin":"A","Valeurs":[{"Nom":"x","Type":-1,"Donnees":""}]}]})"},
      {"type trop grand",
       R"({"Format":1,"Clefs":[{"Chemin":"A","Valeurs":[{"Nom":"x","Type":4294967296,"Donnees":""}]}]})"},
      {"hexa impair", R"({"Format":1,"Clefs":[{"Chemin":"A","Valeurs":[{"Nom":"x","Type":1,"Donnees":"310"}]}]})"},
      {"hexa incorrect", R"({"Format":1,"Clefs":[{"Chemin":"A","Valeurs":[{"Nom":"x","Type":1,"Donnees":"3g"}]}]})"},
      {"trop grand", valide + std::string(kTailleMaxMagasinRegistre, ' ')},
  };
  std::filesystem::create_directories(std::filesystem::path(FMagasin.CheminFichier()).parent_path());
  {
    std::ofstream(FMagasin.CheminFichier(), std::ios::binary) << valide;
    EXPECT_EQ(FMagasin.LireValeur("a", "X").Donnees, ValeurTexte("1").Donnees);
  }
  for (const auto& c : cas) {
    std::ofstream(FMagasin.CheminFichier(), std::ios::binary | std::ios::trunc) << c.Texte;
    EXPECT_EQ(CodeLeve([&] { FMagasin.LireValeur("A", "x"); }), ERROR_BADDB) << c.Cas;
    EXPECT_EQ(CodeLeve([&] { FMagasin.CreerClef("B"); }), ERROR_BADDB) << c.Cas;
    EXPECT_EQ(LireFichierTexte(FMagasin.CheminFichier()), c.Texte) << c.Cas;
  }
}

// A store of many names: kClefsVolumineux keys under "Logiciel", one value
// each, then the key "Nombreuses" with kValeursVolumineux values; with
// ABlancs, that many blanks between the two, as an indented file carries
// them.
constexpr int kClefsVolumineux = 10000;
constexpr int kValeursVolumineux = 10000;
const std::vector<uint8_t> kDonneesVolumineux(96, 0x5A);

std::string MagasinVolumineux(std::size_t ABlancs = 0) {
  std::string donnees;
  for (std::size_t i = 0; i < kDonneesVolumineux.size(); ++i) donnees += "5a";
  std::string texte = R"({"Format":1,"Clefs":[{"Chemin":"Logiciel","Valeurs":[]})";
  for (int i = 0; i < kClefsVolumineux; ++i) {
    texte += R"(,{"Chemin":"Logiciel\\Clef)" + std::to_string(i) +
             R"(","Valeurs":[{"Nom":"Donnee","Type":3,"Donnees":")" + donnees + R"("}]})";
  }
  texte.append(ABlancs, ' ');
  texte += R"(,{"Chemin":"Nombreuses","Valeurs":[)";
  for (int i = 0; i < kValeursVolumineux; ++i) {
    texte += (i ? "," : "") + std::string(R"({"Nom":"Valeur)") + std::to_string(i) +
             R"(","Type":4,"Donnees":"01000000"})";
  }
  return texte + "]}]}";
}

// Each name is looked up once, whatever the store holds: a store near its
// size bound loads, and a key whose twin is the first one read is still
// refused at the end of the list (the load's speed against the key count is
// measured by bench/MagasinRegistreBench). Blanks make up most of the bytes
// near the bound: the parser reads them as it reads any other byte, at a
// fraction of a name's cost under the sanitizers.
TEST_F(MagasinRegistre, MagasinVolumineuxChargeEtDoublonRefuse) {
  std::filesystem::create_directories(std::filesystem::path(FMagasin.CheminFichier()).parent_path());
  const std::size_t noms = MagasinVolumineux().size();
  const std::string texte = MagasinVolumineux(15u * 1024 * 1024 + 512 * 1024 - noms);
  ASSERT_GT(texte.size(), 15u * 1024 * 1024);
  ASSERT_LT(texte.size(), static_cast<std::size_t>(kTailleMaxMagasinRegistre));
  std::ofstream(FMagasin.CheminFichier(), std::ios::binary) << texte;
  EXPECT_EQ(FMagasin.LireValeur("logiciel\\CLEF" + std::to_string(kClefsVolumineux - 1), "DONNEE").Donnees,
            kDonneesVolumineux);
  std::string doublon = MagasinVolumineux();
  doublon.insert(doublon.size() - 2, R"(,{"Chemin":"LOGICIEL","Valeurs":[]})");
  std::ofstream(FMagasin.CheminFichier(), std::ios::binary | std::ios::trunc) << doublon;
  EXPECT_EQ(CodeLeve([&] { FMagasin.ClefExiste("Nombreuses"); }), ERROR_BADDB);
}

TEST_F(MagasinRegistre, MagasinIllisibleAccesRefuse) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  FMagasin.CreerClef("A");
  std::filesystem::permissions(FMagasin.CheminFichier(), std::filesystem::perms::none);
  EXPECT_EQ(CodeLeve([&] { FMagasin.ClefExiste("A"); }), ERROR_ACCESS_DENIED);
}

// Role: writes kValeursParEcrivain values, each by its own locked change,
// under one key of the store of $QL_TEST_MAGASIN_REGISTRE, once its input is
// closed (so that both writers start together).
TEST(MagasinRegistreRole, DISABLED_Ecrivain) {
  for (std::string ligne; std::getline(std::cin, ligne);) {
  }
  TMagasinRegistre magasin(getenv(kVariableDossierRole));
  const std::string prefixe = getenv(kVariablePrefixeRole);
  magasin.CreerClef("Partagee");
  for (int i = 0; i < kValeursParEcrivain; ++i)
    magasin.EcrireValeur("Partagee", prefixe + std::to_string(i), ValeurTexte(prefixe + std::to_string(i * 7)));
}

TEST_F(MagasinRegistre, DeuxProcessusEcrivantUneClefNePerdentRien) {
  const TVariableEnvironnementTemporaire dossier(kVariableDossierRole,
                                                 std::filesystem::path(FMagasin.CheminFichier()).parent_path().c_str());
  std::unique_ptr<TProcessusEnfant> enfants[2];
  const char* prefixes[2] = {"a", "b"};
  for (int i = 0; i < 2; ++i) {
    const TVariableEnvironnementTemporaire prefixe(kVariablePrefixeRole, prefixes[i]);
    enfants[i] = test::LancerRoleEnfant("MagasinRegistreRole.DISABLED_Ecrivain");
  }
  for (auto& enfant : enfants) enfant->FermerEntree();
  for (auto& enfant : enfants) {
    while (enfant->LireLigne()) {
    }
    EXPECT_EQ(enfant->Attendre(), 0);
  }
  EXPECT_EQ(FMagasin.NomsValeurs("Partagee").size(), 2u * kValeursParEcrivain);
  for (const char* prefixe : prefixes) {
    for (int i = 0; i < kValeursParEcrivain; ++i) {
      EXPECT_EQ(FMagasin.LireValeur("Partagee", prefixe + std::to_string(i)).Donnees,
                ValeurTexte(prefixe + std::to_string(i * 7)).Donnees);
    }
  }
}

// The two contents the endless writer alternates, large enough that a write
// takes a while.
TValeurRegistre ValeurEcrivainSansFin(int ANumero) {
  return {REG_BINARY, std::vector<uint8_t>(128 * 1024, static_cast<uint8_t>(ANumero))};
}

// Role: rewrites one value forever, alternating two contents; says "pret"
// once the first is in place.
TEST(MagasinRegistreRole, DISABLED_EcrivainSansFin) {
  TMagasinRegistre magasin(getenv(kVariableDossierRole));
  magasin.CreerClef("Clef");
  magasin.EcrireValeur("Clef", "Valeur", ValeurEcrivainSansFin(1));
  test::SignalerAuParent("pret");
  for (int i = 0;; ++i) magasin.EcrireValeur("Clef", "Valeur", ValeurEcrivainSansFin(i % 2 + 1));
}

bool TemporaireDeRemplacementPresent(const std::filesystem::path& ADossier) {
  for (const auto& entree : std::filesystem::directory_iterator(ADossier)) {
    if (entree.path().filename().string().starts_with("Registre.json.tmp")) return true;
  }
  return false;
}

// The writer is killed as soon as its replacement file shows up beside the
// store (mid-write, or just after), else after a while.
TEST_F(MagasinRegistre, EcrivainTueLaisseLAncienOuLeNouveauMagasin) {
  const std::filesystem::path dossier = std::filesystem::path(FMagasin.CheminFichier()).parent_path();
  const TVariableEnvironnementTemporaire variable(kVariableDossierRole, dossier.c_str());
  for (int essai = 0; essai < 3; ++essai) {
    std::unique_ptr<TProcessusEnfant> enfant = test::LancerRoleEnfant("MagasinRegistreRole.DISABLED_EcrivainSansFin");
    ASSERT_EQ(test::LigneRoleEnfant(*enfant), "pret");
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!TemporaireDeRemplacementPresent(dossier) && std::chrono::steady_clock::now() < limite) {
    }
    enfant->Tuer();
    const TValeurRegistre lue = FMagasin.LireValeur("Clef", "Valeur");
    EXPECT_TRUE(lue.Donnees == ValeurEcrivainSansFin(1).Donnees || lue.Donnees == ValeurEcrivainSansFin(2).Donnees);
  }
  // The next change clears what the killed writers left beside the store.
  FMagasin.EcrireValeur("Clef", "Valeur", ValeurTexte("fin"));
  std::vector<std::string> fichiers;
  for (const auto& entree : std::filesystem::directory_iterator(dossier)) fichiers.push_back(entree.path().filename());
  std::sort(fichiers.begin(), fichiers.end());
  EXPECT_EQ(fichiers, (std::vector<std::string>{"Registre.json", "Registre.json.verrou"}));
}

// What stands in the store file's place in the non-regular cases: a FIFO
// (whose opening would wait for a writer), a folder, a link to a character
// device.
constexpr const char* kMagasinsNonFichiers[] = {"fifo", "dossier", "peripherique"};
// Seconds after which the role is ended: a reader waiting on what is not a
// file fails the test instead of hanging it.
constexpr unsigned kDureeMaxRoleNonFichiers = 20;

// Role: for each case of kMagasinsNonFichiers, a store in the folder of that
// name under $QL_TEST_MAGASIN_REGISTRE is read, then changed; one line
// "<case> <code of the read> <code of the change>" each.
TEST(MagasinRegistreRole, DISABLED_MagasinsNonFichiers) {
  test::LimiterDureeRoleEnfant(kDureeMaxRoleNonFichiers);
  for (const char* cas : kMagasinsNonFichiers) {
    TMagasinRegistre magasin(std::string(getenv(kVariableDossierRole)) + "/" + cas);
    const int32_t lecture = CodeLeve([&] { magasin.ClefExiste("A"); });
    const int32_t changement = CodeLeve([&] { magasin.CreerClef("A"); });
    test::SignalerAuParent(std::string(cas) + " " + std::to_string(lecture) + " " + std::to_string(changement));
  }
}

// A FIFO, a folder or a device in the store file's place is refused at once
// as a store that cannot be read, for a read as for a change, and stays.
TEST_F(MagasinRegistre, CeQuiNEstPasUnFichierRefuseSansAttendre) {
  const std::filesystem::path dossier = FDossier.Chemin() / "magasins";
  for (const char* cas : kMagasinsNonFichiers) std::filesystem::create_directories(dossier / cas);
  ASSERT_EQ(::mkfifo((dossier / "fifo" / kNomFichierMagasinRegistre).c_str(), 0600), 0);
  std::filesystem::create_directory(dossier / "dossier" / kNomFichierMagasinRegistre);
  std::filesystem::create_symlink("/dev/null", dossier / "peripherique" / kNomFichierMagasinRegistre);
  const TVariableEnvironnementTemporaire variable(kVariableDossierRole, dossier.c_str());
  const std::unique_ptr<TProcessusEnfant> enfant =
      test::LancerRoleEnfant("MagasinRegistreRole.DISABLED_MagasinsNonFichiers");
  const std::string refus = " " + std::to_string(ERROR_ACCESS_DENIED) + " " + std::to_string(ERROR_ACCESS_DENIED);
  for (const char* cas : kMagasinsNonFichiers) EXPECT_EQ(test::LigneRoleEnfant(*enfant), cas + refus);
  EXPECT_EQ(enfant->Attendre(), 0) << "a role ended by its watchdog waited on a reader";
  EXPECT_TRUE(std::filesystem::is_fifo(dossier / "fifo" / kNomFichierMagasinRegistre));
  EXPECT_TRUE(std::filesystem::is_directory(dossier / "dossier" / kNomFichierMagasinRegistre));
  EXPECT_EQ(std::filesystem::read_symlink(dossier / "peripherique" / kNomFichierMagasinRegistre), "/dev/null");
}

TEST(MagasinRegistreDossier, ConfigurationUtilisateurDepuisXdgOuHome) {
  {
    const TVariableEnvironnementTemporaire xdg("XDG_CONFIG_HOME", "/srv/config");
    EXPECT_EQ(DossierConfigurationUtilisateur(), "/srv/config");
  }
  const TVariableEnvironnementTemporaire home("HOME", "/home/u");
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relatif"}) {
    const TVariableEnvironnementTemporaire variable("XDG_CONFIG_HOME", xdg);
    EXPECT_EQ(DossierConfigurationUtilisateur(), "/home/u/.config");
  }
}

}  // namespace
}  // namespace ql::platform::test_MagasinRegistre
