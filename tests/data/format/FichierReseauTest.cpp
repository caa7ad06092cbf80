#include "data/format/FichierReseau.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "framework/base/Flux.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/EvenementThread.h"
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

// The files of a folder, the companion lock files left aside.
int64_t NombreFichiersDonnees(const fs::path& ADossier) {
  int64_t nombre = 0;
  for (const auto& entree : fs::directory_iterator(ADossier))
    if (entree.path().extension() != StringVersUtf8(TFichierReseau::kSuffixeVerrou)) ++nombre;
  return nombre;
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
  EXPECT_EQ(NombreFichiersDonnees(dossier.Chemin()), 1);

  {
    IPtr<TFichierReseau> fichier = TFichierReseau::CreateFichier(EnString(chemin), GOF_LectureEcritureExclusive,
                                                                 false, true, false);
    fichier->EcrireString(u"nouveau");
    fichier->ValiderRecreation();
    // Still held alone, and the stream goes on over the file in place.
    EXPECT_THROW(TFichierReseau::CreateFichier(EnString(chemin), GOF_LectureSeule, false, false, false), EFOpenError);
    EXPECT_TRUE(fichier->DescripteurValide());
    fichier->AjouterEnFin("", 0);
  }
  IPtr<TFichierReseau> relu = TFichierReseau::CreateFichier(EnString(chemin), GOF_LectureSeule, false, false, false);
  EXPECT_EQ(relu->LireString(), u"nouveau");
  EXPECT_EQ(NombreFichiersDonnees(dossier.Chemin()), 1);
}

// A file without write bit is read-only whoever opens it, root included: the
// writing modes are refused as access denied (with or without retry), a new
// content never replaces it, and the reading modes open it.
TEST(FichierReseau, AFileWithoutWriteBitIsNeverOpenedForWriting) {
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "base.ndb";
  std::ofstream(chemin) << "contenu";
  fs::permissions(chemin, fs::perms(0444));
  const fs::path lien = dossier.Chemin() / "lien.ndb";
  fs::create_symlink(chemin, lien);
  for (const fs::path& nom : {chemin, lien}) {
    SCOPED_TRACE(nom.filename().string());
    for (const TypeModeOuvertureFichier mode : {GOF_LectureEcriture, GOF_LectureEcritureExclusive}) {
      for (const bool recreer : {false, true}) {
        const String message = MessageLeve<EFOpenError>(
            [&] { TFichierReseau::CreateFichier(EnString(nom), mode, false, recreer, true); });
        EXPECT_NE(message.find(u"Accès refusé"), String::npos) << StringVersUtf8(message);
      }
    }
    for (const TypeModeOuvertureFichier mode : {GOF_LectureSeule, GOF_LectureSeuleExclusive}) {
      IPtr<TFichierReseau> fichier = TFichierReseau::CreateFichier(EnString(nom), mode, false, false, false);
      EXPECT_TRUE(fichier->DescripteurValide());
    }
  }
  EXPECT_EQ(Contenu(chemin), "contenu");
  fs::permissions(chemin, fs::perms(0600));
  EXPECT_TRUE(TFichierReseau::CreateFichier(EnString(chemin), GOF_LectureEcriture, false, false, false)->DescripteurValide());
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

// A child holding the file AChemin alone until its input ends; it says
// "ouvert" once it holds it.
std::unique_ptr<platform::TProcessusEnfant> LancerDetenteurExclusif(const fs::path& AChemin) {
  TVariableEnvironnementTemporaire variable(kVariableFichier, AChemin.string().c_str());
  return test::LancerRoleEnfant("FichierReseau.DISABLED_RoleDetenteurExclusif");
}

TEST(FichierReseau, ExclusiveHolderRefusesEveryModeAndRetryWaits) {
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "base.ndb";
  const std::unique_ptr<platform::TProcessusEnfant> enfant = LancerDetenteurExclusif(chemin);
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

// On the main thread the retrying open waits by running the main loop: work
// posted meanwhile runs, here the very work that makes the holder let go. A
// helper lets the holder go after 5 s all the same, so that an open which
// never serves the loop still ends, and fails the check.
TEST(FichierReseau, RetryOnTheMainThreadKeepsServingTheMainLoop) {
  ASSERT_TRUE(TBouclePrincipale::EstThreadPrincipal());
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "base.ndb";
  const std::unique_ptr<platform::TProcessusEnfant> enfant = LancerDetenteurExclusif(chemin);
  ASSERT_EQ(test::LigneRoleEnfant(*enfant), "ouvert");

  std::atomic<bool> travailExecute{false};
  TEvenementThread demandeLiberation(true);
  TBouclePrincipale::Poster([&] {
    travailExecute = true;
    demandeLiberation.Signaler();
  });
  std::thread liberation([&] {
    (void)demandeLiberation.Attendre(5000);
    enfant->FermerEntree();
  });
  IPtr<TFichierReseau> fichier =
      TFichierReseau::CreateFichier(EnString(chemin), GOF_LectureEcritureExclusive, false, false, true);
  const bool executeAvantOuverture = travailExecute;
  liberation.join();
  TBouclePrincipale::ExecuterTravauxPrets();
  EXPECT_TRUE(executeAvantOuverture);
  EXPECT_TRUE(fichier->DescripteurValide());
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

// A memory stream whose writes accept AAccepte bytes, then fail (all
// accepted while AAccepte < 0), and whose reads fail with APanneLecture.
class TFluxEnPanne : public TStream {
 public:
  TMemoryStream Memoire;
  int64_t Accepte = -1;
  bool PanneLecture = false;

  int64_t Read(void* ABuffer, int64_t ACount) override {
    if (PanneLecture) throw EReadError(u"lecture interrompue");
    return Memoire.Read(ABuffer, ACount);
  }
  int64_t Write(const void* ABuffer, int64_t ACount) override {
    if (Accepte < 0) return Memoire.Write(ABuffer, ACount);
    Memoire.Write(ABuffer, std::min(ACount, Accepte));
    throw EWriteError(u"disque plein");
  }
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override { return Memoire.Seek(AOffset, AOrigin); }
  void SetSize(int64_t ANewSize) override { Memoire.SetSize(ANewSize); }
  std::string Texte() {
    return {reinterpret_cast<const char*>(Memoire.Memory()), static_cast<size_t>(Memoire.GetSize())};
  }
};

TEST(FichierReseau, TornAppendIsCutBack) {
  TFluxEnPanne flux;
  IPtr<TFichierReseau> fichier = TFichierReseau::CreateSurFlux(&flux, false);
  fichier->AjouterEnFin("abc", 3);
  flux.Accepte = 2;
  EXPECT_THROW(fichier->AjouterEnFin("defgh", 5), EWriteError);
  EXPECT_EQ(flux.Texte(), "abc");
  flux.Accepte = -1;
  fichier->AjouterEnFin("ij", 2);
  EXPECT_EQ(flux.Texte(), "abcij");
  fichier->Couper(1);
  fichier->AjouterEnFin("z", 1);
  EXPECT_EQ(flux.Texte(), "az");
  fichier->SynchroniserDonnees();  // nothing to flush over memory
}

TEST(FichierReseau, ReplacedContentKeepsTheLockAndTheFileOpen) {
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "base.ndb";
  IPtr<TFichierReseau> fichier = TFichierReseau::CreateFichier(EnString(chemin), GOF_LectureEcritureExclusive,
                                                               true, false, false);
  fichier->AjouterEnFin("ancien", 6);
  TMemoryStream nouveau;
  nouveau.Write("nouveau contenu", 15);
  fichier->RemplacerContenu(nouveau);
  EXPECT_EQ(Contenu(chemin), "nouveau contenu");
  EXPECT_TRUE(fichier->DescripteurValide());
  EXPECT_EQ(fichier->GetFlux()->GetPosition(), 15);
  // The stream is the new file's: appends land in it.
  fichier->AjouterEnFin("+", 1);
  EXPECT_EQ(Contenu(chemin), "nouveau contenu+");
  // The exclusive hold was never let go.
  EXPECT_THROW(TFichierReseau::CreateFichier(EnString(chemin), GOF_LectureSeule, false, false, false), EFOpenError);

  // A failed replacement leaves the file as it was, still usable.
  TFluxEnPanne panne;
  panne.PanneLecture = true;
  EXPECT_THROW(fichier->RemplacerContenu(panne), EReadError);
  EXPECT_EQ(Contenu(chemin), "nouveau contenu+");
  EXPECT_EQ(NombreFichiersDonnees(dossier.Chemin()), 1);
  fichier->AjouterEnFin("!", 1);
  EXPECT_EQ(Contenu(chemin), "nouveau contenu+!");

  TMemoryStream memoire;
  EXPECT_THROW(TFichierReseau::CreateSurFlux(&memoire, false)->RemplacerContenu(nouveau), Exception);
}

// The role: holds the file of the environment in the shared read-write mode
// with a content until its input ends.
TEST(FichierReseau, DISABLED_RoleDetenteurPartage) {
  IPtr<TFichierReseau> fichier = TFichierReseau::CreateFichier(Utf8VersString(std::getenv(kVariableFichier)),
                                                               GOF_LectureEcriture, true, false, false);
  fichier->EcrireString(u"partagé");
  fichier->SynchroniserDonnees();
  test::SignalerAuParent("ouvert");
  std::string ligne;
  while (std::getline(std::cin, ligne)) {
  }
}

TEST(FichierReseau, ReadOnlyOpenSeesTheContentOfASharedHolder) {
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "base.ndb";
  std::unique_ptr<platform::TProcessusEnfant> enfant;
  {
    TVariableEnvironnementTemporaire variable(kVariableFichier, chemin.string().c_str());
    enfant = test::LancerRoleEnfant("FichierReseau.DISABLED_RoleDetenteurPartage");
  }
  ASSERT_EQ(test::LigneRoleEnfant(*enfant), "ouvert");
  IPtr<TFichierReseau> lecteur = TFichierReseau::CreateFichier(EnString(chemin), GOF_LectureSeule, false, false, false);
  EXPECT_EQ(lecteur->LireString(), u"partagé");
  EXPECT_THROW(TFichierReseau::CreateFichier(EnString(chemin), GOF_LectureEcritureExclusive, false, false, false),
               EFOpenError);
  enfant->FermerEntree();
  EXPECT_EQ(enfant->Attendre(), 0);
}

// Version AVersion of a replaced content: its number, then bytes all equal.
constexpr size_t kTailleVersion = 300 * 1024;
std::string ContenuVersion(uint32_t AVersion) {
  std::string contenu = std::to_string(AVersion) + ":";
  contenu.resize(kTailleVersion, static_cast<char>('a' + AVersion % 26));
  return contenu;
}

// The role: replaces the content of the file of the environment with version
// after version, telling the parent each one done, until it is killed.
TEST(FichierReseau, DISABLED_RoleRemplacementsEnBoucle) {
  IPtr<TFichierReseau> fichier = TFichierReseau::CreateFichier(Utf8VersString(std::getenv(kVariableFichier)),
                                                               GOF_LectureEcritureExclusive, false, false, false);
  for (uint32_t version = 1;; ++version) {
    TMemoryStream contenu;
    const std::string octets = ContenuVersion(version);
    contenu.Write(octets.data(), static_cast<int64_t>(octets.size()));
    fichier->RemplacerContenu(contenu);
    test::SignalerAuParent(std::to_string(version));
  }
}

TEST(FichierReseau, KilledReplacementsLeaveAWholeVersion) {
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "base.ndb";
  std::ofstream(chemin, std::ios::binary) << ContenuVersion(0);
  std::mt19937 alea(std::random_device{}());
  for (int essai = 0; essai < 4; ++essai) {
    std::unique_ptr<platform::TProcessusEnfant> enfant;
    {
      TVariableEnvironnementTemporaire variable(kVariableFichier, chemin.string().c_str());
      enfant = test::LancerRoleEnfant("FichierReseau.DISABLED_RoleRemplacementsEnBoucle");
    }
    const int avant = 1 + static_cast<int>(alea() % 20);
    uint32_t dernier = 0;
    for (int i = 0; i < avant; ++i) dernier = static_cast<uint32_t>(std::stoul(test::LigneRoleEnfant(*enfant).value()));
    std::this_thread::sleep_for(std::chrono::microseconds(alea() % 3000));
    enfant->Tuer();
    (void)enfant->Attendre();
    const std::string contenu = Contenu(chemin);
    const uint32_t version = static_cast<uint32_t>(std::stoul(contenu.substr(0, contenu.find(':'))));
    EXPECT_GE(version, dernier);
    EXPECT_EQ(contenu, ContenuVersion(version)) << "essai " << essai;
  }
}

// The role: appends numbered records to the file of the environment and
// flushes each, telling the parent each one flushed, until it is killed.
constexpr size_t kTailleEnregistrement = 8192;
TEST(FichierReseau, DISABLED_RoleAjoutsEnBoucle) {
  IPtr<TFichierReseau> fichier = TFichierReseau::CreateFichier(Utf8VersString(std::getenv(kVariableFichier)),
                                                               GOF_LectureEcritureExclusive, false, false, false);
  for (uint32_t numero = 0;; ++numero) {
    std::string enregistrement(kTailleEnregistrement, static_cast<char>(numero & 0xFF));
    std::memcpy(enregistrement.data(), &numero, sizeof numero);
    fichier->AjouterEnFin(enregistrement.data(), static_cast<int64_t>(enregistrement.size()));
    fichier->SynchroniserDonnees();
    test::SignalerAuParent(std::to_string(numero));
  }
}

// The records of a file of numbered records, in order, and where the last
// complete one ends.
std::vector<uint32_t> LireEnregistrements(const std::string& AContenu, size_t& AFin) {
  std::vector<uint32_t> numeros;
  AFin = 0;
  while (AFin + kTailleEnregistrement <= AContenu.size()) {
    uint32_t numero = 0;
    std::memcpy(&numero, AContenu.data() + AFin, sizeof numero);
    numeros.push_back(numero);
    AFin += kTailleEnregistrement;
  }
  return numeros;
}

TEST(FichierReseau, KilledAppendsKeepEveryFlushedRecord) {
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "base.ndb";
  std::ofstream(chemin, std::ios::binary).flush();
  std::unique_ptr<platform::TProcessusEnfant> enfant;
  {
    TVariableEnvironnementTemporaire variable(kVariableFichier, chemin.string().c_str());
    enfant = test::LancerRoleEnfant("FichierReseau.DISABLED_RoleAjoutsEnBoucle");
  }
  uint32_t dernier = 0;
  for (int i = 0; i < 40; ++i) dernier = static_cast<uint32_t>(std::stoul(test::LigneRoleEnfant(*enfant).value()));
  enfant->Tuer();
  (void)enfant->Attendre();

  size_t fin = 0;
  const std::vector<uint32_t> numeros = LireEnregistrements(Contenu(chemin), fin);
  ASSERT_GT(numeros.size(), dernier);
  for (uint32_t i = 0; i < numeros.size(); ++i) EXPECT_EQ(numeros[i], i);

  // Reopened for writing: the torn tail is cut, a new record follows the others.
  IPtr<TFichierReseau> fichier = TFichierReseau::CreateFichier(EnString(chemin), GOF_LectureEcriture, false, false, false);
  fichier->Couper(static_cast<int64_t>(fin));
  const auto suivant = static_cast<uint32_t>(numeros.size());
  std::string enregistrement(kTailleEnregistrement, 'x');
  std::memcpy(enregistrement.data(), &suivant, sizeof suivant);
  fichier->AjouterEnFin(enregistrement.data(), static_cast<int64_t>(enregistrement.size()));
  fichier = nullptr;
  size_t finRelue = 0;
  const std::vector<uint32_t> relus = LireEnregistrements(Contenu(chemin), finRelue);
  EXPECT_EQ(finRelue, Contenu(chemin).size());
  ASSERT_EQ(relus.size(), numeros.size() + 1);
  EXPECT_EQ(relus.back(), suivant);
}

}  // namespace
}  // namespace ql::test_FichierReseau
