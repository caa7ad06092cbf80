// What a user sees beside the cursor while dragging list rows: a title box
// and a hint box telling what a drop would do, with the icon and the cursor
// of the drop state; the picture's fuchsia is see-through, and it keeps the
// title it had when the drag first left its list.
#include "gui/cellules/QLDragControlQuorlane.h"

#include <gtest/gtest.h>

#include <QDrag>
#include <QWidget>

#include "framework/graphique/ConversionsCouleurs.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "framework/texte/FluxTexte.h"
#include "gui/controles/QLDpi.h"
#include "gui/dessin/Bitmap.h"
#include "gui/html/QLDrawHTML.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLDragControlQuorlane {
namespace {

using TDrag = TDragControlQuorlane;

// Origine is the control being dragged from, Autre any other target. Neither needs to be shown,
// since the drag just compares their addresses with its target.
struct TListes {
  QWidget Origine;
  QWidget Autre;
};

// One row gives the action, the acceptance and the place, then the state number, text, icon and
// cursor expected from them. An Icone of 0 means that the state has no icon.
struct TCasEtat {
  TDragAction Action;
  bool Accepte;
  int Place;  // 0 nowhere, 1 over the dragged control, 2 elsewhere
  int32_t Etat;
  const char16_t* Texte;
  char16_t Icone;
  TCursor Curseur;
};

// The state depends on the three inputs together: dlaChangerPosition accepted gives 0 nowhere, 4
// over another control and 6 over the dragged one. Refused, it gives 5 and 7 for the last two.
TEST(TDragControlQuorlane, DropStatesGiveTheirTextIconAndCursor) {
  const TColor rouge = GetCouleurRouge(false);
  const TCasEtat cas[] = {
      {dlaAucun, true, 2, 0, u"", 0, crDrag},
      {dlaChangerPosition, true, 0, 0, u"", 0, crDrag},
      {dlaSuppression, false, 0, 1, u"Supprimer la sélection", u'\uF00D', 42},
      {dlaDeplacement, true, 2, 2, u"Déplacement", u'\uF0EC', 40},
      {dlaDeplacement, false, 1, 3, u"Ce déplacement ne peut pas être effectué", u'\uE945', 38},
      {dlaChangerPosition, true, 2, 4, u"Insérer au rang", u'\uE9EA', 39},
      {dlaChangerPosition, false, 2, 5, u"L'insertion à ce rang n'est pas possible", u'\uE945', 38},
      {dlaChangerPosition, true, 1, 6, u"Changer de rang", u'\uF074', 41},
      {dlaChangerPosition, false, 1, 7, u"Ce rang est réservé", u'\uE945', 38},
      {dlaInsererDedans, true, 2, 8, u"Déposer dedans", u'\uF090', 31},
      {dlaInsererDedans, false, 1, 9, u"Impossible d'ajouter ici", 0, 38},
      {dlaExtraire, true, 2, 10, u"Retirer", u'\uF08B', 42},
      {dlaExtraire, false, 2, 11, u"Impossible de retirer", u'\uE945', 38},
  };
  TListes listes;
  // The restrictions are shared by the whole process, so the flag is saved here and put back after
  // the loop.
  const bool avant = RestrictionsApiWindows().SansSupportDragImageList;
  for (const TCasEtat& c : cas) {
    TDrag drag(&listes.Origine, c.Action);
    drag.Title = u"3 lignes";
    // A null target stands for a pointer that is over no control.
    QWidget* place = c.Place == 0 ? nullptr : c.Place == 1 ? &listes.Origine : &listes.Autre;
    RestrictionsApiWindows().SansSupportDragImageList = true;
    (void)drag.GetDragCursor(place);
    // Set after the target has been entered by the call above, so the next call, with the same
    // target, reads the cursor of the settled state.
    drag.SetLookDragAction(c.Action);
    drag.SetAcceptDrag(c.Accepte);
    const TCursor curseur = drag.GetDragCursor(place);
    RestrictionsApiWindows().SansSupportDragImageList = false;
    // With drag pictures available the cursor stays crDefault whatever the state; the state's own
    // cursor is returned when they are not.
    const TCursor curseurAvecImages = drag.GetDragCursor(place);
    // Building the picture is also what settles FIcone for the state, so it must come before the
    // icon is checked.
    drag.RecreateImgDrag(place);
    // Names the state of the row in a failure message, as the rows share the same checks.
    SCOPED_TRACE(c.Etat);
    EXPECT_EQ(drag.EtatDepot(), c.Etat);
    EXPECT_EQ(TDrag::AspectEtat(c.Etat, TDrag::dlpNone).Hint, String(c.Texte));
    EXPECT_EQ(drag.FIcone.FCodeChar, c.Icone);
    EXPECT_EQ(curseur, c.Curseur);
    EXPECT_EQ(curseurAvecImages, crDefault);
  }
  RestrictionsApiWindows().SansSupportDragImageList = avant;
  EXPECT_EQ(TDrag::AspectEtat(1, TDrag::dlpNone).CouleurIcone, rouge);
  EXPECT_EQ(TDrag::AspectEtat(8, TDrag::dlpNone).CouleurIcone, GetCouleurVerte(false));
  EXPECT_EQ(TDrag::AspectEtat(10, TDrag::dlpNone).CouleurIcone, GetCouleurOrange(false));
  // State 6 takes its text from the overlay line: a line below or above names the side, none gives
  // the general text of the table, and inside gives no text at all.
  EXPECT_EQ(TDrag::AspectEtat(6, TDrag::dlpBottom).Hint, u"Déplacer en-dessous");
  EXPECT_EQ(TDrag::AspectEtat(6, TDrag::dlpTop).Hint, u"Déplacer au-dessus");
  EXPECT_EQ(TDrag::AspectEtat(6, TDrag::dlpInside).Hint, u"");
}

// The outer size of a text box at the screen's dpi: the text within the
// width limit plus the margin on each side.
TSize TailleBoite(const String& ATexte, bool AGras, bool AAvecIcone) {
  // A one-pixel bitmap is enough, as its canvas serves for measuring and nothing is kept from it.
  TBitmap bitmap(1, 1);
  TFont police = bitmap.Canvas().Font();
  police.Style = AGras ? TFontStyles{fsBold} : TFontStyles{};
  bitmap.Canvas().SetFont(police);
  // The width is the wrapping limit. DT_CALCRECT then sets the rectangle to the room the text
  // needs, without drawing.
  TRect r{0, 0, ConvertirDPI(240), 0};
  bitmap.Canvas().DrawText(ATexte, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  const int32_t m = ConvertirDPI(5);
  const int32_t h = r.Bottom - r.Top;
  // An icon takes a square as high as the text, plus one margin. With a margin of 5 and a text of
  // 80 by 13, the box is 90 by 23 without an icon and 108 by 23 with one.
  return {r.Right - r.Left + (AAvecIcone ? h + m : 0) + 2 * m, h + 2 * m};
}

// The title box starts at the left edge and includes half a cursor width of extra room; the hint
// box starts after that room. They overlap by one margin, so boxes of 23 and 23 with a margin of 5
// make a picture 41 high.
TEST(TDragControlQuorlane, PictureSizeFollowsTheBoxesAtTheScreenDpi) {
  TListes listes;
  TDrag drag(&listes.Origine, dlaInsererDedans);
  drag.Title = u"Contrat";
  drag.Reinitialiser();
  drag.RecreateImgDrag(&listes.Autre);
  const QImage image = drag.ImagesDrag().Image.toImage();
  const int32_t m = ConvertirDPI(5);
  const int32_t c = MetriqueSystemePourDpi(SM_CXCURSOR, GetDPICourant()) / 2;
  const TSize titre = TailleBoite(u"Contrat", true, false);
  // SetAcceptDrag was not called, so the drop counts as refused. That state has a text but no
  // icon, hence the last argument.
  const TSize hint = TailleBoite(u"Impossible d'ajouter ici", false, false);
  EXPECT_EQ(image.width(), std::max(c + titre.cx, hint.cx + c));
  EXPECT_EQ(image.height(), titre.cy + hint.cy - m);
  // A negative hot spot puts the picture one margin to the right of the pointer and below it.
  EXPECT_EQ(drag.ImagesDrag().HotSpot, QPoint(-m, -m));
  // The title box's silver frame and white inside; its shadow; the hint box's frame.
  EXPECT_EQ(test::PixelEn(image, 0, 0), clSilver);
  EXPECT_EQ(test::PixelEn(image, 1, 1), clWhite);
  EXPECT_EQ(test::PixelEn(image, c + titre.cx - 1, titre.cy / 2), AssombrirCouleur(clSilver, 50));
  EXPECT_EQ(test::PixelEn(image, c, image.height() - 1), TColor{0x00767679});
  // Left of the hint box, under the title: see-through.
  EXPECT_EQ(qAlpha(image.pixel(0, image.height() - 1)), 0);
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 255);
  // At 144 dpi the margin of 5 scales to 7.5 and is expected as 7, so the scaling rounds down.
  if (test::DpiAttendu() == 144) {
    EXPECT_EQ(m, 7);
  }

  QDrag qdrag(&listes.Origine);
  drag.AppliquerA(qdrag);
  EXPECT_EQ(qdrag.hotSpot(), QPoint(-m, -m));
  EXPECT_EQ(qdrag.pixmap().size(), image.size());
}

// With no title, RecreateImgDrag leaves everything as it was. The longer hint does not change the
// picture, and even the target passed in is not taken over.
TEST(TDragControlQuorlane, EmptyTitleKeepsThePreviousPicture) {
  TListes listes;
  TDrag drag(&listes.Origine, dlaDeplacement);
  drag.Title = u"Ligne";
  drag.RecreateImgDrag(&listes.Autre);
  const QSize avant = drag.ImagesDrag().Image.size();
  drag.Title.clear();
  drag.SetAcceptDrag(true);
  drag.Hint = u"Un texte bien plus long que le précédent pour changer la taille";
  drag.RecreateImgDrag(&listes.Origine);
  EXPECT_EQ(drag.ImagesDrag().Image.size(), avant);
  EXPECT_EQ(drag.Target(), &listes.Autre);
}

// Over its own list with the overlay line inside, the state has an empty text. The hint box and
// its icon then drop out, and the picture is as high as the title box.
TEST(TDragControlQuorlane, InsideTheDraggedListShowsTheTitleBoxAlone) {
  TListes listes;
  TDrag drag(&listes.Origine, dlaChangerPosition);
  drag.Title = u"Ligne";
  drag.SetAcceptDrag(true);
  drag.OverlayLine = TDrag::dlpInside;
  drag.RecreateImgDrag(&listes.Origine);
  const QImage image = drag.ImagesDrag().Image.toImage();
  const TSize titre = TailleBoite(u"Ligne", true, false);
  const int32_t c = MetriqueSystemePourDpi(SM_CXCURSOR, GetDPICourant()) / 2;
  EXPECT_EQ(image.size(), QSize(c + titre.cx, titre.cy));
  EXPECT_EQ(drag.FIcone.FCodeChar, 0);
}

TEST(TDragControlQuorlane, AnOwnersHintReplacesTheTextButTheIconFollowsTheStateUnlessCustom) {
  TListes listes;
  TDrag drag(&listes.Origine, dlaExtraire);
  drag.Title = u"Ligne";
  drag.Hint = u"Sortir du groupe";
  drag.SetLookDragAction(dlaExtraire);
  drag.SetAcceptDrag(true);
  drag.RecreateImgDrag(&listes.Autre);
  const QImage image = drag.ImagesDrag().Image.toImage();
  // The owner's text is measured with room for an icon, because the accepted dlaExtraire state
  // still supplies one.
  const TSize hint = TailleBoite(u"Sortir du groupe", false, true);
  const TSize titre = TailleBoite(u"Ligne", true, false);
  EXPECT_EQ(image.height(), titre.cy + hint.cy - ConvertirDPI(5));
  EXPECT_EQ(drag.FIcone.FCodeChar, u'\uF08B');
  EXPECT_EQ(drag.FIcone.FontColor, GetCouleurOrange(false));

  drag.FCustomImg = true;
  drag.FIcone = TypeInfoChar::CreateBasic(u'\uF005', clBlack, efsNormal, rNormal);
  // Refusing changes the state, whose own icon would be another one. FCustomImg makes the icon set
  // by the owner survive the rebuild.
  drag.SetAcceptDrag(false);
  drag.RecreateImgDrag(&listes.Autre);
  EXPECT_EQ(drag.FIcone.FCodeChar, u'\uF005');
}

// The title and the width must be saved once, on the first departure. Saving again when moving on
// to the third widget would keep the text written by the handler, and the return would restore
// that instead.
TEST(TDragControlQuorlane, ComingBackOverTheDraggedListRestoresTheTitleSavedWhenItFirstLeft) {
  TListes listes;
  QWidget troisieme;
  TDrag drag(&listes.Origine, dlaChangerPosition);
  drag.Title = u"2 contrats";
  drag.DefaultWidth = 200;
  int notifications = 0;
  drag.OnNotifyTargetChange = [&](TDrag& ASender) {
    ++notifications;
    // Overwrites both values once the drag is elsewhere, so finding the old ones later proves that
    // they were saved before this handler ran.
    if (ASender.SomeWhereElse()) {
      ASender.Title = u"Vers une autre liste";
      ASender.DefaultWidth = 300;
    }
  };
  (void)drag.GetDragCursor(&listes.Autre);
  (void)drag.GetDragCursor(&troisieme);
  (void)drag.GetDragCursor(nullptr);
  EXPECT_TRUE(drag.NoWhere());
  (void)drag.GetDragCursor(&listes.Origine);
  EXPECT_TRUE(drag.OnOrigin());
  EXPECT_EQ(drag.Title, u"2 contrats");
  EXPECT_EQ(drag.DefaultWidth, 200);
  EXPECT_EQ(drag.DragAction(), dlaChangerPosition);
  // Four changes of target: the other list, the third widget, nowhere, and back to the origin.
  EXPECT_EQ(notifications, 4);
  (void)drag.GetDragCursor(&listes.Origine);
  // The same target again is no change, so the owner is not told.
  EXPECT_EQ(notifications, 4);
}

TEST(TDragControlQuorlane, TheEmptyDragListIsOneTransparentPixel) {
  const TListeImagesDrag vide = CreerListeImagesDragVide();
  const QImage image = vide.Image.toImage();
  EXPECT_EQ(image.size(), QSize(1, 1));
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  EXPECT_EQ(vide.HotSpot, QPoint(0, -1));
}

TEST(TDragControlQuorlane, AnHtmlTitleIsLaidOutByTheDocumentWithinItsMarkersWidth) {
  TListes listes;
  TDrag drag(&listes.Origine, dlaChangerPosition);
  drag.SetAcceptDrag(true);
  drag.OverlayLine = TDrag::dlpInside;  // the title box alone
  // The marker carries the layout width, 150, along with the markup.
  drag.Title = MarquerTexteHTML(u"<b>Deux</b> lignes", 150);
  drag.RecreateImgDrag(&listes.Origine);
  const QImage image = drag.ImagesDrag().Image.toImage();
  // One line of Arial 8 bold as the document lays it out, 150 pixels wide.
  TBitmap mesure(1, 1);
  TFont gras = mesure.Canvas().Font();
  gras.Style = TFontStyles{fsBold};
  mesure.Canvas().SetFont(gras);
  THtmlDocument document;
  document.SetDefaultFont(u"Arial", 8, TFontStyles{fsBold});
  document.SetHTMLString(u"<b>Deux</b> lignes");
  // doCalcSize returns the rectangle the document needs without drawing it; its height is what
  // matters here.
  const TRect ligne = document.Draw(mesure.Canvas(), TRect{0, 0, 150, 0}, {THtmlDocument::doCalcSize});
  const int32_t m = ConvertirDPI(5);
  const int32_t c = MetriqueSystemePourDpi(SM_CXCURSOR, GetDPICourant()) / 2;
  // The width comes from the marker and not from the text. With a margin of 5 and half a cursor of
  // 16, it is 16 + 150 + 10 = 176.
  EXPECT_EQ(image.size(), QSize(c + 150 + 2 * m, ligne.Bottom - ligne.Top + 2 * m));
  // The words are drawn, not the markup: the ink ends where "Deux lignes"
  // does, on one line.
  int32_t derniere = -1;
  // Stays inside the margins so that the frame is not taken for ink. As x rises, derniere ends on
  // the last inked column, or stays at -1 if nothing was drawn.
  for (int32_t x = c + m; x < image.width() - m; ++x) {
    for (int32_t y = m; y < image.height() - m; ++y) {
      if (test::PixelEn(image, x, y) != clWhite) derniere = x;
    }
  }
  ASSERT_GT(derniere, c + m);
  // Markup written out as text would run past the width of the bare words; 3 pixels are allowed
  // for the edges of the glyphs.
  EXPECT_LE(derniere, c + m + mesure.Canvas().TextWidth(u"Deux lignes") + 3);
}

}  // namespace
}  // namespace ql::test_QLDragControlQuorlane
