/*
 * Drives TControleQL through two small subclasses that write down the hooks they get, then
 * compares those records and the resulting Qt state. It covers change hooks, properties taken from
 * the parent, timers and posted messages, window creation, fonts and tab focus, auto-sizing,
 * coordinates, and scaling between two screens. Many checks need a window really exposed or
 * active, so they show it and wait first. Posted messages are read after the event loop has had a
 * turn.
 */
#include "gui/controles/ControleQL.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <utility>
#include <vector>

#include "framework/base/Exception.h"
#include "gui/boucle/MinuteriesNumerotees.h"
#include "gui/controles/EtatComposant.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_ControleQL {
namespace {

// A control that writes down the hooks it gets.
class TControleEssai : public TControleQL {
 public:
  using TControleQL::TControleQL;
  // The (AM, AD) pairs of each scaling, multiplier first: going from 96 to 144 dpi is written as
  // {144, 96}.
  std::vector<std::pair<int32_t, int32_t>> Echelles;
  std::vector<std::string> Crochets;
  std::vector<uint32_t> Echues;
  std::vector<std::pair<uint32_t, int64_t>> Messages;
  String HintRemplace;
  // The replacement is put in before the base class is asked, so the base decides on the text that
  // would really be shown.
  bool HintAAfficher(TInfosHint& AInfos) override {
    if (!HintRemplace.empty()) AInfos.Texte = HintRemplace;
    return TControleQL::HintAAfficher(AInfos);
  }

 protected:
  // Writing down is all this adds; the base class still gets the same two numbers.
  void ChangeScale(int32_t AM, int32_t AD) override {
    Echelles.emplace_back(AM, AD);
    TControleQL::ChangeScale(AM, AD);
  }
  void EnabledChanged() override { Crochets.push_back("enabled"); }
  void FontChanged() override { Crochets.push_back("font"); }
  void TextChanged() override { Crochets.push_back("text"); }
  // The same hook serves both directions, so the state is read at the time of the call to tell
  // them apart.
  void VisibleChanged() override { Crochets.push_back(isHidden() ? "hidden" : "shown"); }
  void MouseEnter() override { Crochets.push_back("enter"); }
  void MouseLeave() override { Crochets.push_back("leave"); }
  void MinuterieEchue(uint32_t ANumero) override { Echues.push_back(ANumero); }
  // Keeps the message number and the last parameter; the middle one is dropped, so the tests say
  // nothing about it.
  void MessagePrive(uint32_t AMessage, uint64_t, int64_t L) override { Messages.emplace_back(AMessage, L); }
};

// A control that writes down its parent changes and window creations, and
// asks a size of its own when it auto-sizes: its caption's length in tens.
class TControleCycle : public TControleQL {
 public:
  using TControleQL::TControleQL;
  std::vector<std::pair<QWidget*, QWidget*>> Parents;  // (before, after)
  int32_t Creations = 0;
  // Starts at true so that reading false later proves CreateWnd ran while the control was still
  // not visible.
  bool VisibleALaCreation = true;

 protected:
  // The new parent is read from the widget itself, which requires that the change be done before
  // the hook is called.
  void ParentChanged(QWidget* AAncien) override { Parents.emplace_back(AAncien, parentWidget()); }
  void CreateWnd() override {
    ++Creations;
    VisibleALaCreation = isVisible();
  }
  // Whatever size comes in is overwritten, so the answer depends on the caption alone: "abc" asks
  // for 30 × 20.
  bool CanAutoSize(int32_t& ALargeur, int32_t& AHauteur) override {
    ALargeur = static_cast<int32_t>(Caption().size()) * 10;
    AHauteur = 20;
    return true;
  }
};

// Each real change must write one entry, in order. The same caption set twice counts once, while
// disabling and enabling again are two changes. The list is compared whole, so an extra hook call
// fails as surely as a missing one.
TEST(ControleQL, EachChangeReachesItsHookOnce) {
  QWidget parent;
  parent.setFixedSize(200, 100);
  auto* controle = new TControleEssai(&parent);
  controle->setGeometry(10, 10, 80, 40);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  // Drops what the setup and the first showing have written down, so that the list starts with the
  // caption.
  controle->Crochets.clear();
  controle->SetCaption(u"Titre");
  controle->SetCaption(u"Titre");
  controle->setEnabled(false);
  controle->setEnabled(true);
  QFont police("Arial");
  police.setPixelSize(13);
  controle->setFont(police);
  controle->hide();
  controle->show();
  // Both points are in the parent's coordinates. The control covers x 10 to 90 and y 10 to 50, so
  // (50, 30) is over it and (150, 80) is outside.
  QTest::mouseMove(&parent, QPoint(50, 30));
  QTest::mouseMove(&parent, QPoint(150, 80));
  QCoreApplication::processEvents();
  EXPECT_EQ(controle->Caption(), u"Titre");
  const std::vector<std::string> attendus = {"text", "enabled", "enabled", "font", "hidden", "shown"};
  // This has to stop the test when entries are missing, since begin() + 6 would otherwise run past
  // the end of the vector.
  ASSERT_GE(controle->Crochets.size(), attendus.size());
  EXPECT_EQ(std::vector<std::string>(controle->Crochets.begin(), controle->Crochets.begin() + 6), attendus);
  // The pointer came over the control, then left it.
  EXPECT_EQ(std::vector<std::string>(controle->Crochets.begin() + 6, controle->Crochets.end()),
            (std::vector<std::string>{"enter", "leave"}));
}

// A value not set on a control is looked up through its parents, here bouton, panneau, then fiche;
// setting it on a control cuts the link from there down. Setting ShowHint on bouton therefore wins
// over the false on fiche.
TEST(ControleQL, HintColorAndCursorFollowTheParentUnlessSet) {
  TControleEssai fiche;
  auto* panneau = new TControleEssai(&fiche);
  auto* bouton = new TControleEssai(panneau);
  EXPECT_TRUE(bouton->ShowHint());
  fiche.SetShowHint(false);
  EXPECT_FALSE(bouton->ShowHint());
  bouton->SetShowHint(true);
  EXPECT_TRUE(bouton->ShowHint());
  bouton->SetHint(u"Enregistrer");
  TInfosHint infos{bouton->Hint()};
  EXPECT_TRUE(bouton->HintAAfficher(infos));
  bouton->HintRemplace = u"Enregistrer la fiche";
  EXPECT_TRUE(bouton->HintAAfficher(infos));
  EXPECT_EQ(infos.Texte, u"Enregistrer la fiche");
  // With no text and no replacement there is nothing to show, so the answer is false although
  // panneau exists and has a parent.
  TInfosHint vide;
  panneau->SetHint(u"");
  EXPECT_FALSE(panneau->HintAAfficher(vide));

  fiche.SetColor(clRed);
  panneau->SetParentColor(true);
  bouton->SetParentColor(true);
  EXPECT_EQ(bouton->Color(), clRed);
  // Giving panneau its own colour turns its ParentColor off; bouton still follows its parent and
  // so goes from red to blue.
  panneau->SetColor(clBlue);
  EXPECT_EQ(bouton->Color(), clBlue);
  EXPECT_FALSE(panneau->ParentColor());
  // The control paints itself in its colour.
  fiche.resize(100, 60);
  panneau->setGeometry(0, 0, 100, 60);
  bouton->setGeometry(10, 10, 30, 20);
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  const QImage image = fiche.grab().toImage();
  // (20, 20) lies inside bouton, which covers 10 to 40 by 10 to 30, and (80, 50) lies on panneau
  // alone. Both must be blue, one inherited and one its own.
  EXPECT_EQ(test::PixelEn(image, 20, 20), clBlue);
  EXPECT_EQ(test::PixelEn(image, 80, 50), clBlue);

  bouton->SetCursor(crHandPoint);
  EXPECT_EQ(bouton->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(bouton->Cursor(), crHandPoint);
  bouton->Tag = 42;
  EXPECT_EQ(bouton->Tag, 42);
}

TEST(ControleQL, NumberedTimersAndPrivateMessagesArriveAsTheSystemsWould) {
  const IPtr<test::THorlogeManuelle> horloge = Creer<test::THorlogeManuelle>();
  TControleEssai controle;
  // The manual clock goes in before the timer is set, so that the due times are counted on it and
  // no real waiting is needed.
  controle.DefinirHorlogeMinuteries(horloge);
  controle.SetTimer(7, 100);
  // A step of 250 with a period of 100 passes the due times 100 and 200 but not 300. A single call
  // must catch up on both, so the number 7 arrives twice.
  horloge->Maintenant += 250;
  EXPECT_EQ(controle.Minuteries()->ExecuterEchues(), 2u);
  EXPECT_EQ(controle.Echues, (std::vector<uint32_t>{7, 7}));
  EXPECT_TRUE(controle.KillTimer(7));
  // The answer tells whether a timer with that number was there to stop, hence false the second
  // time.
  EXPECT_FALSE(controle.KillTimer(7));

  controle.PosterMessage(0x1401, 0, 5);
  controle.PosterMessage(0x3401, 0, 6);
  // Posting must not call the hook on the spot; both messages wait for the loop and then arrive in
  // the order they were posted.
  EXPECT_TRUE(controle.Messages.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(controle.Messages, (std::vector<std::pair<uint32_t, int64_t>>{{0x1401, 5}, {0x3401, 6}}));
  // Numbers outside the accepted range throw instead of being queued. Since 0x3401 passes above
  // and 0x3402 is refused, the upper limit is exact; the lower one is somewhere above 0x0400 and
  // no higher than 0x1401.
  EXPECT_THROW(controle.PosterMessage(0x0400, 0, 0), EArgumentException);
  EXPECT_THROW(controle.PosterMessage(0x3402, 0, 0), EArgumentException);
  // A control gone before the loop's turn gets nothing.
  {
    auto* passager = new TControleEssai;
    passager->PosterMessage(0x1500, 0, 1);
    delete passager;
  }
  // There is no value left to compare: the point is that this turn runs through without touching
  // the deleted control.
  QCoreApplication::processEvents();
}

// Moving between parents fires the hook with both ends of each move but creates no window. The
// creation comes with the first showing, just before the control becomes visible, and is not
// repeated.
TEST(ControleQL, ParentChangesReachTheirHookWithTheFormerParentAndTheWindowIsCreatedOnceBeforeItShows) {
  QWidget premier;
  QWidget second;
  premier.resize(100, 60);
  auto* controle = new TControleCycle;
  EXPECT_FALSE(controle->HandleAllocated());
  controle->setParent(&premier);
  controle->setParent(&second);
  // Back under premier, the control is shown along with it below and is also deleted by it at the
  // end.
  controle->setParent(&premier);
  using TChangement = std::pair<QWidget*, QWidget*>;
  EXPECT_EQ(controle->Parents,
            (std::vector<TChangement>{{nullptr, &premier}, {&premier, &second}, {&second, &premier}}));
  EXPECT_EQ(controle->Creations, 0);
  premier.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&premier));
  EXPECT_EQ(controle->Creations, 1);
  EXPECT_FALSE(controle->VisibleALaCreation);
  EXPECT_TRUE(controle->HandleAllocated());
  // Hiding and showing again, then asking for the handle, must find the existing window and leave
  // the count at 1.
  premier.hide();
  premier.show();
  controle->HandleNeeded();
  EXPECT_EQ(controle->Creations, 1);
  // Asked for before showing: at once, and only then.
  TControleCycle seul;
  seul.HandleNeeded();
  seul.show();
  EXPECT_EQ(seul.Creations, 1);
}

// A font set on a control goes down to the children that still follow their parent, with its
// colour, which QFont does not hold. Setting a font on a child ends the following and
// SetParentFont(true) resumes it.
TEST(ControleQL, FontParentFontAndTabStopAsTheControlsSetThem) {
  TControleEssai fiche;
  auto* panneau = new TControleEssai(&fiche);
  auto* libelle = new TControleEssai(panneau);
  TFont police;
  police.Name = u"Arial";
  police.SetSize(10);
  police.Style.Inclure(fsBold);
  police.Color = clNavy;
  fiche.SetFont(police);
  EXPECT_FALSE(fiche.ParentFont());
  EXPECT_TRUE(libelle->ParentFont());
  // At 96 dpi, 10 points are 13 pixels; the colour comes down the tree too.
  const TFont recue = libelle->Font();
  EXPECT_EQ(recue.Name, u"Arial");
  EXPECT_EQ(recue.GetHeight(), HauteurPolicePourTaille(10, libelle->PixelsPerInch()));
  EXPECT_EQ(recue.GetSize(), 10);
  EXPECT_TRUE(recue.Style.Contient(fsBold));
  EXPECT_EQ(recue.Color, clNavy);
  EXPECT_EQ(recue.GetPixelsPerInch(), libelle->PixelsPerInch());

  TFont propre;
  propre.Name = u"Arial";
  propre.SetHeight(-20);
  propre.Color = clRed;
  libelle->SetFont(propre);
  EXPECT_FALSE(libelle->ParentFont());
  // The height of -20 is meant at 96 dpi and is scaled to the control's own density: 20 pixels at
  // 96, 30 at 144.
  EXPECT_EQ(libelle->font().pixelSize(), 20 * libelle->PixelsPerInch() / 96);
  EXPECT_EQ(libelle->Font().Color, clRed);
  // Back to the parent's, then the parent's made its own.
  libelle->SetParentFont(true);
  EXPECT_TRUE(libelle->ParentFont());
  EXPECT_EQ(libelle->Font().GetSize(), 10);
  EXPECT_EQ(libelle->Font().Color, clNavy);
  // Turning ParentFont off keeps the font in force at that moment. The red font given to fiche
  // next must not reach libelle, which stays at size 10 in navy.
  libelle->SetParentFont(false);
  fiche.SetFont(propre);
  EXPECT_EQ(libelle->Font().GetSize(), 10);
  EXPECT_EQ(libelle->Font().Color, clNavy);

  // TabStop is Qt's tab focus: Tab passes over a control without it.
  EXPECT_FALSE(panneau->TabStop());
  fiche.resize(200, 100);
  panneau->setGeometry(0, 0, 200, 100);
  auto* a = new TControleEssai(panneau);
  auto* b = new TControleEssai(panneau);
  auto* c = new TControleEssai(panneau);
  for (TControleEssai* controle : {a, b, c}) {
    controle->SetTabStop(true);
    controle->resize(20, 20);
  }
  // Switching TabStop off has to clear the focus policy too, so that Qt's own tab chain passes
  // over b, which sits between a and c.
  b->SetTabStop(false);
  EXPECT_TRUE(a->TabStop());
  EXPECT_FALSE(b->TabStop());
  EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  // Keyboard focus needs an active window; without the wait, setFocus() would not yet make a the
  // focused control and hasFocus() on c could fail.
  fiche.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&fiche));
  a->setFocus();
  QTest::keyClick(a, Qt::Key_Tab);
  EXPECT_TRUE(c->hasFocus());
}

// While AutoSize is on, the control takes the size CanAutoSize asks for: 10 pixels per character
// across and 20 down. The size given by hand holds until it is switched on.
TEST(ControleQL, AutoSizeTakesTheAskedSizeAtOnceAndAfterEachCaptionOrFontChange) {
  QWidget parent;
  auto* controle = new TControleCycle(&parent);
  controle->setGeometry(5, 6, 33, 44);
  controle->SetCaption(u"abc");
  EXPECT_EQ(controle->size(), QSize(33, 44));
  controle->SetAutoSize(true);
  EXPECT_EQ(controle->size(), QSize(30, 20));
  controle->SetCaption(u"abcdef");
  EXPECT_EQ(controle->size(), QSize(60, 20));
  // Another size is asked for first; whatever comes of it, the font change must leave 60 × 20.
  controle->resize(10, 10);
  TFont police;
  police.SetHeight(-30);
  controle->SetFont(police);
  EXPECT_EQ(controle->size(), QSize(60, 20));
  // Off: sizes stay as set; being read, nothing resizes.
  controle->SetAutoSize(false);
  controle->SetCaption(u"a");
  EXPECT_EQ(controle->size(), QSize(60, 20));
  // The caption is "a" by now, so switching on gives 10 × 20 at once. That is the size the reading
  // state then has to preserve.
  controle->SetAutoSize(true);
  AjouterEtatComposant(controle, csReading);
  controle->SetCaption(u"abcdefgh");
  EXPECT_EQ(controle->size(), QSize(10, 20));
  RetirerEtatComposant(controle, csReading);
  // The size is checked after this explicit call, which makes up for the caption set while
  // reading: 8 characters give 80.
  controle->AdjustSize();
  EXPECT_EQ(controle->size(), QSize(80, 20));
}

// TRect holds edges, with right and bottom just outside, whereas QRect is built from a width and a
// height: {5, 6, 45, 36} is 40 × 30 at (5, 6).
TEST(ControleQL, BoundsClientRectAndClientOriginOnTheScreen) {
  QWidget fiche;
  fiche.resize(200, 100);
  fiche.move(40, 30);
  auto* panneau = new TControleEssai(&fiche);
  panneau->setGeometry(10, 20, 150, 70);
  auto* controle = new TControleEssai(panneau);
  controle->SetBoundsRect(TRect{5, 6, 45, 36});
  EXPECT_EQ(controle->geometry(), QRect(5, 6, 40, 30));
  EXPECT_EQ(controle->BoundsRect(), (TRect{5, 6, 45, 36}));
  EXPECT_EQ(controle->ClientRect(), (TRect{0, 0, 40, 30}));
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  // Read once the window is exposed, since the platform may have placed it elsewhere than move()
  // asked.
  const QPoint origineFiche = fiche.mapToGlobal(QPoint(0, 0));
  // The offsets add up through both parents: 10 + 5 = 15 across and 20 + 6 = 26 down. The client
  // point (1, 2) then gives 16 and 28.
  EXPECT_EQ(controle->ClientOrigin(), (TPoint{origineFiche.x() + 15, origineFiche.y() + 26}));
  EXPECT_EQ(controle->ClientToScreen(TPoint{1, 2}), (TPoint{origineFiche.x() + 16, origineFiche.y() + 28}));
  EXPECT_EQ(controle->ScreenToClient(controle->ClientToScreen(TPoint{7, 8})), (TPoint{7, 8}));
}

// Finds a screen by its name. Null means it is not there, which the caller uses to skip; the
// screen belongs to Qt and must not be deleted.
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
  // Asking for the id makes Qt create the native window; before that windowHandle() is null and
  // the screen could not be chosen.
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
  // Clears the window's list alone. The child's is left as it is, so the single pair expected
  // below also proves that the setup did not scale it.
  fenetre.Echelles.clear();
  ASSERT_EQ(fenetre.logicalDpiY(), 96);

  // The screen change and the move could each report the new density; one pair per control must
  // come out of the two.
  fenetre.windowHandle()->setScreen(ecran144);
  fenetre.move(ecran144->geometry().topLeft() + QPoint(50, 50));
  QCoreApplication::processEvents();
  EXPECT_EQ(fenetre.logicalDpiY(), 144);
  EXPECT_EQ(fenetre.Echelles, (std::vector<std::pair<int32_t, int32_t>>{{144, 96}}));
  EXPECT_EQ(enfant->Echelles, (std::vector<std::pair<int32_t, int32_t>>{{144, 96}}));
  // Everything grows by 144 / 96 = 1.5: 200 × 100 becomes 300 × 150, and the child's 10, 20, 40,
  // 16 become 15, 30, 60, 24. The 11-pixel font would be 16.5 and comes out as 16.
  EXPECT_EQ(fenetre.size(), QSize(300, 150));
  EXPECT_EQ(enfant->geometry(), QRect(15, 30, 60, 24));
  EXPECT_EQ(enfant->font().pixelSize(), 16);
}

}  // namespace
}  // namespace ql::test_ControleQL
