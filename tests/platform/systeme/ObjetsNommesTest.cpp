/*
 * Exercises memory blocks, mutexes, events and published files that are found by name. Most tests
 * first check that opening a name nobody created fails, then reach one object through two handles
 * and check that what one does is seen by the other. The fixture hands out the names and removes
 * them when the test ends, so a test must get its names from Nom.
 */
#include "platform/systeme/ObjetsNommes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/base/ErreurPlateforme.h"

namespace ql::test_ObjetsNommes {
namespace {

using platform::TEvenementPartage;
using platform::TMemoirePartagee;
using platform::TMutexPartage;

// A name of this test run alone, removed at the end.
class ObjetsNommes : public ::testing::Test {
 protected:
  std::string Nom(const std::string& ASuffixe) {
    // The process number keeps runs going on at the same time apart. The same suffix gives the
    // same name again, which FichierPublie relies on.
    std::string nom = "tests/" + std::to_string(::getpid()) + "/" + ASuffixe;
    FNoms.push_back(nom);
    return nom;
  }
  ~ObjetsNommes() override {
    // One removal call serves the names of every kind of object. A name asked for several times is
    // listed, and removed, as many times.
    for (const auto& nom : FNoms) TMemoirePartagee::Supprimer(nom);
  }
  std::vector<std::string> FNoms;
};

// Turns a raised ErreurPlateforme into its code, and gives 0 when the call returns normally. Other
// exceptions pass through and fail the test.
int32_t CodeLeve(const std::function<void()>& AAppel) {
  try {
    AAppel();
  } catch (const platform::ErreurPlateforme& erreur) {
    return erreur.Code();
  }
  return 0;
}

TEST_F(ObjetsNommes, MemoirePartageeCreeePrivee) {
  const std::string nom = Nom("Bloc");
  EXPECT_EQ(CodeLeve([&] { TMemoirePartagee::Ouvrir(nom, 64); }), platform::ERROR_FILE_NOT_FOUND);
  bool cree = false;
  auto premier = TMemoirePartagee::OuvrirOuCreer(nom, 64, cree);
  EXPECT_TRUE(cree);
  // 8 bytes: the seven letters and the final zero, which the string comparison through the second
  // handle needs.
  std::memcpy(premier->Adresse(), "partage", 8);
  auto second = TMemoirePartagee::OuvrirOuCreer(nom, 64, cree);
  EXPECT_FALSE(cree);
  EXPECT_STREQ(static_cast<const char*>(second->Adresse()), "partage");
  const std::string nomSysteme = platform::NomMemoirePartagee(nom);
  // The search starts at 1 to skip the leading slash: the slashes inside the given name must not
  // remain, since a shared memory name is a single path component.
  EXPECT_EQ(nomSysteme.find('/', 1), std::string::npos);
  struct stat etat {};
  ASSERT_EQ(::stat(("/dev/shm" + nomSysteme).c_str(), &etat), 0);
  // Read and write for the owner, nothing for the group or others.
  EXPECT_EQ(etat.st_mode & 0777, 0600u);
}

// A lock whose owner ended holding it goes to the next taker, who is told.
TEST_F(ObjetsNommes, MutexDontLeProprietaireEstMortEstRecupere) {
  const std::string nom = Nom("Mutex");
  EXPECT_EQ(CodeLeve([&] { TMutexPartage::OuvrirNomme(nom); }), platform::ERROR_FILE_NOT_FOUND);
  auto mutex = TMutexPartage::CreerNomme(nom);
  auto autre = TMutexPartage::OuvrirNomme(nom);
  EXPECT_FALSE(mutex->Acquerir());
  mutex->Liberer();
  // The thread ends without releasing the lock, and join makes sure it is gone before the next
  // Acquerir. That call returns true, meaning taken from a dead owner; after a normal release the
  // following one returns false again.
  std::thread([&] { EXPECT_FALSE(autre->Acquerir()); }).join();
  EXPECT_TRUE(mutex->Acquerir());
  mutex->Liberer();
  EXPECT_FALSE(mutex->Acquerir());
  mutex->Liberer();
}

// An automatic event is consumed by the wait it satisfies, so the second wait fails. A manual one
// stays signalled until Reinitialiser.
TEST_F(ObjetsNommes, EvenementsAutomatiquesEtManuels) {
  const std::string nom = Nom("Evt");
  EXPECT_EQ(CodeLeve([&] { TEvenementPartage::OuvrirNomme(nom); }), platform::ERROR_FILE_NOT_FOUND);
  auto automatique = TEvenementPartage::CreerNomme(nom, false);
  auto memeAutomatique = TEvenementPartage::OuvrirNomme(nom);
  auto manuel = TEvenementPartage::CreerLocal(true);
  EXPECT_FALSE(automatique->Attendre(0));
  memeAutomatique->Signaler();
  EXPECT_TRUE(automatique->Attendre(0));
  EXPECT_FALSE(automatique->Attendre(10));
  manuel->Signaler();
  EXPECT_TRUE(manuel->Attendre(0));
  EXPECT_TRUE(manuel->Attendre(0));
  manuel->Reinitialiser();
  EXPECT_FALSE(manuel->Attendre(0));
  // The first signalled in the order given wins.
  TEvenementPartage* const tous[] = {automatique.get(), manuel.get()};
  EXPECT_EQ(TEvenementPartage::AttendrePlusieurs(tous, 10), -1);
  manuel->Signaler();
  automatique->Signaler();
  // Both are signalled, the manual one first, yet index 0 wins by its place in the array. That
  // wait consumes the automatic event, so the next call finds only index 1.
  EXPECT_EQ(TEvenementPartage::AttendrePlusieurs(tous, 0), 0);
  EXPECT_EQ(TEvenementPartage::AttendrePlusieurs(tous, 0), 1);
  // Otherwise the manual event, still signalled, could not let the wait below block.
  manuel->Reinitialiser();
  // A signal from another thread ends a wait without limit.
  std::thread signaleur([&] {
    // Gives the main thread time to start waiting. Should the signal come first, the event keeps
    // it and the result is the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    memeAutomatique->Signaler();
  });
  EXPECT_EQ(TEvenementPartage::AttendrePlusieurs(tous, -1), 0);
  signaleur.join();
}

TEST_F(ObjetsNommes, FichierPublie) {
  const std::string dossier = std::filesystem::temp_directory_path() / ("objetsnommes" + std::to_string(::getpid()));
  std::filesystem::create_directories(dossier);
  { std::ofstream(dossier + "/donnees") << "contenu"; }
  platform::PublierFichier(Nom("Fichier"), dossier + "/donnees");
  std::string lu;
  std::ifstream(platform::CheminFichierPublie(Nom("Fichier"))) >> lu;
  EXPECT_EQ(lu, "contenu");
  // The published entry is removed before the folder holding the data it was made from.
  std::filesystem::remove(platform::CheminFichierPublie(Nom("Fichier")));
  std::filesystem::remove_all(dossier);
}

}  // namespace
}  // namespace ql::test_ObjetsNommes
