#include "data/FichierReseau.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "framework/base/Flux.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_FichierReseau {
namespace {

namespace fs = std::filesystem;

String EnString(const fs::path& AChemin) { return Utf8VersString(AChemin.string()); }

std::string Contenu(const fs::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>()};
}

// The file named by the role's environment, for the child copies.
constexpr char kVariableFichier[] = "QL_TEST_FICHIER_RESEAU";

TEST(FichierReseau, MissingFileIsCreatedOnlyWhenAsked) {
  TDossierTemporaireTest dossier;
  const String chemin = EnString(dossier.Chemin() / "sous" / "base.ndb");
  EXPECT_EQ(MessageLeve<EFCreateError>([&] { TFichierReseau::CreateFichier(chemin, GOF_LectureSeule, false, false, false); }),
            u"Impossible de créer le fichier " + chemin);
  {
    IPtr<TFichierReseau> fichier = TFichierReseau::CreateFichier(chemin, GOF_LectureEcriture, true, false, false);
    EXPECT_TRUE(fichier->DescripteurValide());
    fichier->EcrireString(u"Profs é");
    fichier->EcrireInteger(42);
  }
  IPtr<TFichierReseau> relu = TFichierReseau::CreateFichier(chemin, GOF_LectureSeule, false, false, false);
  EXPECT_EQ(relu->LireString(), u"Profs é");
  EXPECT_EQ(relu->LireInteger(), 42);

  IPtr<TFichierReseau> copie =
      TFichierReseau::CreateCopie(*relu, EnString(dossier.Chemin() / "copie.ndb"), GOF_LectureEcriture, true, false, false);
  copie = nullptr;
  EXPECT_EQ(Contenu(dossier.Chemin() / "copie.ndb"), Contenu(StringVersUtf8(chemin)));

  TMemoryStream memoire;
  EXPECT_FALSE(TFichierReseau::CreateSurFlux(&memoire, false)->DescripteurValide());
}

TEST(FichierReseau, RecreateKeepsTheOldFileUntilConfirmed) {
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "base.ndb";
  std::ofstream(chemin) << "ancien contenu";
  {
    IPtr<TFichierReseau> fichier = TFichierReseau::CreateFichier(EnString(chemin), GOF_LectureEcritureExclusive,
                                                                 false, true, false);
    fichier->EcrireString(u"nouveau");
    EXPECT_EQ(Contenu(chemin), "ancien contenu");
  }
  // Never confirmed: the old file stays, nothing is left beside it.
  EXPECT_EQ(Contenu(chemin), "ancien contenu");
  EXPECT_EQ(std::distance(fs::directory_iterator(dossier.Chemin()), fs::directory_iterator()), 1);

  {
    IPtr<TFichierReseau> fichier = TFichierReseau::CreateFichier(EnString(chemin), GOF_LectureEcritureExclusive,
                                                                 false, true, false);
    fichier->EcrireString(u"nouveau");
    fichier->ValiderRecreation();
  }
  IPtr<TFichierReseau> relu = TFichierReseau::CreateFichier(EnString(chemin), GOF_LectureSeule, false, false, false);
  EXPECT_EQ(relu->LireString(), u"nouveau");
  EXPECT_EQ(std::distance(fs::directory_iterator(dossier.Chemin()), fs::directory_iterator()), 1);
}

// The role: holds the file of the environment in the exclusive mode until its
// input ends.
TEST(FichierReseau, DISABLED_RoleDetenteurExclusif) {
  IPtr<TFichierReseau> fichier = TFichierReseau::CreateFichier(Utf8VersString(std::getenv(kVariableFichier)),
                                                               GOF_LectureEcritureExclusive, true, false, false);
  test::SignalerAuParent("ouvert");
  std::string ligne;
  while (std::getline(std::cin, ligne)) {
  }
}

TEST(FichierReseau, ExclusiveHolderRefusesEveryModeAndRetryWaits) {
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "base.ndb";
  std::unique_ptr<platform::TProcessusEnfant> enfant;
  {
    TVariableEnvironnementTemporaire variable(kVariableFichier, chemin.string().c_str());
    enfant = test::LancerRoleEnfant("FichierReseau.DISABLED_RoleDetenteurExclusif");
  }
  ASSERT_EQ(test::LigneRoleEnfant(*enfant), "ouvert");
  for (TypeModeOuvertureFichier mode :
       {GOF_Aucun, GOF_LectureSeule, GOF_LectureEcriture, GOF_LectureEcritureExclusive, GOF_LectureSeuleExclusive}) {
    EXPECT_THROW(TFichierReseau::CreateFichier(EnString(chemin), mode, false, false, false), EFOpenError)
        << static_cast<int>(mode);
    EXPECT_THROW(TFichierReseau::CreateFichier(EnString(chemin), mode, false, true, false), EFOpenError)
        << static_cast<int>(mode);
  }

  // The holder lets go a moment later: the retrying open waits for it.
  std::thread liberation([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    enfant->FermerEntree();
  });
  const auto debut = std::chrono::steady_clock::now();
  IPtr<TFichierReseau> fichier =
      TFichierReseau::CreateFichier(EnString(chemin), GOF_LectureEcritureExclusive, false, false, true);
  const auto attente = std::chrono::steady_clock::now() - debut;
  liberation.join();
  EXPECT_TRUE(fichier->DescripteurValide());
  EXPECT_GE(attente, std::chrono::milliseconds(250));
  EXPECT_EQ(enfant->Attendre(), 0);
}

// The role: replaces the file of the environment's content with 4 MiB and is
// killed before it confirms.
TEST(FichierReseau, DISABLED_RoleRecreationInterrompue) {
  IPtr<TFichierReseau> fichier = TFichierReseau::CreateFichier(Utf8VersString(std::getenv(kVariableFichier)),
                                                               GOF_LectureEcritureExclusive, false, true, false);
  const std::vector<uint8_t> bloc(1 << 20, 0xAB);
  for (int i = 0; i < 4; ++i) fichier->EcrireBuffer(bloc.data(), static_cast<int64_t>(bloc.size()));
  test::SignalerAuParent("ecrit");
  std::string ligne;
  while (std::getline(std::cin, ligne)) {
  }
}

TEST(FichierReseau, KilledRecreateLeavesTheOldFileByteForByte) {
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "base.ndb";
  std::string ancien;
  for (int i = 0; i < 10000; ++i) ancien += "article " + std::to_string(i) + "\n";
  std::ofstream(chemin, std::ios::binary) << ancien;
  std::unique_ptr<platform::TProcessusEnfant> enfant;
  {
    TVariableEnvironnementTemporaire variable(kVariableFichier, chemin.string().c_str());
    enfant = test::LancerRoleEnfant("FichierReseau.DISABLED_RoleRecreationInterrompue");
  }
  ASSERT_EQ(test::LigneRoleEnfant(*enfant), "ecrit");
  enfant->Tuer();
  EXPECT_EQ(Contenu(chemin), ancien);
}

}  // namespace
}  // namespace ql::test_FichierReseau
