// Folders below a root reached by descriptor, on real files in a temporary
// folder: walks that stop at a link, "..", a file or a missing name; the
// operations acting through the reached folder on one name, never through a
// link; and a folder of the walk swapped for a link to a canary folder outside
// the root after it was reached.
#include "platform/fichiers/DossierSousRacine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/ErreurPlateforme.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_DossierSousRacine {
namespace {

namespace fs = std::filesystem;

// R is the root: R/d/e/, R/d/f.txt, R/lien -> R/d, R/evasion -> the canary
// folder outside R, R/fichierlien -> the canary's file, R/tube (a FIFO).
class DossierSousRacine : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(R() / "d" / "e");
    std::ofstream(R() / "d" / "f.txt") << "dedans";
    std::ofstream(Canari() / "secret") << "canari";
    fs::create_directory_symlink(R() / "d", R() / "lien");
    fs::create_directory_symlink(Canari(), R() / "evasion");
    fs::create_symlink(Canari() / "secret", R() / "fichierlien");
    ASSERT_EQ(::mkfifo((R() / "tube").c_str(), 0600), 0);
    ASSERT_EQ(TDossierSousRacine::OuvrirRacine(R().string(), FRacine), TIssueSousRacine::Atteint);
  }

  const fs::path& R() const { return FDossier.Chemin(); }
  const fs::path& Canari() const { return FCanari.Chemin(); }
  std::vector<std::string> EntreesCanari() const {
    std::vector<std::string> noms;
    for (const auto& entree : fs::directory_iterator(Canari())) noms.push_back(entree.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
  }
  TDossierSousRacine Atteindre(const std::string& ARelatif) {
    TDossierSousRacine dossier;
    EXPECT_EQ(FRacine.Descendre(ARelatif, false, dossier), TIssueSousRacine::Atteint) << ARelatif;
    return dossier;
  }

  TDossierTemporaireTest FDossier;
  TDossierTemporaireTest FCanari;
  TDossierSousRacine FRacine;
};

TEST_F(DossierSousRacine, AWalkStopsAtALinkADotDotAFileOrAMissingName) {
  const struct {
    std::string Relatif;
    bool Creer;
    TIssueSousRacine Attendue;
  } cas[] = {
      {"", false, TIssueSousRacine::Atteint},
      {"d", false, TIssueSousRacine::Atteint},
      {"d/e", false, TIssueSousRacine::Atteint},
      {"lien", false, TIssueSousRacine::HorsRacine},  // a link, even one that stays inside
      {"lien/e", false, TIssueSousRacine::HorsRacine},
      {"evasion", false, TIssueSousRacine::HorsRacine},
      {"evasion/neuf", true, TIssueSousRacine::HorsRacine},
      {"fichierlien", false, TIssueSousRacine::HorsRacine},
      {"..", false, TIssueSousRacine::HorsRacine},
      {"d/../d", false, TIssueSousRacine::HorsRacine},
      {"d/./e", false, TIssueSousRacine::HorsRacine},
      {"d//e", false, TIssueSousRacine::HorsRacine},
      {"/etc", false, TIssueSousRacine::HorsRacine},
      {std::string("d\0/e", 4), false, TIssueSousRacine::HorsRacine},
      {"d/f.txt", false, TIssueSousRacine::PasUnDossier},
      {"d/f.txt/x", true, TIssueSousRacine::PasUnDossier},
      {"tube", false, TIssueSousRacine::PasUnDossier},
      {"absent", false, TIssueSousRacine::Absent},
      {"absent/plus", false, TIssueSousRacine::Absent},
      {"neuf/plus", true, TIssueSousRacine::Atteint},
  };
  for (const auto& c : cas) {
    TDossierSousRacine atteint;
    EXPECT_EQ(FRacine.Descendre(c.Relatif, c.Creer, atteint), c.Attendue) << c.Relatif;
    EXPECT_EQ(atteint.EstOuvert(), c.Attendue == TIssueSousRacine::Atteint) << c.Relatif;
  }
  EXPECT_TRUE(fs::is_directory(R() / "neuf" / "plus"));
  EXPECT_EQ(fs::status(R() / "neuf").permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(Atteindre("d/e").Chemin(), (R() / "d" / "e").string());
  EXPECT_EQ(EntreesCanari(), std::vector<std::string>{"secret"});

  // A root is opened by its path, its links followed; what is no folder is
  // told.
  TDossierSousRacine racine;
  EXPECT_EQ(TDossierSousRacine::OuvrirRacine((R() / "lien").string(), racine), TIssueSousRacine::Atteint);
  EXPECT_EQ(TDossierSousRacine::OuvrirRacine((R() / "absente").string(), racine), TIssueSousRacine::Absent);
  EXPECT_EQ(TDossierSousRacine::OuvrirRacine((R() / "d" / "f.txt").string(), racine), TIssueSousRacine::PasUnDossier);
  EXPECT_THROW(static_cast<void>(TDossierSousRacine::OuvrirRacine("relatif", racine)), ErreurPlateforme);
}

TEST_F(DossierSousRacine, EntriesAreToldAndListedWithoutFollowingLinks) {
  const struct {
    std::string Nom;
    TGenreEntreeSousRacine Genre;
  } cas[] = {
      {"d", TGenreEntreeSousRacine::Dossier},       {"lien", TGenreEntreeSousRacine::Lien},
      {"fichierlien", TGenreEntreeSousRacine::Lien}, {"tube", TGenreEntreeSousRacine::Special},
      {"absent", TGenreEntreeSousRacine::Absent},    {"..", TGenreEntreeSousRacine::Absent},
      {"d/f.txt", TGenreEntreeSousRacine::Absent},   // one name only
  };
  for (const auto& c : cas) EXPECT_EQ(FRacine.Etat(c.Nom).Genre, c.Genre) << c.Nom;
  const TEtatEntreeSousRacine fichier = Atteindre("d").Etat("f.txt");
  EXPECT_EQ(fichier.Genre, TGenreEntreeSousRacine::Fichier);
  EXPECT_EQ(fichier.Taille, 6);
  EXPECT_FALSE(fichier.EnLectureSeule);

  std::vector<std::string> liens;
  for (const TEntreeDossier& entree : FRacine.Lister()) {
    if (entree.EstLien) {
      EXPECT_FALSE(entree.EstDossier || entree.EstSpecial) << entree.Nom;
      liens.push_back(entree.Nom);
    }
    EXPECT_EQ(entree.EstDossier, entree.Nom == "d") << entree.Nom;
    EXPECT_EQ(entree.EstSpecial, entree.Nom == "tube") << entree.Nom;
  }
  std::sort(liens.begin(), liens.end());
  EXPECT_EQ(liens, (std::vector<std::string>{"evasion", "fichierlien", "lien"}));
}

TEST_F(DossierSousRacine, FilesAreOpenedRegularOnlyAndNeverThroughALink) {
  TFichier fichier = Atteindre("d").OuvrirFichierOrdinaire("f.txt", TAccesFichier::Lecture);
  EXPECT_EQ(fichier.Taille(), 6);
  EXPECT_EQ(fichier.Chemin(), (R() / "d" / "f.txt").string());
  const struct {
    std::string Nom;
    int32_t Code;
  } refus[] = {
      {"fichierlien", ERROR_ACCESS_DENIED}, {"tube", ERROR_ACCESS_DENIED},      {"d", ERROR_ACCESS_DENIED},
      {"absent", ERROR_FILE_NOT_FOUND},     {"d/f.txt", ERROR_INVALID_NAME}, {"..", ERROR_INVALID_NAME},
  };
  for (const auto& c : refus) {
    for (const TAccesFichier acces : {TAccesFichier::Lecture, TAccesFichier::Ecriture}) {
      try {
        static_cast<void>(FRacine.OuvrirFichierOrdinaire(c.Nom, acces));
        ADD_FAILURE() << c.Nom;
      } catch (const ErreurPlateforme& e) {
        EXPECT_EQ(e.Code(), c.Code) << c.Nom;
      }
    }
  }
  EXPECT_EQ(test::ContenuFichier(Canari() / "secret"), "canari");
}

TEST_F(DossierSousRacine, ReplacingRenamingAndTheWriteTestActInTheReachedFolderOnly) {
  const TDossierSousRacine d = Atteindre("d");
  d.RemplacerFichier("f.txt", "nouveau", 7);
  EXPECT_EQ(test::ContenuFichier(R() / "d" / "f.txt"), "nouveau");
  d.RemplacerFichier("g.txt", "g", 1);
  EXPECT_EQ(test::ContenuFichier(R() / "d" / "g.txt"), "g");
  // A link under the name is replaced itself, its target left alone.
  FRacine.RemplacerFichier("fichierlien", "remplace", 8);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(R() / "fichierlien")));
  EXPECT_TRUE(d.CreationPossible());
  // Nothing left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(R() / "d"), fs::directory_iterator()), 3);

  d.Renommer("g.txt", "h.txt");
  EXPECT_TRUE(fs::exists(R() / "d" / "h.txt"));
  const struct {
    std::string Ancien, Nouveau;
    int32_t Code;
  } refus[] = {
      {"h.txt", "f.txt", ERROR_ALREADY_EXISTS},  // never over an entry
      {"h.txt", "e", ERROR_ALREADY_EXISTS},
      {"absent", "x", ERROR_FILE_NOT_FOUND},
      {"h.txt", "../h.txt", ERROR_INVALID_NAME},
      {"..", "x", ERROR_INVALID_NAME},
  };
  for (const auto& c : refus) {
    try {
      d.Renommer(c.Ancien, c.Nouveau);
      ADD_FAILURE() << c.Ancien << " " << c.Nouveau;
    } catch (const ErreurPlateforme& e) {
      EXPECT_EQ(e.Code(), c.Code) << c.Ancien << " " << c.Nouveau;
    }
  }
  EXPECT_EQ(test::ContenuFichier(R() / "d" / "f.txt"), "nouveau");
  EXPECT_EQ(test::ContenuFichier(Canari() / "secret"), "canari");
  EXPECT_EQ(EntreesCanari(), std::vector<std::string>{"secret"});
}

// Once reached, a folder is held by its descriptor: swapped for a link to the
// canary afterwards, its operations still act on the folder it was, which
// has moved aside, and never on the canary.
TEST_F(DossierSousRacine, AFolderSwappedForALinkAfterTheWalkStillActsOnItself) {
  const TDossierSousRacine d = Atteindre("d");
  fs::rename(R() / "d", R() / "ecarte");
  fs::create_directory_symlink(Canari(), R() / "d");
  d.RemplacerFichier("ecrit.txt", "x", 1);
  d.Renommer("f.txt", "secret");
  EXPECT_THROW(static_cast<void>(d.OuvrirFichierOrdinaire("absent", TAccesFichier::Lecture)), ErreurPlateforme);
  std::vector<std::string> noms;
  for (const TEntreeDossier& entree : d.Lister()) noms.push_back(entree.Nom);
  std::sort(noms.begin(), noms.end());
  EXPECT_EQ(noms, (std::vector<std::string>{"e", "ecrit.txt", "secret"}));
  EXPECT_EQ(test::ContenuFichier(R() / "ecarte" / "secret"), "dedans");
  EXPECT_EQ(test::ContenuFichier(Canari() / "secret"), "canari");
  EXPECT_EQ(EntreesCanari(), std::vector<std::string>{"secret"});
  // A new walk meets the link.
  TDossierSousRacine nouveau;
  EXPECT_EQ(FRacine.Descendre("d", false, nouveau), TIssueSousRacine::HorsRacine);
}

}  // namespace
}  // namespace ql::platform::test_DossierSousRacine
