/*
 * Exercises the static registry that follows the one in-place editor being used and decides what a
 * mouse click does to it. Registering an editor installs a filter object and resets the state to
 * esInit; clicks outside then end the input, while those in the editor, a popup or a modal dialog
 * go through. The registry is shared by the whole process, so the fixture unregisters its editor
 * on destruction. The state itself survives unregistering, which is why tests that depend on it
 * set it or register first.
 */
#include "gui/controles/services/I_Saisies.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "framework/objets/ObjetInterfacable.h"

namespace ql::test_I_Saisies {
namespace {

using G = TSingletonGestionSaisies;

// An in-place editor: a panel with a child of its own, in progress while
// it is shown.
class TEditeurFactice : public TImplemente<TObjetInterfacable, IControleDynamiqueSaisie> {
 public:
  explicit TEditeurFactice(QWidget* AFenetre) : TImplemente(true), FFenetre(AFenetre) {}
  // Progress follows visibility, so hiding the panel ends the input even though the editor stays
  // registered.
  bool EstEnSaisie() override { return FFenetre->isVisible(); }
  QWidget* FenetreSaisie() override { return FFenetre; }
  bool TexteVide() override { return true; }

 private:
  // Borrowed from the fixture, which must unregister the editor before this widget goes.
  QWidget* FFenetre;
};

// A form with a button and an editor holding a child button; counts the
// clicks each button received.
struct TFicheSaisie {
  // The form comes first because the other widgets take it as parent. Members are destroyed in
  // reverse order, so each child detaches before its parent could try to delete it.
  QWidget fiche;
  QPushButton bouton{"Enregistrer", &fiche};
  QWidget editeur{&fiche};
  QPushButton enfant{"...", &editeur};
  int clicsBouton = 0;
  int clicsEnfant = 0;

  TFicheSaisie() {
    fiche.resize(300, 200);
    bouton.setGeometry(10, 10, 100, 30);
    editeur.setGeometry(10, 60, 200, 40);
    enfant.setGeometry(150, 5, 40, 30);
    QObject::connect(&bouton, &QPushButton::clicked, [this] { ++clicsBouton; });
    QObject::connect(&enfant, &QPushButton::clicked, [this] { ++clicsEnfant; });
    fiche.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  }
  // This body runs before the members are destroyed, so the registry lets go of the editor while
  // its widget still exists.
  ~TFicheSaisie() { G::AffecterControleDynamiqueSaisie(nullptr); }
  void Enregistrer() { G::AffecterControleDynamiqueSaisie(Creer<TEditeurFactice>(&editeur)); }
};

TEST(I_Saisies, WithoutAnEditorNothingIsInProgressAndTheStateStays) {
  G::AffecterControleDynamiqueSaisie(nullptr);
  // A value other than esInit, so that an unwanted reset by the calls below would show.
  G::SetEtatSaisie(esValidationParClavier);
  EXPECT_FALSE(G::EstEnSaisie());
  EXPECT_FALSE(G::SortirSiEnSaisie(true));
  EXPECT_FALSE(G::SortirSiEnSaisie(false));
  EXPECT_EQ(G::EtatSaisie(), esValidationParClavier);
  EXPECT_EQ(G::GestionSaisieEnCours().Hook, nullptr);
}

TEST(I_Saisies, AClickOnAnotherButtonEndsTheInputAndDoesNotPressIt) {
  TFicheSaisie f;
  // Left in error on purpose: registering has to bring the state back to esInit.
  G::SetEtatSaisie(esError);
  f.Enregistrer();
  EXPECT_EQ(G::EtatSaisie(), esInit);
  EXPECT_TRUE(G::EstEnSaisie());
  EXPECT_NE(G::GestionSaisieEnCours().Hook, nullptr);
  QTest::mouseClick(&f.bouton, Qt::LeftButton);
  EXPECT_EQ(G::EtatSaisie(), esValidationParClickAilleurs);
  // The click was consumed in ending the input, so the button never saw it.
  EXPECT_EQ(f.clicsBouton, 0);
  // A right click elsewhere ends it as well.
  G::SetEtatSaisie(esInit);
  // The point (250, 150) is clear of the button, which ends near (110, 40), and of the editor,
  // which ends near (210, 100), so the form itself is the target.
  QTest::mouseClick(&f.fiche, Qt::RightButton, {}, QPoint(250, 150));
  EXPECT_EQ(G::EtatSaisie(), esValidationParClickAilleurs);
}

TEST(I_Saisies, ClicksInsideTheEditorItsChildrenAndItsPopupsReachTheirTarget) {
  TFicheSaisie f;
  QComboBox combo(&f.fiche);
  combo.addItems({"un", "deux", "trois"});
  combo.setGeometry(120, 10, 100, 25);
  combo.show();
  f.Enregistrer();

  QTest::mouseClick(&f.editeur, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseClick(&f.enfant, Qt::LeftButton);
  EXPECT_EQ(f.clicsEnfant, 1);
  EXPECT_EQ(G::EtatSaisie(), esInit);

  // The combo box's drop-down list: opening it is a click outside, picking
  // a line in the list is not.
  combo.showPopup();
  QAbstractItemView* liste = combo.view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(liste->window()));
  // Reset after the opening, so that the state checked below depends on the pick alone.
  G::SetEtatSaisie(esInit);
  // visualRect() answers in viewport coordinates, hence the click is sent to the viewport and not
  // to the view. Row 2 is "trois".
  const QRect ligne = liste->visualRect(combo.model()->index(2, 0));
  QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, ligne.center());
  EXPECT_EQ(G::EtatSaisie(), esInit);
  EXPECT_EQ(combo.currentIndex(), 2);

  // A popup menu.
  QMenu menu;
  int declenchements = 0;
  QAction* action = menu.addAction("Copier");
  QObject::connect(action, &QAction::triggered, [&] { ++declenchements; });
  menu.popup(f.fiche.mapToGlobal(QPoint(50, 50)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
  EXPECT_EQ(declenchements, 1);
  EXPECT_EQ(G::EtatSaisie(), esInit);
}

TEST(I_Saisies, WhileAModalDialogLiesOverTheEditorsFormEveryClickGoesThrough) {
  TFicheSaisie f;
  f.Enregistrer();
  QDialog dialogue(&f.fiche);
  dialogue.setWindowModality(Qt::ApplicationModal);
  QPushButton ok("OK", &dialogue);
  ok.setGeometry(10, 10, 80, 30);
  int clicsOk = 0;
  QObject::connect(&ok, &QPushButton::clicked, [&] { ++clicsOk; });
  // open() returns at once, where exec() would block, so the test can press the button itself.
  dialogue.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogue));
  QTest::mouseClick(&ok, Qt::LeftButton);
  EXPECT_EQ(clicsOk, 1);
  EXPECT_EQ(G::EtatSaisie(), esInit);
  dialogue.close();
}

TEST(I_Saisies, LeavingTheInputCancelsOrValidatesAndUnregisteringRemovesTheFilter) {
  TFicheSaisie f;
  f.Enregistrer();
  EXPECT_TRUE(G::SortirSiEnSaisie(true));
  EXPECT_EQ(G::EtatSaisie(), esAnnulation);
  // The panel is still visible after the cancellation, so the input still counts as in progress
  // and this second call replaces esAnnulation.
  EXPECT_TRUE(G::SortirSiEnSaisie(false));
  EXPECT_EQ(G::EtatSaisie(), esValidationParSortirSiEnSaisie);

  // A QPointer becomes null when its object is destroyed, so the check after unregistering proves
  // that the filter was deleted and not merely detached.
  const QPointer<QObject> filtre = G::GestionSaisieEnCours().Hook;
  ASSERT_NE(filtre, nullptr);
  G::AffecterControleDynamiqueSaisie(nullptr);
  EXPECT_EQ(filtre, nullptr);
  EXPECT_FALSE(G::GestionSaisieEnCours().ControleDynamiqueSaisie);
  EXPECT_EQ(G::EtatSaisie(), esValidationParSortirSiEnSaisie);
  // The button answers again.
  QTest::mouseClick(&f.bouton, Qt::LeftButton);
  EXPECT_EQ(f.clicsBouton, 1);
  EXPECT_EQ(G::EtatSaisie(), esValidationParSortirSiEnSaisie);
}

// A hidden editor left registered takes no click: the button answers and
// the state stays.
TEST(I_Saisies, AHiddenEditorStillRegisteredLetsTheWindowsButtonsAnswer) {
  TFicheSaisie f;
  f.Enregistrer();
  f.editeur.hide();
  // Confirms the setup: registered, yet not in progress.
  ASSERT_FALSE(G::EstEnSaisie());
  QTest::mouseClick(&f.bouton, Qt::LeftButton);
  EXPECT_EQ(f.clicsBouton, 1);
  EXPECT_EQ(G::EtatSaisie(), esInit);
}

}  // namespace
}  // namespace ql::test_I_Saisies
