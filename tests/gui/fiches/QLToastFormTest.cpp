// Toasts as a user sees them: a coloured strip with its kind's glyph and a
// white text, in the bottom-right corner of the panel it speaks for (two
// scroll-bar widths and heights in from the edges) or centred on it, pulled
// back inside the screen, hidden by a click beside its icon and shown again
// by the next notice.
#include "gui/fiches/QLToastForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <memory>

#include "gui/controles/Alignement.h"
#include "gui/controles/EcranQL.h"
#include "gui/controles/QLDpi.h"
#include "gui/fiches/InstanciateurToast.h"
#include "gui/lisse/QLTabulaFontImage.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLToastForm {
namespace {

// Toasts are reached in two ways here: through the factory's IToast interface made for a panel, or
// through the form's own AfficherToast and MasquerToast. In both cases ToastDe then finds the real
// window among the form's children, so that geometry, colours and painted pixels can be read from
// it. The factory is process-wide: it has to be installed before a toast is asked for, and it is
// removed only after the form is gone. Counting runs over the application's top-level windows, so
// a second toast made by mistake shows up even if ToastDe returns the first.
int NombreToasts() {
  int nombre = 0;
  for (QWidget* fenetre : QApplication::topLevelWidgets()) {
    if (dynamic_cast<TQLToastForm*>(fenetre) != nullptr) ++nombre;
  }
  return nombre;
}

// The columns of white ink of a toast's picture between AGauche and ADroite.
std::pair<int32_t, int32_t> ColonnesEncreBlanche(const QImage& AImage, int32_t AGauche, int32_t ADroite) {
  // -1 stands for "no ink yet"; a range without pure white gives {-1, -1}. ADroite itself is not
  // scanned, and blended edge pixels of a glyph don't count, since the match is exact.
  int32_t premiere = -1;
  int32_t derniere = -1;
  for (int32_t x = AGauche; x < ADroite; ++x) {
    for (int32_t y = 0; y < AImage.height(); ++y) {
      if (test::PixelEn(AImage, x, y) == CouleurRgb(0xFF, 0xFF, 0xFF)) {
        if (premiere < 0) premiere = x;
        derniere = x;
        // One white pixel is enough for a column. As x only grows, the last column noted is the
        // rightmost.
        break;
      }
    }
  }
  return {premiere, derniere};
}

// A form with a panel near its bottom-right corner, and the process's toast
// factory.
class QLToastForm : public ::testing::Test {
 protected:
  void SetUp() override {
    DefinirInstanciateurToast(Creer<TInstanciateurToast>());
    Fiche.reset(CreerFiche<TQLSkinForm>(nullptr));
    const QRect zone = QGuiApplication::primaryScreen()->availableGeometry();
    // In the 600 × 400 form the panel covers x 290 to 589 and y 190 to 389, 10 short of the right
    // and bottom edges, so a toast aligned on the form instead of the panel would be seen.
    Fiche->setGeometry(zone.x() + 60, zone.y() + 40, 600, 400);
    Panneau = new QWidget(Fiche.get());
    Panneau->setGeometry(290, 190, 300, 200);
    Fiche->Show();
    // The expected places are worked out in screen coordinates, so the form must really be on
    // screen before a test body starts.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Fiche.get()));
  }
  void TearDown() override {
    // The form goes first and takes its child toast windows with it; the factory is withdrawn
    // after them.
    Fiche.reset();
    DefinirInstanciateurToast(nullptr);
  }
  // The form's toast window (it has one at most).
  TQLToastForm* ToastDe() {
    // children() lists direct children only, which suffices because the toast's parent is the
    // form, even when it was made for the panel.
    for (QObject* enfant : Fiche->children()) {
      if (auto* toast = dynamic_cast<TQLToastForm*>(enfant); toast != nullptr) return toast;
    }
    return nullptr;
  }
  std::unique_ptr<TQLSkinForm> Fiche;
  // Owned by Fiche as its Qt child; it dangles once the form is reset.
  QWidget* Panneau = nullptr;
};

TEST_F(QLToastForm, InTheBottomRightCornerOfAPanelTwoScrollBarsFromItsEdges) {
  const IPtr<IToast> interface = InstanciateurToast()->Creer(Panneau);
  interface->Afficher(0, u"Copié dans le presse-papiers", true);
  TQLToastForm* toast = ToastDe();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->parentWidget(), Fiche.get());
  EXPECT_TRUE(interface->EstVisible());
  const QRect client(Panneau->mapToGlobal(QPoint(0, 0)), Panneau->size());
  const QRect vu = toast->frameGeometry();
  const int32_t ppp = toast->PixelsPerInch();
  EXPECT_TRUE(client.contains(vu));
  // Written as x + width because QRect::right() is x + width - 1 and would put the gap off by one.
  EXPECT_EQ(client.x() + client.width() - (vu.x() + vu.width()), 2 * MetriqueSystemePourDpi(SM_CXVSCROLL, ppp));
  EXPECT_EQ(client.y() + client.height() - (vu.y() + vu.height()), 2 * MetriqueSystemePourDpi(SM_CYHSCROLL, ppp));
  // 240 × 50 although the base form's minimum is 100.
  EXPECT_EQ(toast->size(), QSize(ConvertirSelonDPI(240, ppp), ConvertirSelonDPI(50, ppp)));
  EXPECT_EQ(toast->minimumHeight(), 0);
  EXPECT_TRUE(toast->windowFlags().testFlag(Qt::FramelessWindowHint));
  // Centred on the panel.
  interface->Afficher(0, u"Copié", false);
  // The last argument chooses the place: true for the corner, false for the centre. The window
  // already shown is moved.
  EXPECT_EQ(toast->frameGeometry().center(), client.center());
}

TEST_F(QLToastForm, ItsSizePaddingAndIconFollowTheScreensDpi) {
  Fiche->AfficherToast(1, u"En cours de sélection", false);
  TQLToastForm* toast = ToastDe();
  ASSERT_NE(toast, nullptr);
  const int32_t ppp = test::DpiAttendu();
  EXPECT_EQ(toast->PixelsPerInch(), ppp);
  EXPECT_EQ(toast->size(), QSize(ConvertirSelonDPI(240, ppp), ConvertirSelonDPI(50, ppp)));
  EXPECT_EQ(GetPadding(toast), QMargins(ConvertirSelonDPI(8, ppp), ConvertirSelonDPI(5, ppp),
                                        ConvertirSelonDPI(8, ppp), ConvertirSelonDPI(5, ppp)));
  // The icon: left of the padding, 8 from top and bottom, 20 wide.
  const QRect icone = toast->TabulaFontImage()->geometry();
  EXPECT_EQ(icone.left(), ConvertirSelonDPI(8, ppp));
  EXPECT_EQ(icone.top(), ConvertirSelonDPI(5, ppp) + ConvertirSelonDPI(8, ppp));
  EXPECT_EQ(icone.width(), ConvertirSelonDPI(20, ppp));
  // bottom() is the last row inside, hence the + 1. Before scaling, the icon runs from 5 + 8 = 13
  // to 50 - 13 = 37, so it is 24 high.
  EXPECT_EQ(icone.bottom() + 1, toast->height() - ConvertirSelonDPI(5, ppp) - ConvertirSelonDPI(8, ppp));
}

TEST_F(QLToastForm, EachKindShowsItsGlyphOnItsColourAndASecondNoticeChangesItInPlace) {
  // Indexed by the kind passed to Afficher, so the order of the rows matters.
  const TGenreToast attendus[] = {{0xF00C, CouleurRgb(0x00, 0x57, 0x34)},
                                  {0xE931, CouleurRgb(0x00, 0x59, 0xA8)},
                                  {0xF12A, CouleurRgb(0x91, 0x00, 0xB4)},
                                  {0xF071, CouleurRgb(0xB5, 0x00, 0x00)}};
  const IPtr<IToast> interface = InstanciateurToast()->Creer(Panneau);
  TQLToastForm* premiere = nullptr;
  for (uint8_t genre = 0; genre < 4; ++genre) {
    // Even kinds go to the corner and odd ones to the centre, so the window is reused across a
    // change of place too.
    interface->Afficher(genre, u"Avis", genre % 2 == 0);
    TQLToastForm* toast = ToastDe();
    ASSERT_NE(toast, nullptr);
    if (premiere == nullptr) premiere = toast;
    EXPECT_EQ(toast, premiere);
    EXPECT_EQ(NombreToasts(), 1);
    EXPECT_EQ(toast->ShowCaption(), u"Avis");
    EXPECT_EQ(toast->Color(), attendus[genre].CouleurFenetre);
    EXPECT_EQ(toast->TabulaFontImage()->Glyphe().FCodeChar, attendus[genre].Glyphe);
    EXPECT_EQ(toast->TabulaFontImage()->Glyphe().FontColor, CouleurRgb(0xFF, 0xFF, 0xFF));
    const QImage image = toast->grab().toImage();
    // Near the top-right corner, clear of both icon and text: plain background.
    EXPECT_EQ(test::PixelEn(image, toast->width() - 3, 3), attendus[genre].CouleurFenetre);
    const QRect icone = toast->TabulaFontImage()->geometry();
    // Without any white the helper returns -1, which is below icone.left(), so an unpainted glyph
    // fails here.
    EXPECT_GE(ColonnesEncreBlanche(image, icone.left(), icone.right() + 1).first, icone.left()) << int(genre);
  }
}

TEST_F(QLToastForm, WithTheImageHiddenTheTextIsCentredOverTheWholeWidthLessThePadding) {
  const IPtr<IToast> interface = InstanciateurToast()->Creer(Panneau);
  interface->Afficher(1, u"En cours de sélection", true);
  TQLToastForm* toast = ToastDe();
  ASSERT_NE(toast, nullptr);
  const QRect icone = toast->TabulaFontImage()->geometry();
  const int32_t largeur = toast->width();
  const int32_t padding = ConvertirSelonDPI(8, toast->PixelsPerInch());
  auto avecImage = ColonnesEncreBlanche(toast->grab().toImage(), icone.right() + 1, largeur);
  // Before scaling, the icon ends at 28 and the text has 36 to 232, centre 134. The 2 pixels of
  // tolerance absorb the uneven blank sides of the letters.
  EXPECT_NEAR((avecImage.first + avecImage.second) / 2.0, (icone.right() + 1 + padding + largeur - padding) / 2.0, 2.0);
  toast->TabulaFontImage()->hide();
  toast->Repaint();
  auto sansImage = ColonnesEncreBlanche(toast->grab().toImage(), 0, largeur);
  // The paddings are equal and cancel out, leaving the middle of the toast: 120 of 240 before
  // scaling.
  EXPECT_NEAR((sansImage.first + sansImage.second) / 2.0, largeur / 2.0, 2.0);
  EXPECT_LT(sansImage.first, avecImage.first);
}

TEST_F(QLToastForm, AClickBesideTheIconHidesItAndTheNextNoticeShowsTheSameWindow) {
  Fiche->AfficherToast(2, u"Avis", true);
  TQLToastForm* toast = ToastDe();
  ASSERT_NE(toast, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(toast));
  // On the icon: nothing.
  QTest::mouseClick(toast->TabulaFontImage(), Qt::LeftButton);
  EXPECT_TRUE(toast->EstVisible());
  // Ten pixels from the right edge is well away from the icon at the left, so the toast itself
  // gets the click.
  QTest::mouseClick(toast, Qt::LeftButton, {}, QPoint(toast->width() - 10, toast->height() / 2));
  EXPECT_FALSE(toast->EstVisible());
  EXPECT_FALSE(toast->Toast()->EstVisible());
  Fiche->AfficherToast(3, u"Encore", true);
  // The click only hid the window; it was not destroyed, so the pointer taken earlier is still
  // good.
  EXPECT_EQ(ToastDe(), toast);
  EXPECT_TRUE(toast->EstVisible());
  EXPECT_EQ(NombreToasts(), 1);
  Fiche->MasquerToast();
  EXPECT_FALSE(toast->EstVisible());
}

TEST_F(QLToastForm, OverAControlPastTheScreensEdgeItIsPulledBackIntoTheWorkArea) {
  const QRect zone = QGuiApplication::primaryScreen()->availableGeometry();
  // With its corner 350 and 250 from the work area's edges, the form leaves the panel, which ends
  // at 590 and 390 inside it, reaching about 240 and 140 pixels outside.
  Fiche->move(zone.x() + zone.width() - 350, zone.y() + zone.height() - 250);
  QCoreApplication::processEvents();
  // Had the form been kept inside the screen, the checks below would prove nothing.
  ASSERT_GT(Fiche->frameGeometry().right(), zone.right());
  const IPtr<IToast> interface = InstanciateurToast()->Creer(Panneau);
  interface->Afficher(0, u"Copié", true);
  TQLToastForm* toast = ToastDe();
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(zone.contains(toast->frameGeometry()));
  // Pulled back just far enough to touch both edges; the scroll-bar gap is not kept against the
  // screen.
  EXPECT_EQ(toast->frameGeometry().right(), zone.right());
  EXPECT_EQ(toast->frameGeometry().bottom(), zone.bottom());
}

TEST_F(QLToastForm, NilGivesNilAndAControlWithoutParentFormMakesNothing) {
  EXPECT_EQ(InstanciateurToast()->Creer(nullptr), nullptr);
  // Compared before and after, so the refusal below must not leave a half-made window behind.
  const int avant = NombreToasts();
  QWidget orphelin;
  EXPECT_THROW((void)InstanciateurToast()->Creer(&orphelin), EInvalidOperationFiche);
  EXPECT_EQ(NombreToasts(), avant);
  // Dropping the interface leaves the window to its form.
  IPtr<IToast> interface = InstanciateurToast()->Creer(Fiche.get());
  interface->Afficher(0, u"Copié", false);
  interface = nullptr;
  ASSERT_NE(ToastDe(), nullptr);
  EXPECT_TRUE(ToastDe()->EstVisible());
}

TEST_F(QLToastForm, EscapeClosesTheToastThatHasTheFocus) {
  Fiche->AfficherToast(0, u"Copié", true);
  TQLToastForm* toast = ToastDe();
  ASSERT_NE(toast, nullptr);
  toast->activateWindow();
  // Activation is asynchronous; the key is sent only once the toast is the active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(toast));
  QTest::keyClick(toast, Qt::Key_Escape);
  EXPECT_FALSE(toast->EstVisible());
}

}  // namespace
}  // namespace ql::test_QLToastForm
