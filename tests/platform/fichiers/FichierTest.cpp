#include "platform/fichiers/Fichier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_Fichier {
namespace {

namespace fs = std::filesystem;
using platform::TAccesFichier;
using platform::TCreationFichier;
using platform::TPartageFichier;

int32_t CodeCreationExclusive(const fs::path& AChemin) {
  try {
    platform::TFichier(AChemin.string(), TAccesFichier::Ecriture, TCreationFichier::CreerExclusif,
                       TPartageFichier::Aucun);
  } catch (const platform::ErreurPlateforme& e) {
    return e.Code();
  }
  return platform::ERROR_SUCCESS;
}

TEST(Fichier, ExclusiveCreationNeverOpensWhatIsPlantedUnderTheName) {
  TDossierTemporaireTest dossier;
  const fs::path nouveau = dossier.Chemin() / "nouveau";
  EXPECT_EQ(CodeCreationExclusive(nouveau), platform::ERROR_SUCCESS);
  EXPECT_EQ(fs::status(nouveau).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(CodeCreationExclusive(nouveau), platform::ERROR_ALREADY_EXISTS);

  // A link to another file, and a dangling one: neither is followed.
  const fs::path cible = dossier.Chemin() / "cible";
  std::ofstream(cible) << "intact";
  fs::create_symlink(cible, dossier.Chemin() / "lien");
  fs::create_symlink(dossier.Chemin() / "nulle-part", dossier.Chemin() / "pendant");
  EXPECT_EQ(CodeCreationExclusive(dossier.Chemin() / "lien"), platform::ERROR_ALREADY_EXISTS);
  EXPECT_EQ(CodeCreationExclusive(dossier.Chemin() / "pendant"), platform::ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(fs::exists(dossier.Chemin() / "nulle-part"));
  EXPECT_EQ(fs::file_size(cible), 6u);
}

TEST(Fichier, FolderOperationsForRecursiveDeletion) {
  TDossierTemporaireTest dossier;
  const fs::path sous = dossier.Chemin() / "sous";
  fs::create_directory(sous);
  std::ofstream(sous / "f") << "x";
  fs::create_directory_symlink(sous, dossier.Chemin() / "lien");
  bool lienVu = false;
  for (const platform::TEntreeDossier& entree : platform::ListerDossier(dossier.Chemin().string())) {
    if (entree.Nom == "lien") {
      lienVu = true;
      EXPECT_TRUE(entree.EstLien);
      EXPECT_TRUE(entree.EstDossier);
    } else {
      EXPECT_FALSE(entree.EstLien);
    }
  }
  EXPECT_TRUE(lienVu);

  fs::permissions(sous, fs::perms::owner_read | fs::perms::owner_exec);
  platform::RendreModifiable(sous.string());
  EXPECT_NE(fs::status(sous).permissions() & fs::perms::owner_write, fs::perms::none);
  try {
    platform::SupprimerDossierVide(sous.string());
    ADD_FAILURE() << "a folder with content was removed";
  } catch (const platform::ErreurPlateforme& e) {
    EXPECT_EQ(e.Code(), platform::ERROR_DIR_NOT_EMPTY);
  }
  fs::remove(sous / "f");
  platform::SupprimerDossierVide(sous.string());
  EXPECT_FALSE(fs::exists(sous));
}

// A second name of the same file, replacing a file that had that name.
TEST(Fichier, LienDurRemplaceLaCible) {
  TDossierTemporaireTest dossier;
  const std::string source = (dossier.Chemin() / "source").string();
  const std::string lien = (dossier.Chemin() / "lien").string();
  std::ofstream(source) << "contenu";
  std::ofstream(lien) << "ancien";
  platform::LierFichier(source, lien);
  EXPECT_TRUE(fs::equivalent(source, lien));
  fs::remove(source);
  std::string lu;
  std::ifstream(lien) >> lu;
  EXPECT_EQ(lu, "contenu");
  try {
    platform::LierFichier(source, lien);
    ADD_FAILURE() << "a missing file was linked";
  } catch (const platform::ErreurPlateforme& e) {
    EXPECT_EQ(e.Code(), platform::ERROR_FILE_NOT_FOUND);
  }
}

// ---- Injected faults ----

std::string ContenuDe(const fs::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), {}};
}

platform::TFichier Creer(const fs::path& AChemin) {
  return platform::TFichier(AChemin.string(), TAccesFichier::Ecriture, TCreationFichier::CreerOuVider,
                            TPartageFichier::Aucun);
}

// The code and operation an action raises; ERROR_SUCCESS when it raises none.
std::pair<int32_t, std::string> ErreurLevee(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const platform::ErreurPlateforme& e) {
    return {e.Code(), e.Operation()};
  }
  return {platform::ERROR_SUCCESS, ""};
}

// Each fault fails the operation it names as the system would, once: the
// file holds what reached it (a short write's first bytes), and the next
// operation goes through.
TEST(Fichier, AnInjectedFaultFailsTheNamedOperationOnceAsTheSystemWould) {
  using platform::TOperationFichier;
  struct TCas {
    const char* Nom;
    platform::TFauteFichier Faute;
    bool Donnees;  // SynchroniserDonnees rather than Synchroniser
    int32_t Code;
    const char* Operation;
    const char* Contenu;  // "abcdef" written and flushed, then "ghij" written: until the fault
  };
  const TCas cas[] = {
      {"write EIO", {TOperationFichier::Ecriture, 1, 1, EIO, 0}, false, platform::CodeDepuisErrno(EIO), "write", "ghij"},
      {"disk full mid-write", {TOperationFichier::Ecriture, 1, 1, ENOSPC, 4}, false, platform::ERROR_DISK_FULL, "write",
       "abcdghij"},
      {"second write", {TOperationFichier::Ecriture, 2, 1, ENOSPC, 0}, false, platform::ERROR_DISK_FULL, "write",
       "abcdef"},
      {"fsync", {TOperationFichier::Synchronisation, 1, 1, EIO, 0}, false, platform::CodeDepuisErrno(EIO), "fsync",
       "abcdef"},
      {"fdatasync", {TOperationFichier::Synchronisation, 1, 1, EIO, 0}, true, platform::CodeDepuisErrno(EIO),
       "fdatasync", "abcdef"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TDossierTemporaireTest dossier;
    const fs::path chemin = dossier.Chemin() / "f";
    platform::TFichier fichier = Creer(chemin);
    platform::TInjectionFautesFichiers injection(dossier.Chemin().string() + "/");
    injection.Ajouter(c.Faute);
    const auto synchroniser = [&] { c.Donnees ? fichier.SynchroniserDonnees() : fichier.Synchroniser(); };
    std::pair<int32_t, std::string> erreur = ErreurLevee([&] { fichier.Ecrire("abcdef", 6); });
    if (erreur.first == platform::ERROR_SUCCESS) erreur = ErreurLevee(synchroniser);
    if (erreur.first == platform::ERROR_SUCCESS) erreur = ErreurLevee([&] { fichier.Ecrire("ghij", 4); });
    EXPECT_EQ(erreur, std::make_pair(c.Code, std::string(c.Operation)));
    // The fault is spent: what follows goes through.
    if (c.Faute.Operation == TOperationFichier::Ecriture && c.Faute.Rang == 1) fichier.Ecrire("ghij", 4);
    synchroniser();
    EXPECT_EQ(ContenuDe(chemin), c.Contenu);
    EXPECT_EQ(injection.NombreFautes(), 1);
  }
}

// Positioned reads and writes leave the current position where it was, past
// the end as well; a positioned write meets the injected faults as Ecrire
// does; a folder opened for reading flushes its entries.
TEST(Fichier, PositionedReadsAndWritesLeaveThePositionAndMeetInjectedFaults) {
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "f";
  platform::TFichier fichier(chemin.string(), TAccesFichier::LectureEcriture, TCreationFichier::CreerOuVider,
                             TPartageFichier::Aucun);
  fichier.Ecrire("abcdef", 6);
  EXPECT_EQ(fichier.EcrireA(1, "XY", 2), 2);
  EXPECT_EQ(fichier.EcrireA(8, "Z", 1), 1);  // past the end: a hole of zeros
  EXPECT_EQ(fichier.Deplacer(0, platform::TOrigineDeplacement::Courant), 6);
  char lu[9] = {};
  EXPECT_EQ(fichier.LireA(0, lu, 9), 9);
  EXPECT_EQ(std::string(lu, 9), std::string("aXYdef\0\0Z", 9));
  EXPECT_EQ(fichier.LireA(7, lu, 9), 2);  // fewer only at the end
  EXPECT_EQ(fichier.Deplacer(0, platform::TOrigineDeplacement::Courant), 6);
  {
    platform::TInjectionFautesFichiers injection(dossier.Chemin().string() + "/");
    injection.Ajouter({platform::TOperationFichier::Ecriture, 1, 1, ENOSPC, 1});
    EXPECT_EQ(ErreurLevee([&] { fichier.EcrireA(3, "uvw", 3); }),
              std::make_pair(static_cast<int32_t>(platform::ERROR_DISK_FULL), std::string("write")));
    EXPECT_EQ(injection.NombreOperations(platform::TOperationFichier::Ecriture), 1);
  }
  // The short write's one byte reached the file.
  EXPECT_EQ(ContenuDe(chemin), std::string("aXYuef\0\0Z", 9));
  platform::TFichier dossierOuvert(dossier.Chemin().string(), TAccesFichier::Lecture, TCreationFichier::OuvrirExistant,
                                   TPartageFichier::Aucun);
  dossierOuvert.Synchroniser();
}

// Only the files the injection names see its faults and are counted: those
// under its folder, or the one open file it was made for.
TEST(Fichier, AnInjectionWatchesOnlyTheFilesItNames) {
  using platform::TOperationFichier;
  TDossierTemporaireTest dossier;
  fs::create_directory(dossier.Chemin() / "vise");
  platform::TFichier vise = Creer(dossier.Chemin() / "vise" / "f");
  platform::TFichier voisin = Creer(dossier.Chemin() / "voisin");
  const platform::TFauteFichier toutes{TOperationFichier::Ecriture, 1, 1000, EIO, 0};
  {
    platform::TInjectionFautesFichiers injection((dossier.Chemin() / "vise").string() + "/");
    injection.Ajouter(toutes);
    voisin.Ecrire("x", 1);
    voisin.Synchroniser();
    EXPECT_EQ(ErreurLevee([&] { vise.Ecrire("x", 1); }).second, "write");
    vise.Synchroniser();
    EXPECT_EQ(injection.NombreOperations(TOperationFichier::Ecriture), 1);
    EXPECT_EQ(injection.NombreOperations(TOperationFichier::Synchronisation), 1);
    // One injection at a time.
    EXPECT_THROW(platform::TInjectionFautesFichiers autre(""), std::logic_error);
  }
  {
    platform::TInjectionFautesFichiers injection(voisin);
    injection.Ajouter(toutes);
    vise.Ecrire("y", 1);
    EXPECT_EQ(ErreurLevee([&] { voisin.Ecrire("y", 1); }).second, "write");
    EXPECT_EQ(injection.NombreOperations(TOperationFichier::Ecriture), 1);
  }
  // Removed: nothing fails any more.
  voisin.Ecrire("z", 1);
  EXPECT_EQ(ContenuDe(dossier.Chemin() / "voisin"), "xz");
  EXPECT_EQ(ContenuDe(dossier.Chemin() / "vise" / "f"), "y");
}

// A replacement that fails at any of its writes or at its flush leaves the
// file as it was and no temporary file beside it.
TEST(Fichier, AReplacementFailingAtAnyPointKeepsTheOldContent) {
  using platform::TOperationFichier;
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "f";
  std::ofstream(chemin) << "ancien";
  // Large enough to be written past the cache when read again rarely.
  const std::string nouveau(platform::kTailleMinEcritureDirecte + 10000, 'n');
  for (const platform::TRelectureFichier relecture :
       {platform::TRelectureFichier::Prochaine, platform::TRelectureFichier::Rare})
    for (const TOperationFichier operation : {TOperationFichier::Ecriture, TOperationFichier::Synchronisation})
      for (const int64_t octets : {int64_t{0}, int64_t{5000}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(relecture) << " " << static_cast<int>(operation) << " "
                                        << octets);
        platform::TInjectionFautesFichiers injection(dossier.Chemin().string() + "/");
        injection.Ajouter({operation, 1, 1, ENOSPC, octets});
        EXPECT_EQ(ErreurLevee([&] {
                    platform::RemplacerFichier(chemin.string(), nouveau.data(), static_cast<int64_t>(nouveau.size()),
                                               relecture);
                  }).first,
                  platform::ERROR_DISK_FULL);
        EXPECT_EQ(ContenuDe(chemin), "ancien");
        EXPECT_EQ(std::distance(fs::directory_iterator(dossier.Chemin()), fs::directory_iterator()), 1);
      }
  // Written past the cache, the new content is the one given, to its last byte.
  platform::RemplacerFichier(chemin.string(), nouveau.data(), static_cast<int64_t>(nouveau.size()),
                             platform::TRelectureFichier::Rare);
  EXPECT_EQ(ContenuDe(chemin), nouveau);
}

// Pieces of any size, written past the cache from an aligned position, or
// through it from another or when few bytes are announced, give the file
// exactly their bytes after what it held before: nothing padded, nothing
// lost at a buffer's edge or in the tail; the file is back to plain writes
// afterwards.
TEST(Fichier, ADirectWriteGivesTheFileExactlyItsPiecesFromItsPosition) {
  constexpr int64_t kPage = platform::kAlignementEcritureDirecte;
  constexpr int64_t kMio = int64_t{1} << 20;
  constexpr int64_t kGrand = platform::kTailleMinEcritureDirecte;
  struct TCas {
    const char* Nom;
    int64_t Position;
    std::vector<int64_t> Pieces;
    int64_t Attendue = kGrand;  // the writer's hint
  };
  const TCas cas[] = {
      {"nothing", 0, {}},
      {"one byte", 0, {1}},
      {"a page", 0, {kPage}},
      {"a page and a tail", 0, {kPage + 7}},
      {"small pieces across pages", 0, {13, kPage - 13, 1, kPage, 100}},
      {"across the buffer", 0, {kMio - 3, 5, kMio + 2 * kPage + 1}},
      {"a piece of several buffers", 0, {3 * kMio + 11}},
      {"from an aligned position", 2 * kPage, {kPage + 1, 9}},
      {"from an unaligned one, through the cache", 10, {kPage, 3}},
      {"few bytes announced, through the cache", 0, {kPage, 3}, kGrand - 1},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TDossierTemporaireTest dossier;
    const fs::path chemin = dossier.Chemin() / "f";
    std::string attendu(static_cast<size_t>(c.Position), 'a');
    std::ofstream(chemin, std::ios::binary) << attendu << "ancien";
    platform::TFichier fichier(chemin.string(), TAccesFichier::Ecriture, TCreationFichier::OuvrirExistant,
                               TPartageFichier::Aucun);
    {
      platform::TEcritureDirecte ecriture(fichier, c.Position, c.Attendue);
      for (size_t i = 0; i < c.Pieces.size(); ++i) {
        std::string piece(static_cast<size_t>(c.Pieces[i]), '\0');
        for (size_t j = 0; j < piece.size(); ++j) piece[j] = static_cast<char>('b' + (i * 7 + j) % 23);
        ecriture.Ecrire(piece.data(), static_cast<int64_t>(piece.size()));
        attendu += piece;
      }
      EXPECT_EQ(ecriture.Terminer(), static_cast<int64_t>(attendu.size()));
    }
    if (attendu.size() < static_cast<size_t>(c.Position) + 6) attendu += std::string("ancien").substr(attendu.size() - c.Position);
    EXPECT_FALSE(fichier.EcritureDirecte());
    fichier.EcrireA(static_cast<int64_t>(attendu.size()), "z", 1);  // an unaligned write goes through
    EXPECT_EQ(ContenuDe(chemin), attendu + "z");
  }
}

// A write past the cache meets the injected faults as a plain one does, a
// short write's bytes reaching the file.
TEST(Fichier, ADirectWriteMeetsInjectedFaults) {
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "f";
  platform::TFichier fichier = Creer(chemin);
  const std::string octets(3 * platform::kAlignementEcritureDirecte, 'x');
  platform::TInjectionFautesFichiers injection(dossier.Chemin().string() + "/");
  injection.Ajouter({platform::TOperationFichier::Ecriture, 1, 1, ENOSPC, 5});
  EXPECT_EQ(ErreurLevee([&] {
              platform::TEcritureDirecte ecriture(fichier, 0, platform::kTailleMinEcritureDirecte);
              ecriture.Ecrire(octets.data(), static_cast<int64_t>(octets.size()));
              static_cast<void>(ecriture.Terminer());
            }),
            std::make_pair(static_cast<int32_t>(platform::ERROR_DISK_FULL), std::string("write")));
  EXPECT_EQ(ContenuDe(chemin), "xxxxx");
  EXPECT_EQ(injection.NombreFautes(), 1);
}

}  // namespace
}  // namespace ql::test_Fichier
