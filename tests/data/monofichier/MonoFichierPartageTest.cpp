// The store shared between a server and its clients, in one process and
// across processes, and its recovery after a process killed at any moment.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "data/monofichier/MonoFichierTransactionnel.h"
#include "platform/systeme/ObjetsNommes.h"
#include "platform/systeme/Processus.h"
#include "tests/commun/Finalement.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/data/monofichier/ListageSfv.h"

namespace ql::test_MonoFichierPartage {
namespace {

namespace fs = std::filesystem;

constexpr char kVariableFichier[] = "QL_TEST_MFT_FICHIER";
constexpr char kVariablePrefixe[] = "QL_TEST_MFT_PREFIXE";
constexpr int kNbFichiers = 8;

// The value of file AFichier in the transaction ANumero: the number, then a
// size that differs by file and transaction, so that chains grow, shrink and
// move.
TBytesSfv ValeurTransaction(int32_t ANumero, int AFichier) {
  const size_t taille = 4 + static_cast<size_t>((ANumero * 7919 + AFichier * 104729) % 14000);
  TBytesSfv octets(taille, static_cast<uint8_t>(AFichier));
  std::memcpy(octets.data(), &ANumero, 4);
  return octets;
}

String CheminValeur(int AFichier) { return u"/F" + String(1, static_cast<char16_t>(u'0' + AFichier)) + u"/@V"; }

// The transaction's number that every file holds (at the calling thread's
// level); -1 when they disagree (a mix of two commits), 0 for an empty store.
int32_t NumeroCommun(TMonoFichierTransactionnel& AStore) {
  TBytesSfv valeur;
  if (!AStore.TryLireValeur<TBytesSfv>(CheminValeur(0), valeur, false)) return 0;
  if (valeur.size() < 4) return -1;
  int32_t numero = 0;
  std::memcpy(&numero, valeur.data(), 4);
  for (int fichier = 0; fichier < kNbFichiers; ++fichier)
    if (!AStore.TryLireValeur<TBytesSfv>(CheminValeur(fichier), valeur, false) ||
        valeur != ValeurTransaction(numero, fichier))
      return -1;
  return numero;
}

// One transaction that writes every file, under a write prohibition.
void TransactionNumerotee(TMonoFichierTransactionnel& AStore, int32_t ANumero) {
  AStore.InterdireEcriture(true);
  for (int fichier = 0; fichier < kNbFichiers; ++fichier)
    AStore.EcrireValeur<TBytesSfv>(CheminValeur(fichier), ValeurTransaction(ANumero, fichier), false);
  AStore.Commit();
  AStore.AutoriserEcriture();
}

class MonoFichierPartage : public ::testing::Test {
 protected:
  ~MonoFichierPartage() override {
    for (const char* suffixe :
         {"/InfoPartage", "/Mutex", "/EvtAutoriserEcriture", "/EvtAutoriserLecture", "/EvtLectureDemandee"})
      platform::TMemoirePartagee::Supprimer(Prefixe() + suffixe);
    fs::remove(platform::CheminFichierPublie(Prefixe() + "/MonoFichier"));
  }
  std::string Principal() const { return (FDossier.Chemin() / "base.mft").string(); }
  // A prefix of this test alone.
  std::string Prefixe() const { return "ql-test" + FDossier.Chemin().string(); }
  std::unique_ptr<TMonoFichierTransactionnel> Ouvrir(TypeModeMft AMode) const {
    return std::make_unique<TMonoFichierTransactionnel>(AMode, Prefixe(), Principal(), 0,
                                                        TOptionsMonoFichierMft{nullptr, 20, 50, nullptr});
  }
  TDossierTemporaireTest FDossier;
};

TEST_F(MonoFichierPartage, ClientSansServeurEchoue) {
  EXPECT_THROW(Ouvrir(mftClient), Exception);
  EXPECT_FALSE(fs::exists(Principal()));
}

TEST_F(MonoFichierPartage, ClientLitLesRevisionsDuServeur) {
  auto serveur = Ouvrir(mftServeur);
  auto client = Ouvrir(mftClient);
  EXPECT_EQ(client->EtatPersistance(), epmInactif);
  TransactionNumerotee(*serveur, 1);
  ASSERT_TRUE(test::Finalement([&] { return !fs::exists(Principal() + ".rec"); }));
  ASSERT_TRUE(client->InterdireEcriture(true));
  EXPECT_EQ(client->EtatPersistance(), epmInterdictionsEcriture);
  EXPECT_EQ(NumeroCommun(*client), 1);
  client->AutoriserEcriture();
  TransactionNumerotee(*serveur, 2);
  ASSERT_TRUE(test::Finalement([&] { return !fs::exists(Principal() + ".rec"); }));
  ASSERT_TRUE(client->InterdireEcriture(true));
  EXPECT_EQ(NumeroCommun(*client), 2);
  client->AutoriserEcriture();
  EXPECT_EQ(client->GetNiveauIsolation(), 1);
  EXPECT_EQ(MessageLeve([&] { client->EcrireContenu(2, 0, TBytesSfv{1}); }), u"Opération interdite depuis ce thread.");
  // The client's prohibition keeps the server's commit waiting.
  ASSERT_TRUE(client->InterdireEcriture(true));
  TransactionNumerotee(*serveur, 3);
  EXPECT_TRUE(fs::exists(Principal() + ".rec"));
  EXPECT_EQ(NumeroCommun(*client), 2);
  client->AutoriserEcriture();
  ASSERT_TRUE(test::Finalement([&] { return !fs::exists(Principal() + ".rec"); }));
  // A client's backup (it has no persistence thread) is made at once.
  client->Sauvegarder(Principal() + ".copie", true, false);
  ASSERT_TRUE(serveur->InterdireEcriture(true));
  EXPECT_EQ(fs::file_size(Principal() + ".copie"), fs::file_size(Principal()));
  serveur->AutoriserEcriture();
}

// A client whose read of the file fails closes its view of the file as soon
// as it holds no prohibition, and refuses new ones until then.
TEST_F(MonoFichierPartage, EchecDeLectureDUnClientFermeSaVue) {
  auto serveur = Ouvrir(mftServeur);
  auto client = Ouvrir(mftClient);
  TransactionNumerotee(*serveur, 1);
  ASSERT_TRUE(test::Finalement([&] { return !fs::exists(Principal() + ".rec"); }));
  const auto taille = fs::file_size(Principal());
  std::vector<char> octets(taille);
  std::ifstream(Principal(), std::ios::binary).read(octets.data(), static_cast<std::streamsize>(taille));
  ASSERT_TRUE(client->InterdireEcriture(true));
  fs::resize_file(Principal(), kTailleBlocMft);
  EXPECT_THROW(NumeroCommun(*client), Exception);
  EXPECT_EQ(client->EtatPersistance(), epmFermetureEnAttente);
  EXPECT_EQ(MessageLeve([&] { client->InterdireEcriture(true); }), u"L'accès au fichier a échoué.");
  client->AutoriserEcriture();
  EXPECT_EQ(client->EtatPersistance(), epmInactif);
  std::ofstream(Principal(), std::ios::binary | std::ios::in).write(octets.data(), static_cast<std::streamsize>(taille));
  ASSERT_TRUE(client->InterdireEcriture(true));
  EXPECT_EQ(NumeroCommun(*client), 1);
  client->AutoriserEcriture();
  // The server, whose file is not in error, never was refused.
  EXPECT_EQ(serveur->EtatPersistance(), epmInactif);
}

// The shared record holds 128 threads' prohibitions at most.
TEST_F(MonoFichierPartage, Limite128ThreadsEnModePartage) {
  auto serveur = Ouvrir(mftServeur);
  std::atomic<int> prises{0};
  std::atomic<bool> liberer{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < 128; ++i)
    threads.emplace_back([&] {
      EXPECT_TRUE(serveur->InterdireEcriture(true));
      ++prises;
      while (!liberer) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      serveur->AutoriserEcriture();
    });
  ASSERT_TRUE(test::Finalement([&] { return prises == 128; }));
  EXPECT_EQ(MessageLeve([&] { serveur->InterdireEcriture(true); }),
            u"La mémoire allouée pour les informations de partage de fichier est insuffisante.");
  liberer = true;
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(serveur->GetEcritureInterdite());
  EXPECT_TRUE(serveur->InterdireEcriture(true));
  serveur->AutoriserEcriture();
}

TEST_F(MonoFichierPartage, UnSeulServeurParPrefixe) {
  auto premier = Ouvrir(mftServeur);
  EXPECT_EQ(MessageLeve([&] { Ouvrir(mftServeur); }),
            u"Un autre serveur utilise les mêmes informations de partage de fichier.");
  premier.reset();
  EXPECT_NO_THROW(Ouvrir(mftServeur));
}

// Applying a commit that fails (the file may not grow) marks the store in
// error without propagating; the recovery file stays and the next time-out
// reopens the file and applies it.
TEST_F(MonoFichierPartage, EchecDApplicationMarqueLErreurPuisReprise) {
  auto store = std::make_unique<TMonoFichierTransactionnel>(mftAutonome, "", Principal(), 0,
                                                            TOptionsMonoFichierMft{nullptr, 20, 50, nullptr});
  TransactionNumerotee(*store, 1);
  ASSERT_TRUE(test::Finalement([&] { return !fs::exists(Principal() + ".rec"); }));
  const auto tailleAvant = static_cast<rlim_t>(fs::file_size(Principal()));
  rlimit avant {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &avant), 0);
  const auto ancienSignal = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_TRUE(store->InterdireEcriture(true));
  store->EcrireContenu(100, 0, TBytesSfv(50 * kTailleBlocMft, 1));
  store->Commit();
  // The recovery file (written first) fits, the grown main file does not.
  const auto tailleRecup = static_cast<rlim_t>(fs::file_size(Principal() + ".rec"));
  ASSERT_GT(tailleAvant + 50 * kTailleBlocMft, tailleRecup);
  rlimit limite = avant;
  limite.rlim_cur = tailleRecup;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
  store->AutoriserEcriture();
  const bool enErreur = test::Finalement([&] { return store->EtatPersistance() == epmEnErreur; });
  ::setrlimit(RLIMIT_FSIZE, &avant);
  ::signal(SIGXFSZ, ancienSignal);
  ASSERT_TRUE(enErreur);
  EXPECT_EQ(MessageLeve([&] { store->InterdireEcriture(true); }), u"L'accès au fichier a échoué.");
  ASSERT_TRUE(test::Finalement([&] { return store->EtatPersistance() == epmInactif; }));
  EXPECT_FALSE(fs::exists(Principal() + ".rec"));
  ASSERT_TRUE(store->InterdireEcriture(true));
  EXPECT_EQ(store->LireContenu(100, 1), TBytesSfv(50 * kTailleBlocMft, 1));
  EXPECT_EQ(store->VerifierEmpreintes(), 0);
  store->AutoriserEcriture();
}

// --- across processes ---

// Role: a server that commits numbered transactions until it is killed.
TEST(MonoFichierPartageEnfant, DISABLED_ServeurCommitsEnBoucle) {
  TMonoFichierTransactionnel serveur(mftServeur, std::getenv(kVariablePrefixe), std::getenv(kVariableFichier), 0,
                                     TOptionsMonoFichierMft{nullptr, 20, 50, nullptr});
  test::SignalerAuParent("pret");
  for (int32_t numero = 1;; ++numero) TransactionNumerotee(serveur, numero);
}

// Role: an autonomous store that goes on from the transaction it finds and
// reports every commit that returned.
TEST(MonoFichierPartageEnfant, DISABLED_TransactionsJusquAuKill) {
  TMonoFichierTransactionnel store(mftAutonome, "", std::getenv(kVariableFichier), 0);
  for (int32_t numero = NumeroCommun(store) + 1;; ++numero) {
    TransactionNumerotee(store, numero);
    test::SignalerAuParent("commit " + std::to_string(numero));
  }
}

// A client reading under prohibitions never sees a mix of two commits; the
// server killed, the client's next prohibition recovers, and a new server
// takes the prefix over.
TEST_F(MonoFichierPartage, ClientDUnServeurDansUnAutreProcessus) {
  TVariableEnvironnementTemporaire fichier(kVariableFichier, Principal().c_str());
  TVariableEnvironnementTemporaire prefixe(kVariablePrefixe, Prefixe().c_str());
  auto enfant = test::LancerRoleEnfant("MonoFichierPartageEnfant.DISABLED_ServeurCommitsEnBoucle");
  ASSERT_EQ(test::LigneRoleEnfant(*enfant), "pret");
  auto client = Ouvrir(mftClient);
  int32_t dernier = 0;
  int lectures = 0;
  for (const auto debut = std::chrono::steady_clock::now();
       std::chrono::steady_clock::now() - debut < std::chrono::milliseconds(1500) || dernier < 3; ++lectures) {
    ASSERT_TRUE(client->InterdireEcriture(true));
    const int32_t numero = NumeroCommun(*client);
    client->AutoriserEcriture();
    ASSERT_GE(numero, dernier) << "lecture " << lectures;
    dernier = numero;
    // Readers that never let go would keep the server's commits waiting.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  std::mt19937 alea(static_cast<uint32_t>(platform::IdentifiantProcessusCourant()));
  std::this_thread::sleep_for(std::chrono::microseconds(alea() % 5000));
  enfant->Tuer();
  ASSERT_TRUE(client->InterdireEcriture(true));
  client->AutoriserEcriture();
  client.reset();
  auto serveur = Ouvrir(mftServeur);
  EXPECT_GE(NumeroCommun(*serveur), dernier);
  EXPECT_EQ(serveur->VerifierEmpreintes(), 0);
}

// Role: a server that runs the transactions whose numbers the parent writes
// on its input, answering once each is applied; after the line "figer", the
// persistence thread stops for good once it has written the next commit to
// the main file, before publishing its state: the parent kills the process
// there.
TEST(MonoFichierPartageEnfant, DISABLED_ServeurFigeApresEcriture) {
  const std::string principal = std::getenv(kVariableFichier);
  TMonoFichierTransactionnel serveur(mftServeur, std::getenv(kVariablePrefixe), principal, 0,
                                     TOptionsMonoFichierMft{nullptr, 20, 50, nullptr});
  std::atomic<bool> figer{false};
  serveur.SetSurCommitEcrit([&] {
    if (!figer) return;
    test::SignalerAuParent("fige");
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  });
  test::SignalerAuParent("pret");
  for (std::string ligne; std::getline(std::cin, ligne);) {
    if (ligne == "figer") {
      figer = true;
      continue;
    }
    TransactionNumerotee(serveur, std::stoi(ligne));
    if (!figer)
      test::SignalerAuParent(test::Finalement([&] { return !fs::exists(principal + ".rec"); }) ? "applique"
                                                                                             : "en attente");
  }
}

// A server killed after writing a commit to the main file but before
// publishing its state leaves a sound file that the published state no
// longer describes. A client, whose view is older than the published state
// or as recent, gets its next prohibition without taking the file for
// altered, and refuses to read it until a server has loaded it again; the
// next server finds the commit whole, and the client reads it then.
TEST_F(MonoFichierPartage, ServeurTueAvantDePublierSonEcriture) {
  TVariableEnvironnementTemporaire fichier(kVariableFichier, Principal().c_str());
  TVariableEnvironnementTemporaire prefixe(kVariablePrefixe, Prefixe().c_str());
  int32_t numero = 0;
  for (const bool vueAJour : {false, true}) {
    SCOPED_TRACE(vueAJour ? "vue à jour" : "vue ancienne");
    auto enfant = test::LancerRoleEnfant("MonoFichierPartageEnfant.DISABLED_ServeurFigeApresEcriture");
    ASSERT_EQ(test::LigneRoleEnfant(*enfant), "pret");
    auto client = Ouvrir(mftClient);
    auto lireAuClient = [&] {
      ASSERT_TRUE(client->InterdireEcriture(true));
      EXPECT_EQ(NumeroCommun(*client), numero);
      client->AutoriserEcriture();
    };
    for (int commit = 0; commit < 2; ++commit) {
      if (commit == 1 && !vueAJour) lireAuClient();
      ASSERT_TRUE(enfant->EcrireEntree(std::to_string(++numero) + "\n"));
      ASSERT_EQ(test::LigneRoleEnfant(*enfant), "applique");
    }
    if (vueAJour) lireAuClient();
    ASSERT_TRUE(enfant->EcrireEntree("figer\n" + std::to_string(++numero) + "\n"));
    ASSERT_EQ(test::LigneRoleEnfant(*enfant), "fige");
    enfant->Tuer();
    ASSERT_TRUE(client->InterdireEcriture(true));
    EXPECT_EQ(MessageLeve([&] { NumeroCommun(*client); }), u"L'accès au fichier a échoué.");
    client->AutoriserEcriture();
    auto serveur = Ouvrir(mftServeur);
    EXPECT_EQ(NumeroCommun(*serveur), numero);
    EXPECT_EQ(serveur->VerifierEmpreintes(), 0);
    lireAuClient();
  }
}

// SIGKILL at random moments (during commits, during applying): the store
// always opens on exactly one committed transaction, no older than the last
// reported. QL_ENDURANCE_MONOFICHIER_SECONDES runs it longer.
TEST_F(MonoFichierPartage, ProcessusTueEnPleineEcriture) {
  TVariableEnvironnementTemporaire fichier(kVariableFichier, Principal().c_str());
  const char* endurance = std::getenv("QL_ENDURANCE_MONOFICHIER_SECONDES");
  const auto duree = std::chrono::seconds(endurance ? std::atoi(endurance) : 3);
  std::mt19937 alea(static_cast<uint32_t>(platform::IdentifiantProcessusCourant()));
  int32_t dernierSignale = 0;
  int tues = 0;
  for (const auto debut = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - debut < duree || tues < 3;
       ++tues) {
    auto enfant = test::LancerRoleEnfant("MonoFichierPartageEnfant.DISABLED_TransactionsJusquAuKill");
    const uint32_t attendus = 1 + alea() % 6;
    for (uint32_t i = 0; i < attendus; ++i) {
      const std::optional<std::string> ligne = test::LigneRoleEnfant(*enfant);
      ASSERT_TRUE(ligne && ligne->starts_with("commit ")) << (ligne ? *ligne : "fin");
      dernierSignale = std::stoi(ligne->substr(7));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(alea() % 30000));
    enfant->Tuer();
    // Commits reported after the lines read above are still in the pipe.
    while (const std::optional<std::string> ligne = test::LigneRoleEnfant(*enfant))
      if (ligne->starts_with("commit ")) dernierSignale = std::stoi(ligne->substr(7));
    TMonoFichierTransactionnel store(mftAutonome, "", Principal(), 0);
    const int32_t numero = NumeroCommun(store);
    ASSERT_GE(numero, dernierSignale) << "kill " << tues;
    ASSERT_LE(numero, dernierSignale + 1) << "kill " << tues;
    ASSERT_EQ(store.VerifierEmpreintes(), 0) << "kill " << tues;
    if (tues % 4 == 0) {
      std::vector<std::string> attendues;
      ListerSfv(store, u"", attendues);
      EXPECT_EQ(ListerParLecteurPython({Principal()}), attendues);
    }
    dernierSignale = numero;
  }
}

}  // namespace
}  // namespace ql::test_MonoFichierPartage
