/*
 * Checks the provider of temporary files on real directories, with a clock that the tests move by
 * hand. A substitute folder service places everything under one directory per test; in its
 * "Temp_Travail" folder the provider keeps a subfolder named after the process identifier, and
 * clears those of finished processes when it is created. It hands out new file names and
 * directories, and keeps a cache of files by identifier. A cached file expires either when it is
 * asked for or when the periodic service purges, which happens through TServicesApplication.
 */
#include "data/utilitaires/ImplFournisseurFichierTemporaireApplicatif.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/base/GUID.h"
#include "framework/systeme/InformationsSysteme.h"
#include "tests/commun/HorlogeManuelle.h"

namespace ql::test_ImplFournisseurFichierTemporaireApplicatifTest {
namespace {

namespace fs = std::filesystem;

class TDossiersTest : public TImplemente<TObjetInterfacable, IDossierSpecial> {
 public:
  explicit TDossiersTest(fs::path ARacine) : TImplemente(true), FRacine(std::move(ARacine)) {}
  // The name alone decides the folder; base, level and options are ignored. The folder is created
  // on request, and the path returned ends with a slash.
  String GetDossier(int32_t, TypeNiveauDossierSpecial, uint32_t, StringView ANom) override {
    Noms.emplace_back(ANom);
    const fs::path dossier = FRacine / StringVersUtf8(ANom);
    fs::create_directories(dossier);
    return Utf8VersString(dossier.string() + "/");
  }
  String GetDossierPourBase(StringView, int32_t ABase, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions,
                            StringView ANom) override {
    // Goes through GetDossier, so a request made this way is recorded in Noms too.
    return GetDossier(ABase, ANiveau, AOptions, ANom);
  }
  String GetDossierDonneesContexte(IContexteExecution&) override { return {}; }
  String GetDossierDonnees() override { return Utf8VersString(FRacine.string()); }
  bool SetDossierDonnees(StringView) override { return false; }

  std::vector<String> Noms;

 private:
  fs::path FRacine;
};

void EcrireFichier(const fs::path& AChemin, const std::string& ATexte = "x") {
  fs::create_directories(AChemin.parent_path());
  std::ofstream(AChemin, std::ios::binary) << ATexte;
}

fs::path Chemin(const String& ATexte) { return fs::path(StringVersUtf8(ATexte)); }

class FournisseurFichierTemporaire : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process identifier and the test name keep tests that run at the same time out of each
    // other's directories.
    FRacine = fs::temp_directory_path() /
              ("fournisseur_temp_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FRacine);
    fs::create_directories(FRacine);
    Dossiers = Creer<TDossiersTest>(FRacine);
  }
  void TearDown() override {
    // The services are reached through static calls, so one left registered would still be there
    // for the next test. It ends before the directory is removed.
    TServicesApplication::Finaliser();
    fs::remove_all(FRacine);
  }

  IPtr<TFournisseurFichierTemporaireApplicatif> Fournisseur() {
    // 60 is the purge period in seconds, on which the steps of the periodic purge test are based.
    return Creer<TFournisseurFichierTemporaireApplicatif>(Dossiers, 60, true, u"", Horloge);
  }
  fs::path Travail() const { return FRacine / "Temp_Travail"; }

  fs::path FRacine;
  IPtr<TDossiersTest> Dossiers;
  // Counts in milliseconds, while the durations given to AjouterFichierCache are in seconds.
  IPtr<test::THorlogeManuelle> Horloge = Creer<test::THorlogeManuelle>();
};

// The identifier of no process, from 123 up.
uint32_t IdentifiantLibre() {
  // An identifier is passed over as soon as one of the two checks finds it: if 123 is taken and
  // 124 is not, the result is 124.
  uint32_t pid = 123;
  while (ProcessusActif(pid) || ProcessusPresent(pid)) ++pid;
  return pid;
}

TEST_F(FournisseurFichierTemporaire, AuDemarrageLesDossiersDesProcessusTerminesPartentEtLeSienEstVide) {
  const std::string libre = std::to_string(IdentifiantLibre());
  // The parent stands for another process that is still running, whose folder must be kept.
  const std::string enCours = std::to_string(getppid());
  const std::string courant = std::to_string(getpid());
  // Has to come before the provider is created, since the clearing takes place then. The folder
  // with this process's own identifier plays the remains of an earlier process that had the same
  // number.
  for (const std::string& nom : {libre, std::string("abc"), enCours, courant})
    EcrireFichier(Travail() / nom / "sous" / "f.txt");

  IPtr<TFournisseurFichierTemporaireApplicatif> fournisseur = Fournisseur();
  EXPECT_EQ(Dossiers->Noms, std::vector<String>{u"Temp_Travail"});
  // The slash matters: std::filesystem compares a path with a trailing slash as different from the
  // same path without one.
  EXPECT_EQ(Chemin(fournisseur->DossierProcessus()), Travail() / (courant + "/"));
  EXPECT_FALSE(fs::exists(Travail() / libre));
  EXPECT_FALSE(fs::exists(Travail() / "abc"));
  EXPECT_TRUE(fs::exists(Travail() / enCours / "sous" / "f.txt"));
  ASSERT_TRUE(fs::is_directory(Travail() / courant));
  EXPECT_TRUE(fs::is_empty(Travail() / courant));
  struct stat etat {};
  ASSERT_EQ(stat((Travail() / courant).c_str(), &etat), 0);
  // The folder is open to its owner alone, whatever permissions the folder that was there before
  // had.
  EXPECT_EQ(etat.st_mode & 0777, 0700u);
  // Not in the cache: the purge waits.
  EXPECT_FALSE(fournisseur->ServiceNettoyage()->GetActif());

  // The extra reference keeps the service alive after its provider, so that its registration can
  // be tested below.
  IPtr<TServiceQuorlaneNettoyageFichiersCache> service = fournisseur->ServiceNettoyage();
  // Drops the test's reference: the provider goes, and its own folder with it, while that of the
  // other running process stays.
  fournisseur = nullptr;
  EXPECT_FALSE(fs::exists(Travail() / courant));
  EXPECT_TRUE(fs::exists(Travail() / enCours));
  // False means that there was nothing left to remove: the provider had already withdrawn its
  // service.
  EXPECT_FALSE(TServicesApplication::Enlever(service));
}

TEST_F(FournisseurFichierTemporaire, NomsEtDossiersNeufsDansLeDossierDuProcessus) {
  IPtr<TFournisseurFichierTemporaireApplicatif> fournisseur = Fournisseur();
  const String nom = fournisseur->NouveauNomFichier(u".tmp");
  const fs::path chemin = Chemin(nom);
  EXPECT_EQ(chemin.parent_path(), Travail() / std::to_string(getpid()));
  EXPECT_EQ(chemin.extension(), ".tmp");
  EXPECT_NO_THROW(TGUID::DepuisTexte(Utf8VersString(chemin.stem().string())));
  // Only a name is handed out; the caller creates the file. NouveauRepertoire, on the other hand,
  // creates its directory.
  EXPECT_FALSE(fs::exists(chemin));
  EXPECT_NE(fournisseur->NouveauNomFichier(u".tmp"), nom);

  const fs::path dossier = Chemin(fournisseur->NouveauRepertoire());
  EXPECT_EQ(dossier.parent_path(), Travail() / std::to_string(getpid()));
  ASSERT_TRUE(fs::is_directory(dossier));
  struct stat etat {};
  ASSERT_EQ(stat(dossier.c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 0777, 0700u);
}

TEST_F(FournisseurFichierTemporaire, UnIdentifiantDejaCacheAvecUnAutreFichierSupprimeLePremier) {
  IPtr<TFournisseurFichierTemporaireApplicatif> fournisseur = Fournisseur();
  const String premier = fournisseur->NouveauNomFichier(u".pdf");
  const String second = fournisseur->NouveauNomFichier(u".pdf");
  EcrireFichier(Chemin(premier));
  EcrireFichier(Chemin(second));
  fournisseur->AjouterFichierCache(u"facture", premier, 30);
  // The same identifier with the same file again: the entry is renewed, and the file must not be
  // deleted as if it had been replaced.
  fournisseur->AjouterFichierCache(u"facture", premier, 60);
  EXPECT_TRUE(fs::exists(Chemin(premier)));
  fournisseur->AjouterFichierCache(u"facture", second, 60);
  EXPECT_FALSE(fs::exists(Chemin(premier)));
  ASSERT_EQ(fournisseur->Cache().size(), 1u);
  EXPECT_EQ(fournisseur->GetFichierCache(u"facture"), second);
  EXPECT_EQ(fournisseur->GetFichierCache(u"autre"), u"");
}

TEST_F(FournisseurFichierTemporaire, UneDureeNulleNExpireJamaisEtNActivePasLaPurge) {
  IPtr<TFournisseurFichierTemporaireApplicatif> fournisseur = Fournisseur();
  const String fichier = fournisseur->NouveauNomFichier(u".bin");
  EcrireFichier(Chemin(fichier));
  fournisseur->AjouterFichierCache(u"permanent", fichier, 0);
  EXPECT_FALSE(fournisseur->ServiceNettoyage()->GetActif());
  // A zero duration is stored as the largest possible tick, so the comparison with the clock needs
  // no special case.
  EXPECT_EQ(fournisseur->Cache()[0].TickcountMax, INT64_MAX);
  // Ten years are 315,360,000,000 ms, more than 32 bits can hold, hence the LL.
  Horloge->Maintenant += 10LL * 365 * 24 * 3600 * 1000;
  fournisseur->Nettoyer(kNettoyerCacheExpire);
  EXPECT_EQ(fournisseur->GetFichierCache(u"permanent"), fichier);
  // A purge finds an entry: it stays active from then on.
  EXPECT_TRUE(fournisseur->ServiceNettoyage()->GetActif());
}

TEST_F(FournisseurFichierTemporaire, UneEntreeExpireeOuSansFichierEstOublieeEtSonFichierSupprime) {
  IPtr<TFournisseurFichierTemporaireApplicatif> fournisseur = Fournisseur();
  const String expire = fournisseur->NouveauNomFichier(u".a");
  const String disparu = fournisseur->NouveauNomFichier(u".b");
  EcrireFichier(Chemin(expire));
  fournisseur->AjouterFichierCache(u"expire", expire, 10);
  // This file is never written, so the entry is dropped at the first request although its 10
  // seconds have not passed.
  fournisseur->AjouterFichierCache(u"disparu", disparu, 10);
  EXPECT_TRUE(fournisseur->ServiceNettoyage()->GetActif());
  EXPECT_EQ(fournisseur->GetFichierCache(u"disparu"), u"");
  // The limit is exact: 10 s are 10,000 ms, so the file is still given at 9,999 and has expired at
  // 10,000.
  Horloge->Maintenant += 9999;
  EXPECT_EQ(fournisseur->GetFichierCache(u"expire"), expire);
  Horloge->Maintenant += 1;
  // No purge runs in this test: the request itself finds the entry expired, forgets it and deletes
  // the file.
  EXPECT_EQ(fournisseur->GetFichierCache(u"expire"), u"");
  EXPECT_FALSE(fs::exists(Chemin(expire)));
  EXPECT_TRUE(fournisseur->Cache().empty());
}

TEST_F(FournisseurFichierTemporaire, LaPurgePeriodiqueSupprimeLesFichiersExpires) {
  IPtr<TFournisseurFichierTemporaireApplicatif> fournisseur = Fournisseur();
  const String court = fournisseur->NouveauNomFichier(u".a");
  const String long_ = fournisseur->NouveauNomFichier(u".b");
  EcrireFichier(Chemin(court));
  EcrireFichier(Chemin(long_));
  fournisseur->AjouterFichierCache(u"court", court, 10);
  fournisseur->AjouterFichierCache(u"long", long_, 100);
  // At 11,000 ms the first file is past its 10 s, but it stays on disk until the service's turn
  // comes.
  Horloge->Maintenant += 11000;
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  // The period (60 s) is not over yet.
  EXPECT_TRUE(fs::exists(Chemin(court)));
  // 11,000 + 49,000 = 60,000 ms: the period is reached. The second file, valid until 100,000,
  // survives this purge and keeps the service active.
  Horloge->Maintenant += 49000;
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  EXPECT_FALSE(fs::exists(Chemin(court)));
  ASSERT_EQ(fournisseur->Cache().size(), 1u);
  EXPECT_TRUE(fournisseur->ServiceNettoyage()->GetActif());
  // At 120,000 ms the second file has expired as well. The purge empties the cache and the service
  // goes inactive, since there is nothing left to watch.
  Horloge->Maintenant += 60000;
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  EXPECT_FALSE(fs::exists(Chemin(long_)));
  EXPECT_TRUE(fournisseur->Cache().empty());
  EXPECT_FALSE(fournisseur->ServiceNettoyage()->GetActif());
}

}  // namespace
}  // namespace ql::test_ImplFournisseurFichierTemporaireApplicatifTest
