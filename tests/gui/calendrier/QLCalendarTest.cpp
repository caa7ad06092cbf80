// What a user sees of the month calendar and of the date edit: six French
// weeks starting on Monday, greyed days that cannot be picked, the selected
// and hovered days framed, the month and year selectors; a date edit that
// takes a typed date, refuses a forbidden one with a French message, and
// drops a calendar below (or above) itself.
#include "gui/calendrier/QLCalendar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/objets/ObjetInterfacable.h"
#include "framework/texte/DateFormat.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "gui/base/ConversionsQt.h"
#include "gui/edition/InfoTipWindow.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/FixtureDoree.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLCalendar {
namespace {

// Serial days (since 30 December 1899).
constexpr TDateTime k27Janvier2025 = 45684;
// Five days after k27Janvier2025, so 1 February sits in the sixth cell of a grid that starts on
// that Monday.
constexpr TDateTime k1Fevrier2025 = 45689;
constexpr TDateTime k12Mai2011 = 40675;

// Gives a whole day number; tests add a fraction for the time of day, so + 0.5 is noon of the same
// day.
TDateTime Jour(int32_t AAnnee, uint16_t AMois, uint16_t AJour) { return EncoderDate(AAnnee, AMois, AJour); }

// The "now" of the calendars pinned for the test's life.
class HorlogeFixe {
 public:
  // The lambda keeps its own copy of AMaintenant, so the clock still answers after the constructor
  // has returned.
  explicit HorlogeFixe(TDateTime AMaintenant) {
    DefinirHorlogeCalendrier([AMaintenant] { return AMaintenant; });
  }
  // The clock hook is global to the calendars. Without this reset the pinned time would carry over
  // into the tests that run next.
  ~HorlogeFixe() { DefinirHorlogeCalendrier(nullptr); }
};

// The ids of the day cells of a table text, in order.
std::vector<int32_t> IdsCellules(const String& AHtml) {
  // Finds each opening marker and reads the digits up to the next quote. The search resumes one
  // character after the last match, so the ids come out in the order of the text, duplicates
  // included.
  std::vector<int32_t> ids;
  const String marque = u"<td id=\"";
  for (size_t pos = AHtml.find(marque); pos != String::npos; pos = AHtml.find(marque, pos + 1)) {
    // The length is the position of the closing quote minus the start of the digits. A text that
    // is not a number would come back as 0, because toInt reports no error here.
    ids.push_back(VersQString(AHtml.substr(pos + marque.size(), AHtml.find(u'"', pos + marque.size()) - pos - marque.size())).toInt());
  }
  return ids;
}

// Fixture for the tests that need a real window: pixels, mouse and focus mean something once it is
// exposed. Tests that read just the HTML text or the day rules build a parentless calendar instead
// and leave this window empty.
class Calendrier : public ::testing::Test {
 protected:
  void SetUp() override {
    FFenetre.resize(500, 400);
    FFenetre.move(0, 0);
    FFenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FFenetre));
  }
  // A calendar shown in the window on the date.
  TQLMonthCalendar* Montrer(TDateTime ADate) {
    // The window owns the calendar and deletes it when the fixture ends, so tests must not delete
    // it.
    auto* calendrier = new TQLMonthCalendar(&FFenetre);
    calendrier->SetTodayDefault(false);
    calendrier->move(10, 10);
    calendrier->show();
    calendrier->SetDate(ADate);
    // Lets pending layout and paint events run, so the geometry and cells read next are those of
    // the date just set.
    QApplication::processEvents();
    return calendrier;
  }
  // Asks the calendar where it drew the day. The rectangle is in the coordinates of the drawing
  // zone, not of the calendar, so mouse events and grabs must target the zone.
  static TRect Cellule(TQLMonthCalendar& ACalendrier, TDateTime AJour) {
    TRect cellule{};
    // EXPECT rather than ASSERT, because an ASSERT macro cannot be used in a function that returns
    // a value. On failure the caller gets the zeroed rectangle.
    EXPECT_TRUE(ACalendrier.RectangleJour(AJour, cellule));
    return cellule;
  }
  static QPoint Centre(const TRect& ACellule) {
    return {(ACellule.Left + ACellule.Right) / 2, (ACellule.Top + ACellule.Bottom) / 2};
  }
  // The darkest grey level among the pixels of a cell, inside its frame.
  static int32_t PlusSombre(TQLMonthCalendar& ACalendrier, const TRect& ACellule) {
    const QImage image = ACalendrier.ZoneDessin().grab().toImage();
    // Starts at white, so a cell too small to have an inside yields 255. A pixel's level is the
    // mean of its three channels.
    int32_t sombre = 255;
    // Three pixels are left out on each side so that a selection or hover frame does not count as
    // dark text.
    for (int32_t x = ACellule.Left + 3; x < ACellule.Right - 3; ++x) {
      for (int32_t y = ACellule.Top + 3; y < ACellule.Bottom - 3; ++y) {
        const QColor c = image.pixelColor(x, y);
        sombre = std::min(sombre, (c.red() + c.green() + c.blue()) / 3);
      }
    }
    return sombre;
  }
  // Whether a colour shows among the pixels of a cell of the zone.
  static bool CouleurDansCellule(TQLMonthCalendar& ACalendrier, const TRect& ACellule, TColor ACouleur) {
    const QImage image = ACalendrier.ZoneDessin().grab().toImage();
    // Covers the cell with its edges, unlike PlusSombre, so a frame of one pixel is enough to find
    // the colour. Right and Bottom are exclusive.
    for (int32_t x = ACellule.Left; x < ACellule.Right; ++x) {
      for (int32_t y = ACellule.Top; y < ACellule.Bottom; ++y) {
        if (test::PixelEn(image, x, y) == ACouleur) return true;
      }
    }
    return false;
  }
  // Parent of the widgets the tests create with new; its destruction deletes them after the test
  // body.
  QWidget FFenetre;
};

// The grid begins on the Monday on or before the 1st and holds 6 x 7 = 42 days. For June 2025 the
// 1st is a Sunday, so the first cell is six days earlier, 26 May.
TEST_F(Calendrier, EveryMonthShowsFortyTwoDaysFromTheWeekdayOfTheFirstColumn) {
  struct Cas {
    TDateTime Date;
    TDateTime PremiereCellule;
  };
  // September 2025 starts on a Monday, June 2025 on a Sunday, February 2025
  // on a Saturday (27 January first).
  for (const Cas& cas : {Cas{Jour(2025, 9, 15), Jour(2025, 9, 1)}, Cas{Jour(2025, 6, 10), Jour(2025, 5, 26)},
                         Cas{Jour(2025, 2, 12), k27Janvier2025}}) {
    TQLMonthCalendar calendrier;
    calendrier.SetDate(cas.Date);
    const std::vector<int32_t> ids = IdsCellules(calendrier.TexteTable());
    // ASSERT, since front() below would be undefined on an empty list.
    ASSERT_EQ(ids.size(), 42u);
    EXPECT_EQ(ids.front(), static_cast<int32_t>(cas.PremiereCellule));
    // Consecutive ids prove there is no gap or repeat where one month passes into the next.
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[i - 1] + 1);
  }
  TQLMonthCalendar calendrier;
  calendrier.SetDate(Jour(2025, 2, 12));
  EXPECT_EQ(calendrier.PremierJourAffiche(), 45684);
  // 45689 - 45684 = 5 days: Monday is column 0, so 1 February falls in column 5, Saturday.
  EXPECT_EQ(k1Fevrier2025 - calendrier.PremierJourAffiche(), 5);
}

TEST_F(Calendrier, TheHeaderReadsTheShortNamesOfMondayToSunday) {
  TQLMonthCalendar calendrier;
  const String html = calendrier.TexteTable();
  size_t pos = 0;
  for (const char16_t* nom : {u"lun.", u"mar.", u"mer.", u"jeu.", u"ven.", u"sam.", u"dim."}) {
    // Each search starts where the previous name was found, so the names must appear in this order
    // and not merely be present.
    const size_t trouve = html.find(String(u">") + nom + u"</td>", pos);
    ASSERT_NE(trouve, String::npos) << StringVersUtf8(nom);
    pos = trouve;
  }
}

TEST_F(Calendrier, FebruaryTableTextEqualsItsFixtureAndIsWellFormedHtml) {
  // Pinned to 3 February at 09:36 (0.4 of a day), so the table compared with the fixture does not
  // depend on the day the test runs.
  const HorlogeFixe horloge(Jour(2025, 2, 3) + 0.4);
  TQLMonthCalendar calendrier;
  calendrier.SetJoursInterdits({Sun});
  // A forbidden date is held by its day: noon on the 14th is accepted, then the same day at
  // midnight is refused as a duplicate.
  EXPECT_TRUE(calendrier.GestionCalendrier()->AjouterDateInterdite(Jour(2025, 2, 14) + 0.5));
  EXPECT_FALSE(calendrier.GestionCalendrier()->AjouterDateInterdite(Jour(2025, 2, 14)));
  calendrier.SetDateMin(Jour(2025, 2, 5));
  calendrier.SetDateMax(Jour(2025, 2, 25));
  // A date carrying a time of day: its day is still the selected cell.
  calendrier.SetDate(Jour(2025, 2, 12) + 0.75);
  const std::string html = StringVersUtf8(calendrier.TexteTable());
  // rfind with a start position of 0 can match only at the beginning, which makes this a "starts
  // with" test.
  EXPECT_EQ(html.rfind("<table style=\"width: 100%; text-align: center;\">", 0), 0u);
  // 45700 is 45689 + 11, the 12th. The 0.75 in the date must not keep this cell from matching the
  // selection.
  EXPECT_NE(html.find("<td id=\"45700\" border=\"0\" style=\"color: #FFFFFF;background-color: #0175E4;"),
            std::string::npos);
  // Compares the table with the stored fixture, so a deliberate change to the HTML needs the
  // fixture updated too.
  test::ComparerFixtureDoree("gui/calendrier/fevrier-2025.html", std::vector<uint8_t>(html.begin(), html.end()));
  const std::filesystem::path fichier = std::filesystem::temp_directory_path() / "calendrier-fevrier-2025.html";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before xmllint reads it.
  std::ofstream(fichier, std::ios::binary) << html;
  // Zero means xmllint ran and accepted the file. Its messages are discarded, and a machine
  // without xmllint also fails here, since the shell then returns a non-zero status.
  EXPECT_EQ(std::system(("xmllint --html --noout '" + fichier.string() + "' 2>/dev/null").c_str()), 0);
  std::filesystem::remove(fichier);
}

TEST_F(Calendrier, DisabledDaysAreThoseOutOfBoundsOnForbiddenWeekdaysOrDates) {
  TQLMonthCalendar calendrier;
  calendrier.SetJoursInterdits({Sun});
  (void)calendrier.GestionCalendrier()->AjouterDateInterdite(Jour(2025, 2, 14));
  // The period starts at noon on the 17th, yet the whole of the 17th is expected to be disabled:
  // times are dropped and both ends belong to the period.
  calendrier.GestionCalendrier()->AjouterPeriodeInterdite(Jour(2025, 2, 17) + 0.5, Jour(2025, 2, 18));
  calendrier.SetDateMin(Jour(2025, 2, 5));
  calendrier.SetDateMax(Jour(2025, 2, 25));
  struct Cas {
    // This member hides the function Jour inside the struct alone; the case list below is outside
    // it and still calls the function.
    TDateTime Jour;
    bool Desactive;
  };
  // Both bounds are allowed days: the 5th and 25th pass, the 4th and 26th do not. The 9th is a
  // Sunday, the 14th a forbidden date, the 17th and 18th the period; the 13th and 19th check that
  // their neighbours stay enabled.
  for (const Cas& cas : {Cas{Jour(2025, 2, 4), true}, Cas{Jour(2025, 2, 5), false}, Cas{Jour(2025, 2, 26), true},
                         Cas{Jour(2025, 2, 25), false}, Cas{Jour(2025, 2, 9), true}, Cas{Jour(2025, 2, 14), true},
                         Cas{Jour(2025, 2, 13), false}, Cas{Jour(2025, 2, 17), true}, Cas{Jour(2025, 2, 18), true},
                         Cas{Jour(2025, 2, 19), false}}) {
    EXPECT_EQ(calendrier.EstJourDesactive(cas.Jour), cas.Desactive) << cas.Jour;
  }
  // Zero removes a bound, so 1800 and 2200 become pickable. The list of forbidden dates is
  // separate and survives, which the last check on the 14th shows.
  calendrier.SetDateMin(0);
  calendrier.SetDateMax(0);
  calendrier.SetJoursInterdits({});
  EXPECT_FALSE(calendrier.EstJourDesactive(Jour(1800, 1, 1)));
  EXPECT_FALSE(calendrier.EstJourDesactive(Jour(2200, 1, 1)));
  EXPECT_TRUE(calendrier.EstJourDesactive(Jour(2025, 2, 14)));
}

TEST_F(Calendrier, DateIsKeptInsideTheBoundsUnlessTheBoundIsZero) {
  TQLMonthCalendar calendrier;
  // A new calendar already has bounds: a date beyond them is moved to the nearest one, not
  // refused.
  calendrier.SetDate(Jour(1850, 3, 1));
  EXPECT_EQ(calendrier.Date(), kDateMinCalendrier);
  calendrier.SetDate(Jour(2150, 3, 1));
  EXPECT_EQ(calendrier.Date(), kDateMaxCalendrier);
  calendrier.SetDateMin(0);
  calendrier.SetDate(Jour(1850, 3, 1));
  EXPECT_EQ(calendrier.Date(), Jour(1850, 3, 1));

  // The edit's range: whole days, the larger bound last, 0 left as no bound.
  calendrier.DefinirPlage(Jour(2025, 3, 1) + 0.5, Jour(2025, 1, 1) + 0.25, Jour(2025, 6, 1));
  EXPECT_EQ(calendrier.DateMin(), Jour(2025, 1, 1));
  EXPECT_EQ(calendrier.DateMax(), Jour(2025, 3, 1));
  EXPECT_EQ(calendrier.Date(), Jour(2025, 3, 1));
  // The zero maximum is smaller than the minimum but must not be swapped with it. It stays last as
  // "no bound", so a date in 2026 is kept.
  calendrier.DefinirPlage(Jour(2025, 1, 1), 0, Jour(2026, 1, 1));
  EXPECT_EQ(calendrier.DateMin(), Jour(2025, 1, 1));
  EXPECT_EQ(calendrier.DateMax(), 0);
  EXPECT_EQ(calendrier.Date(), Jour(2026, 1, 1));
  EXPECT_FALSE(calendrier.EstJourDesactive(Jour(2030, 1, 1)));
}

TEST_F(Calendrier, ClickingPicksEnabledDaysOnlyAndHoverFramesThemInBlue) {
  auto* calendrier = Montrer(Jour(2025, 2, 12));
  (void)calendrier->GestionCalendrier()->AjouterDateInterdite(Jour(2025, 2, 14));
  calendrier->SetJoursInterdits({Sun});
  int32_t clics = 0;
  // Counts the picks reported to the owner; clicks on forbidden days must leave it at zero.
  calendrier->OnNumberClick = [&](TObject*) { ++clics; };
  // Redraws with the newly forbidden days before their cells are looked up and clicked.
  calendrier->ZoneDessin().Repaint();
  TQLDrawingZone& zone = calendrier->ZoneDessin();

  // One day of each kind: the 14th is forbidden by date, the 16th by being a Sunday.
  for (TDateTime interdit : {Jour(2025, 2, 14), Jour(2025, 2, 16)}) {
    const TRect cellule = Cellule(*calendrier, interdit);
    QTest::mouseMove(&zone, Centre(cellule));
    EXPECT_FALSE(CouleurDansCellule(*calendrier, cellule, kCouleurSelectionCalendrier)) << interdit;
    QTest::mouseClick(&zone, Qt::LeftButton, {}, Centre(cellule));
    EXPECT_EQ(calendrier->Date(), Jour(2025, 2, 12));
  }
  EXPECT_EQ(clics, 0);

  const TRect cellule = Cellule(*calendrier, Jour(2025, 2, 20));
  // Checked before the mouse arrives, so that the blue found afterwards can only come from the
  // hover.
  EXPECT_FALSE(CouleurDansCellule(*calendrier, cellule, kCouleurSelectionCalendrier));
  QTest::mouseMove(&zone, Centre(cellule));
  const QImage image = zone.grab().toImage();
  // Samples the middle of the left and top edges, where the hover frame runs and no digit is
  // drawn.
  EXPECT_EQ(test::PixelEn(image, cellule.Left, Centre(cellule).y()), kCouleurSelectionCalendrier);
  EXPECT_EQ(test::PixelEn(image, Centre(cellule).x(), cellule.Top), kCouleurSelectionCalendrier);

  QTest::mouseClick(&zone, Qt::LeftButton, {}, Centre(cellule));
  EXPECT_EQ(calendrier->Date(), Jour(2025, 2, 20));
  EXPECT_EQ(clics, 1);
  // The picked day is drawn on the selection's blue.
  EXPECT_TRUE(CouleurDansCellule(*calendrier, Cellule(*calendrier, Jour(2025, 2, 20)), kCouleurSelectionCalendrier));
}

TEST_F(Calendrier, TheInitialDayWithItsTimeIsHighlightedAndADisabledSelectionIsGreyed) {
  const HorlogeFixe horloge(Jour(2025, 2, 12) + 0.6);
  // Built by hand rather than with Montrer, which would set a date: here the calendar must take
  // its first date from the pinned clock, time of day included.
  auto* calendrier = new TQLMonthCalendar(&FFenetre);
  calendrier->move(10, 10);
  calendrier->show();
  QApplication::processEvents();
  calendrier->ZoneDessin().Repaint();
  EXPECT_EQ(calendrier->Date(), Jour(2025, 2, 12) + 0.6);
  EXPECT_TRUE(CouleurDansCellule(*calendrier, Cellule(*calendrier, Jour(2025, 2, 12)), kCouleurSelectionCalendrier));
  // 12 February 2025 is a Wednesday, so this disables the selected day without changing the date.
  calendrier->SetJoursInterdits({Wed});
  calendrier->ZoneDessin().Repaint();
  const TRect cellule = Cellule(*calendrier, Jour(2025, 2, 12));
  EXPECT_FALSE(CouleurDansCellule(*calendrier, cellule, kCouleurSelectionCalendrier));
  // Its number in the light grey of disabled days: nothing darker shows.
  EXPECT_GT(PlusSombre(*calendrier, cellule), 0xA0);
  // The 13th is enabled and gives the contrast: its digits must have pixels below 96, while those
  // of the disabled 12th must stay above 160.
  EXPECT_LT(PlusSombre(*calendrier, Cellule(*calendrier, Jour(2025, 2, 13))), 0x60);
}

TEST_F(Calendrier, TheHeaderBandIsThirtyPixelsHighScaledToTheScreenDpi) {
  auto* calendrier = Montrer(Jour(2025, 2, 12));
  // One and a half times a 20 pixel line scaled to the screen. At 96 dpi this is 1.5 x 20 = 30; at
  // 120 dpi, 1.5 x 25 = 37.5, cut to 37.
  const int32_t entete = static_cast<int32_t>(1.5 * (20 * test::DpiAttendu() / 96));
  EXPECT_EQ(calendrier->ZoneDessin().geometry(), QRect(0, entete, calendrier->width(), calendrier->height() - entete));
  // The selectors sit in the band, centred vertically, 60 % and 30 % of the width.
  const QRect mois = calendrier->SelecteurMois().geometry();
  EXPECT_EQ(mois.top(), (entete - mois.height()) / 2);
  EXPECT_EQ(mois.width(), static_cast<int>(0.6 * calendrier->width()));
  EXPECT_EQ(calendrier->SelecteurAnnee().width(), static_cast<int>(0.3 * calendrier->width()));
  EXPECT_LE(calendrier->SelecteurAnnee().geometry().bottom(), entete);
  // The band shows the panel's grey; the table the white background.
  const QImage image = calendrier->grab().toImage();
  EXPECT_EQ(test::PixelEn(image, 1, 1), CouleursNeutres[7]);
  EXPECT_EQ(test::PixelEn(image, 1, calendrier->height() - 2), CouleurRgb(0xFF, 0xFF, 0xFF));
}

TEST_F(Calendrier, YearsOutsideSeventeenSixtyOneToNineThousandNineHundredNinetyNineAreIgnored) {
  auto* calendrier = Montrer(Jour(2025, 2, 12));
  // The default bounds are removed so that they do not move the typed years; what is left is the
  // limit on the years themselves.
  calendrier->SetDateMin(0);
  calendrier->SetDateMax(0);
  // The year is typed in the spin edit's inner edit.
  TQLSpinNumericEdit& annee = *calendrier->SelecteurAnnee().Edition();
  // The nearest years on either side of the range. The years read on the way (1, 17, 176, or 1,
  // 10, 100, 1000) are below 1761 as well, so the date must not move at any key.
  for (const char* saisie : {"1760", "10000"}) {
    annee.setFocus();
    annee.selectAll();
    QTest::keyClicks(&annee, saisie);
    EXPECT_EQ(calendrier->Date(), Jour(2025, 2, 12)) << saisie;
  }
  annee.selectAll();
  // 2, 20 and 203 are ignored on the way; the date follows once the fourth digit makes 2030,
  // keeping the day and month.
  QTest::keyClicks(&annee, "2030");
  EXPECT_EQ(calendrier->Date(), Jour(2030, 2, 12));
  // The spin edit's buttons step the year.
  for (auto [bouton, attendue] : {std::pair{calendrier->SelecteurAnnee().BoutonHaut(), Jour(2031, 2, 12)},
                                  std::pair{calendrier->SelecteurAnnee().BoutonBas(), Jour(2030, 2, 12)}}) {
    const QPoint centre(bouton->width() / 2, bouton->height() / 2);
    QTest::mouseMove(bouton, centre);
    QTest::mouseClick(bouton, Qt::LeftButton, {}, centre);
    EXPECT_EQ(calendrier->Date(), attendue);
  }
  EXPECT_EQ(calendrier->SelecteurMois().currentText(), QStringLiteral("février"));
  // Outside a drop-down the year selector swallows Tab, Enter and Escape.
  annee.setFocus();
  for (const Qt::Key touche : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape}) {
    QTest::keyClick(&annee, touche);
    EXPECT_EQ(calendrier->focusWidget(), &annee) << touche;
  }
  EXPECT_EQ(calendrier->Date(), Jour(2030, 2, 12));
}

TEST_F(Calendrier, BetweenBothBoundsTheMonthSelectorListsMonthsAndYearsAlone) {
  auto* calendrier = Montrer(Jour(2025, 2, 12));
  calendrier->SetDateMin(Jour(2024, 11, 3));
  calendrier->SetDateMax(Jour(2025, 3, 20));
  calendrier->SetModeAffichageMois(MAM_TousEntreMinEtMax);
  TComboCalendar& mois = calendrier->SelecteurMois();
  EXPECT_TRUE(calendrier->SelecteurAnnee().isHidden());
  EXPECT_EQ(mois.width(), static_cast<int>(0.8 * calendrier->ZoneDessin().width()));
  // November 2024 to March 2025 gives five entries, the months of both bounds included although
  // they are partly out of range.
  ASSERT_EQ(mois.count(), 5);
  EXPECT_EQ(mois.itemText(0), QStringLiteral("novembre 2024"));
  EXPECT_EQ(mois.itemText(4), QStringLiteral("mars 2025"));
  EXPECT_EQ(mois.currentText(), QStringLiteral("février 2025"));
  // Entry 1 is December 2024: the choice changes the year as well as the month and keeps the 12th.
  mois.setCurrentIndex(1);
  EXPECT_EQ(calendrier->Date(), Jour(2024, 12, 12));

  // The mode is still set, but it needs both bounds. With the minimum gone, the selectors go back
  // to month names plus a separate year.
  calendrier->SetDateMin(0);
  calendrier->Disposer();
  EXPECT_FALSE(calendrier->SelecteurAnnee().isHidden());
  EXPECT_EQ(mois.itemText(0), QStringLiteral("janvier"));
  EXPECT_EQ(mois.width(), static_cast<int>(0.6 * calendrier->ZoneDessin().width()));
}

// A day missing from the target month becomes that month's last day: 31 January gives 28 February,
// or 29 in the leap year 2024. The time of day is kept, and negative counts go back.
TEST(CalendrierMois, OneMonthOnFromTheThirtyFirstGivesTheLastDayOfFebruary) {
  EXPECT_EQ(AjouterMoisCalendrier(Jour(2025, 1, 31), 1), Jour(2025, 2, 28));
  EXPECT_EQ(AjouterMoisCalendrier(Jour(2024, 1, 31), 1), Jour(2024, 2, 29));
  EXPECT_EQ(AjouterMoisCalendrier(Jour(2025, 3, 31), -1), Jour(2025, 2, 28));
  EXPECT_EQ(AjouterMoisCalendrier(Jour(2025, 1, 31) + 0.5, 12), Jour(2026, 1, 31) + 0.5);
  TQLMonthCalendar calendrier;
  calendrier.SetDate(Jour(2025, 1, 31));
  // Entry 1 is February. The selector must follow the same rule, as 31 February does not exist.
  calendrier.SelecteurMois().setCurrentIndex(1);
  EXPECT_EQ(calendrier.Date(), Jour(2025, 2, 28));
}

// A screen's customiser: marks the 10th and records its calls.
class Personnalisation : public TImplemente<TObjetInterfacable, IPersonnalisationCalendrier> {
 public:
  Personnalisation() : TImplemente(true) {}
  void Initialiser(IGestionCalendrier* ACalendrier) override {
    Appels.push_back("Initialiser");
    // Forbids Saturday through the interface it was handed; the test then looks for it in the
    // calendar's own forbidden weekdays.
    ACalendrier->AjouterJourInterdit(Sat);
  }
  // Called with the first and last days shown, both included, so 42 cells give a difference of 41.
  // The map arrives empty and the customiser fills in the days it wants marked.
  void RemplirDatesMarquees(TDateTime APremier, TDateTime ADernier, TypeDatesMarquees& ADates,
                            const TypeStyleDateMarquees& AStyleDefaut) override {
    Appels.push_back("RemplirDatesMarquees");
    EXPECT_TRUE(ADates.empty());
    EXPECT_EQ(ADernier - APremier, 41);
    EXPECT_EQ(AStyleDefaut.CouleurTexte, CouleursNeutres[7]);
    ADates[Jour(2025, 2, 10)] = {TFontStyles{fsBold}, CouleurRgb(0xFF, 0, 0), CouleurRgb(0, 0, 0xFF), 2};
  }
  // The parameters are references: writing 2 here is how the ratio reaches the calendar. The two
  // flags are left as they came.
  void ParametresAffichage(double& ARatioLargeur, bool&, bool&) override {
    Appels.push_back("ParametresAffichage");
    ARatioLargeur = 2;
  }
  std::vector<std::string> Appels;
};

TEST_F(Calendrier, ACustomiserIsCalledInOrderAndItsMarkedDaysGetTheirColours) {
  TQLMonthCalendar calendrier;
  const IPtr<Personnalisation> personnalisation = Creer<Personnalisation>();
  calendrier.SetPersonnalisationCalendrier(personnalisation);
  // Attaching makes these two calls at once, in this order; the marked dates are not asked for
  // until a date is set.
  EXPECT_EQ(personnalisation->Appels, (std::vector<std::string>{"Initialiser", "ParametresAffichage"}));
  EXPECT_EQ(calendrier.RatioLargeur(), 2);
  EXPECT_TRUE(calendrier.JoursInterdits().Contient(Sat));
  calendrier.SetDate(Jour(2025, 2, 12));
  EXPECT_EQ(personnalisation->Appels.back(), "RemplirDatesMarquees");
  const String html = calendrier.TexteTable();
  // 45698 is 45689 + 9, the 10th. Its text colour, border colour and bold all come from the style
  // stored by the customiser.
  EXPECT_NE(html.find(u"<td id=\"45698\" border=\"2\" style=\"color: #FF0000;border: 1px #0000FF solid; "
                      u"font-weight:bold;\">"),
            String::npos);
  calendrier.SetPersonnalisationCalendrier(nullptr);
  // Three calls in total: the marked dates were asked for once for the date and the table text
  // together, and detaching made no further call.
  EXPECT_EQ(personnalisation->Appels.size(), 3u);
}

// ------------------------------------------------------------ date edit

class EditDate : public ::testing::Test {
 protected:
  void SetUp() override {
    FFenetre.resize(400, 300);
    FFenetre.move(0, 0);
    FFenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FFenetre));
    // Key events and focus checks depend on the active window, so being exposed is not enough
    // here.
    FFenetre.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FFenetre));
    // A second field for the focus to go to when a test leaves the edit.
    FAutre = new QLineEdit(&FFenetre);
    FAutre->setGeometry(10, 100, 120, 22);
    FAutre->show();
    FEdit = new TQLEditDateCalendar(&FFenetre);
    FEdit->setGeometry(10, 10, 120, 22);
    FEdit->show();
    FEdit->setFocus();
    // Set before the handlers are attached, so FEvenements starts empty. 1 May 2011 is a Sunday,
    // which matters to the tests that forbid Sundays.
    FEdit->SetDate(Jour(2011, 5, 1));
    FEdit->OnDateChanging = [this](TObject*, TDateTime, TDateTime&) { FEvenements.push_back("changing"); };
    FEdit->OnDateChange = [this](TObject*) { FEvenements.push_back("change"); };
    FEdit->OnCloseUp = [this](TObject*) { FEvenements.push_back("closeup"); };
    FEdit->OnCancel = [this](TObject*) { FEvenements.push_back("cancel"); };
  }
  // Replaces the whole text one key at a time, so the edit judges every intermediate text as well
  // as the final one.
  void Taper(const char* ATexte) {
    FEdit->setFocus();
    FEdit->selectAll();
    QTest::keyClicks(FEdit, ATexte);
  }
  // Before the window: the edit fires its events up to its end.
  std::vector<std::string> FEvenements;
  QWidget FFenetre;
  TQLEditDateCalendar* FEdit = nullptr;
  QLineEdit* FAutre = nullptr;
};

TEST_F(EditDate, MasksAndDisplayFormatsFollowTheShortDateFormat) {
  // Day and month take two positions and the year four, with the separators as escaped literals.
  // The final 0 is the character shown in blank positions, hence texts such as 00/00/0000.
  EXPECT_EQ(FEdit->EditMask(), u"!90\\/90\\/0000;1;0");
  EXPECT_EQ(FEdit->FormatAffichage(), u"dd/mm/yyyy");
  EXPECT_EQ(FEdit->text(), QStringLiteral("01/05/2011"));
  TFormatSettings anneeDabord;
  anneeDabord.ShortDateFormat = u"yyyy-MM-dd";
  anneeDabord.DateSeparator = u'-';
  TQLEditDateCalendar edit(nullptr, anneeDabord);
  EXPECT_EQ(edit.EditMask(), u"!0000\\-90\\-90;1;0");
  edit.SetDate(k12Mai2011);
  EXPECT_EQ(edit.text(), QStringLiteral("2011-05-12"));
  edit.selectAll();
  // The separators are typed here along with the digits; the mask must step over them rather than
  // count them twice.
  QTest::keyClicks(&edit, "2011-06-30");
  EXPECT_EQ(edit.Date(), Jour(2011, 6, 30));
}

TEST_F(EditDate, ATypedDateIsTakenOnceItsYearIsWhole) {
  // A year that begins with 0 counts as unfinished: nothing is taken, and no error is shown while
  // the user may still be typing.
  Taper("12/05/0201");
  EXPECT_EQ(FEdit->Date(), Jour(2011, 5, 1));
  EXPECT_EQ(FEdit->TexteErreur(), u"");
  EXPECT_TRUE(FEvenements.empty());
  std::vector<TDateTime> prises;
  // Takes the place of the fixture's handler, so it records the event too; the order check at the
  // end relies on it.
  FEdit->OnDateChanging = [this, &prises](TObject*, TDateTime, TDateTime& ANouvelle) {
    prises.push_back(ANouvelle);
    FEvenements.push_back("changing");
  };
  Taper("12/05/2011");
  // The mask's blanks are zeros: the year reads 2000, 2010, then 2011 as it
  // is typed, and each whole year is taken.
  EXPECT_EQ(prises, (std::vector<TDateTime>{Jour(2000, 5, 12), Jour(2010, 5, 12), k12Mai2011}));
  EXPECT_EQ(FEdit->Date(), k12Mai2011);
  EXPECT_EQ(FEdit->TexteErreur(), u"");
  // ASSERT, because end() - 2 below needs at least two events.
  ASSERT_GE(FEvenements.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(FEvenements.end() - 2, FEvenements.end()),
            (std::vector<std::string>{"changing", "change"}));
}

TEST_F(EditDate, TypingGoesThroughTheMaskPassingItsSeparatorsAndDroppingLetters) {
  // Ten positions: eight digits and two separators.
  EXPECT_EQ(FEdit->MaxLength(), 10);
  // Digits alone land around the separators; a letter takes no position;
  // typing over the whole text replaces it in one change per key.
  std::vector<std::string> textes;
  FEdit->OnChange = [&textes](QWidget* AEdit) {
    textes.push_back(static_cast<QLineEdit*>(AEdit)->text().toStdString());
  };
  Taper("1x4");
  EXPECT_EQ(textes, (std::vector<std::string>{"10/00/0000", "14/00/0000"}));
  // After the second day digit the cursor is at 3 and not 2: it has already passed the separator.
  EXPECT_EQ(FEdit->cursorPosition(), 3);
  QTest::keyClicks(FEdit, "0a62003");
  EXPECT_EQ(FEdit->text(), QStringLiteral("14/06/2003"));
  EXPECT_EQ(FEdit->Date(), Jour(2003, 6, 14));
  EXPECT_EQ(FEdit->cursorPosition(), 10);
  // Typing past the last position changes nothing.
  QTest::keyClicks(FEdit, "9");
  EXPECT_EQ(FEdit->text(), QStringLiteral("14/06/2003"));
}

TEST_F(EditDate, AForbiddenOrOutOfBoundsDateShowsItsFrenchReason) {
  // Moves off 1 May, a Sunday, to a Tuesday, so the date to be kept is itself allowed by the rules
  // set below.
  FEdit->SetDate(Jour(2011, 5, 3));
  FEvenements.clear();
  FEdit->GestionCalendrier()->AjouterJourInterdit(Sun);
  FEdit->GestionCalendrier()->SetDateMin(Jour(2011, 1, 1));
  FEdit->GestionCalendrier()->SetDateMax(Jour(2011, 12, 31));
  (void)FEdit->GestionCalendrier()->AjouterDateInterdite(Jour(2011, 5, 20));
  struct Cas {
    const char* Texte;
    const char16_t* Message;
  };
  // Each case breaks one rule: the 15th is a Sunday within the bounds, 2015 is past the maximum,
  // 20 May is forbidden by date, and 31 February does not exist. The years 2000 and 2010 read
  // while typing are also out of bounds, so no date is taken on the way.
  for (const Cas& cas : {Cas{"15/05/2011", u"Ce jour de la semaine (dimanche) n'est pas autorisé"},
                         Cas{"12/05/2015", u"La date doit être comprise entre 01/01/2011 et 31/12/2011"},
                         Cas{"20/05/2011", u"Cette date ne fait pas partie des dates autorisées"},
                         Cas{"31/02/2011", u"Ce format de date n'est pas valide"}}) {
    Taper(cas.Texte);
    EXPECT_EQ(FEdit->TexteErreur(), cas.Message) << cas.Texte;
    EXPECT_EQ(FEdit->Date(), Jour(2011, 5, 3)) << cas.Texte;
    // The reason shows in the edit's tip, right of the edit.
    const TInfoTipWindow* bulle = FEdit->InfoBulle();
    ASSERT_NE(bulle, nullptr) << cas.Texte;
    EXPECT_TRUE(bulle->isVisible()) << cas.Texte;
    EXPECT_GT(bulle->geometry().left(), FEdit->mapToGlobal(QPoint(FEdit->width(), 0)).x()) << cas.Texte;
  }
  EXPECT_TRUE(FEvenements.empty());
  // Leaving the edit shows Date again.
  QTest::mouseClick(FAutre, Qt::LeftButton);
  EXPECT_TRUE(FAutre->hasFocus());
  EXPECT_EQ(FEdit->text(), QStringLiteral("03/05/2011"));
  EXPECT_EQ(FEdit->TexteErreur(), u"");
  EXPECT_EQ(FEdit->InfoBulle(), nullptr);
}

TEST_F(EditDate, SettingDateKeepsAllowedValuesAndZeroEmptiesTheText) {
  FEdit->GestionCalendrier()->AjouterJourInterdit(Sun);
  // Another Sunday, refused without an error. The current date stays even though 1 May is a Sunday
  // too: a new rule does not remove a date already held.
  FEdit->SetDate(Jour(2011, 5, 15));
  EXPECT_EQ(FEdit->Date(), Jour(2011, 5, 1));
  FEvenements.clear();
  // Zero is the empty date. It is not checked as a forbidden day, and it fires the same two events
  // as an ordinary change.
  FEdit->SetDate(0);
  EXPECT_EQ(FEdit->Date(), 0);
  EXPECT_EQ(FEdit->text(), QStringLiteral("00/00/0000"));
  EXPECT_TRUE(FEdit->EstVide());
  EXPECT_EQ(FEvenements, (std::vector<std::string>{"changing", "change"}));
}

TEST_F(EditDate, AChangingHandlerMayReplaceTheNewDate) {
  // The new date is passed by reference, and the edit both stores and shows what the handler
  // leaves there, not what was typed.
  FEdit->OnDateChanging = [](TObject*, TDateTime, TDateTime& ANouvelle) { ANouvelle = k12Mai2011; };
  Taper("20/06/2011");
  EXPECT_EQ(FEdit->Date(), k12Mai2011);
  EXPECT_EQ(FEdit->text(), QStringLiteral("12/05/2011"));
}

TEST_F(EditDate, PickingADayInTheDropDownClosesItAndTakesTheDay) {
  FEdit->OnButtonDown = [this](QWidget*) { FEvenements.push_back("buttondown"); };
  FEdit->OnButtonUp = [this](QWidget*) { FEvenements.push_back("buttonup"); };
  EXPECT_EQ(FEdit->Glyphe(), String(1, u'\uF073'));
  const TRect glyphe = FEdit->RectangleDuGlyphe();
  QTest::mouseClick(FEdit, Qt::LeftButton, {},
                    QPoint((glyphe.Left + glyphe.Right) / 2, (glyphe.Top + glyphe.Bottom) / 2));
  TQLPopupMonthCalendar* calendrier = FEdit->Calendrier();
  ASSERT_NE(calendrier, nullptr);
  EXPECT_TRUE(FEdit->DroppedDown());
  EXPECT_TRUE(calendrier->isVisible());
  EXPECT_EQ(calendrier->Date(), Jour(2011, 5, 1));
  const QPoint basEdit = FEdit->mapToGlobal(QPoint(0, FEdit->height()));
  // The calendar's top overlaps the last two pixel rows of the edit.
  EXPECT_EQ(calendrier->geometry().top(), basEdit.y() - 2);
  calendrier->ZoneDessin().Repaint();
  TRect cellule{};
  // ASSERT, since the click below would otherwise land at the corner of the zone.
  ASSERT_TRUE(calendrier->RectangleJour(k12Mai2011, cellule));
  QTest::mouseClick(&calendrier->ZoneDessin(), Qt::LeftButton, {},
                    QPoint((cellule.Left + cellule.Right) / 2, (cellule.Top + cellule.Bottom) / 2));
  EXPECT_FALSE(FEdit->DroppedDown());
  // Once closed, the edit gives out no calendar; a new DropDown must be followed by a new call to
  // Calendrier.
  EXPECT_EQ(FEdit->Calendrier(), nullptr);
  EXPECT_EQ(FEdit->Date(), k12Mai2011);
  EXPECT_EQ(FEdit->text(), QStringLiteral("12/05/2011"));
  // The glyph's release is not passed on.
  EXPECT_EQ(FEvenements, (std::vector<std::string>{"buttondown", "closeup", "changing", "change"}));
}

TEST_F(EditDate, EscapeInTheMonthSelectorClosesWithoutChange) {
  FEdit->DropDown();
  TQLPopupMonthCalendar* calendrier = FEdit->Calendrier();
  ASSERT_NE(calendrier, nullptr);
  // Entry 8 is September. This moves the calendar's own date; the edit keeps its date until the
  // choice is accepted.
  calendrier->SelecteurMois().setCurrentIndex(8);
  EXPECT_EQ(calendrier->Date(), Jour(2011, 9, 1));
  calendrier->SelecteurMois().setFocus();
  QTest::keyClick(&calendrier->SelecteurMois(), Qt::Key_Tab);
  EXPECT_EQ(calendrier->focusWidget(), calendrier->SelecteurAnnee().Edition());
  // Tab, and Shift+Tab, in the year go back to the month, not further.
  QTest::keyClick(calendrier->SelecteurAnnee().Edition(), Qt::Key_Tab);
  EXPECT_EQ(calendrier->focusWidget(), &calendrier->SelecteurMois());
  QTest::keyClick(&calendrier->SelecteurMois(), Qt::Key_Tab);
  QTest::keyClick(calendrier->SelecteurAnnee().Edition(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(calendrier->focusWidget(), &calendrier->SelecteurMois());
  EXPECT_TRUE(FEdit->DroppedDown());
  QTest::keyClick(&calendrier->SelecteurMois(), Qt::Key_Escape);
  EXPECT_FALSE(FEdit->DroppedDown());
  // The pointer taken before closing is read here, so the closed drop-down has to outlive the key
  // event that closed it.
  EXPECT_FALSE(calendrier->isVisible());
  EXPECT_EQ(FEdit->Date(), Jour(2011, 5, 1));
  EXPECT_EQ(FEvenements, (std::vector<std::string>{"closeup"}));
}

TEST_F(EditDate, AKeyOnTheDropDownItselfClosesItAndEnterInTheYearTakesItsDate) {
  FEdit->DropDown();
  // Sent to the drop-down itself rather than to a selector: such a key closes it and leaves the
  // date alone.
  QTest::keyClick(FEdit->Calendrier(), Qt::Key_A);
  EXPECT_FALSE(FEdit->DroppedDown());
  EXPECT_EQ(FEdit->Date(), Jour(2011, 5, 1));
  FEdit->DropDown();
  TQLPopupMonthCalendar* calendrier = FEdit->Calendrier();
  ASSERT_NE(calendrier, nullptr);
  calendrier->SelecteurAnnee().SetValue(2012);
  // Enter accepts: the calendar's date, 1 May 2012, becomes the edit's, whereas Escape would have
  // dropped it.
  QTest::keyClick(calendrier->SelecteurAnnee().Edition(), Qt::Key_Return);
  EXPECT_FALSE(FEdit->DroppedDown());
  EXPECT_EQ(FEdit->Date(), Jour(2012, 5, 1));
}

TEST_F(EditDate, TheDropDownClosesWithoutItsDateWhenAnotherWindowIsActivated) {
  FEdit->DropDown();
  TQLPopupMonthCalendar* calendrier = FEdit->Calendrier();
  ASSERT_NE(calendrier, nullptr);
  calendrier->activateWindow();
  // The drop-down must first be active, or activating the other window would take nothing away
  // from it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(calendrier));
  // Makes the calendar's date differ from the edit's, so that taking it by mistake would show.
  calendrier->SelecteurMois().setCurrentIndex(8);
  QWidget autre;
  autre.resize(50, 50);
  autre.show();
  autre.activateWindow();
  // The window system reports activation later, so this polls for about two seconds at most (200 x
  // 10 ms) and stops as soon as the drop-down closes.
  for (int tour = 0; tour < 200 && FEdit->DroppedDown(); ++tour) QTest::qWait(10);
  EXPECT_FALSE(FEdit->DroppedDown());
  EXPECT_EQ(FEdit->Date(), Jour(2011, 5, 1));
  EXPECT_EQ(FEvenements, (std::vector<std::string>{"closeup"}));
}

TEST_F(EditDate, NearTheBottomOfTheScreenTheCalendarOpensAboveTheEdit) {
  const QRect ecran = FFenetre.screen()->availableGeometry();
  // With the edit 5 pixels above the window's bottom and the window about 10 above the screen's,
  // some 15 pixels remain below the edit, too few for the calendar.
  FFenetre.move(0, ecran.bottom() - FFenetre.height() - 10);
  FEdit->move(10, FFenetre.height() - FEdit->height() - 5);
  QApplication::processEvents();
  FEdit->DropDown();
  TQLPopupMonthCalendar* calendrier = FEdit->Calendrier();
  ASSERT_NE(calendrier, nullptr);
  const QPoint hautEdit = FEdit->mapToGlobal(QPoint(0, 0));
  // QRect::bottom() is the last row inside the rectangle, so + 1 gives the edge. Above the edit
  // the calendar stops two pixels short of it instead of overlapping it.
  EXPECT_EQ(calendrier->geometry().bottom() + 1, hautEdit.y() - 2);
  // Cancelling reports cancel first and then closeup, with no change event.
  FEdit->Annuler();
  EXPECT_EQ(FEvenements, (std::vector<std::string>{"cancel", "closeup"}));
}

}  // namespace
}  // namespace ql::test_QLCalendar
