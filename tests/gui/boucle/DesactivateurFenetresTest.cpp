/*
 * Exercises an object that disables the visible windows during a wait and afterwards enables the
 * ones it disabled. Desactiver records the windows it changes and leaves out those that ask for
 * it; Reactiver, or the object's destruction, works back through that record. TQuatreFiches
 * supplies the windows, with TTemoinActivation filtering their events to log the order of return.
 */
#include "gui/boucle/DesactivateurFenetres.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <memory>
#include <vector>

#include "gui/boucle/I_RequeteFenetreDesactivable.h"

namespace ql::test_DesactivateurFenetres {
namespace {

// The wait window: stays enabled.
class TFenetreAttente : public QWidget, public IRequeteFenetreDesactivable {
 public:
  bool EstExclueDeLaDesactivation() override { return true; }
};

// Writes down the forms in the order they were enabled again.
class TTemoinActivation : public QObject {
 public:
  std::vector<QWidget*> reactivees;
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
    // Qt sends this event on disabling too, so isEnabled below keeps just the return. False is
    // answered so that the event still reaches the window.
    if (AEvenement->type() == QEvent::EnabledChange) {
      auto* w = static_cast<QWidget*>(AObjet);
      if (w->isWindow() && w->isEnabled()) reactivees.push_back(w);
    }
    return false;
  }
};

struct TQuatreFiches {
  std::unique_ptr<QWidget> a = std::make_unique<QWidget>();
  std::unique_ptr<QWidget> b = std::make_unique<QWidget>();
  std::unique_ptr<QWidget> c = std::make_unique<QWidget>();
  TFenetreAttente attente;
  QWidget cachee;  // never shown: left alone
  TTemoinActivation temoin;

  TQuatreFiches() {
    for (QWidget* w : {a.get(), b.get(), c.get(), static_cast<QWidget*>(&attente)}) {
      w->resize(100, 80);
      w->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
      w->installEventFilter(&temoin);
    }
    // b is neither the first nor the last window shown, so finding it active again cannot come
    // from the order of showing.
    b->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(b.get()));
  }
};

TEST(DesactivateurFenetres, DisablesTheVisibleFormsButTheWaitWindowAndGivesThemBack) {
  TQuatreFiches f;
  const IPtr<IDesactivateurFenetres> desactivateur = CreerDesactivateurFenetres();
  desactivateur->Desactiver();
  EXPECT_FALSE(f.a->isEnabled());
  EXPECT_FALSE(f.b->isEnabled());
  EXPECT_FALSE(f.c->isEnabled());
  EXPECT_TRUE(f.attente.isEnabled());
  EXPECT_TRUE(f.cachee.isEnabled());
  // The wait window takes the focus meanwhile.
  f.attente.activateWindow();
  // Without this change of active window, b would merely have kept its activation and the last
  // check would prove nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f.attente));

  desactivateur->Reactiver();
  EXPECT_TRUE(f.a->isEnabled());
  EXPECT_TRUE(f.b->isEnabled());
  EXPECT_TRUE(f.c->isEnabled());
  // Last disabled, first enabled again; the active form is active again.
  const auto ordre = QApplication::topLevelWidgets();
  std::vector<QWidget*> attendu;
  // Qt promises no order for topLevelWidgets, so the expected one is read from it and reversed by
  // inserting at the front: b, a, c gives c, a, b.
  for (QWidget* w : ordre)
    if (w == f.a.get() || w == f.b.get() || w == f.c.get()) attendu.insert(attendu.begin(), w);
  EXPECT_EQ(f.temoin.reactivees, attendu);
  EXPECT_TRUE(QTest::qWaitForWindowActive(f.b.get()));

  // A second Reactiver does nothing.
  f.a->setEnabled(false);
  // The first call emptied the record, so a, disabled by hand since, stays disabled.
  desactivateur->Reactiver();
  EXPECT_FALSE(f.a->isEnabled());
}

TEST(DesactivateurFenetres, AFormDestroyedMeanwhileIsSkippedAndDestructionEnablesTheRest) {
  TQuatreFiches f;
  {
    // Leaving this block without a Reactiver drops the reference, and the destruction has to
    // enable the windows.
    const IPtr<IDesactivateurFenetres> desactivateur = CreerDesactivateurFenetres();
    desactivateur->Desactiver();
    ASSERT_FALSE(f.b->isEnabled());
    f.b.reset();  // the active one
    // A form already disabled is not the deactivator's to enable.
  }
  EXPECT_TRUE(f.a->isEnabled());
  EXPECT_TRUE(f.c->isEnabled());
  EXPECT_EQ(f.temoin.reactivees.size(), 2U);

  // Disabled before Desactiver runs, a is not recorded, and Reactiver must leave it as it was.
  f.a->setEnabled(false);
  const IPtr<IDesactivateurFenetres> desactivateur = CreerDesactivateurFenetres();
  desactivateur->Desactiver();
  desactivateur->Reactiver();
  EXPECT_FALSE(f.a->isEnabled());
}

}  // namespace
}  // namespace ql::test_DesactivateurFenetres
