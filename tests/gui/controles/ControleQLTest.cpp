#include "gui/controles/ControleQL.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <utility>
#include <vector>

namespace ql::test_ControleQL {
namespace {

class TControleEssai : public TControleQL {
 public:
  using TControleQL::TControleQL;
  std::vector<std::pair<int32_t, int32_t>> Echelles;

 protected:
  void ChangeScale(int32_t AM, int32_t AD) override {
    Echelles.emplace_back(AM, AD);
    TControleQL::ChangeScale(AM, AD);
  }
};

QScreen* Ecran(const char* ANom) {
  for (QScreen* ecran : QGuiApplication::screens()) {
    if (ecran->name() == ANom) return ecran;
  }
  return nullptr;
}

// Runs on the two screens of tests/fixtures/gui/deux-ecrans.json (the
// CTest entry tests_gui.deux-ecrans); skipped on one screen.
TEST(ControleQLDeuxEcrans, ATopLevelControlMovedToTheHighDpiScreenScalesOnceAndItsFontsFollow) {
  QScreen* ecran96 = Ecran("ecran-96");
  QScreen* ecran144 = Ecran("ecran-144");
  if (ecran96 == nullptr || ecran144 == nullptr) GTEST_SKIP() << "needs the two-screen configuration";
  TControleEssai fenetre;
  fenetre.resize(200, 100);
  fenetre.winId();
  fenetre.windowHandle()->setScreen(ecran96);
  fenetre.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
  auto* enfant = new TControleEssai(&fenetre);
  enfant->setGeometry(10, 20, 40, 16);
  QFont police("Arial");
  police.setPixelSize(11);
  enfant->setFont(police);
  enfant->show();
  fenetre.Echelles.clear();
  ASSERT_EQ(fenetre.logicalDpiY(), 96);

  fenetre.windowHandle()->setScreen(ecran144);
  fenetre.move(ecran144->geometry().topLeft() + QPoint(50, 50));
  QCoreApplication::processEvents();
  EXPECT_EQ(fenetre.logicalDpiY(), 144);
  EXPECT_EQ(fenetre.Echelles, (std::vector<std::pair<int32_t, int32_t>>{{144, 96}}));
  EXPECT_EQ(enfant->Echelles, (std::vector<std::pair<int32_t, int32_t>>{{144, 96}}));
  EXPECT_EQ(fenetre.size(), QSize(300, 150));
  EXPECT_EQ(enfant->geometry(), QRect(15, 30, 60, 24));
  EXPECT_EQ(enfant->font().pixelSize(), 16);
}

}  // namespace
}  // namespace ql::test_ControleQL
