// The base form as a user meets it: dialogs that open beside the pointer and
// stay inside the work area of the owner's monitor, windows too tall for
// their screen shortened with a scroll bar, Escape closing a window unless it
// refuses, the post-resize event once per series, the frame, the forced
// close, the help button. Placement on the second monitor runs under the
// two-screen configuration (tests_gui.deux-ecrans).
#include "gui/fiches/QLForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "framework/boucle/BouclePrincipale.h"
#include "framework/dessin/DessinTexte.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/ObjetInterfacable.h"
#include "gui/boucle/LiaisonBoucleQt.h"
#include "gui/boucle/MinuteriesNumerotees.h"
#include "gui/boutons/QLFlatBoutonImage.h"
#include "gui/controles/Alignement.h"
#include "gui/controles/EcranQL.h"
#include "gui/controles/FichePrincipale.h"
#include "gui/controles/QLDpi.h"
#include "gui/fiches/I_MonsieurFiche.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLForm {
namespace {

// Runs the loop until ACondition holds (at most two seconds).
bool AttendreQue(const std::function<bool()>& ACondition) {
  QElapsedTimer chrono;
  chrono.start();
  // The condition is tested before the clock, so one that already holds returns at once without
  // running the loop.
  while (!ACondition()) {
    if (chrono.elapsed() > 2000) return false;
    // qWait handles events while it waits; a plain sleep would block the timers and deferred
    // deletions the condition may depend on.
    QTest::qWait(5);
  }
  return true;
}

// Forms made for a test and freed with it, whatever it leaves open.
struct TFiches {
  // A QPointer turns null when its widget is destroyed elsewhere, for instance by a form that
  // frees itself on closing, so the destructor does not delete it a second time.
  std::vector<QPointer<QWidget>> Liste;
  template <class T = TQLCustomForm, class... A>
  T* Nouvelle(A&&... AArgs) {
    T* fiche = CreerFiche<T>(std::forward<A>(AArgs)...);
    Liste.emplace_back(fiche);
    return fiche;
  }
  ~TFiches() {
    // Last made, first deleted: a form opened over an earlier one goes before its owner. Deleting
    // the null of a form already gone does nothing.
    for (auto it = Liste.rbegin(); it != Liste.rend(); ++it) delete it->data();
  }
};

// Answers nullptr when no screen bears the name, and the two-screen tests then skip themselves.
QScreen* Ecran(const char* ANom) {
  for (QScreen* ecran : QGuiApplication::screens()) {
    if (ecran->name() == QLatin1String(ANom)) return ecran;
  }
  return nullptr;
}

TEST(QLForm, PositionsAreStoredAsTheFormMapsThem) {
  const std::vector<std::pair<TPosition, TPosition>> cas = {
      {poDesigned, poDesigned},           {poDefault, poDesigned},
      {poDefaultPosOnly, poDesigned},     {poDefaultSizeOnly, poDesigned},
      {poDesktopCenter, poScreenCenter},  {poScreenCenter, poScreenCenter},
      {poMainFormCenter, poMainFormCenter}, {poOwnerFormCenter, poOwnerFormCenter}};
  TFiches fiches;
  TQLCustomForm* fiche = fiches.Nouvelle();
  for (const auto& [donnee, lue] : cas) {
    // Starting from another position shows that the value read afterwards comes from the next call
    // and not from the row before.
    fiche->SetPosition(poOwnerFormCenter);
    fiche->SetPosition(donnee);
    EXPECT_EQ(fiche->Position(), lue) << int(donnee);
  }
  fiche->SetPosition(poMainFormCenter);
  // A value outside the enumeration is ignored: the position set just before is kept, not replaced
  // by a default.
  fiche->SetPosition(static_cast<TPosition>(42));
  EXPECT_EQ(fiche->Position(), poMainFormCenter);
}

// A modal owner opens a poDesigned dialog modally with the pointer at
// APointeur: answers where the dialog showed, and the owner's work area.
struct TVuDialogue {
  QRect Dialogue;
  QRect ZoneProprietaire;
  // Taken at the dialog's own resolution, since the cursor's width changes with the screen and the
  // expected position is computed from it.
  int32_t LargeurCurseur = 0;
};
// ShowModal does not return until its form closes, so each step is armed as a timer beforehand.
// The owner's loop runs the first timer, which opens the dialog; the dialog's loop runs the
// second, which notes the position and presses Escape. The dialog's ShowModal then returns, and
// the owner is closed with mrOk.
TVuDialogue OuvrirDialogueSurProprietaireModal(const QRect& AZoneProprietaire, QPoint APointeur) {
  TFiches fiches;
  QWidget principale;
  principale.setGeometry(AZoneProprietaire.x() + 10, AZoneProprietaire.y() + 10, 300, 200);
  DefinirFichePrincipale(&principale);
  TQLCustomForm* proprietaire = fiches.Nouvelle(&principale);
  proprietaire->resize(400, 300);
  TVuDialogue vu;
  TModalResult resultatDialogue = mrNone;
  // The pointer is first placed on the tested screen, away from APointeur, and moved there once
  // the owner is open, just before the dialog is shown.
  QCursor::setPos(AZoneProprietaire.topLeft() + QPoint(40, 40));
  QTimer::singleShot(20, [&] {
    vu.ZoneProprietaire = proprietaire->screen()->availableGeometry();
    TQLCustomForm* dialogue = fiches.Nouvelle(proprietaire);
    dialogue->resize(300, 200);
    QCursor::setPos(APointeur);
    // The position is read 50 ms later, from inside the dialog's modal loop, when the form has
    // been placed and shown.
    QTimer::singleShot(50, [&, dialogue] {
      vu.Dialogue = dialogue->frameGeometry();
      vu.LargeurCurseur = MetriqueSystemePourDpi(SM_CXCURSOR, dialogue->PixelsPerInch());
      QTest::keyClick(dialogue, Qt::Key_Escape);
    });
    resultatDialogue = dialogue->ShowModal();
    // Reached after the dialog has closed; without it the owner's ShowModal would not return and
    // the test would hang.
    proprietaire->SetModalResult(mrOk);
  });
  EXPECT_EQ(proprietaire->ShowModal(), mrOk);
  EXPECT_EQ(resultatDialogue, mrCancel);
  // principale is a local variable, so it is unregistered before it is destroyed; otherwise the
  // main form would remain a dangling pointer for later tests.
  DefinirFichePrincipale(nullptr);
  return vu;
}

TEST(QLForm, ADialogOverAModalOwnerOpensRightOfThePointerInsideTheWorkArea) {
  const QRect zone = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint pointeur = zone.topLeft() + QPoint(200, 150);
  const TVuDialogue libre = OuvrirDialogueSurProprietaireModal(zone, pointeur);
  // With room enough, the top edge is level with the pointer and the left edge lies one cursor
  // width to its right, so the cursor does not cover the dialog.
  EXPECT_EQ(libre.Dialogue.topLeft(), pointeur + QPoint(libre.LargeurCurseur, 0));

  // Near the bottom-right corner: pushed back inside the work area.
  const QPoint coin = zone.bottomRight() - QPoint(20, 10);
  const TVuDialogue pousse = OuvrirDialogueSurProprietaireModal(zone, coin);
  EXPECT_TRUE(pousse.ZoneProprietaire.contains(pousse.Dialogue)) << pousse.Dialogue.x() << "," << pousse.Dialogue.y();
  EXPECT_EQ(pousse.Dialogue.right(), pousse.ZoneProprietaire.right());
  EXPECT_EQ(pousse.Dialogue.bottom(), pousse.ZoneProprietaire.bottom());
}

TEST(QLFormDeuxEcrans, ADialogStaysInsideTheWorkAreaOfItsOwnersMonitorOnEitherScreen) {
  QScreen* ecran96 = Ecran("ecran-96");
  QScreen* ecran144 = Ecran("ecran-144");
  if (ecran96 == nullptr || ecran144 == nullptr) GTEST_SKIP() << "needs the two-screen configuration";
  for (QScreen* ecran : {ecran96, ecran144}) {
    const QRect zone = ecran->availableGeometry();
    const QPoint pointeur = zone.bottomRight() - QPoint(5, 5);
    const TVuDialogue vu = OuvrirDialogueSurProprietaireModal(zone, pointeur);
    // Checks first that the owner did open on the tested screen; the containment below would
    // otherwise say nothing about the right monitor.
    EXPECT_EQ(vu.ZoneProprietaire, zone) << ecran->name().toStdString();
    EXPECT_TRUE(zone.contains(vu.Dialogue)) << ecran->name().toStdString() << " " << vu.Dialogue.x() << ","
                                            << vu.Dialogue.y();
    // Pushed back left of and above the pointer.
    EXPECT_LT(vu.Dialogue.left(), pointeur.x()) << ecran->name().toStdString();
    EXPECT_LT(vu.Dialogue.top(), pointeur.y()) << ecran->name().toStdString();
  }
}

TEST(QLFormDeuxEcrans, AFormsMinimumSizeFollowsItsScreen) {
  QScreen* ecran96 = Ecran("ecran-96");
  QScreen* ecran144 = Ecran("ecran-144");
  if (ecran96 == nullptr || ecran144 == nullptr) GTEST_SKIP() << "needs the two-screen configuration";
  TFiches fiches;
  TQLCustomForm* fiche = fiches.Nouvelle();
  fiche->resize(300, 200);
  fiche->winId();
  // Coming back to the first screen checks that the minimum shrinks again as well as grows.
  for (QScreen* ecran : {ecran96, ecran144, ecran96}) {
    fiche->windowHandle()->setScreen(ecran);
    fiche->move(ecran->geometry().topLeft() + QPoint(50, 50));
    fiche->Show();
    QCoreApplication::processEvents();
    const int32_t ppp = static_cast<int32_t>(ecran->logicalDotsPerInch());
    EXPECT_EQ(fiche->PixelsPerInch(), ppp);
    // The minimum follows the screen's resolution: 100 pixels at 96 dpi, 150 at 144.
    EXPECT_EQ(fiche->minimumHeight(), ConvertirSelonDPI(100, ppp)) << ppp;
  }
}

TEST(QLForm, AFormTallerThanItsScreenIsShortenedWithAScrollBarAndNoneWhenMaximised) {
  TFiches fiches;
  const QRect zone = QGuiApplication::primaryScreen()->availableGeometry();
  TQLCustomForm* haute = fiches.Nouvelle();
  haute->setGeometry(zone.x() + 50, zone.y() + 20, 400, zone.height() + 600);
  // Noted before Show, which shortens the form; this full height is what the scroll bar must still
  // cover.
  const int32_t hauteurClient = haute->ClientHeight();
  haute->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(haute));
  const int32_t epaisseur = MetriqueSystemePourDpi(SM_CXVSCROLL, haute->PixelsPerInch());
  EXPECT_EQ(haute->frameGeometry().top(), zone.top());
  EXPECT_EQ(haute->frameGeometry().height(), zone.height());
  // The form widens by the bar's thickness, so its controls keep the 400 pixels they had.
  EXPECT_EQ(haute->width(), 400 + epaisseur);
  EXPECT_TRUE(haute->VertScrollBar().Visible());
  EXPECT_EQ(haute->VertScrollBar().Range(), hauteurClient);
  EXPECT_FALSE(haute->HorzScrollBar().Visible());
  QScrollBar* barre = haute->VertScrollBar().Barre();
  EXPECT_TRUE(barre->isVisible());
  EXPECT_EQ(barre->geometry(), QRect(400, 0, epaisseur, haute->height()));
  // The bar's greatest value is the part that does not fit: full client height less visible
  // height. At that value the last row of the content is at the bottom.
  EXPECT_EQ(barre->maximum(), hauteurClient - haute->height());
  // Scrolling it moves the form's controls.
  auto* champ = new QLineEdit(haute);
  champ->move(10, 500);
  champ->show();
  barre->setValue(100);
  // Scrolling by 100 shifts the child widgets themselves: placed at 500, the field is now at 400.
  EXPECT_EQ(champ->y(), 400);

  TQLCustomForm* maximisee = fiches.Nouvelle();
  maximisee->setGeometry(zone.x() + 50, zone.y() + 20, 400, zone.height() + 600);
  // The geometry is as tall as before, so the maximised state alone accounts for the missing bar.
  maximisee->setWindowState(Qt::WindowMaximized);
  maximisee->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(maximisee));
  EXPECT_FALSE(maximisee->VertScrollBar().Visible());
  EXPECT_FALSE(maximisee->VertScrollBar().Barre()->isVisible());
  EXPECT_LE(maximisee->frameGeometry().height(), zone.height());
}

// A shown, active form with the focus in a field, as Escape finds it in use. Demandes counts how
// often the form asks whether it may close, and Refuser sets the answer; it is read at each
// request, so a test may change it after construction.
struct TFicheClavier {
  TFiches Fiches;
  TQLCustomForm* Fiche;
  QLineEdit* Champ;
  int Demandes = 0;
  bool Refuser = false;

  TFicheClavier() : Fiche(Fiches.Nouvelle()), Champ(new QLineEdit(Fiche)) {
    Fiche->resize(300, 200);
    Champ->setGeometry(10, 10, 120, 22);
    // The handler keeps this object's address, so a TFicheClavier must stay where it was built and
    // not be copied.
    Fiche->OnCloseQuery = [this](TQLCustomForm&, bool& AAccepte) {
      ++Demandes;
      AAccepte = !Refuser;
    };
    Fiche->Show();
    Fiche->activateWindow();
    // EXPECT and not ASSERT: the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(QTest::qWaitForWindowActive(Fiche));
    Champ->setFocus();
  }
};

TEST(QLForm, EscapeClosesATopLevelFormAfterAskingIt) {
  {
    TFicheClavier f;
    // The key goes to the field, not to the form, so this also checks that the form gets Escape
    // from a child that has the focus.
    QTest::keyClick(f.Champ, Qt::Key_Escape);
    EXPECT_EQ(f.Demandes, 1);
    EXPECT_FALSE(f.Fiche->isVisible());
  }
  {
    TFicheClavier f;
    f.Refuser = true;
    QTest::keyClick(f.Champ, Qt::Key_Escape);
    EXPECT_EQ(f.Demandes, 1);
    EXPECT_TRUE(f.Fiche->isVisible());
  }
  {
    // The form's OnKeyDown sees the control's keys first and may drop one.
    TFicheClavier f;
    std::vector<int> vues;
    f.Fiche->OnKeyDown = [&vues](TQLCustomForm&, int& AKey, Qt::KeyboardModifiers) {
      vues.push_back(AKey);
      // Setting the key to 0 consumes it: Escape neither reaches the field nor closes the form,
      // and Demandes stays at 0. The letters are left alone and still arrive in the field.
      if (AKey == Qt::Key_Escape) AKey = 0;
    };
    QTest::keyClicks(f.Champ, "ab");
    QTest::keyClick(f.Champ, Qt::Key_Escape);
    EXPECT_EQ(vues, (std::vector<int>{Qt::Key_A, Qt::Key_B, Qt::Key_Escape}));
    EXPECT_EQ(f.Champ->text(), QString("ab"));
    EXPECT_EQ(f.Demandes, 0);
    EXPECT_TRUE(f.Fiche->isVisible());
  }
}

TEST(QLForm, EscapeInAFormEmbeddedInAPanelDoesNothing) {
  QWidget fenetre;
  fenetre.resize(400, 300);
  auto* panneau = new QWidget(&fenetre);
  panneau->setGeometry(0, 0, 400, 300);
  // Owned by the window, then embedded in its panel.
  TQLCustomForm* enchassee = CreerFiche<TQLCustomForm>(&fenetre);
  EXPECT_FALSE(enchassee->EstEnchassee());
  enchassee->resize(200, 150);
  // Being owned by a window is not enough to count as embedded; a parent inside that window is.
  // The form then loses its border and its minimum size, so the panel can make it as small as it
  // needs.
  enchassee->setParent(panneau);
  EXPECT_TRUE(enchassee->EstEnchassee());
  EXPECT_EQ(enchassee->BorderStyle(), bsNone);
  EXPECT_EQ(enchassee->minimumHeight(), 0);
  auto* champ = new QLineEdit(enchassee);
  enchassee->Show();
  fenetre.show();
  fenetre.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre));
  champ->setFocus();
  QTest::keyClick(champ, Qt::Key_Escape);
  // Escape is sent to the field and then to the form itself, as the two take different paths;
  // neither may close the form or the window around it.
  QTest::keyClick(enchassee, Qt::Key_Escape);
  EXPECT_TRUE(enchassee->isVisible());
  EXPECT_TRUE(fenetre.isVisible());
}

TEST(QLForm, TenQuickResizesGiveOnePostResize) {
  TFiches fiches;
  TQLCustomForm* fiche = fiches.Nouvelle();
  const auto horloge = Creer<test::THorlogeManuelle>();
  // With a clock moved by hand the timers fall due when the test says so, and the result does not
  // depend on the machine's speed.
  fiche->DefinirHorlogeMinuteries(horloge);
  int postResize = 0;
  fiche->OnPostResize = [&postResize](TQLCustomForm&) { ++postResize; };
  fiche->resize(300, 200);
  fiche->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fiche));
  // Showing fires it at once.
  EXPECT_EQ(postResize, 1);
  for (int i = 0; i < 10; ++i) {
    fiche->resize(300 + i, 200 + i);
    QCoreApplication::processEvents();
  }
  // The clock has not moved, so the resizes have left the event pending and the count is still the
  // one from showing.
  EXPECT_EQ(postResize, 1);
  // Once the period has passed, the whole series gives a single event: 1 from showing and 1 from
  // the series make 2. The further 100 ms check that the timer does not repeat.
  horloge->Maintenant += kPeriodePostResizeMs;
  (void)fiche->Minuteries()->ExecuterEchues();
  horloge->Maintenant += 100;
  (void)fiche->Minuteries()->ExecuterEchues();
  EXPECT_EQ(postResize, 2);
}

TEST(QLForm, BorderlessThenBorderedBringsBackTheBorderResizeableChose) {
  struct TCas {
    bool Resizeable;
    bool Maximiser;
    TBorderStyle Bordure;
    TBorderIcons Icones;
  };
  // Resizeable decides between bsSingle and bsSizeable, and Maximiser adds biMaximize to the
  // icons. These choices have to survive the time spent without a border.
  const TCas cas[] = {{false, false, bsSingle, biSystemMenu},
                      {true, false, bsSizeable, biSystemMenu},
                      {true, true, bsSizeable, biSystemMenu | biMaximize}};
  TFiches fiches;
  for (const TCas& c : cas) {
    TQLCustomForm* fiche = fiches.Nouvelle();
    fiche->SetMaximiser(c.Maximiser);
    fiche->SetResizeable(c.Resizeable);
    fiche->Show();
    fiche->SetSansBordure(true);
    EXPECT_EQ(fiche->BorderStyle(), bsNone);
    EXPECT_TRUE(fiche->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Qt hides a window when its flags change, so the form has to show itself again after each
    // change of border.
    EXPECT_TRUE(fiche->isVisible());
    fiche->SetSansBordure(false);
    EXPECT_EQ(fiche->BorderStyle(), c.Bordure);
    EXPECT_EQ(fiche->BorderIcons(), c.Icones);
    EXPECT_FALSE(fiche->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(fiche->windowFlags().testFlag(Qt::WindowMaximizeButtonHint), c.Maximiser);
    EXPECT_TRUE(fiche->isVisible());
  }
}

TEST(QLForm, TheForcedCloseFlagOverridesOnCloseQueryUntilTheFormShowsAgain) {
  TFiches fiches;
  TQLCustomForm* fiche = fiches.Nouvelle();
  int demandes = 0;
  fiche->OnCloseQuery = [&demandes](TQLCustomForm&, bool& AAccepte) {
    ++demandes;
    AAccepte = false;
  };
  fiche->Show();
  // Calling CloseQuery directly asks the handler, which makes the first of the two requests
  // counted below.
  EXPECT_FALSE(fiche->CloseQuery());
  const IPtr<IQLForm> interface = fiche->QLForm();
  interface->SetFermetureForcee(true);
  EXPECT_TRUE(interface->GetFermetureForcee());
  // Closed without asking: the handler would have refused, and the count stays at 1.
  fiche->Close();
  EXPECT_FALSE(fiche->isVisible());
  EXPECT_EQ(demandes, 1);
  // Showing the form clears the flag, so a forced close holds for one showing; the next Close asks
  // again, is refused, and brings the count to 2.
  fiche->Show();
  EXPECT_FALSE(interface->GetFermetureForcee());
  fiche->Close();
  EXPECT_TRUE(fiche->isVisible());
  EXPECT_EQ(demandes, 2);
  EXPECT_FALSE(interface->EstModale());
}

TEST(QLForm, OnCloseDecidesWhatClosingDoes) {
  TFiches fiches;
  TQLCustomForm* fiche = fiches.Nouvelle();
  TCloseAction action = caNone;
  // The handler reads action at each closing, so the same form can be told first to stay (caNone)
  // and then to hide.
  fiche->OnClose = [&action](TQLCustomForm&, TCloseAction& AAction) { AAction = action; };
  fiche->Show();
  fiche->Close();
  EXPECT_TRUE(fiche->isVisible());
  action = caHide;
  fiche->Close();
  EXPECT_FALSE(fiche->isVisible());
  // This form deletes itself, so it is followed through a QPointer, which turns null at that
  // moment; a plain pointer could not tell.
  QPointer<TQLCustomForm> libre(fiches.Nouvelle());
  libre->OnClose = [](TQLCustomForm&, TCloseAction& AAction) { AAction = caFree; };
  libre->Show();
  libre->Close();
  // Waits with the loop running, since the form need not be gone as soon as Close returns.
  EXPECT_TRUE(AttendreQue([&libre] { return libre.isNull(); }));
}

TEST(QLForm, ShowModalAnswersTheModalResultAndRefusesAVisibleForm) {
  TFiches fiches;
  TQLCustomForm* fiche = fiches.Nouvelle();
  bool refuseUneFois = true;
  fiche->OnCloseQuery = [&refuseUneFois](TQLCustomForm&, bool& AAccepte) {
    // Answers with the flag, then clears it: the first request is refused and the later ones are
    // accepted.
    AAccepte = !refuseUneFois;
    refuseUneFois = false;
  };
  bool modaleVue = false;
  QTimer::singleShot(10, [&] {
    modaleVue = fiche->EstModale() && fiche->isModal() && fiche->QLForm()->EstModale();
    // Setting a result is a request to close and passes through OnCloseQuery. mrYes is refused, so
    // the form stays open and ShowModal goes on; the later mrNo is accepted and is the answer
    // returned.
    fiche->SetModalResult(mrYes);
    // Refused once: still open.
    QTimer::singleShot(10, [fiche] {
      EXPECT_TRUE(fiche->isVisible());
      fiche->SetModalResult(mrNo);
    });
  });
  EXPECT_EQ(fiche->ShowModal(), mrNo);
  EXPECT_TRUE(modaleVue);
  EXPECT_FALSE(fiche->isVisible());
  EXPECT_FALSE(fiche->EstModale());
  fiche->Show();
  // The form is already visible through Show, and ShowModal throws instead of turning it modal.
  EXPECT_THROW((void)fiche->ShowModal(), EInvalidOperationFiche);
}

TEST(QLForm, TheFrameworksLoopKeepsTurningWhileAFormIsShownModally) {
  TLiaisonBoucleQt liaison;
  TFiches fiches;
  TQLCustomForm* fiche = fiches.Nouvelle();
  bool travailVu = false;
  QTimer::singleShot(10, [&] {
    // The work is posted to the framework's own queue, not to Qt's. It runs during ShowModal
    // because liaison joins the two loops, and it is what closes the form with mrOk.
    TBouclePrincipale::Poster([&] {
      travailVu = fiche->isVisible();
      fiche->SetModalResult(mrOk);
    });
  });
  // Bounded: had the loop stood still, the form closes (cancel).
  QTimer::singleShot(5000, [fiche] { fiche->Close(); });
  EXPECT_EQ(fiche->ShowModal(), mrOk);
  EXPECT_TRUE(travailVu);
}

TEST(QLForm, CentrerSurTruncatesItsHalves) {
  TFiches fiches;
  TQLCustomForm* cible = fiches.Nouvelle();
  cible->resize(201, 151);
  cible->Show();
  struct TCas {
    QSize Taille;
    QPoint Decalage;
  };
  // Widths 101 apart: (201 - 100) / 2 = 50, (151 - 100) / 2 = 25 and
  // (201 - 302) / 2 = -50 (the frames are alike).
  const TCas cas[] = {{{100, 100}, {50, 25}}, {{302, 100}, {-50, 25}}};
  // The second row tells truncation from rounding down: -101 / 2 gives -50, where rounding down
  // would give -51. The target does not move, so both rows are measured from the same place.
  for (const TCas& c : cas) {
    TQLCustomForm* fiche = fiches.Nouvelle();
    fiche->resize(c.Taille);
    fiche->Show();
    fiche->CentrerSur(cible);
    EXPECT_EQ(fiche->pos(), cible->pos() + c.Decalage) << c.Taille.width();
  }
}

TEST(QLFormDpi, TheMinimumSizeIs100PixelsScaledToTheScreen) {
  TFiches fiches;
  TQLCustomForm* fiche = fiches.Nouvelle();
  EXPECT_EQ(fiche->PixelsPerInch(), test::DpiAttendu());
  EXPECT_EQ(fiche->minimumHeight(), ConvertirSelonDPI(100, test::DpiAttendu()));
  EXPECT_EQ(fiche->minimumWidth(), fiche->minimumHeight());
  // A request below the minimum is held at it, so the height read back is the scaled 100 and not
  // 20.
  fiche->resize(20, 20);
  EXPECT_EQ(fiche->height(), ConvertirSelonDPI(100, test::DpiAttendu()));
}

// The card service as a test stands for it.
class TMonsieurFicheEssai : public TImplemente<TObjetInterfacable, IMonsieurFiche> {
  QL_CLASSE(TMonsieurFicheEssai, TObjetInterfacable)

 public:
  TMonsieurFicheEssai() : TImplemente(true) {}
  std::vector<String> Ouvertes;
  int32_t Afficher(const String&) override { return 0; }
  String GetTitre(const String&) override { return {}; }
  int32_t AfficherFiche(const String& ANom) override {
    // Keeps the name of each card asked for, so a test can check which one was opened and how
    // often; nothing is displayed.
    Ouvertes.push_back(ANom);
    return mrOk;
  }
  String GetTitreFiche(const String&) override { return {}; }
};

TEST(QLForm, TheTitleHelpButtonShowsTheHelpGlyphAndOpensTheTopicsCardOrFiresTheEvent) {
  TFiches fiches;
  TQLCustomForm* fiche = fiches.Nouvelle();
  auto* bouton = new TQLFlatBoutonImage(fiche);
  // A size larger than the glyph, with autosize off, makes it visible that DefinirAideTitre turns
  // autosize on and shrinks the button.
  bouton->SetAutosize(false);
  bouton->setGeometry(10, 10, 90, 60);
  std::vector<TObject*> clics;
  fiche->OnBoutonAideTitreClick = [&clics](TObject* ASender) { clics.push_back(ASender); };
  fiche->Show();
  const IPtr<TMonsieurFicheEssai> service = Creer<TMonsieurFicheEssai>();
  // The service is registered in a dictionary shared by the whole program, so it has to be removed
  // again before the test ends.
  TSingletonDictionnaireExtensions::AjouterExtensions({IMonsieurFiche::IID}, service);

  fiche->DefinirAideTitre(u"MFicheProfil", bouton);
  // The question mark in the font's colour, the button shrunk to it.
  EXPECT_EQ(bouton->Glyphe().FCodeChar, kGlypheAideTitre);
  EXPECT_EQ(bouton->Glyphe().FontColor, clNone);
  EXPECT_TRUE(bouton->Autosize());
  EXPECT_LT(bouton->width(), 90);
  EXPECT_LT(bouton->height(), 60);
  // Computed after the shrink; the centre of the former 90 by 60 button could fall outside the new
  // one.
  const QPoint centre(bouton->width() / 2, bouton->height() / 2);
  QTest::mouseMove(bouton, centre);
  QTest::mouseClick(bouton, Qt::LeftButton, {}, centre);
  // With a topic and a service, the card opens and the click event is not fired: one or the other,
  // not both.
  EXPECT_EQ(service->Ouvertes, std::vector<String>{u"MFicheProfil"});
  EXPECT_TRUE(clics.empty());

  // With an empty topic there is no card to open, so the click goes to the event, with the button
  // as sender.
  fiche->DefinirAideTitre(u"", bouton);
  QTest::mouseClick(bouton, Qt::LeftButton, {}, centre);
  EXPECT_EQ(service->Ouvertes.size(), 1U);
  EXPECT_EQ(clics, std::vector<TObject*>{bouton});

  // The topic is set again but nobody can show its card: the click falls back to the event, which
  // brings the count to 2.
  TSingletonDictionnaireExtensions::SupprimerExtension(IMonsieurFiche::IID);
  fiche->DefinirAideTitre(u"MFicheProfil", bouton);
  QTest::mouseClick(bouton, Qt::LeftButton, {}, centre);
  EXPECT_EQ(clics.size(), 2U);
}

TEST(QLForm, ABorderlessFramedFormShowsItsFrame) {
  TFiches fiches;
  TQLCustomForm* fiche = fiches.Nouvelle();
  fiche->resize(200, 120);
  fiche->SetSansBordure(true);
  fiche->SetAvecCadre(true);
  // The padding keeps a margin of 2 pixels on each side, so that aligned controls do not cover the
  // frame.
  EXPECT_EQ(GetPadding(fiche), QMargins(2, 2, 2, 2));
  fiche->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fiche));
  const QImage image = fiche->grab().toImage();
  const TColor fond = fiche->Color();
  EXPECT_EQ(fond, GetCouleurFond());
  // A black line round (0, 0, width - 2, height - 2): the last two columns
  // and rows keep the form's colour.
  EXPECT_EQ(test::PixelEn(image, 0, 60), clBlack);
  // For a form 200 by 120 the rectangle is 198 by 118, so its last column is 197 and its last row
  // 117; column 198 and row 118 already show the background.
  EXPECT_EQ(test::PixelEn(image, 197, 60), clBlack);
  EXPECT_EQ(test::PixelEn(image, 100, 0), clBlack);
  EXPECT_EQ(test::PixelEn(image, 100, 117), clBlack);
  EXPECT_EQ(test::PixelEn(image, 198, 60), fond);
  EXPECT_EQ(test::PixelEn(image, 100, 118), fond);
  EXPECT_EQ(test::PixelEn(image, 100, 60), fond);
  // With a border the frame is not drawn.
  fiche->SetSansBordure(false);
  // Changing the border shows the window anew, so the test waits for it to be exposed before
  // taking its picture.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fiche));
  EXPECT_EQ(test::PixelEn(fiche->grab().toImage(), 0, 60), fond);
}

TEST(QLForm, TheCaptionIsDrawnWhereItsAlignmentPutsIt) {
  TFiches fiches;
  TQLCustomForm* fiche = fiches.Nouvelle();
  fiche->resize(200, 120);
  fiche->SetShowCaption(u"Légende");
  fiche->SetShowCaptionHAlign(kTexteADroite);
  fiche->SetShowCaptionVAlign(taAlignBottom);
  fiche->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fiche));
  const QImage image = fiche->grab().toImage();
  const TColor fond = fiche->Color();
  const TRect legende = fiche->RectangleLegende();
  // Right and bottom alignment put the caption in the lower right quarter of the 200 by 120 form,
  // past 100 across and 60 down.
  EXPECT_GT(legende.Left, 100);
  EXPECT_GT(legende.Top, 60);
  // Tells whether any pixel differs from the background; the right and bottom limits are excluded.
  // Looking for any difference avoids depending on the text's colour or smoothing.
  auto encreDans = [&](int32_t AGauche, int32_t AHaut, int32_t ADroite, int32_t ABas) {
    for (int32_t y = AHaut; y < ABas; ++y) {
      for (int32_t x = AGauche; x < ADroite; ++x) {
        if (test::PixelEn(image, x, y) != fond) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(encreDans(legende.Left, legende.Top, legende.Right, legende.Bottom));
  // The upper half must be blank, which shows that the caption was not also drawn at a default
  // place.
  EXPECT_FALSE(encreDans(0, 0, 200, 60));
  fiche->SetShowCaption(u"");
  fiche->Repaint();
  // Without a caption the rectangle goes back to empty instead of keeping the place of the last
  // text drawn.
  EXPECT_EQ(fiche->RectangleLegende(), TRect{});
}

TEST(QLForm, AFormFadesInWhenShownWithAnimation) {
  TFiches fiches;
  TQLCustomForm* fiche = fiches.Nouvelle();
  fiche->AfficherEnFondu();
  EXPECT_TRUE(fiche->isVisible());
  // The call returns while the fade is still under way: the form is visible but not yet opaque,
  // and the loop has to run for the opacity to reach 1.
  EXPECT_LT(fiche->windowOpacity(), 1.0);
  EXPECT_TRUE(AttendreQue([fiche] { return fiche->windowOpacity() >= 1.0; }));
  // Only a hidden form is animated.
  fiche->AfficherEnFondu();
  EXPECT_EQ(fiche->windowOpacity(), 1.0);
}

}  // namespace
}  // namespace ql::test_QLForm
