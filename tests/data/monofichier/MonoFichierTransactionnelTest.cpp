#include "data/monofichier/MonoFichierTransactionnel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "framework/systeme/LigneDeCommande.h"
#include "platform/boucle/Thread.h"
#include "platform/fichiers/Fichier.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/Finalement.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/data/monofichier/ListageSfv.h"

namespace ql::test_MonoFichierTransactionnel {
namespace {

using TOctets = std::vector<uint8_t>;
namespace fs = std::filesystem;

TOctets Contenu(size_t ATaille, uint8_t AGraine) {
  TOctets octets(ATaille);
  for (size_t i = 0; i < ATaille; ++i) octets[i] = static_cast<uint8_t>(AGraine + i * 7);
  return octets;
}

// Encoded sizes: a content of ANbBlocs blocks, less room for its size prefix.
size_t TaillePourBlocs(int32_t ANbBlocs) { return static_cast<size_t>(ANbBlocs) * kTailleBlocMft - 8; }

class MonoFichierTransactionnel : public ::testing::Test {
 protected:
  std::string Principal() const { return (FDossier.Chemin() / "base.mft").string(); }
  std::string Recup() const { return Principal() + ".rec"; }
  std::unique_ptr<TMonoFichierTransactionnel> Ouvrir(int32_t ADelaiDechargement = 0, TOptionsMonoFichierMft AOptions = {}) {
    return std::make_unique<TMonoFichierTransactionnel>(mftAutonome, "", Principal(), ADelaiDechargement,
                                                        std::move(AOptions));
  }
  // The persistence thread has applied the waiting commit once the recovery
  // file went to its archive name.
  void AttendreApplication() const {
    for (int essai = 0; essai < 2000 && fs::exists(Recup()); ++essai)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(fs::exists(Recup()));
  }
  TypeFichierRecupMft LireRecup() const {
    std::ifstream flux(Recup(), std::ios::binary);
    const TOctets octets{std::istreambuf_iterator<char>(flux), {}};
    return DecoderFichierRecupMft(octets);
  }
  // The main file's entries, read once the store is closed.
  std::vector<TypeInfoBlocMft> EntreesFichier() const {
    TFichierMonoFichier fichier(Principal());
    fichier.OuvrirEtChargerFichier();
    return fichier.InfoBlocs();
  }
  static void Ecrire(TMonoFichierTransactionnel& AStore, int32_t AIdent, const TOctets& AContenu) {
    AStore.EcrireContenu(AIdent, 0, AContenu);
  }
  // Releasing the last write prohibition lets the persistence thread apply
  // the waiting commit.
  void Appliquer(TMonoFichierTransactionnel& AStore) const {
    ASSERT_TRUE(AStore.InterdireEcriture(true));
    AStore.AutoriserEcriture();
    AttendreApplication();
  }
  void ValiderEtAppliquer(TMonoFichierTransactionnel& AStore) const {
    AStore.Commit();
    Appliquer(AStore);
  }
  TDossierTemporaireTest FDossier;
};

TEST_F(MonoFichierTransactionnel, NouveauStoreEtCommitSansEcriture) {
  auto store = Ouvrir();
  EXPECT_EQ(store->GetNbBlocs(), 1);
  EXPECT_EQ(store->GetNiveauIsolation(), 0);
  EXPECT_EQ(store->NouvelIdent(0), 2);
  EXPECT_TRUE(store->LireContenu(2, 0).empty());
  EXPECT_EQ(store->GetRevision(2, 0), 0);
  store->Commit();
  EXPECT_FALSE(fs::exists(Recup()));
  EXPECT_EQ(store->GetNbBlocs(), 1);
}

TEST_F(MonoFichierTransactionnel, NouvelIdentReutiliseUnIdentSupprime) {
  auto store = Ouvrir();
  Ecrire(*store, 2, Contenu(10, 1));
  EXPECT_EQ(store->NouvelIdent(0), 3);
  ValiderEtAppliquer(*store);
  EXPECT_EQ(store->NouvelIdent(0), 3);
  Ecrire(*store, 2, {});
  EXPECT_EQ(store->NouvelIdent(0), 2);
  EXPECT_TRUE(store->LireContenu(2, 0).empty());
  EXPECT_EQ(store->LireContenu(2, 1), Contenu(10, 1));
}

TEST_F(MonoFichierTransactionnel, EcrireLireDansLaTransactionEtApresCommit) {
  auto store = Ouvrir();
  ASSERT_TRUE(store->InterdireEcriture(true));
  Ecrire(*store, 2, Contenu(5000, 3));
  EXPECT_EQ(store->LireContenu(2, 0), Contenu(5000, 3));
  EXPECT_EQ(store->GetRevision(2, 0), 1);
  EXPECT_TRUE(store->LireContenu(2, 1).empty());
  store->Commit();
  EXPECT_EQ(store->GetNbBlocs(), 3);
  EXPECT_EQ(store->LireContenu(2, 0), Contenu(5000, 3));
  EXPECT_TRUE(store->LireContenu(2, 1).empty());
  store->AutoriserEcriture();
  AttendreApplication();
  EXPECT_EQ(store->LireContenu(2, 1), Contenu(5000, 3));
  EXPECT_EQ(store->GetRevision(2, 1), 1);
  EXPECT_EQ(store->VerifierEmpreintes(), 0);
}

TEST_F(MonoFichierTransactionnel, LirePartieContenuDonneLesOctetsDuContenuEntier) {
  auto store = Ouvrir();
  // One byte, a block's worth (its size's encoding pushes it onto a
  // second), three blocks; contents waiting in the writer's view first,
  // then read from the main file.
  const std::vector<TOctets> contenus = {Contenu(1, 5), Contenu(kTailleBlocMft, 6), Contenu(3 * kTailleBlocMft - 8, 7)};
  struct TCas {
    int64_t Debut;
    int64_t Octets;
  };
  const std::vector<TCas> cas = {{0, 14},   {0, 1 << 20}, {1, 1 << 20}, {4090, 20},  {4093, 3},  {4094, 1},
                                 {8180, 40}, {5, 0},      {-3, 2},      {1 << 20, 5}, {0, -1}};
  const auto verifier = [&](int32_t ANiveau) {
    for (size_t i = 0; i < contenus.size(); ++i) {
      const auto ident = static_cast<int32_t>(i + 2);
      const TOctets entier = store->LireContenu(ident, ANiveau);
      ASSERT_EQ(entier, contenus[i]);
      const auto taille = static_cast<int64_t>(entier.size());
      for (const TCas& c : cas) {
        const int64_t debut = std::clamp<int64_t>(c.Debut, 0, taille);
        const int64_t octets = std::clamp<int64_t>(c.Octets, 0, taille - debut);
        int64_t tailleLue = -1;
        EXPECT_EQ(store->LirePartieContenu(ident, ANiveau, c.Debut, c.Octets, tailleLue),
                  TOctets(entier.begin() + debut, entier.begin() + debut + octets))
            << "contenu " << i << ", debut " << c.Debut << ", octets " << c.Octets;
        EXPECT_EQ(tailleLue, taille);
      }
    }
    int64_t tailleAbsent = -1;
    EXPECT_TRUE(store->LirePartieContenu(9, ANiveau, 0, 10, tailleAbsent).empty());
    EXPECT_EQ(tailleAbsent, 0);
  };
  for (size_t i = 0; i < contenus.size(); ++i) Ecrire(*store, static_cast<int32_t>(i + 2), contenus[i]);
  verifier(0);
  ValiderEtAppliquer(*store);
  verifier(0);
  verifier(1);
}

TEST_F(MonoFichierTransactionnel, RollbackAbandonneLesEcritures) {
  auto store = Ouvrir();
  Ecrire(*store, 2, Contenu(10, 1));
  ValiderEtAppliquer(*store);
  Ecrire(*store, 2, Contenu(20, 2));
  Ecrire(*store, 3, Contenu(20, 3));
  store->Rollback();
  EXPECT_EQ(store->LireContenu(2, 0), Contenu(10, 1));
  EXPECT_TRUE(store->LireContenu(3, 0).empty());
  EXPECT_EQ(store->NouvelIdent(0), 3);
  store->Commit();
  EXPECT_EQ(store->GetNbBlocs(), 2);
}

TEST_F(MonoFichierTransactionnel, EcrirePuisSupprimerReutiliseLesPositions) {
  {
    auto store = Ouvrir();
    Ecrire(*store, 2, Contenu(10, 1));
    ValiderEtAppliquer(*store);
    Ecrire(*store, 3, Contenu(10, 2));
    ValiderEtAppliquer(*store);
    // Held until the store goes: the commit is left waiting.
    ASSERT_TRUE(store->InterdireEcriture(true));
    Ecrire(*store, 2, Contenu(30, 9));
    Ecrire(*store, 2, {});
    Ecrire(*store, 4, Contenu(10, 4));
    store->Commit();
    const TypeFichierRecupMft recup = LireRecup();
    const auto suppression = std::find_if(recup.Groupes.begin(), recup.Groupes.end(),
                                          [](const TypeGroupeBlocsMft& g) { return g.Ident == 2; });
    ASSERT_NE(suppression, recup.Groupes.end());
    EXPECT_TRUE(suppression->Blocs.empty());
    EXPECT_EQ(recup.NbBlocs, 3);
  }
  // Closed with the commit waiting: the next opening applies it.
  const std::vector<TypeInfoBlocMft> entrees = EntreesFichier();
  ASSERT_EQ(entrees.size(), 3u);
  EXPECT_EQ(entrees[1].Ident, 4);
  EXPECT_EQ(entrees[2].Ident, 3);
  auto store = Ouvrir();
  EXPECT_TRUE(store->LireContenu(2, 1).empty());
  EXPECT_EQ(store->LireContenu(3, 1), Contenu(10, 2));
  EXPECT_EQ(store->LireContenu(4, 1), Contenu(10, 4));
}

// A second header block is needed past 203 blocks: the chain at position 1
// moves whole, unless the same commit replaces it.
TEST_F(MonoFichierTransactionnel, CroissanceEnteteDeplaceLaChaineGenante) {
  for (const bool remplacer : {false, true}) {
    SCOPED_TRACE(remplacer);
    fs::remove_all(FDossier.Chemin() / "base.mft");
    fs::remove(Recup());
    auto store = Ouvrir();
    Ecrire(*store, 2, Contenu(10, 1));
    ValiderEtAppliquer(*store);
    ASSERT_TRUE(store->InterdireEcriture(true));
    Ecrire(*store, 3, Contenu(TaillePourBlocs(203), 5));
    if (remplacer) Ecrire(*store, 2, Contenu(12, 2));
    store->Commit();
    EXPECT_EQ(store->GetNbBlocs(), 206);
    const TypeFichierRecupMft recup = LireRecup();
    ASSERT_FALSE(recup.Groupes.empty());
    EXPECT_EQ(recup.Groupes[0].Genre, ggbEntete);
    EXPECT_EQ(recup.Groupes[0].Positions, (std::vector<int32_t>{0, 1}));
    const bool genant = std::any_of(recup.Groupes.begin(), recup.Groupes.end(), [](const TypeGroupeBlocsMft& g) {
      return g.Genre == ggbGenant && g.Ident == 2;
    });
    EXPECT_EQ(genant, !remplacer);
    store->AutoriserEcriture();
    AttendreApplication();
    EXPECT_EQ(store->LireContenu(2, 1), remplacer ? Contenu(12, 2) : Contenu(10, 1));
    EXPECT_EQ(store->LireContenu(3, 1), Contenu(TaillePourBlocs(203), 5));
    EXPECT_EQ(store->VerifierEmpreintes(), 0);
    // And back to one header block when the large content goes.
    Ecrire(*store, 3, {});
    ValiderEtAppliquer(*store);
    EXPECT_EQ(store->GetNbBlocs(), 2);
    EXPECT_EQ(store->LireContenu(2, 1), remplacer ? Contenu(12, 2) : Contenu(10, 1));
    EXPECT_EQ(store->VerifierEmpreintes(), 0);
  }
}

TEST_F(MonoFichierTransactionnel, SuppressionEnFinRetrecitEtRapprocheLesChaines) {
  {
    auto store = Ouvrir();
    Ecrire(*store, 2, Contenu(10, 1));
    Ecrire(*store, 3, Contenu(TaillePourBlocs(3), 3));
    ValiderEtAppliquer(*store);
    Ecrire(*store, 4, Contenu(10, 4));
    ValiderEtAppliquer(*store);
    EXPECT_EQ(store->GetNbBlocs(), 6);
    Ecrire(*store, 3, {});
    ValiderEtAppliquer(*store);
    EXPECT_EQ(store->GetNbBlocs(), 3);
    EXPECT_EQ(store->LireContenu(4, 1), Contenu(10, 4));
    EXPECT_EQ(store->VerifierEmpreintes(), 0);
    Ecrire(*store, 4, {});
    ValiderEtAppliquer(*store);
    EXPECT_EQ(store->GetNbBlocs(), 2);
  }
  EXPECT_EQ(fs::file_size(Principal()), 2u * kTailleBlocMft);
}

TEST_F(MonoFichierTransactionnel, DeuxCommitsAvantApplicationUnSeulRecup) {
  auto store = Ouvrir();
  ASSERT_TRUE(store->InterdireEcriture(true));
  Ecrire(*store, 2, Contenu(10, 1));
  store->Commit();
  Ecrire(*store, 3, Contenu(10, 2));
  store->Commit();
  const TypeFichierRecupMft recup = LireRecup();
  EXPECT_EQ(recup.Revision, 2);
  std::vector<int32_t> ajouts;
  for (const auto& groupe : recup.Groupes)
    if (groupe.Genre == ggbAjout) ajouts.push_back(groupe.Ident);
  EXPECT_EQ(ajouts, (std::vector<int32_t>{2, 3}));
  EXPECT_TRUE(fs::exists(Recup() + "_1.cnp"));
  EXPECT_EQ(store->LireContenu(2, 0), Contenu(10, 1));
  EXPECT_EQ(store->EtatPersistance(), epmInterdictionsEcriture);
  EXPECT_EQ(store->GetEtatPersistance(), 1);
  store->AutoriserEcriture();
  AttendreApplication();
  EXPECT_EQ(store->LireContenu(2, 1), Contenu(10, 1));
  EXPECT_EQ(store->LireContenu(3, 1), Contenu(10, 2));
  // The recovery file is archived before the pass ends and the state changes.
  EXPECT_TRUE(test::Finalement([&] { return store->EtatPersistance() == epmInactif; }));
  EXPECT_EQ(store->GetEtatPersistance(), 0);
}

// Outside the store, each persistence state keeps the number its callers know.
TEST(EtatPersistanceMft, EachStateKeepsItsNumber) {
  const std::pair<TypeEtatPersistanceMft, int32_t> cas[] = {
      {epmSansThreadPersistance, 253}, {epmFermetureEnAttente, 255}, {epmEnErreur, 254},
      {epmInterdictionsEcriture, 1},   {epmInactif, 0},              {epmEcritureEnCours, 2},
      {epmFichierFerme, 3},
  };
  ASSERT_EQ(std::size(cas), TypeInfo<TypeEtatPersistanceMft>()->Noms.size());
  for (const auto& [etat, code] : cas)
    EXPECT_EQ(CodeEtatPersistanceMft(etat), code) << TypeInfo<TypeEtatPersistanceMft>()->Noms[etat];
}

TEST_F(MonoFichierTransactionnel, LecteurNiveau1VoitLAncienneValeurJusquALApplication) {
  auto store = Ouvrir();
  store->EcrireValeur<String>(u"/a", u"ancien", true);
  ValiderEtAppliquer(*store);
  ASSERT_TRUE(store->InterdireEcriture(true));
  store->EcrireValeur<String>(u"/a", u"nouveau", true);
  store->Commit();
  auto lireAilleurs = [&] {
    String valeur;
    std::thread([&] {
      EXPECT_EQ(store->GetNiveauIsolation(), 1);
      valeur = store->LireValeur<String>(u"/a", true);
    }).join();
    return valeur;
  };
  EXPECT_EQ(lireAilleurs(), u"ancien");
  EXPECT_EQ(store->LireValeur<String>(u"/a", true), u"nouveau");
  store->AutoriserEcriture();
  AttendreApplication();
  EXPECT_EQ(lireAilleurs(), u"nouveau");
}

TEST_F(MonoFichierTransactionnel, OperationsDEcritureRefuseesHorsDuThreadEcrivain) {
  auto store = Ouvrir();
  const String attendu = u"Opération interdite depuis ce thread.";
  std::thread([&] {
    EXPECT_EQ(MessageLeve([&] { store->EcrireContenu(2, 1, Contenu(3, 1)); }), attendu);
    EXPECT_EQ(MessageLeve([&] { store->EcrireContenu(2, 0, Contenu(3, 1)); }), attendu);
    EXPECT_EQ(MessageLeve([&] { store->Commit(); }), attendu);
    EXPECT_EQ(MessageLeve([&] { store->Rollback(); }), attendu);
    EXPECT_EQ(MessageLeve([&] { store->NouvelIdent(1); }), attendu);
    EXPECT_EQ(MessageLeve([&] { store->LireContenu(2, 0); }), attendu);
  }).join();
  EXPECT_EQ(MessageLeve([&] { store->EcrireContenu(2, 1, Contenu(3, 1)); }), attendu);
}

// The store's own commits, applied and waiting, read by the independent
// Python reader of store files as the store reads them.
TEST_F(MonoFichierTransactionnel, LecteurIndependantLitLesCommits) {
  auto store = Ouvrir();
  store->EcrireValeur<int32_t>(u"/BaseRelationnelle/@VersionBee", 12, true);
  store->EcrireValeur<String>(u"/BaseRelationnelle/Tables/@Nom", u"Envoyés ü", true);
  store->EcrireValeur<TBytesSfv>(u"/Gros/@Blob", TBytesSfv(900000, 0xAB), true);
  ValiderEtAppliquer(*store);
  ASSERT_TRUE(store->InterdireEcriture(true));
  store->EcrireValeur<int32_t>(u"/BaseRelationnelle/@VersionBee", 13, true);
  store->SupprimerFichier(u"/Gros");
  store->EcrireValeur<bool>(u"/@Ouvert", true, true);
  store->Commit();
  std::vector<std::string> attendues;
  ListerSfv(*store, u"", attendues);
  EXPECT_EQ(attendues.size(), 6u);
  EXPECT_EQ(ListerParLecteurPython({Principal(), Recup()}), attendues);
  store->AutoriserEcriture();
  AttendreApplication();
  EXPECT_EQ(ListerParLecteurPython({Principal()}), attendues);
}

// A tick clock the test moves while the persistence thread reads it.
class THorlogeMobile : public TImplemente<TObjetInterfacable, IHorlogeTicks> {
 public:
  THorlogeMobile() : TImplemente(true) {}
  int64_t GetTickCountMs() override { return Maintenant.load(); }
  std::atomic<int64_t> Maintenant{1000000};
};

TEST_F(MonoFichierTransactionnel, InterdictionsEmboiteesRetardentLApplication) {
  auto store = Ouvrir();
  EXPECT_EQ(store->EtatPersistance(), epmInactif);
  ASSERT_TRUE(store->InterdireEcriture(true));
  ASSERT_TRUE(store->InterdireEcriture(true));
  Ecrire(*store, 2, Contenu(10, 1));
  store->Commit();
  std::thread([&] {
    ASSERT_TRUE(store->InterdireEcriture(false));
    store->AutoriserEcriture();
  }).join();
  EXPECT_EQ(store->EtatPersistance(), epmInterdictionsEcriture);
  store->AutoriserEcriture();
  EXPECT_TRUE(store->GetEcritureInterdite());
  EXPECT_TRUE(fs::exists(Recup()));
  store->AutoriserEcriture();
  EXPECT_FALSE(store->GetEcritureInterdite());
  AttendreApplication();
  EXPECT_EQ(store->LireContenu(2, 1), Contenu(10, 1));
}

// With an unloading delay, the idle main file is closed (reading forbidden
// until asked for); a reader that does not wait is refused and leaves a
// request, and the file is opened again for it.
TEST_F(MonoFichierTransactionnel, DechargementApresInactiviteEtRechargementALaDemande) {
  auto horloge = Creer<THorlogeMobile>();
  auto store = Ouvrir(1, {horloge, 10, 3000, nullptr});
  // Committed under a prohibition, whose release wakes the persistence
  // thread once: the pass that applies the commit is its last to move the
  // deadline, and it does so before reading is allowed again.
  ASSERT_TRUE(store->InterdireEcriture(true));
  Ecrire(*store, 2, Contenu(10, 1));
  store->Commit();
  store->AutoriserEcriture();
  AttendreApplication();
  ASSERT_TRUE(store->InterdireEcriture(true));
  store->AutoriserEcriture();
  horloge->Maintenant += 59000;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(store->EtatPersistance(), epmInactif);
  horloge->Maintenant += 1001;
  ASSERT_TRUE(test::Finalement([&] { return store->EtatPersistance() == epmFichierFerme; }));
  EXPECT_FALSE(store->InterdireEcriture(false));
  ASSERT_TRUE(test::Finalement([&] { return store->EtatPersistance() == epmInactif; }));
  ASSERT_TRUE(store->InterdireEcriture(false));
  EXPECT_EQ(store->LireContenu(2, 1), Contenu(10, 1));
  store->AutoriserEcriture();
  // Unloaded again (the pass that follows the release may move the deadline
  // after the clock moved), a waiting reader gets the file back before its answer.
  ASSERT_TRUE(test::Finalement([&] {
    horloge->Maintenant += 60001;
    return store->EtatPersistance() == epmFichierFerme;
  }));
  ASSERT_TRUE(store->InterdireEcriture(true));
  EXPECT_EQ(store->LireContenu(2, 1), Contenu(10, 1));
  store->AutoriserEcriture();
}

// Over many commits, some applied at once, some superseded while they wait,
// and over reopenings after a process left old archives behind, the folder
// never holds more than the main file, the recovery file, one ".cnp" archive
// and one applied archive.
TEST_F(MonoFichierTransactionnel, TheFolderHoldsABoundedNumberOfFilesOverManyCommits) {
  const auto noms = [&] {
    std::vector<std::string> resultat;
    for (const auto& entree : fs::directory_iterator(FDossier.Chemin())) resultat.push_back(entree.path().filename());
    return resultat;
  };
  const auto verifier = [&] {
    const std::vector<std::string> presents = noms();
    EXPECT_LE(presents.size(), 4u) << testing::PrintToString(presents);
  };
  int32_t valeur = 0;
  for (int ouverture = 0; ouverture < 3; ++ouverture) {
    SCOPED_TRACE(ouverture);
    {
      auto store = Ouvrir();
      verifier();
      for (int tour = 0; tour < 20; ++tour) {
        // Three commits waiting under a prohibition, each superseding the
        // one before; then two applied as soon as they are made.
        ASSERT_TRUE(store->InterdireEcriture(true));
        for (int i = 0; i < 3; ++i) {
          ++valeur;
          Ecrire(*store, 2 + valeur % 4, Contenu(10, static_cast<uint8_t>(valeur)));
          store->Commit();
          verifier();
        }
        store->AutoriserEcriture();
        for (int i = 0; i < 2; ++i) {
          ++valeur;
          Ecrire(*store, 2 + valeur % 4, Contenu(5000, static_cast<uint8_t>(valeur)));
          store->Commit();
          verifier();
        }
      }
      // Closed with a commit waiting: the next opening applies it.
      ASSERT_TRUE(store->InterdireEcriture(true));
      Ecrire(*store, 6, Contenu(10, static_cast<uint8_t>(++valeur)));
      store->Commit();
    }
    verifier();
    // What a process killed between a commit and the deletion of what it
    // superseded leaves.
    for (const std::string nom : {"_1", "_2.cnp", "_3", "_40.cnp"}) std::ofstream(Recup() + nom) << "x";
  }
  auto store = Ouvrir();
  verifier();
  EXPECT_EQ(store->LireContenu(6, 1), Contenu(10, static_cast<uint8_t>(valeur)));
  EXPECT_EQ(store->VerifierEmpreintes(), 0);
}

// The persistence thread purges archives of recovery files older than
// 2160 minutes ten minutes after its start, never the current one.
TEST_F(MonoFichierTransactionnel, PurgePeriodiqueDesArchivesDeRecuperation) {
  auto horloge = Creer<THorlogeMobile>();
  auto store = Ouvrir(0, {horloge, 10, 3000, nullptr});
  ASSERT_TRUE(store->InterdireEcriture(true));
  Ecrire(*store, 2, Contenu(10, 1));
  store->Commit();
  const auto ancien = fs::file_time_type::clock::now() - std::chrono::hours(2160 / 60 + 1);
  for (const std::string& nom : {Recup() + "_7", Recup() + "_8.cnp", Recup()}) {
    if (!fs::exists(nom)) std::ofstream(nom) << "x";
    fs::last_write_time(nom, ancien);
  }
  std::ofstream(Recup() + "_9") << "recent";
  horloge->Maintenant += 599000;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists(Recup() + "_7"));
  horloge->Maintenant += 1001;
  EXPECT_TRUE(test::Finalement([&] { return !fs::exists(Recup() + "_7") && !fs::exists(Recup() + "_8.cnp"); }));
  EXPECT_TRUE(fs::exists(Recup()));
  EXPECT_TRUE(fs::exists(Recup() + "_9"));
  store->AutoriserEcriture();
  AttendreApplication();
}

// A backup queued to run after writing waits for the waiting commit; one
// queued without waits for nothing and copies the file as it is.
TEST_F(MonoFichierTransactionnel, SauvegardeAsynchroneAvantOuApresEcriture) {
  for (const bool apresEcriture : {false, true}) {
    SCOPED_TRACE(apresEcriture);
    fs::remove(Principal());
    auto store = Ouvrir();
    const std::string copie = Principal() + (apresEcriture ? ".apres" : ".avant");
    ASSERT_TRUE(store->InterdireEcriture(true));
    Ecrire(*store, 2, Contenu(10, 1));
    store->Commit();
    store->Sauvegarder(copie, true, apresEcriture);
    if (!apresEcriture) {
      ASSERT_TRUE(test::Finalement([&] { return fs::exists(copie); }));
    }
    store->AutoriserEcriture();
    AttendreApplication();
    ASSERT_TRUE(test::Finalement([&] { return fs::exists(copie); }));
    store.reset();
    TFichierMonoFichier sauvegarde(copie);
    sauvegarde.OuvrirEtChargerFichier();
    EXPECT_EQ(sauvegarde.LireContenu(2), apresEcriture ? Contenu(10, 1) : TOctets{});
  }
  auto store = std::make_unique<TMonoFichierTransactionnel>(mftCommitsAPart, "", Principal() + ".cap", 0);
  EXPECT_EQ(MessageLeve([&] { store->Sauvegarder(Principal() + ".copie", false, false); }),
            u"Opération interdite dans ce mode, les modifications validées sont persistées à part.");
}

// A copy made at once after the waiting commit holds it or not, as asked,
// while the persistence thread has not written it yet (held off by the
// prohibition); each copy opens as a store of its own.
TEST_F(MonoFichierTransactionnel, SauvegardeImmediateAvecOuSansLeCommitEnAttente) {
  auto store = Ouvrir();
  Ecrire(*store, 2, Contenu(10, 1));
  store->Commit();
  AttendreApplication();
  ASSERT_TRUE(store->InterdireEcriture(true));
  Ecrire(*store, 2, Contenu(9000, 2));
  Ecrire(*store, 3, Contenu(20, 3));
  store->Commit();
  for (const bool apresEcriture : {false, true}) {
    SCOPED_TRACE(apresEcriture);
    const std::string copie = Principal() + (apresEcriture ? ".apres" : ".avant");
    store->Sauvegarder(copie, false, apresEcriture);
    TFichierMonoFichier sauvegarde(copie);
    sauvegarde.OuvrirEtChargerFichier();
    EXPECT_EQ(sauvegarde.LireContenu(2), apresEcriture ? Contenu(9000, 2) : Contenu(10, 1));
    EXPECT_EQ(sauvegarde.LireContenu(3), apresEcriture ? Contenu(20, 3) : TOctets{});
    EXPECT_EQ(sauvegarde.VerifierEmpreintes(), 0);
  }
  store->AutoriserEcriture();
  AttendreApplication();
}

// A thread that ended holding a prohibition blocks the writing only until
// the next purge (the persistence thread's at its time-outs, here called
// at once), which lets the waiting commit be applied.
TEST_F(MonoFichierTransactionnel, InterdictionDUnThreadTermineLeveeParLaPurge) {
  auto store = Ouvrir();
  std::thread([&] { ASSERT_TRUE(store->InterdireEcriture(true)); }).join();
  EXPECT_TRUE(store->GetEcritureInterdite());
  Ecrire(*store, 2, Contenu(10, 1));
  store->Commit();
  EXPECT_TRUE(fs::exists(Recup()));
  store->PurgerInterdictionsThreadsMorts();
  AttendreApplication();
  EXPECT_FALSE(store->GetEcritureInterdite());
  EXPECT_EQ(store->LireContenu(2, 1), Contenu(10, 1));
  EXPECT_TRUE(platform::ThreadVivant(platform::IdentifiantThreadCourant(), false));
  EXPECT_TRUE(platform::ThreadVivant(0, true));
  EXPECT_FALSE(platform::ThreadVivant(0, false));
}

// Random transactions against a model: every content reads back at both
// levels, checksums hold, and the file is exactly header plus contents.
TEST_F(MonoFichierTransactionnel, TransactionsAleatoiresConformesAuModele) {
  std::mt19937 alea(12345);
  std::map<int32_t, TOctets> modele;
  auto store = Ouvrir();
  for (int transaction = 0; transaction < 60; ++transaction) {
    const int nbEcritures = 1 + static_cast<int>(alea() % 4);
    std::map<int32_t, TOctets> changes;
    for (int e = 0; e < nbEcritures; ++e) {
      const int32_t ident = 2 + static_cast<int32_t>(alea() % 12);
      const uint32_t tirage = alea() % 10;
      TOctets contenu;
      if (tirage >= 2) contenu = Contenu(tirage == 9 ? 40000 + alea() % 900000 : alea() % 9000, static_cast<uint8_t>(alea()));
      Ecrire(*store, ident, contenu);
      changes[ident] = contenu;
    }
    if (alea() % 5 == 0) {
      store->Rollback();
      continue;
    }
    store->Commit();
    for (auto& [ident, contenu] : changes) {
      if (contenu.empty())
        modele.erase(ident);
      else
        modele[ident] = contenu;
    }
    if (alea() % 3 != 0) {
      Appliquer(*store);
    }
    for (int32_t ident = 2; ident < 14; ++ident) {
      const auto attendu = modele.find(ident);
      ASSERT_EQ(store->LireContenu(ident, 0), attendu == modele.end() ? TOctets{} : attendu->second)
          << "transaction " << transaction << " ident " << ident;
    }
  }
  Appliquer(*store);
  int64_t nbContenu = 0;
  for (int32_t ident = 2; ident < 14; ++ident) {
    const auto attendu = modele.find(ident);
    ASSERT_EQ(store->LireContenu(ident, 1), attendu == modele.end() ? TOctets{} : attendu->second);
    if (attendu != modele.end()) nbContenu += static_cast<int64_t>(DecouperContenuMft(attendu->second).size());
  }
  EXPECT_EQ(store->GetNbBlocs(), nbContenu + NbBlocsEnteteMft(store->GetNbBlocs()));
  EXPECT_EQ(store->VerifierEmpreintes(), 0);
  store.reset();
  store = Ouvrir();
  for (const auto& [ident, contenu] : modele) EXPECT_EQ(store->LireContenu(ident, 1), contenu);
}

// ---- Commits that shrink a file of several header blocks ----

// The header padding of a main file: zero bytes from the end of its last
// entry to the end of its last header block.
bool RembourrageEnteteNul(const std::string& APrincipal) {
  const std::string octets = test::ContenuFichier(APrincipal);
  if (octets.size() < static_cast<size_t>(kTailleBlocMft)) return false;
  int32_t nbBlocs = 0;
  std::memcpy(&nbBlocs, octets.data() + 20, 4);
  const size_t debut = static_cast<size_t>(kTailleEnteteFixeMft + kTailleInfoBlocMft * int64_t{nbBlocs});
  const size_t fin = static_cast<size_t>(NbBlocsEnteteMft(nbBlocs)) * kTailleBlocMft;
  return fin <= octets.size() && octets.find_first_not_of('\0', debut) >= fin;
}

// Waits for the waiting commit to reach the main file, or for the store to
// fail applying it (the persistence state 254).
void AttendreApplicationOuErreur(TMonoFichierTransactionnel& AStore, const std::string& ARecup) {
  ASSERT_TRUE(test::Finalement([&] { return !fs::exists(ARecup) || AStore.EtatPersistance() == epmEnErreur; }));
  ASSERT_FALSE(fs::exists(ARecup)) << "persistence state " << AStore.GetEtatPersistance();
}

// Deleting one content of a file of two or three header blocks cuts entries
// off the end of the header: the header block that held them is rewritten
// with zero padding, and the commit is applied and reopened.
TEST_F(MonoFichierTransactionnel, SuppressionDansUnEnteteDePlusieursBlocs) {
  for (const int32_t nbContenus : {202, 205, 210, 500}) {
    SCOPED_TRACE(nbContenus);
    for (const auto& entree : fs::directory_iterator(FDossier.Chemin())) fs::remove(entree.path());
    {
      auto store = Ouvrir();
      for (int32_t i = 0; i < nbContenus; ++i) Ecrire(*store, 2 + i, Contenu(10, static_cast<uint8_t>(i)));
      ValiderEtAppliquer(*store);
      Ecrire(*store, 2 + nbContenus / 2, {});
      store->Commit();
      ASSERT_TRUE(store->InterdireEcriture(true));
      store->AutoriserEcriture();
      AttendreApplicationOuErreur(*store, Recup());
      EXPECT_EQ(store->GetNbBlocs(), nbContenus - 1 + NbBlocsEnteteMft(store->GetNbBlocs()));
    }
    EXPECT_TRUE(RembourrageEnteteNul(Principal()));
    auto store = Ouvrir();
    EXPECT_EQ(store->VerifierEmpreintes(), 0);
    for (int32_t i = 0; i < nbContenus; ++i)
      ASSERT_EQ(store->LireContenu(2 + i, 1), i == nbContenus / 2 ? TOctets{} : Contenu(10, static_cast<uint8_t>(i)));
  }
}

// ---- Commits under disk faults ----

// The contents of identifiers 2, 3 and 4: before the transaction under
// fault, and after it (one replaced, one deleted, one added). The replacing
// content takes 18 blocks: its recovery file's blocks are written straight
// from its group, in a write of their own.
using TEtatStoreFautes = std::array<TOctets, 3>;
const TEtatStoreFautes kAvantFaute{Contenu(5000, 1), Contenu(10, 2), {}};
const TEtatStoreFautes kApresFaute{Contenu(70000, 7), {}, Contenu(100, 4)};

void EcrireEtat(TMonoFichierTransactionnel& AStore, const TEtatStoreFautes& AEtat) {
  for (int32_t i = 0; i < 3; ++i) AStore.EcrireContenu(2 + i, 0, AEtat[static_cast<size_t>(i)]);
}

TEtatStoreFautes LireEtat(TMonoFichierTransactionnel& AStore, int32_t ANiveau) {
  TEtatStoreFautes etat;
  for (int32_t i = 0; i < 3; ++i) etat[static_cast<size_t>(i)] = AStore.LireContenu(2 + i, ANiveau);
  return etat;
}

struct TypeCommitSousFaute {
  int64_t NbOperations[2] = {0, 0};  // writes and flushes seen, commit and application
  int64_t NbFautes = 0;
};

class MonoFichierTransactionnelFautes : public MonoFichierTransactionnel {
 protected:
  // The folder's names, sorted.
  std::vector<std::string> NomsDossier() const {
    std::vector<std::string> noms;
    for (const auto& entree : fs::directory_iterator(FDossier.Chemin())) noms.push_back(entree.path().filename());
    std::sort(noms.begin(), noms.end());
    return noms;
  }
  bool FichiersTemporairesRestants() const {
    for (const auto& entree : fs::directory_iterator(FDossier.Chemin()))
      if (entree.path().filename().string().find(".tmp") != std::string::npos) return true;
    return false;
  }

  // Commits kApresFaute over kAvantFaute with AFaute injected (none:
  // measures how many writes and flushes it makes), lets the persistence
  // thread apply it, closes the store and reopens it: every commit reported
  // done is there, the one that failed is wholly absent.
  TypeCommitSousFaute CommitSousFaute(const std::optional<platform::TFauteFichier>& AFaute) {
    for (const auto& entree : fs::directory_iterator(FDossier.Chemin())) fs::remove(entree.path());
    TypeCommitSousFaute resultat;
    {
      auto store = Ouvrir();
      EcrireEtat(*store, kAvantFaute);
      ValiderEtAppliquer(*store);
      EcrireEtat(*store, kApresFaute);
      bool commitFait = false;
      {
        platform::TInjectionFautesFichiers injection(FDossier.Chemin().string() + "/");
        if (AFaute) injection.Ajouter(*AFaute);
        // A prohibition held over the commit keeps the persistence thread
        // from applying it meanwhile.
        EXPECT_TRUE(store->InterdireEcriture(true));
        try {
          store->Commit();
          commitFait = true;
        } catch (const Exception&) {
        }
        // A fault met while committing is reported: never a success.
        EXPECT_EQ(commitFait, injection.NombreFautes() == 0);
        // Releasing the last prohibition has the persistence thread apply
        // the commit; a failure there leaves the store in error with its
        // file closing, the commit kept in its recovery file.
        store->AutoriserEcriture();
        if (commitFait) {
          EXPECT_TRUE(test::Finalement([&] {
            const TypeEtatPersistanceMft etat = store->EtatPersistance();
            return !fs::exists(Recup()) || etat == epmEnErreur || etat == epmFermetureEnAttente;
          }));
          EXPECT_EQ(fs::exists(Recup()), injection.NombreFautes() > 0);
        }
        for (const auto operation : {platform::TOperationFichier::Ecriture, platform::TOperationFichier::Synchronisation})
          resultat.NbOperations[static_cast<size_t>(operation)] = injection.NombreOperations(operation);
        resultat.NbFautes = injection.NombreFautes();
      }
      if (!commitFait) {
        // Nothing of it stays to be applied at the next opening, and the
        // store goes on from the state before it: the same transaction
        // commits once the disk is back.
        EXPECT_FALSE(fs::exists(Recup()));
        EXPECT_FALSE(FichiersTemporairesRestants());
        EXPECT_EQ(LireEtat(*store, 0), kAvantFaute);
        EXPECT_EQ(LireEtat(*store, 1), kAvantFaute);
        EcrireEtat(*store, kApresFaute);
        ValiderEtAppliquer(*store);
      }
    }
    auto store = Ouvrir();
    EXPECT_EQ(store->EtatPersistance(), epmInactif);
    EXPECT_EQ(LireEtat(*store, 1), kApresFaute);
    EXPECT_EQ(store->VerifierEmpreintes(), 0);
    EXPECT_FALSE(fs::exists(Recup()));
    return resultat;
  }
};

// Every write and every flush of a commit, from its recovery file to its
// application to the main file, fails in turn: once, with a short write (a
// disk filling up mid-write), and for good until the store is closed.
TEST_F(MonoFichierTransactionnelFautes, ACommitFailingAtAnyWriteOrFlushIsReportedAndNeverHalfApplied) {
  using platform::TOperationFichier;
  const TypeCommitSousFaute mesure = CommitSousFaute(std::nullopt);
  ASSERT_EQ(mesure.NbFautes, 0);
  // At least the recovery file and the main file's blocks, each flushed.
  ASSERT_GE(mesure.NbOperations[static_cast<size_t>(TOperationFichier::Ecriture)], 2);
  ASSERT_GE(mesure.NbOperations[static_cast<size_t>(TOperationFichier::Synchronisation)], 2);
  struct TypeGenreFaute {
    const char* Nom;
    TOperationFichier Operation;
    int CodeErreur;
    int64_t OctetsEcrits;
    int64_t Nombre;
  };
  constexpr int64_t kPourDeBon = 1000000;
  const TypeGenreFaute genres[] = {
      {"write fails", TOperationFichier::Ecriture, EIO, 0, 1},
      {"short write", TOperationFichier::Ecriture, ENOSPC, 100, 1},
      {"disk full for good", TOperationFichier::Ecriture, ENOSPC, 0, kPourDeBon},
      {"flush fails", TOperationFichier::Synchronisation, EIO, 0, 1},
      {"flush fails for good", TOperationFichier::Synchronisation, EIO, 0, kPourDeBon},
  };
  for (const TypeGenreFaute& genre : genres)
    for (int64_t rang = 1; rang <= mesure.NbOperations[static_cast<size_t>(genre.Operation)]; ++rang) {
      SCOPED_TRACE(testing::Message() << genre.Nom << ", operation " << rang);
      const TypeCommitSousFaute resultat =
          CommitSousFaute(platform::TFauteFichier{genre.Operation, rang, genre.Nombre, genre.CodeErreur, genre.OctetsEcrits});
      EXPECT_GE(resultat.NbFautes, 1);
      if (HasFailure()) return;
    }
}

// A commit over a waiting one archives it (".cnp") and writes the new
// recovery file in an archive it recycles, or in a new file whose name it
// flushes with the folder: failing at any of its writes or flushes, it is
// reported, and the waiting commit is the recovery file again, whole,
// applied at the next pass, after which only its archive stays.
TEST_F(MonoFichierTransactionnelFautes, ACommitOverAWaitingOneFailingAtAnyStepLeavesTheWaitingOne) {
  using platform::TOperationFichier;
  using TNoms = std::vector<std::string>;
  struct TypeCas {
    const char* Nom;
    int32_t NbEnAttente;  // commits made waiting before the one under fault
    int64_t NbSynchronisations;
    TNoms Avant, Apres;  // the folder before it, and after it is done
  };
  // Revision 1 is applied (its archive recycled by revision 2); revision 3
  // finds nothing to recycle, revision 4 the ".cnp" of revision 2.
  const TypeCas cas[] = {
      {"new file", 1, 2, {"base.mft", "base.mft.rec"}, {"base.mft", "base.mft.rec", "base.mft.rec_2.cnp"}},
      {"recycled archive", 2, 1, {"base.mft", "base.mft.rec", "base.mft.rec_2.cnp"},
       {"base.mft", "base.mft.rec", "base.mft.rec_3.cnp"}},
  };
  const auto etatEnAttente = [](int32_t ARang) {
    return TEtatStoreFautes{Contenu(300, static_cast<uint8_t>(9 + ARang)), Contenu(20, 8), Contenu(7000, 6)};
  };
  // AFaute nil: measures the writes and flushes of the commit alone.
  const auto commitSurUnAutre = [&](const TypeCas& ACas, const std::optional<platform::TFauteFichier>& AFaute) {
    for (const auto& entree : fs::directory_iterator(FDossier.Chemin())) fs::remove(entree.path());
    int64_t nbOperations[2] = {0, 0};
    const int32_t revisionEnAttente = 1 + ACas.NbEnAttente;
    const TEtatStoreFautes enAttente = etatEnAttente(ACas.NbEnAttente);
    {
      auto store = Ouvrir();
      EcrireEtat(*store, kAvantFaute);
      ValiderEtAppliquer(*store);
      // Held over the commits: they stay waiting.
      EXPECT_TRUE(store->InterdireEcriture(true));
      for (int32_t i = 1; i <= ACas.NbEnAttente; ++i) {
        EcrireEtat(*store, etatEnAttente(i));
        store->Commit();
      }
      EXPECT_EQ(NomsDossier(), ACas.Avant);
      EcrireEtat(*store, kApresFaute);
      bool commitFait = false;
      {
        // The folder's own path: its flush is watched too.
        platform::TInjectionFautesFichiers injection(FDossier.Chemin().string());
        if (AFaute) injection.Ajouter(*AFaute);
        try {
          store->Commit();
          commitFait = true;
        } catch (const Exception&) {
        }
        EXPECT_EQ(commitFait, !AFaute);
        for (const auto operation : {TOperationFichier::Ecriture, TOperationFichier::Synchronisation})
          nbOperations[static_cast<size_t>(operation)] = injection.NombreOperations(operation);
        if (AFaute) {
          EXPECT_EQ(injection.NombreFautes(), 1);
        }
      }
      if (commitFait) {
        EXPECT_EQ(NomsDossier(), ACas.Apres);
        EXPECT_EQ(LireRecup().Revision, revisionEnAttente + 1);
      } else {
        EXPECT_EQ(NomsDossier(), (TNoms{"base.mft", "base.mft.rec"}));
        EXPECT_EQ(LireRecup().Revision, revisionEnAttente);
        EXPECT_EQ(LireEtat(*store, 0), enAttente);
      }
      store->AutoriserEcriture();
      AttendreApplication();
      EXPECT_EQ(LireEtat(*store, 1), commitFait ? kApresFaute : enAttente);
      // Applied: only its archive stays.
      EXPECT_EQ(NomsDossier(), (TNoms{"base.mft", "base.mft.rec_" + std::to_string(revisionEnAttente + (commitFait ? 1 : 0))}));
    }
    auto store = Ouvrir();
    EXPECT_EQ(LireEtat(*store, 1), AFaute ? enAttente : kApresFaute);
    EXPECT_EQ(store->VerifierEmpreintes(), 0);
    return std::array<int64_t, 2>{nbOperations[0], nbOperations[1]};
  };
  for (const TypeCas& unCas : cas) {
    SCOPED_TRACE(unCas.Nom);
    const std::array<int64_t, 2> mesure = commitSurUnAutre(unCas, std::nullopt);
    // The recovery file in three writes (the fields before the 18 blocks of
    // the replacing content, the blocks from where they lie, the rest), its
    // flush, and the folder's for a new file.
    ASSERT_EQ(mesure[static_cast<size_t>(TOperationFichier::Ecriture)], 3);
    ASSERT_EQ(mesure[static_cast<size_t>(TOperationFichier::Synchronisation)], unCas.NbSynchronisations);
    for (const auto operation : {TOperationFichier::Ecriture, TOperationFichier::Synchronisation})
      for (int64_t rang = 1; rang <= mesure[static_cast<size_t>(operation)]; ++rang) {
        SCOPED_TRACE(testing::Message() << (operation == TOperationFichier::Ecriture ? "write " : "flush ") << rang);
        commitSurUnAutre(unCas, platform::TFauteFichier{operation, rang, 1, ENOSPC,
                                                        operation == TOperationFichier::Ecriture ? 100 : 0});
        if (HasFailure()) return;
      }
  }
}

// A commit left waiting in its recovery file is applied by the next
// opening: an opening that fails at any write or flush of it raises, and
// leaves it whole to the opening after.
TEST_F(MonoFichierTransactionnelFautes, AnOpeningFailingWhileItAppliesACommitLeavesItToTheNextOne) {
  using platform::TOperationFichier;
  const auto preparer = [&] {
    for (const auto& entree : fs::directory_iterator(FDossier.Chemin())) fs::remove(entree.path());
    auto store = Ouvrir();
    EcrireEtat(*store, kAvantFaute);
    ValiderEtAppliquer(*store);
    EcrireEtat(*store, kApresFaute);
    // Held until the store goes: the commit is left waiting.
    ASSERT_TRUE(store->InterdireEcriture(true));
    store->Commit();
  };
  int64_t nbOperations[2] = {0, 0};
  preparer();
  {
    platform::TInjectionFautesFichiers mesure(FDossier.Chemin().string() + "/");
    Ouvrir().reset();
    for (const auto operation : {TOperationFichier::Ecriture, TOperationFichier::Synchronisation})
      nbOperations[static_cast<size_t>(operation)] = mesure.NombreOperations(operation);
  }
  ASSERT_GE(nbOperations[static_cast<size_t>(TOperationFichier::Ecriture)], 1);
  ASSERT_GE(nbOperations[static_cast<size_t>(TOperationFichier::Synchronisation)], 1);
  for (const auto operation : {TOperationFichier::Ecriture, TOperationFichier::Synchronisation})
    for (int64_t rang = 1; rang <= nbOperations[static_cast<size_t>(operation)]; ++rang) {
      SCOPED_TRACE(testing::Message() << (operation == TOperationFichier::Ecriture ? "write " : "flush ") << rang);
      preparer();
      {
        platform::TInjectionFautesFichiers injection(FDossier.Chemin().string() + "/");
        injection.Ajouter({operation, rang, 1, ENOSPC, operation == TOperationFichier::Ecriture ? 100 : 0});
        EXPECT_THROW(Ouvrir(), Exception);
      }
      EXPECT_TRUE(fs::exists(Recup()));
      auto store = Ouvrir();
      EXPECT_EQ(LireEtat(*store, 1), kApresFaute);
      EXPECT_EQ(store->VerifierEmpreintes(), 0);
      EXPECT_FALSE(fs::exists(Recup()));
      if (HasFailure()) return;
    }
}

// ---- Random transactions against a model, in other processes ----

constexpr int32_t kIdentMarqueur = 2;  // holds the number of the last transaction
constexpr int32_t kPremierIdentModele = 3;
constexpr int32_t kNbIdentsModele = 420;
constexpr int32_t kTransactionsParPhase = 12;

// The phases of the model, in turn: the contents of the first NbIdents
// identifiers, of 1 to MaxBlocs blocks. About 420 one-block contents need a
// header of three blocks, about 210 a header of two or one, 420 contents of
// up to 4 blocks a header of five.
struct TypePhaseModele {
  int32_t NbIdents;
  uint32_t MaxBlocs;
};
constexpr TypePhaseModele kPhasesModele[] = {{420, 1}, {210, 1}, {420, 4}};

TOctets OctetsMarqueur(int32_t ATransaction) {
  return {static_cast<uint8_t>(ATransaction), static_cast<uint8_t>(ATransaction >> 8), 1};
}

// The changes of transaction ATransaction (from 1), drawn from the seed and
// the number alone, so that any process knows the model after any
// transaction. A phase starts by writing every content of the phase anew
// and deleting the others; its next transactions change a few, deleting as
// often as they write, so that the file shrinks across header blocks. An
// empty content is a deletion.
std::map<int32_t, TOctets> ChangementsTransaction(uint32_t AGraine, int32_t ATransaction) {
  std::mt19937 alea(AGraine * 7919u + static_cast<uint32_t>(ATransaction));
  const TypePhaseModele& phase = kPhasesModele[((ATransaction - 1) / kTransactionsParPhase) % std::size(kPhasesModele)];
  auto contenu = [&] {
    const uint32_t blocs = 1 + alea() % phase.MaxBlocs;
    return Contenu(TaillePourBlocs(static_cast<int32_t>(blocs)) - alea() % 4000, static_cast<uint8_t>(alea()));
  };
  std::map<int32_t, TOctets> changes;
  if ((ATransaction - 1) % kTransactionsParPhase == 0) {
    for (int32_t i = 0; i < kNbIdentsModele; ++i) changes[kPremierIdentModele + i] = i < phase.NbIdents ? contenu() : TOctets{};
  } else {
    for (uint32_t nb = 1 + alea() % 6; nb > 0; --nb) {
      const int32_t ident = kPremierIdentModele + static_cast<int32_t>(alea() % static_cast<uint32_t>(phase.NbIdents));
      changes[ident] = alea() % 2 == 0 ? TOctets{} : contenu();
    }
  }
  changes[kIdentMarqueur] = OctetsMarqueur(ATransaction);
  return changes;
}

std::map<int32_t, TOctets> ModeleApres(uint32_t AGraine, int32_t ANbTransactions) {
  std::map<int32_t, TOctets> modele;
  for (int32_t k = 1; k <= ANbTransactions; ++k)
    for (auto& [ident, contenu] : ChangementsTransaction(AGraine, k)) {
      if (contenu.empty())
        modele.erase(ident);
      else
        modele[ident] = std::move(contenu);
    }
  return modele;
}

// The store against the model after ANbTransactions: every checksum holds
// and every content is the model's. "ok", or what differs.
std::string EcartAuModele(TMonoFichierTransactionnel& AStore, uint32_t AGraine, int32_t ANbTransactions) {
  if (!AStore.InterdireEcriture(true)) return "no prohibition";
  const int32_t differences = AStore.VerifierEmpreintes();
  std::string ecart = differences == 0 ? "" : "checksums differ: " + std::to_string(differences);
  const std::map<int32_t, TOctets> modele = ModeleApres(AGraine, ANbTransactions);
  for (int32_t ident = kIdentMarqueur; ident < kPremierIdentModele + kNbIdentsModele && ecart.empty(); ++ident) {
    const auto attendu = modele.find(ident);
    if (AStore.LireContenu(ident, 1) != (attendu == modele.end() ? TOctets{} : attendu->second))
      ecart = "content " + std::to_string(ident) + " differs";
  }
  AStore.AutoriserEcriture();
  return ecart.empty() ? "ok" : ecart;
}

// The number of the last transaction the store holds (0 for a new store).
int32_t TransactionDuStore(TMonoFichierTransactionnel& AStore, int32_t ANiveau) {
  const TOctets marqueur = AStore.LireContenu(kIdentMarqueur, ANiveau);
  return marqueur.size() == 3 ? marqueur[0] | marqueur[1] << 8 : 0;
}

std::string ParametreRole(const char16_t* ANom) {
  String valeur;
  if (!TLigneDeCommande::ValeurParam(ANom, valeur)) ADD_FAILURE() << "missing parameter";
  return StringVersUtf8(valeur);
}

constexpr char kRoleVerificateur[] = "MonoFichierTransactionnelEnfant.DISABLED_VerifieLeModele";
constexpr char kRoleCommitsEnBoucle[] = "MonoFichierTransactionnelEnfant.DISABLED_ValideEnBoucle";
constexpr uint32_t kGraineModele = 2024;

// The role opens the store (applying what waits) and tells how it stands
// against the model after the transactions it is given.
TEST(MonoFichierTransactionnelEnfant, DISABLED_VerifieLeModele) {
  const int32_t nbTransactions = std::stoi(ParametreRole(u"Transactions"));
  TMonoFichierTransactionnel store(mftAutonome, "", ParametreRole(u"Principal"), 0);
  const int32_t transaction = TransactionDuStore(store, 1);
  test::SignalerAuParent(transaction != nbTransactions ? "transaction " + std::to_string(transaction)
                                                       : EcartAuModele(store, kGraineModele, nbTransactions));
}

// The role goes on with the model's transactions from the store's last one,
// telling the parent of each one committed, until it is killed (a few
// hundred at most).
TEST(MonoFichierTransactionnelEnfant, DISABLED_ValideEnBoucle) {
  TMonoFichierTransactionnel store(mftAutonome, "", ParametreRole(u"Principal"), 0);
  const int32_t premiere = TransactionDuStore(store, 0) + 1;
  for (int32_t k = premiere; k < premiere + 300; ++k) {
    ASSERT_TRUE(store.InterdireEcriture(true));
    for (const auto& [ident, contenu] : ChangementsTransaction(kGraineModele, k)) store.EcrireContenu(ident, 0, contenu);
    store.Commit();
    store.AutoriserEcriture();
    test::SignalerAuParent(std::to_string(k));
  }
}

// Transactions that create, resize and delete contents across one to five
// header blocks, applied as they come or left to wait (some recovery files
// carry two or three commits); at each checkpoint another process opens the
// store, applying what waits, and finds the model in it.
TEST_F(MonoFichierTransactionnel, ModeleAleatoireReluDansUnAutreProcessus) {
  std::mt19937 alea(99);
  auto store = Ouvrir();
  for (int32_t k = 1; k <= 3 * kTransactionsParPhase; ++k) {
    for (const auto& [ident, contenu] : ChangementsTransaction(kGraineModele, k)) Ecrire(*store, ident, contenu);
    store->Commit();
    if (alea() % 3 != 0) {
      ASSERT_TRUE(store->InterdireEcriture(true));
      store->AutoriserEcriture();
      AttendreApplicationOuErreur(*store, Recup());
      if (HasFatalFailure()) return;
      EXPECT_TRUE(RembourrageEnteteNul(Principal()));
    }
    if (k % kTransactionsParPhase != 0) continue;
    store.reset();
    auto enfant = test::LancerRoleEnfant(kRoleVerificateur, {"-Principal", Principal(), "-Transactions", std::to_string(k)});
    EXPECT_EQ(test::LigneRoleEnfant(*enfant), std::optional<std::string>("ok")) << "transaction " << k;
    EXPECT_EQ(enfant->Attendre(), 0);
    EXPECT_TRUE(RembourrageEnteteNul(Principal()));
    store = Ouvrir();
  }
}

// A writer killed (SIGKILL) at random moments, while it commits or while its
// persistence thread applies a commit: the store opened again by another
// process holds the last durable transaction (the last one the writer told
// of, or the next: durable once its recovery file was in place, killed
// before telling), its checksums hold and its contents are the model's.
TEST_F(MonoFichierTransactionnel, ArretBrutalPendantLesCommits) {
  std::mt19937 alea(7);
  int32_t annoncee = 0;
  for (int tour = 0; tour < 5; ++tour) {
    SCOPED_TRACE(tour);
    auto enfant = test::LancerRoleEnfant(kRoleCommitsEnBoucle, {"-Principal", Principal()});
    const uint32_t attendues = 1 + alea() % 6;
    for (uint32_t i = 0; i < attendues; ++i) {
      const std::optional<std::string> ligne = test::LigneRoleEnfant(*enfant);
      ASSERT_TRUE(ligne);
      annoncee = std::stoi(*ligne);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(alea() % 4000));
    enfant->Tuer();
    while (const std::optional<std::string> ligne = test::LigneRoleEnfant(*enfant)) annoncee = std::stoi(*ligne);
    auto store = Ouvrir();
    const int32_t transaction = TransactionDuStore(*store, 1);
    EXPECT_TRUE(transaction == annoncee || transaction == annoncee + 1) << transaction << " after " << annoncee;
    EXPECT_EQ(EcartAuModele(*store, kGraineModele, transaction), "ok");
    store.reset();
    EXPECT_TRUE(RembourrageEnteteNul(Principal()));
    annoncee = transaction;
  }
}

}  // namespace
}  // namespace ql::test_MonoFichierTransactionnel
