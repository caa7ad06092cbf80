// One smoke test under a real X server (tests_gui.xvfb runs it with the xcb
// platform under Xvfb; elsewhere it is skipped): a skinned form with a label
// and a toast shows as a real window, is placed and moved inside the
// screen's work area, and closes on Escape.
#include <gtest/gtest.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>

#include "gui/controles/EcranQL.h"
#include "gui/controles/QLLabel.h"
#include "gui/fiches/InstanciateurToast.h"
#include "gui/fiches/QLSkinForm.h"
#include "gui/fiches/QLToastForm.h"

namespace ql::test_QLFormXvfb {
namespace {

// The X server answers in its own time: runs the loop until ACondition holds
// (at most five seconds).
bool AttendreServeurX(const std::function<bool()>& ACondition) {
  QElapsedTimer chrono;
  chrono.start();
  while (!ACondition()) {
    if (chrono.elapsed() > 5000) return false;
    QTest::qWait(10);
  }
  return true;
}

TEST(QLFormXvfb, ASkinnedFormWithALabelAndAToastIsARealWindowPlacedMovedAndClosedOnEscape) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server (tests_gui.xvfb)";
  DefinirInstanciateurToast(Creer<TInstanciateurToast>());
  const QRect zone = QGuiApplication::primaryScreen()->availableGeometry();
  std::unique_ptr<TQLSkinForm> fiche(TQLSkinForm::CreateNewAvecJeuCouleurs(nullptr, u"Essai", 1));
  fiche->resize(400, 300);
  auto* label = new TQLLabel(fiche.get());
  label->move(10, 10);
  label->SetCaption(u"Un libellé sur un vrai serveur X");
  // Opened beside the pointer near the screen's corner: pushed inside.
  QCursor::setPos(zone.bottomRight() - QPoint(20, 20));
  fiche->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fiche.get()));
  ASSERT_NE(fiche->windowHandle(), nullptr);
  EXPECT_NE(fiche->winId(), 0U);
  EXPECT_TRUE(AttendreServeurX([&] { return zone.contains(fiche->frameGeometry()); }))
      << fiche->frameGeometry().x() << "," << fiche->frameGeometry().y();
  EXPECT_TRUE(label->isVisible());

  // Moved to a point past the edge: kept inside.
  EXPECT_TRUE(fiche->DeplacerVers(TPoint{zone.right() - 100, zone.top() + 50}));
  EXPECT_TRUE(AttendreServeurX([&] {
    return fiche->frameGeometry().right() == zone.right() && fiche->frameGeometry().top() == zone.top() + 50;
  })) << fiche->frameGeometry().x() << "," << fiche->frameGeometry().y();

  fiche->AfficherToast(0, u"Copié", true);
  TQLToastForm* toast = nullptr;
  for (QObject* enfant : fiche->children()) {
    if (toast == nullptr) toast = dynamic_cast<TQLToastForm*>(enfant);
  }
  ASSERT_NE(toast, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(toast));
  EXPECT_TRUE(AttendreServeurX([&] {
    const QRect client(fiche->mapToGlobal(QPoint(0, 0)), fiche->size());
    return client.contains(toast->frameGeometry());
  }));

  QTest::keyClick(fiche.get(), Qt::Key_Escape);
  EXPECT_FALSE(fiche->isVisible());
  fiche.reset();
  DefinirInstanciateurToast(nullptr);
}

}  // namespace
}  // namespace ql::test_QLFormXvfb
