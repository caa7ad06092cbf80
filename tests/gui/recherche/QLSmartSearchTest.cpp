// The search field as a new user types into it: the best matches listed
// 150 ms after the last keystroke whatever the accents or letter case, the
// matched characters on light blue, an "(ajouter)" row for a new entry, the
// list opening upwards near the bottom of the screen, and the focus kept in
// the field throughout.
#include "gui/recherche/QLSmartSearch.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMouseEvent>
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "gui/base/ConversionsQt.h"
#include "gui/boucle/MinuteriesNumerotees.h"
#include "gui/controles/QLDpi.h"
#include "gui/dessin/Bitmap.h"
#include "gui/recherche/QLListBox.h"
#include "gui/recherche/QLListBoxForm.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLSmartSearch {
namespace {

class QLSmartSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    Fenetre.resize(400, 200);
    Recherche->setGeometry(10, 10, 200, 22);
    Fenetre.show();
    // The keyboard focus takes effect only in an active window, so the activation is awaited
    // before setFocus.
    Fenetre.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Fenetre));
    Recherche->setFocus();
    // The first two entries differ only in accents and letter case, and the third holds the same
    // word further on. The order of adding matters to the tests that compare it with the order of
    // results.
    for (const char16_t* t : {u"Élève", u"ELEVE", u"Professeur élève"}) Recherche->AddObject(t, nullptr);
    // Notes each search reported, including those for a text too short or empty, so the tests can
    // count searches as well as read their results.
    Recherche->OnSearchDone = [this](TQLSmartSearch&, const String& ATexte, const TSearchResults& AResultats) {
      Recherches.push_back(ATexte);
      NombreResultats = AResultats.size();
    };
  }

  // Lets the typing pause AMs, then delivers what was posted.
  void Attendre(int64_t AMs) {
    // The clock moves first, then the timers now due run, then the events they posted are
    // delivered. In another order the effects of a search would only show at the next call.
    Horloge->Maintenant += AMs;
    (void)Recherche->MinuteriesRecherche().ExecuterEchues();
    QCoreApplication::processEvents();
  }
  void Taper(const char* ATexte) {
    QTest::keyClicks(Recherche, ATexte);
    // 150 ms is exactly the typing pause, so the search has run and the list is up to date when
    // Taper returns.
    Attendre(150);
  }
  void Touche(Qt::Key ATouche) {
    // The clock does not move here, so a key pressed this way cannot make a pending search fall
    // due.
    QTest::keyClick(Recherche, ATouche);
    QCoreApplication::processEvents();
  }
  TQLListBoxForm& DropDown() const { return Recherche->DropDown(); }
  std::vector<String> Lignes() const {
    std::vector<String> lignes;
    for (int32_t i = 0; i < DropDown().NombreLignes(); ++i) lignes.push_back(DropDown().TexteLigne(i));
    return lignes;
  }
  QImage ImageLigne(int32_t ALigne) const {
    QListWidget* liste = DropDown().ListBox();
    // The image covers that row alone, so pixel coordinates start at the row's own top left
    // corner. The row must be in view.
    const QRect r = liste->visualItemRect(liste->item(ALigne));
    return liste->viewport()->grab(r).toImage();
  }

  QWidget Fenetre;
  IPtr<test::THorlogeManuelle> Horloge = Creer<test::THorlogeManuelle>(0);
  // Declared after the window and the clock because its construction uses both. The window is its
  // parent and deletes it, so the field outlives the body of each test, and with it the callbacks
  // set there.
  TQLSmartSearch* Recherche = new TQLSmartSearch(&Fenetre, Horloge);
  std::vector<String> Recherches;
  size_t NombreResultats = 0;
};

TEST_F(QLSmartSearch, TypingListsTheBestMatchesOnceThePauseComes) {
  // Five quick keystrokes: one search, 150 ms after the last.
  for (const char* c : {"e", "l", "e", "v", "e"}) {
    // Each key restarts the pause. 500 ms go by in all, but no more than 100 since any one key, so
    // nothing has been searched yet; the 50 ms added below complete the 150.
    QTest::keyClicks(Recherche, c);
    Attendre(100);
  }
  EXPECT_TRUE(Recherches.empty());
  Attendre(50);
  ASSERT_EQ(Recherches, std::vector<String>{u"eleve"});
  EXPECT_EQ(NombreResultats, 3u);
  // The results are not in the order of adding: ELEVE comes before Élève, and the entry where the
  // word is not at the start comes last.
  EXPECT_EQ(Lignes(), (std::vector<String>{u"ELEVE", u"Élève", u"Professeur élève"}));
  EXPECT_TRUE(DropDown().isVisible());
  EXPECT_TRUE(DropDown().isWindow());
  // Under the field from its left edge, as wide at least, the focus left in
  // the field.
  const int32_t b = LargeurBordure(bsSingle);
  // The origin is the inside corner of the field's border, not the corner of the widget.
  const QPoint origine = Recherche->mapToGlobal(QPoint(b, b));
  // With a border of 1 and the 22-pixel field at screen y 100, the origin is 101 and the list
  // starts at 101 + 22 - 1 = 122, flush with the field's lower edge.
  EXPECT_EQ(DropDown().geometry().top(), origine.y() + Recherche->height() - 1);
  EXPECT_EQ(DropDown().geometry().left(), origine.x() - 2);
  EXPECT_GE(DropDown().width(), Recherche->width());
  // Three rows of 16 pixels and 2 more for the whole list: 50.
  EXPECT_EQ(DropDown().height(), 3 * 16 + 2);
  EXPECT_TRUE(Recherche->hasFocus());
  // The row reading the text (ignoring case) is selected.
  EXPECT_EQ(DropDown().LigneSelectionnee(), 0);

  // One character is too short: nothing searched, the list hidden.
  Recherche->selectAll();
  // The text was selected just before, so the key replaces it and the field holds "p" alone.
  Taper("p");
  EXPECT_FALSE(DropDown().isVisible());
  // OnSearchDone is still called for the short text, while the list keeps the text of its last
  // real search.
  EXPECT_EQ(Recherches.back(), u"p");
  EXPECT_EQ(DropDown().TexteRecherche(), u"eleve");
}

TEST_F(QLSmartSearch, TheKeysMoveTakeAndClose) {
  Taper("eleve");
  ASSERT_TRUE(DropDown().isVisible());
  Touche(Qt::Key_Down);
  EXPECT_EQ(DropDown().LigneSelectionnee(), 1);
  Touche(Qt::Key_PageDown);
  // The list has three rows, so a page down from row 1 stops at the last, index 2.
  EXPECT_EQ(DropDown().LigneSelectionnee(), 2);  // kept within the rows
  Touche(Qt::Key_PageUp);
  EXPECT_EQ(DropDown().LigneSelectionnee(), 0);
  // Up on the first row closes without taking.
  Touche(Qt::Key_Up);
  EXPECT_FALSE(DropDown().isVisible());
  EXPECT_EQ(Recherche->text(), QStringLiteral("eleve"));
  // Down opens again; Escape closes, the caret at the end.
  Touche(Qt::Key_Down);
  EXPECT_TRUE(DropDown().isVisible());
  // The caret is moved away first, so that finding it at 5, the length of "eleve", proves that
  // Escape put it there.
  Recherche->setCursorPosition(1);
  Touche(Qt::Key_Escape);
  EXPECT_FALSE(DropDown().isVisible());
  EXPECT_EQ(Recherche->cursorPosition(), 5);

  // Enter takes the row: its text, chosen, and no new search.
  int choix = 0;
  Recherche->OnItemSelected = [&](TQLSmartSearch&) { ++choix; };
  // The first Down only reopens the list, on row 0; the next two move to rows 1 and 2, so Enter
  // takes "Professeur élève".
  Touche(Qt::Key_Down);
  Touche(Qt::Key_Down);
  Touche(Qt::Key_Down);
  Touche(Qt::Key_Return);
  EXPECT_FALSE(DropDown().isVisible());
  EXPECT_EQ(Recherche->text(), QStringLiteral("Professeur élève"));
  EXPECT_EQ(Recherche->TexteChoisi(), u"Professeur élève");
  EXPECT_EQ(choix, 1);
  // Taking a row changes the field's text, which must not start the typing timer as a keystroke
  // would. The long wait then confirms that the search typed at the start is still the only one.
  EXPECT_FALSE(Recherche->MinuteriesRecherche().EnCours(TQLSmartSearch::kMinuterieRecherche));
  Attendre(1000);
  EXPECT_EQ(Recherches.size(), 1u);
}

// Some pixel of ARect differs from AFond.
bool EncreDans(const QImage& AImage, const TRect& ARect, TColor AFond) {
  // Right and Bottom are excluded. The comparison is exact, so AFond must be the plain colour the
  // background was painted with.
  for (int32_t y = ARect.Top; y < ARect.Bottom; ++y) {
    for (int32_t x = ARect.Left; x < ARect.Right; ++x) {
      if (test::PixelEn(AImage, x, y) != AFond) return true;
    }
  }
  return false;
}

TEST_F(QLSmartSearch, TheResetGlyphShowsOverATextAndPressingItReportsAnEmptySearch) {
  std::vector<std::string> evenements;
  Recherche->OnButtonDown = [&](QWidget* AEmetteur) {
    EXPECT_EQ(AEmetteur, Recherche);
    // The text is noted at the moment of each event, which shows on which side of the emptying it
    // falls.
    evenements.push_back("down " + Recherche->text().toStdString());
  };
  Recherche->OnButtonUp = [&](QWidget*) { evenements.push_back("up " + Recherche->text().toStdString()); };
  const TRect glyphe = Recherche->RectangleDuGlyphe();
  ASSERT_GT(glyphe.Right - glyphe.Left, 0) << "the glyph strip is installed";
  // The strip holds the reset glyph even while the field is empty; only its drawing depends on the
  // text.
  EXPECT_EQ(Recherche->Glyphe(), String(1, TQLSmartSearch::kGlypheReset));
  const TColor fond = GetCouleurFondEdition(false);
  const QPoint centre((glyphe.Left + glyphe.Right) / 2, (glyphe.Top + glyphe.Bottom) / 2);

  // Empty: no glyph drawn, and pressing the strip resets nothing.
  EXPECT_FALSE(Recherche->BoutonResetVisible());
  EXPECT_FALSE(EncreDans(Recherche->grab().toImage(), glyphe, fond));
  // The button events are still reported on an empty field, but no search is. They are the first
  // "down " and "up " in the list compared below.
  QTest::mouseClick(Recherche, Qt::LeftButton, {}, centre);
  EXPECT_TRUE(Recherches.empty());

  Taper("eleve");
  ASSERT_TRUE(Recherche->BoutonResetVisible());
  EXPECT_TRUE(EncreDans(Recherche->grab().toImage(), glyphe, fond)) << "the reset glyph";
  ASSERT_TRUE(DropDown().isVisible());
  QTest::mouseClick(Recherche, Qt::LeftButton, {}, centre);
  QCoreApplication::processEvents();
  EXPECT_EQ(Recherche->text(), QString());
  EXPECT_EQ(Recherche->cursorPosition(), 0);
  // One search from the typing and one for the emptying, which is reported at once, without
  // waiting for the pause.
  ASSERT_EQ(Recherches.size(), 2u);
  EXPECT_EQ(Recherches.back(), u"");
  EXPECT_EQ(NombreResultats, 0u);
  EXPECT_EQ(DropDown().NombreLignes(), 0);
  EXPECT_FALSE(DropDown().isVisible());
  EXPECT_TRUE(Recherche->hasFocus());
  EXPECT_FALSE(EncreDans(Recherche->grab().toImage(), glyphe, fond)) << "emptied: the glyph hides";
  // The second press still sees "eleve" and its release an empty text, so the field is emptied
  // between the two, after OnButtonDown has been told.
  EXPECT_EQ(evenements, (std::vector<std::string>{"down ", "up ", "down eleve", "up "}));
  // The emptying started no search.
  Attendre(1000);
  EXPECT_EQ(Recherches.size(), 2u);

  // Always shown: drawn over an empty text too; switched off: the strip goes.
  Recherche->SetAlwaysShowButton(true);
  EXPECT_TRUE(EncreDans(Recherche->grab().toImage(), glyphe, fond));
  Recherche->SetShowResetButton(false);
  Recherche->SetAlwaysShowButton(false);
  EXPECT_TRUE(Recherche->Glyphe().empty());
  EXPECT_EQ(Recherche->RectangleDuGlyphe().Right, 0);
  // With the strip gone, the text area extends again to the inside of the right border.
  EXPECT_EQ(Recherche->ZoneClient().Right, Recherche->width() - LargeurBordure(bsSingle));
  // Both callbacks write to a local of this test, and the field lives until the fixture is
  // destroyed, so they are detached before the local goes.
  Recherche->OnButtonDown = nullptr;
  Recherche->OnButtonUp = nullptr;
}

TEST_F(QLSmartSearch, LosingTheFocusReportsItAndClosesTheListWithoutTakingARow) {
  auto* autre = new QLineEdit(&Fenetre);
  autre->setGeometry(10, 100, 100, 20);
  autre->show();
  int pertes = 0;
  Recherche->OnKillFocus = [&](QWidget* AEmetteur) {
    EXPECT_EQ(AEmetteur, Recherche);
    ++pertes;
  };
  Taper("eleve");
  ASSERT_TRUE(DropDown().isVisible());
  autre->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  // At least one report is required and not exactly one, since the closing of the list may move
  // the focus as well.
  EXPECT_GE(pertes, 1);
  EXPECT_FALSE(DropDown().isVisible());
  EXPECT_EQ(Recherche->text(), QStringLiteral("eleve"));
  EXPECT_TRUE(Recherche->TexteChoisi().empty());
  Recherche->OnKillFocus = nullptr;  // the window closing later loses the focus again
}

TEST_F(QLSmartSearch, CustomDepthListsTheEntriesUnchanged) {
  Recherche->SearchDepth = sdCustom;
  Taper("zz");
  // "zz" matches none of the entries, yet all three are listed in the order of adding: this depth
  // neither filters nor sorts.
  EXPECT_EQ(Lignes(), (std::vector<String>{u"Élève", u"ELEVE", u"Professeur élève"}));
}

TEST_F(QLSmartSearch, MatchedCharactersAreHighlightedExceptOnTheSelectedRow) {
  // Two words in one text: each is looked for on its own, and a row must show both of them
  // highlighted.
  Taper("pro ele");
  ASSERT_EQ(Lignes(), std::vector<String>{u"Professeur élève"});
  auto bleus = [](const QImage& AImage) {
    std::vector<bool> colonnes;
    for (int x = 0; x < AImage.width(); ++x) {
      // Reads the second pixel line of the row, close to its top, and gives one flag per column:
      // true where the highlight colour is behind the text.
      colonnes.push_back(test::PixelEn(AImage, x, 1) == kCouleurSurlignage);
    }
    return colonnes;
  };
  // Selected, drawn plainly.
  EXPECT_EQ(DropDown().LigneSelectionnee(), 0);
  for (const bool b : bleus(ImageLigne(0))) ASSERT_FALSE(b);
  // Unselected: "Pro" and "élè" on light blue, "fesseur " not.
  DropDown().ListBox()->setCurrentRow(-1);
  const std::vector<bool> b = bleus(ImageLigne(0));
  const QFontMetrics mesures(DropDown().ListBox()->font());
  // The text starts 2 pixels from the row's left edge, which is added to each measured width
  // below.
  const int m = 2;
  const int pro = mesures.horizontalAdvance(QStringLiteral("Pro"));
  const int avantEle = mesures.horizontalAdvance(QStringLiteral("Professeur "));
  EXPECT_TRUE(b[m + pro / 2]);
  // Halfway between the end of "Pro" and the start of "élève", therefore inside "fesseur ".
  EXPECT_FALSE(b[m + (pro + avantEle) / 2]);
  // Three pixels past the start of "élève", inside its first letter. The last check reads the far
  // end of the row, beyond the matches.
  EXPECT_TRUE(b[m + avantEle + 3]);
  EXPECT_FALSE(b[static_cast<size_t>(b.size() - 2)]);
}

TEST_F(QLSmartSearch, AnUnmatchedTextOffersToAddItAndTakingItAddsAndSelectsIt) {
  Recherche->SetAjoutAutorise(true);
  std::vector<String> proposees;
  bool accepter = false;
  // The answer decides whether the entry is added: the first time it is refused, then accepter is
  // changed and the same callback agrees.
  Recherche->OnAddNewEntry = [&](TQLSmartSearch&, const String& AEntree) {
    proposees.push_back(AEntree);
    return accepter;
  };
  Taper("Surveillant");
  ASSERT_EQ(Lignes(), std::vector<String>{u"(ajouter) Surveillant"});
  QListWidget* liste = DropDown().ListBox();
  // The adding row is 8 pixels higher than an ordinary one of 16, and the list's own height
  // includes them: 16 + 2 + 8 = 26.
  EXPECT_EQ(liste->visualItemRect(liste->item(0)).height(), 24);
  EXPECT_EQ(DropDown().height(), 16 + 2 + 8);
  // Refused: nothing added.
  Touche(Qt::Key_Return);
  // The owner is given the text as typed, without the "(ajouter)" shown in the row.
  EXPECT_EQ(proposees, std::vector<String>{u"Surveillant"});
  EXPECT_EQ(Recherche->DropDown().Entrees().size(), 3u);

  accepter = true;
  // Selecting everything makes the next typing replace the text, which starts a new search and
  // offers the row again.
  Recherche->selectAll();
  Taper("Surveillant");
  Touche(Qt::Key_Return);
  ASSERT_EQ(Recherche->DropDown().Entrees().size(), 4u);
  EXPECT_EQ(Recherche->DropDown().Entrees().back().Texte, u"Surveillant");
  EXPECT_EQ(Recherche->TexteChoisi(), u"Surveillant");
  // Found by the next search.
  Recherche->selectAll();
  Taper("surv");
  // Adding is still allowed, but since an entry matches, only that entry is listed, without an
  // "(ajouter)" row.
  EXPECT_EQ(Lignes(), std::vector<String>{u"Surveillant"});
}

TEST_F(QLSmartSearch, TheMouseTakesARowWithTheLeftButtonOnlyAndTheFocusStaysInTheField) {
  Recherche->ShowHints = true;
  Taper("eleve");
  QWidget* vue = DropDown().ListBox()->viewport();
  const QRect deuxieme = DropDown().ListBox()->visualItemRect(DropDown().ListBox()->item(1));
  // The pointer moving over the second row.
  QMouseEvent survol(QEvent::MouseMove, QPointF(deuxieme.center()), QPointF(vue->mapToGlobal(deuxieme.center())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // The event goes straight to the list's viewport, so the test does not depend on where the real
  // pointer is. It carries no button: hovering alone moves the selection.
  QApplication::sendEvent(vue, &survol);
  QCoreApplication::processEvents();
  EXPECT_EQ(DropDown().LigneSelectionnee(), 1);
  // The right button does nothing.
  QTest::mouseClick(vue, Qt::RightButton, {}, deuxieme.center());
  QCoreApplication::processEvents();
  EXPECT_TRUE(DropDown().isVisible());
  EXPECT_TRUE(Recherche->hasFocus());
  // The left button takes the row.
  QTest::mouseClick(vue, Qt::LeftButton, {}, deuxieme.center());
  QCoreApplication::processEvents();
  EXPECT_FALSE(DropDown().isVisible());
  EXPECT_EQ(Recherche->text(), QStringLiteral("Élève"));
  // The list is a window of its own, so a click on it could take the activation from the field's
  // window; it must not.
  EXPECT_EQ(QApplication::activeWindow(), &Fenetre);
  EXPECT_TRUE(Recherche->hasFocus());
}

TEST_F(QLSmartSearch, APreviewerShowsBesideTheListAtTheHeightItAsksAndFollowsTheSelection) {
  auto* previsualiseur = new QWidget;
  // The width set here is the one the list makes room for. The height of 10 is replaced by what
  // the callback asks.
  DropDown().Apercu()->resize(120, 10);
  DropDown().SetPrevisualiseur(previsualiseur);
  std::vector<String> apercus;
  Recherche->OnDropDownChange = [&](TQLSmartSearch&, const String& ATexte, TObject*, QWidget* APrevisualiseur,
                                    int32_t& AHauteur) {
    EXPECT_EQ(APrevisualiseur, previsualiseur);
    apercus.push_back(ATexte);
    // An output parameter: the height the preview wants, to which the list adds its margin of 2
    // pixels.
    AHauteur = 100;
  };
  Taper("eleve");
  ASSERT_TRUE(DropDown().isVisible());
  ASSERT_FALSE(apercus.empty());
  EXPECT_EQ(apercus.back(), u"ELEVE");
  EXPECT_TRUE(DropDown().Apercu()->isVisible());
  // The drop-down has placed the preview inside its own frame, which makes it a child there until
  // it is taken back.
  EXPECT_EQ(previsualiseur->parentWidget(), DropDown().Apercu());
  // On the list's left: the drop-down starts a preview's width (and one
  // pixel) further left, as high as the preview asked plus the margin.
  const int32_t b = LargeurBordure(bsSingle);
  const QPoint origine = Recherche->mapToGlobal(QPoint(b, b));
  // Without a preview the list starts 2 pixels left of the origin; with one it starts at 120 + 1 =
  // 121, the list box itself beginning at x 120 inside.
  EXPECT_EQ(DropDown().geometry().left(), origine.x() - 120 - 1);
  EXPECT_EQ(DropDown().height(), 100 + 2);
  EXPECT_EQ(DropDown().Apercu()->geometry(), QRect(0, 0, 120, 102));
  EXPECT_EQ(DropDown().ListBox()->geometry().left(), 120);
  EXPECT_EQ(DropDown().width(), 120 + DropDown().ListBox()->width());
  // The selection moving: the preview follows.
  Touche(Qt::Key_Down);
  EXPECT_EQ(apercus.back(), u"Élève");
  // Hidden with the drop-down.
  Touche(Qt::Key_Escape);
  EXPECT_FALSE(DropDown().Apercu()->isVisible());
  // Taking the preview back clears its parent, so the drop-down will not delete it. Only then may
  // the test delete it without a double deletion.
  DropDown().SetPrevisualiseur(nullptr);
  EXPECT_EQ(previsualiseur->parentWidget(), nullptr);
  delete previsualiseur;
  Recherche->OnDropDownChange = nullptr;
}

TEST_F(QLSmartSearch, NearTheBottomOfTheScreenTheListOpensUpwardsAndManyRowsWidenIt) {
  const QRect ecran = Fenetre.screen()->geometry();
  // About 60 pixels are left between the window's top and the bottom of the screen, far too few
  // for twelve rows under the field.
  Fenetre.move(ecran.left() + 20, ecran.bottom() - 60);
  QCoreApplication::processEvents();
  // Nine entries and the three of SetUp make twelve; the custom depth set below lists them all,
  // however well each matches.
  for (int i = 0; i < 9; ++i) Recherche->AddObject(u"Eleve " + DepuisQString(QString::number(i)), nullptr);
  Recherche->SetAutosizeListWidth(false);
  Recherche->SearchDepth = sdCustom;
  Taper("eleve");
  ASSERT_EQ(DropDown().NombreLignes(), 12);
  const int32_t b = LargeurBordure(bsSingle);
  const QPoint origine = Recherche->mapToGlobal(QPoint(b, b));
  // The list's lower edge touches the origin, so it opens above the field and leaves the typed
  // text uncovered.
  EXPECT_EQ(DropDown().geometry().bottom() + 1, origine.y());
  // Twelve rows beyond eight: a scroll bar's width more.
  EXPECT_EQ(DropDown().width(), Recherche->width() + DropDown().ListBox()->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

TEST_F(QLSmartSearch, TheApplicationLosingTheActivationClosesTheListWithoutTakingARow) {
  Taper("eleve");
  ASSERT_TRUE(DropDown().isVisible());
  // The event is sent to the application object as Qt would do it, so no other program has to take
  // the activation during the test.
  QEvent desactivation(QEvent::ApplicationDeactivate);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &desactivation);
  QCoreApplication::processEvents();
  EXPECT_FALSE(DropDown().isVisible());
  EXPECT_EQ(Recherche->text(), QStringLiteral("eleve"));
  EXPECT_TRUE(Recherche->TexteChoisi().empty());
  // The application's state going inactive closes it as well; while it is
  // hidden nothing watches.
  Touche(Qt::Key_Down);
  ASSERT_TRUE(DropDown().isVisible());
  QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &inactive);
  QCoreApplication::processEvents();
  EXPECT_FALSE(DropDown().isVisible());
  // Sent a second time with the list already hidden: it must find nothing to close and leave the
  // text alone.
  QCoreApplication::sendEvent(QCoreApplication::instance(), &desactivation);
  QCoreApplication::processEvents();
  EXPECT_EQ(Recherche->text(), QStringLiteral("eleve"));
}

TEST_F(QLSmartSearch, TheOwnerGivesARowAGraphicOrAGlyphDrawnBeforeItsText) {
  // Without the highlight the rows have one plain background, which the search for the text's
  // first column needs.
  Recherche->HighLightWords = false;
  TBitmap vert(ConvertirDPI(10), ConvertirDPI(10));
  vert.Canvas().SetBrush({clLime, bsSolid});
  vert.Canvas().FillRect({0, 0, vert.GetWidth(), vert.GetHeight()});
  std::vector<int32_t> dessinees;
  // AGraphique, AGlyphe and ADefaut are references through which the owner answers. Here the
  // default drawing stays on and only the graphic or the glyph is supplied.
  Recherche->OnDropDownDrawItem = [&](TQLSmartSearch&, TCanvas&, int32_t ALigne, const String&, TObject*, const TRect&,
                                      bool, const TGraphic*& AGraphique, TypeInfoChar& AGlyphe, bool& ADefaut) {
    EXPECT_EQ(AGraphique, nullptr);
    EXPECT_FALSE(AGlyphe.Initialized());
    EXPECT_TRUE(ADefaut);
    dessinees.push_back(ALigne);
    // Only the address is handed over, so the bitmap must live as long as the rows may be painted;
    // the callback is detached at the end of the test for that reason.
    if (ALigne == 0) AGraphique = &vert;
    if (ALigne == 1) AGlyphe = TypeInfoChar::CreateBasic(u'\uF00D', clRed, efsNormal, rNormal);
  };
  Taper("eleve");
  ASSERT_EQ(Lignes(), (std::vector<String>{u"ELEVE", u"Élève", u"Professeur élève"}));
  // The selected row has another background, so the selection is removed before the three rows are
  // compared with the plain one.
  DropDown().ListBox()->setCurrentRow(-1);
  const QImage graphique = ImageLigne(0);
  const QImage glyphe = ImageLigne(1);
  const QImage simple = ImageLigne(2);
  EXPECT_FALSE(dessinees.empty());
  const int32_t h = DropDown().HauteurLigne();
  const int32_t m = ConvertirDPI(2);
  const TColor fond = GetCouleurFondClair();
  // The graphic centred in the row-high square at the left.
  EXPECT_EQ(test::PixelEn(graphique, h / 2, h / 2), clLime);
  // The glyph in red there.
  bool rouge = false;
  for (int32_t y = 0; y < h; ++y) {
    // One pixel of pure red is enough: the glyph's smoothed edges are mixed with the background
    // and would not match exactly.
    for (int32_t x = 0; x < h; ++x) rouge = rouge || test::PixelEn(glyphe, x, y) == clRed;
  }
  EXPECT_TRUE(rouge);
  // The texts moved right by the square and the margin.
  const auto debutTexte = [&](const QImage& AImage, int32_t ADepuis) {
    // Goes through the image one column at a time and returns the first that holds something other
    // than background, or -1 for an empty row.
    for (int32_t x = ADepuis; x < AImage.width(); ++x) {
      if (EncreDans(AImage, TRect{x, 0, x + 1, AImage.height()}, fond)) return x;
    }
    return -1;
  };
  const int32_t x0 = debutTexte(simple, 0);
  ASSERT_GE(x0, 0);
  // The scan starts at h to pass over the graphic itself. With h 16, m 2 and plain text at 2, the
  // text is expected at 20; the tolerance leaves room for rows that begin with different letters.
  EXPECT_NEAR(debutTexte(graphique, h), x0 + h + m, 1);
  EXPECT_NEAR(debutTexte(glyphe, h), x0 + h + m, 1);
  Recherche->OnDropDownDrawItem = nullptr;
}

}  // namespace
}  // namespace ql::test_QLSmartSearch
