#include "framework/boucle/Attente.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "framework/boucle/BouclePrincipale.h"
#include "framework/valeurs/Horodatage.h"

namespace ql::test_Attente {
namespace {

// A condition given by the test, which records the arguments it was asked
// with.
class TConditionEssai : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  explicit TConditionEssai(std::function<bool(bool AForcer)> ATest) : TImplemente(true), FTest(std::move(ATest)) {}
  bool EstAtteinte(bool AForcer, bool AApresTraitement) override {
    if (AApresTraitement) ++ApresTraitement;
    return FTest(AForcer);
  }
  int ApresTraitement = 0;

 private:
  std::function<bool(bool)> FTest;
};

// A bound that turns a lost wake-up into a failure rather than a hang.
constexpr int64_t kFilet = 30000;

// Clears what a test left in the main loop.
class Attente : public ::testing::Test {
 protected:
  void TearDown() override {
    while (TBouclePrincipale::ExecuterTravauxPrets() > 0) {
    }
  }
};

TEST_F(Attente, ConditionDelaiForceeOuEchueEtMemorisee) {
  auto longue = Creer<TConditionAttenteDelai>(kFilet);
  EXPECT_FALSE(longue->EstAtteinte(false, false));
  EXPECT_TRUE(longue->EstAtteinte(true, false));   // cancelled: forced
  EXPECT_TRUE(longue->EstAtteinte(false, false));  // and remembered

  auto echue = Creer<TConditionAttenteDelai>(-1);
  EXPECT_TRUE(echue->EstAtteinte(false, false));
}

TEST_F(Attente, AttendreDelaiNulNAttendPas) {
  bool travailExecute = false;
  TBouclePrincipale::Poster([&] { travailExecute = true; });
  AttendreDelai(Creer<TAttenteBloquante>(), 0);
  // The loop did not even run once.
  EXPECT_FALSE(travailExecute);
  TBouclePrincipale::ExecuterTravauxPrets();
  EXPECT_TRUE(travailExecute);
}

TEST_F(Attente, AttendreDelaiAttendAuMoinsLeDelai) {
  const int64_t debut = GetTickCountMs();
  AttendreDelai(Creer<TAttenteBloquante>(), 100);
  EXPECT_GT(GetTickCountMs() - debut, 99);
}

// A condition forced because the wait is cancelled may answer with a failure
// of its own, distinct from reaching it; a time-out just answers true.
class TAttenteAnnulee : public TAttenteBloquante {
 protected:
  bool DoitForcerConditions() override { return true; }
};

TEST_F(Attente, AnnulationEtEcheanceDonnentDesReponsesDistinctes) {
  auto condition = Creer<TConditionEssai>([](bool AForcer) -> bool {
    if (AForcer) throw EAbort(u"annulée");
    return false;
  });
  IPtr<IAttente> annulee = Creer<TAttenteAnnulee>();
  EXPECT_THROW(annulee->Attendre(condition, 10), EAbort);
  EXPECT_FALSE(annulee->EstEnAttente());  // counted down on the way out

  auto echeance = Creer<TConditionAttenteDelai>(20);
  EXPECT_NO_THROW(Creer<TAttenteBloquante>()->Attendre(echeance, 5));
  EXPECT_TRUE(echeance->EstAtteinte(false, false));
}

TEST_F(Attente, ExceptionArretApplication) {
  EAbort arret = CreerExceptionArretApplication();
  EXPECT_EQ(arret.Message(), u"Arrêt de l'application en cours...");
}

// A wait opened from a handler of the loop runs the same loop: the outer
// wait's timers and posted work keep running, and the outer wait resumes.
TEST_F(Attente, AttenteImbriqueeGardeLaBoucleExterieureVivante) {
  IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  std::vector<const char*> journal;
  bool interieureFinie = false;
  bool enAttentePendantInterieure = false;

  TBouclePrincipale::ProgrammerMinuterie(0, [&] {
    journal.push_back("intérieure: début");
    TBouclePrincipale::ProgrammerMinuterie(20, [&] { journal.push_back("minuterie extérieure"); });
    std::thread([&] { TBouclePrincipale::Poster([&] { journal.push_back("travail d'un thread"); }); }).join();
    const int64_t limite = GetTickCountMs() + kFilet;
    attente->Attendre(Creer<TConditionEssai>([&](bool) {
                        enAttentePendantInterieure = attente->EstEnAttente();
                        return journal.size() >= 3 || GetTickCountMs() > limite;
                      }),
                      0);
    journal.push_back("intérieure: fin");
    interieureFinie = true;
  });
  const int64_t limite = GetTickCountMs() + kFilet;
  attente->Attendre(Creer<TConditionEssai>([&](bool) { return interieureFinie || GetTickCountMs() > limite; }), 0);

  EXPECT_TRUE(enAttentePendantInterieure);
  EXPECT_FALSE(attente->EstEnAttente());
  ASSERT_EQ(journal.size(), 4u);
  EXPECT_STREQ(journal.front(), "intérieure: début");
  EXPECT_STREQ(journal.back(), "intérieure: fin");
}

// A sleep without periodic wake-up ends when another thread calls Reveiller,
// on the main thread (asleep in the main loop) and on any other thread.
TEST_F(Attente, ReveillerDUnAutreThreadTermineLeSommeil) {
  IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  std::atomic<bool> pret{false};
  const int64_t limite = GetTickCountMs() + kFilet;
  auto condition = Creer<TConditionEssai>([&](bool) { return pret.load() || GetTickCountMs() > limite; });
  std::thread reveilleur([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pret = true;
    attente->Reveiller(nullptr);
  });
  attente->Attendre(condition, 0);
  reveilleur.join();
  EXPECT_TRUE(pret.load());
  EXPECT_LT(GetTickCountMs(), limite);

  std::atomic<bool> pretAilleurs{false};
  std::atomic<bool> finAilleurs{false};
  IPtr<IAttente> attenteAilleurs = Creer<TAttenteBloquante>();
  const int64_t limiteAilleurs = GetTickCountMs() + kFilet;
  std::thread attendeur([&] {
    attenteAilleurs->Attendre(Creer<TConditionEssai>([&](bool) { return pretAilleurs.load(); }), kFilet);
    finAilleurs = true;
  });
  while (!attenteAilleurs->EstEnAttente()) std::this_thread::yield();
  pretAilleurs = true;
  attenteAilleurs->Reveiller(nullptr);
  attendeur.join();
  EXPECT_TRUE(finAilleurs.load());
  EXPECT_LT(GetTickCountMs(), limiteAilleurs);  // woken, not timed out
}

// TAttenteBloquante checks only before its idle processing, never after it.
TEST_F(Attente, BaseNeVerifiePasApresTraitement) {
  int tours = 0;
  auto condition = Creer<TConditionEssai>([&](bool) { return ++tours == 3; });
  Creer<TAttenteBloquante>()->Attendre(condition, 1);
  EXPECT_EQ(condition->ApresTraitement, 0);
}

}  // namespace
}  // namespace ql::test_Attente
