/*
 * Exercises a modal dialog that puts a content widget above a row of buttons: where the buttons
 * go, how the dialog sizes itself, and what result each way of closing it gives. Each test builds
 * a TBoite and reaches the dialog through its operator->. Tests that need a modal answer hand
 * TBoite::Executer an action, which runs inside the dialog's own event loop and has to close it.
 * Tables of cases build a fresh dialog per row, so no clicked button or result carries over.
 */
#include "gui/boites/QLBoiteDeDialogue.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "framework/dessin/DessinTexte.h"
#include "gui/conteneurs/QLSkinPanel.h"
#include "gui/controles/Alignement.h"
#include "gui/controles/DispositionControles.h"
#include "gui/controles/QLDpi.h"
#include "gui/standard/QLStdCtrls.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLBoiteDeDialogue {
namespace {

// A dialog over a plain 300 × 100 content, freed at the end of the test.
struct TBoite {
  QPointer<TQLBoiteDeDialogueGenerale> boite;
  // Created without a parent and handed to the dialog by the constructor. The destructor deletes
  // the dialog alone, so the content counts on going with it.
  QWidget* contenu = new QWidget;

  explicit TBoite(TQLBDBoutons ABoutons, const String& ACaption = u"Propriétés") {
    // Sized before the dialog is built, because the dialog takes its own size from the content.
    contenu->resize(300, 100);
    boite = CreerFiche<TQLBoiteDeDialogueGenerale>(nullptr, ABoutons, ACaption, contenu);
  }
  ~TBoite() { delete boite.data(); }
  TQLBoiteDeDialogueGenerale* operator->() const { return boite.data(); }
  // Shows it modally, runs AAction once it is open, and answers its result.
  TModalResult Executer(std::function<void()> AAction) {
    // Queued before the blocking call below: a zero timer fires at the first turn of the loop that
    // the dialog's Executer starts. With the dialog as context, Qt drops both timers if it is
    // destroyed first.
    QTimer::singleShot(0, boite.data(), std::move(AAction));
    // A dialog the action failed to close ends the test instead of hanging it.
    QTimer::singleShot(3000, boite.data(), [this] {
      ADD_FAILURE() << "still open";
      boite->SetModalResult(mrAbort);
    });
    return boite->Executer();
  }
};

// Scales a design length to the dpi the tests expect. Lengths written without it, such as the 6
// between buttons, are compared unscaled.
int32_t Dpi(int32_t AValeur) { return ConvertirSelonDPI(AValeur, test::DpiAttendu()); }

TEST(QLBoiteDeDialogue, ButtonsLineUpFromTheRightInTheTablesOrderWithTabOrdersByKind) {
  TBoite b({QLBYes, QLBNo, QLBCancel, QLBInfo});
  b->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(b.boite.data()));
  TQLSkinPanel* panneau = b->PanneauBoutons();
  ASSERT_TRUE(panneau->isVisible());
  EXPECT_EQ(panneau->height(), Dpi(32));
  // The panel spans the dialog's bottom, under the content.
  EXPECT_EQ(panneau->geometry(), QRect(0, b->ClientHeight() - Dpi(32), b->ClientWidth(), Dpi(32)));
  EXPECT_GE(panneau->y(), b.contenu->geometry().bottom());
  // The reverse of the order on screen: read from the left, the row is Yes, No, Cancel, Info.
  const std::vector<TQLBDBouton> deDroiteAGauche = {QLBInfo, QLBCancel, QLBNo, QLBYes};
  // The right edge the next button must reach. In a panel 400 wide it starts at 394; a button 80
  // wide must then begin at 314, and the one to its left must end at 308.
  int32_t droite = panneau->width() - 6;
  for (TQLBDBouton genre : deDroiteAGauche) {
    TQLButton* bouton = b->Bouton(genre);
    ASSERT_NE(bouton, nullptr) << genre;
    EXPECT_EQ(bouton->x() + bouton->width(), droite) << genre;
    EXPECT_EQ(bouton->y(), (panneau->height() - bouton->height()) / 2) << genre;
    // The tab order is the value of the kind itself, not the rank in the row, so it does not
    // depend on which other buttons are shown.
    EXPECT_EQ(GetTabOrder(bouton), genre);
    droite = bouton->x() - 6;
  }
  EXPECT_EQ(b->Bouton(QLBYes)->Caption(), u"&Oui");
  EXPECT_EQ(b->Bouton(QLBCancel)->Caption(), u"&Annuler");
  // A kind outside the set answers null, so a caller has to check before using the pointer.
  EXPECT_EQ(b->Bouton(QLBOK), nullptr);
  // Widened, the buttons stay against the right edge.
  b->resize(b->width() + 80, b->height());
  QApplication::processEvents();
  EXPECT_EQ(b->Bouton(QLBInfo)->x() + b->Bouton(QLBInfo)->width(), panneau->width() - 6);

  // The minimum width follows the buttons (15 more each without skin data).
  int32_t attendue = 1;
  // With widths of 70, 70, 75 and 70 the sum is 1 + 285 + 4 × 15 = 346.
  for (TQLBDBouton genre : deDroiteAGauche) attendue += b->Bouton(genre)->width() + 15;
  // minimumWidth bears on the whole widget; taking off what width has over ClientWidth leaves a
  // client width to compare with the sum.
  EXPECT_EQ(b->minimumWidth() - (b->width() - b->ClientWidth()), attendue);
  // Replaces the whole set instead of adding to it: Yes is gone, and the minimum width falls to
  // what OK alone needs.
  b->SetBoutons({QLBOK});
  EXPECT_EQ(b->Bouton(QLBYes), nullptr);
  EXPECT_EQ(b->minimumWidth() - (b->width() - b->ClientWidth()), 1 + b->Bouton(QLBOK)->width() + 15);
}

TEST(QLBoiteDeDialogue, WithoutButtonsItHasNoButtonPanelAndIsAsTallAsItsContentAndMargins) {
  TBoite b({QLBAucun});
  // QLBAucun in the list stands for no button: the set it gives is empty.
  EXPECT_TRUE(b->Boutons().EstVide());
  // Asked with isVisibleTo because the dialog is not shown yet, and isVisible would be false
  // whatever the panel's own state.
  EXPECT_FALSE(b->PanneauBoutons()->isVisibleTo(b.boite.data()));
  const QRect contenu = b.contenu->geometry();
  EXPECT_EQ(contenu.size(), QSize(300, 100));
  EXPECT_EQ(contenu.topLeft(), QPoint(Dpi(5), 3 + Dpi(10)));
  // Where Dpi leaves lengths unchanged, this is 6 + 100 + 10 + 5 = 121, and the width below is 6 +
  // 300 + 10 = 316.
  EXPECT_EQ(b->ClientHeight(), 2 * 3 + 100 + Dpi(10) + Dpi(5));
  EXPECT_EQ(b->ClientWidth(), 2 * 3 + 300 + 2 * Dpi(5));
  b->Show();
  EXPECT_EQ(b->minimumWidth(), 0);
}

TEST(QLBoiteDeDialogue, ItAnswersTheModalResultOfThePressedButton) {
  struct TCas {
    TQLBDBoutons Boutons;
    TQLBDBouton Presse;
    TModalResult Attendu;
  };
  // QLBCreer and QLBInterrompre close the dialog with mrNone, the same result as the close box. A
  // caller who must tell them apart has to read BoutonClique.
  const TCas cas[] = {
      {{QLBYes, QLBNo}, QLBYes, mrYes},           {{QLBYes, QLBNo}, QLBNo, mrNo},
      {{QLBYesToAll, QLBNoToAll}, QLBYesToAll, mrYesToAll}, {{QLBOK, QLBCreer}, QLBCreer, mrNone},
      {{QLBInterrompre}, QLBInterrompre, mrNone}, {{QLBSuppression, QLBCancel}, QLBSuppression, mrYes},
      {{QLBRappErr}, QLBRappErr, mrOk},          {{QLBRetry, QLBCancel}, QLBRetry, mrRetry},
  };
  for (const TCas& c : cas) {
    TBoite b(c.Boutons);
    std::vector<TObject*> actions;
    b->SetAction(c.Presse, [&](TObject* ASender) { actions.push_back(ASender); });
    const TModalResult resultat = b.Executer([&] { QTest::mouseClick(b->Bouton(c.Presse), Qt::LeftButton); });
    EXPECT_EQ(resultat, c.Attendu) << c.Presse;
    // Catches an action that did not run as well as one that ran twice for a single click.
    EXPECT_EQ(actions.size(), 1U) << c.Presse;
    EXPECT_EQ(b->BoutonClique(), c.Presse);
    EXPECT_FALSE(b->isVisible());
  }
}

TEST(QLBoiteDeDialogue, TheInfoButtonRunsItsActionAndLeavesTheDialogOpenAndTheCloseBoxAnswersZero) {
  TBoite b({QLBOK, QLBInfo});
  int infos = 0;
  bool ouverteApresInfo = false;
  b->SetAction(QLBInfo, [&](TObject*) { ++infos; });
  const TModalResult resultat = b.Executer([&] {
    QTest::mouseClick(b->Bouton(QLBInfo), Qt::LeftButton);
    // Lets a close that was merely queued take effect before the visibility is read; otherwise the
    // dialog could look open too early.
    QApplication::processEvents();
    ouverteApresInfo = b->isVisible();
    // The window's close box.
    b->close();
  });
  EXPECT_EQ(infos, 1);
  EXPECT_TRUE(ouverteApresInfo);
  // The earlier click on QLBInfo leaves no trace here, since it did not close the dialog.
  EXPECT_EQ(b->BoutonClique(), QLBAucun);
  EXPECT_EQ(resultat, mrNone);
}

TEST(QLBoiteDeDialogue, EscapePicksACancellingButtonAndNeverValidatesByAccident) {
  struct TCas {
    TQLBDBoutons Boutons;
    TQLBDBouton Choisi;
    TModalResult Attendu;
  };
  // Each of the first three rows lacks the button chosen in the row before, which shows the order
  // of preference: Cancel, then NoToAll, then No. In the last two rows Escape answers QLBFermer
  // although no such button is in the set.
  const TCas cas[] = {
      {{QLBYes, QLBNo, QLBNoToAll, QLBCancel}, QLBCancel, mrCancel},
      {{QLBYes, QLBNo, QLBNoToAll}, QLBNoToAll, mrNoToAll},
      {{QLBYes, QLBNo}, QLBNo, mrNo},
      {{QLBOK, QLBFermer}, QLBFermer, mrOk},
      // No cancelling button shown: Escape closes as the close box does.
      {{QLBOK, QLBCreer}, QLBAucun, mrNone},
      {{QLBOK}, QLBAucun, mrNone},
      {{QLBSuppression, QLBInfo}, QLBAucun, mrNone},
      // Nothing to validate: as before.
      {{}, QLBFermer, mrOk},
      {{QLBInfo}, QLBFermer, mrOk},
  };
  for (const TCas& c : cas) {
    TBoite b(c.Boutons);
    bool valide = false;
    // The result cannot show that OK was taken, because QLBFermer gives mrOk too; this flag can.
    // The action is set even in rows without an OK button.
    b->SetAction(QLBOK, [&](TObject*) { valide = true; });
    // Escape pressed where the focus is, as the user's keyboard does.
    const TModalResult resultat = b.Executer([&] {
      // Null when nothing in the dialog has the focus; the key then goes to the dialog itself.
      QWidget* focus = b->focusWidget();
      QTest::keyClick(focus != nullptr ? focus : b.boite.data(), Qt::Key_Escape);
    });
    EXPECT_EQ(resultat, c.Attendu) << c.Choisi;
    EXPECT_EQ(b->BoutonClique(), c.Choisi);
    EXPECT_FALSE(valide);
  }
}

TEST(QLBoiteDeDialogue, ItsSizeFollowsTheMinimumTheMaximumHeightAndALongCaption) {
  {
    TBoite b({QLBOK});
    b->AjusterTaille(true);
    // The content grows from 300 to the minimum width, while its height of 100 holds if Dpi(80) is
    // smaller. Where Dpi doubles lengths, 80 becomes 160 and wins.
    EXPECT_EQ(b.contenu->size(), QSize(Dpi(450), std::max(100, Dpi(80))));
  }
  {
    TBoite b({QLBOK});
    // A height of 40 lies under the minimum of Dpi(80), so the adjustment wants to raise it and
    // meets the maximum of 60 first.
    b.contenu->resize(300, 40);
    b.contenu->setMaximumHeight(60);
    b->AjusterTaille(true);
    EXPECT_EQ(b.contenu->height(), 60) << "never taller than its maximum";
    b.contenu->setMaximumHeight(50);
    b->AjusterTaille(true);
    EXPECT_EQ(b.contenu->height(), 50);
    // The panel counts with the margin above it, which its height leaves out.
    const int32_t panneau = b->PanneauBoutons()->height() + GetMargins(b->PanneauBoutons()).top();
    EXPECT_EQ(b->ClientHeight(), 2 * 3 + 50 + Dpi(10) + Dpi(5) + panneau);
  }
  {
    const String longue(120, u'W');
    TBoite b({QLBOK}, longue);
    const int32_t legende = MesurerTexte(b->Font(), longue, b->PixelsPerInch()).cx;
    // Makes sure the caption, and not the content's 300, decides the width; otherwise the checks
    // below would prove nothing about captions.
    ASSERT_GT(legende + 57, 300);
    EXPECT_EQ(b.contenu->width(), legende + Dpi(57));
    EXPECT_EQ(b->ClientWidth(), 2 * 3 + legende + Dpi(57) + 2 * Dpi(5));
  }
  {
    TBoite b({QLBOK});
    b->SetTailleContenu(200, 60);
    EXPECT_FALSE(b->TailleAuto());
    // A size set by hand still yields to the caption in width, but its height of 60 is taken as
    // given, without the minimum of Dpi(80).
    EXPECT_EQ(b.contenu->size(), QSize(std::max(200, MesurerTexte(b->Font(), u"Propriétés", b->PixelsPerInch()).cx + Dpi(57)), 60));
  }
}

TEST(QLBoiteDeDialogue, AControlFindsTheDialogItLiesIn) {
  TBoite b({QLBOK});
  auto* enfant = new QWidget(b.contenu);
  // enfant is a child of the content, not of the dialog, so the search has to go up through more
  // than one parent.
  EXPECT_EQ(TQLCustomBoiteDeDialogue::TrouverBoiteDeDialogue(enfant), b.boite.data());
  QWidget seul;
  EXPECT_EQ(TQLCustomBoiteDeDialogue::TrouverBoiteDeDialogue(&seul), nullptr);
}

}  // namespace
}  // namespace ql::test_QLBoiteDeDialogue
