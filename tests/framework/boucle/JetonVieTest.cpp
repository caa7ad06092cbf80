#include "framework/boucle/JetonVie.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/MinuterieBoucle.h"
#include "tests/commun/ThreadsDeTest.h"

namespace ql::test_JetonVie {
namespace {

using test::SurUnAutreThread;

// An owner whose work touches its own member: run after the owner's death,
// that work is a use after free, which the sanitizer stops.
struct TProprietaire {
  int Appels = 0;
  TJetonVie Jeton;
};

// How the work reaches the main loop: posted from this thread, posted from
// another thread, or as a one-shot timer.
enum class TVoie { Poste, PosteDAilleurs, Minuterie };

void Confier(TVoie AVoie, TBouclePrincipale::TTravail ATravail) {
  switch (AVoie) {
    case TVoie::Poste:
      TBouclePrincipale::Poster(std::move(ATravail));
      break;
    case TVoie::PosteDAilleurs:
      SurUnAutreThread([&] { TBouclePrincipale::Poster(std::move(ATravail)); });
      break;
    case TVoie::Minuterie:
      static_cast<void>(TBouclePrincipale::ProgrammerMinuterie(0, std::move(ATravail)));
      break;
  }
}

TEST(JetonVie, BoundWorkRunsWhileItsOwnerLivesAndNeverAfter) {
  struct TCas {
    const char* Nom;
    TVoie Voie;
    bool DetruitAvant;
  };
  const TCas cas[] = {
      {"posted, owner alive", TVoie::Poste, false},
      {"posted, owner gone", TVoie::Poste, true},
      {"posted from a thread, owner alive", TVoie::PosteDAilleurs, false},
      {"posted from a thread, owner gone", TVoie::PosteDAilleurs, true},
      {"timer, owner alive", TVoie::Minuterie, false},
      {"timer, owner gone", TVoie::Minuterie, true},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    auto proprietaire = std::make_unique<TProprietaire>();
    int executions = 0;
    TProprietaire* p = proprietaire.get();
    Confier(c.Voie, proprietaire->Jeton.Lier([p, &executions] {
      ++p->Appels;
      ++executions;
    }));
    if (c.DetruitAvant) proprietaire.reset();
    for (int tour = 0; tour < 10; ++tour) TBouclePrincipale::ExecuterTour(0);
    EXPECT_EQ(executions, c.DetruitAvant ? 0 : 1);
    if (!c.DetruitAvant) {
      EXPECT_EQ(proprietaire->Appels, 1);
    }
  }
}

TEST(JetonVie, RevokingStopsTheWorkAlreadyBoundAndBoundLater) {
  TJetonVie jeton;
  int executions = 0;
  TBouclePrincipale::Poster(jeton.Lier([&] { ++executions; }));
  EXPECT_TRUE(jeton.Vivant());
  jeton.Revoquer();
  jeton.Revoquer();
  TBouclePrincipale::Poster(jeton.Lier([&] { ++executions; }));
  for (int tour = 0; tour < 10; ++tour) TBouclePrincipale::ExecuterTour(0);
  EXPECT_FALSE(jeton.Vivant());
  EXPECT_EQ(executions, 0);
}

// The bound work keeps its own captures alive until it is released, and a
// work whose run destroys its owner finishes safely.
TEST(JetonVie, WorkThatDestroysItsOwnerEndsWithoutTouchingIt) {
  auto proprietaire = std::make_unique<TProprietaire>();
  auto capture = std::make_shared<std::string>("kept");
  int executions = 0;
  auto travail = proprietaire->Jeton.Lier([&, capture] {
    proprietaire.reset();
    ++executions;
    EXPECT_EQ(*capture, "kept");
  });
  travail();
  travail();
  EXPECT_EQ(executions, 1);
  EXPECT_EQ(capture.use_count(), 2);
}

// A periodic timer's handler is copied into a std::function and gets
// arguments nowhere: the bound form fits where a copyable handler is needed.
TEST(JetonVie, APeriodicTimersHandlerStopsWithItsOwner) {
  auto proprietaire = std::make_unique<TProprietaire>();
  TProprietaire* p = proprietaire.get();
  TMinuterieBoucle minuterie(1, true, proprietaire->Jeton.Lier([p] { ++p->Appels; }));
  for (int tour = 0; tour < 1000 && p->Appels == 0; ++tour) TBouclePrincipale::ExecuterTour(5);
  EXPECT_GE(p->Appels, 1);
  proprietaire.reset();
  const uint64_t avant = minuterie.NombreDeclenchements();
  for (int tour = 0; tour < 1000 && minuterie.NombreDeclenchements() < avant + 2; ++tour)
    TBouclePrincipale::ExecuterTour(5);
  EXPECT_GE(minuterie.NombreDeclenchements(), avant + 2);
}

TEST(JetonVie, ArgumentsReachTheBoundWork) {
  TJetonVie jeton;
  int somme = 0;
  std::function<void(int, int)> rappel = jeton.Lier([&](int A, int B) { somme = A + B; });
  rappel(2, 3);
  EXPECT_EQ(somme, 5);
}

TEST(JetonVie, WorkRunOnAnotherThreadThanTheOwnersStops) {
  TJetonVie jeton;
  EXPECT_TRUE(jeton.Vivant());
  auto travail = jeton.Lier([] {});
  QL_EXPECT_MAUVAIS_THREAD(SurUnAutreThread(travail), "thread [0-9]+\\.");
  QL_EXPECT_MAUVAIS_THREAD(SurUnAutreThread([&] { jeton.Revoquer(); }), "thread [0-9]+\\.");
}

}  // namespace
}  // namespace ql::test_JetonVie
