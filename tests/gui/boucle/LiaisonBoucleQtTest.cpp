#include "gui/boucle/LiaisonBoucleQt.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>

#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/ServicesApplication.h"
#include "tests/commun/ThreadsDeTest.h"

namespace ql::test_LiaisonBoucleQt {
namespace {

constexpr int kAttenteMaxMs = 60000;

class TServiceInactifCompteur : public TServiceQuorlaneNonReentrant {
 public:
  bool Executer() override {
    ++Rondes;
    return true;
  }
  int Rondes = 0;
};

// Reached once every flag is set, or when the bound passes (the test then
// fails on the flags).
class TConditionDrapeaux : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
  QL_CLASSE(TConditionDrapeaux, TObjetInterfacable)

 public:
  TConditionDrapeaux(const bool& AQt, const bool& AFramework) : TImplemente(true), FQt(AQt), FFramework(AFramework) {}
  bool EstAtteinte(bool AForcer, bool) override {
    return AForcer || (FQt && FFramework) || std::chrono::steady_clock::now() > FLimite;
  }

 private:
  const bool& FQt;
  const bool& FFramework;
  std::chrono::steady_clock::time_point FLimite =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kAttenteMaxMs);
};

// The process's one wait object: a console wait stops the idle services for
// good when it goes, so it stays for every test.
const IPtr<IAttente>& AttenteQt() {
  static const IPtr<IAttente>* const attente = new IPtr<IAttente>(Creer<TAttenteApplicationQt>());
  return *attente;
}

// The wait object greys the visible forms for a modal wait and gives them
// back.
TEST(LiaisonBoucleQt, TheWaitObjectDisablesTheFormsForAModalWaitAndEnablesThemAfter) {
  QWidget a;
  QWidget b;
  for (QWidget* w : {&a, &b}) {
    w->resize(100, 80);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  }
  void* fenetres = AttenteQt()->DesactiverFenetres();
  ASSERT_NE(fenetres, nullptr);
  EXPECT_FALSE(a.isEnabled());
  EXPECT_FALSE(b.isEnabled());
  AttenteQt()->ReactiverFenetres(fenetres);
  EXPECT_TRUE(a.isEnabled());
  EXPECT_TRUE(b.isEnabled());
  AttenteQt()->ReactiverFenetres(nullptr);
}

TEST(LiaisonBoucleQt, RunsPostedWorkTimersAndIdleServicesWhileQtsLoopRuns) {
  const TLiaisonBoucleQt liaison;
  const IPtr<TServiceInactifCompteur> service = Creer<TServiceInactifCompteur>();
  ASSERT_TRUE(TServicesApplication::Ajouter(service, dsiIdle, psiIndifferent, true));
  QEventLoop boucle;
  bool posteVu = false;
  bool minuterieVue = false;
  auto verifier = [&] {
    if (posteVu && minuterieVue && service->Rondes > 0) boucle.quit();
  };
  const auto minuterie = TBouclePrincipale::ProgrammerMinuterie(20, [&] {
    minuterieVue = true;
    verifier();
  });
  test::SurUnAutreThread([&] {
    TBouclePrincipale::Poster([&] {
      posteVu = true;
      verifier();
    });
  });
  // The idle service is seen by the next round.
  QTimer controle;
  QObject::connect(&controle, &QTimer::timeout, verifier);
  controle.start(5);
  QTimer::singleShot(kAttenteMaxMs, &boucle, [&] { boucle.quit(); });
  boucle.exec();
  EXPECT_TRUE(posteVu);
  EXPECT_TRUE(minuterieVue);
  EXPECT_GT(service->Rondes, 0);
  static_cast<void>(TBouclePrincipale::AnnulerMinuterie(minuterie));  // fired already unless it failed
  EXPECT_TRUE(TServicesApplication::Enlever(service));
}

TEST(LiaisonBoucleQt, ANestedWaitKeepsQtsLoopAndTheFrameworksTurning) {
  const TLiaisonBoucleQt liaison;
  QEventLoop boucle;
  bool qtVu = false;
  bool frameworkVu = false;
  bool attenteFinie = false;
  QTimer::singleShot(0, &boucle, [&] {
    // Inside a handler of Qt's loop: the wait must run Qt's timer and the
    // framework's alike.
    QTimer::singleShot(30, [&] { qtVu = true; });
    const auto minuterie = TBouclePrincipale::ProgrammerMinuterie(30, [&] { frameworkVu = true; });
    AttenteQt()->Attendre(Creer<TConditionDrapeaux>(qtVu, frameworkVu), 0);
    static_cast<void>(TBouclePrincipale::AnnulerMinuterie(minuterie));  // fired already unless it failed
    attenteFinie = true;
    boucle.quit();
  });
  QTimer::singleShot(kAttenteMaxMs * 2, &boucle, [&] { boucle.quit(); });
  boucle.exec();
  EXPECT_TRUE(attenteFinie);
  EXPECT_TRUE(qtVu);
  EXPECT_TRUE(frameworkVu);
}

}  // namespace
}  // namespace ql::test_LiaisonBoucleQt
