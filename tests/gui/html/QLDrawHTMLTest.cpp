// The HTML document over Qt's rich text: the CSS its callers write, the
// size it measures, and the table cell found under a point with its id.
#include "gui/html/QLDrawHTML.h"

#include <gtest/gtest.h>

#include <QImage>

#include "framework/valeurs/CouleursSysteme.h"
#include "gui/dessin/CanvasQt.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLDrawHTML {
namespace {

// Two sides of the HTML drawing are checked: the CSS text produced from colours and font styles,
// compared character by character, and a small table that is laid out, painted and then searched
// by point. In the table test the order counts: the cell rectangles are read only after Draw has
// run.
TEST(DrawHtml, ColoursAndFontStylesAreWrittenAsCss) {
  EXPECT_EQ(CouleurVersHTML(CouleurRgb(0x01, 0x75, 0xE4)), u"#0175E4");
  EXPECT_EQ(CouleurVersHTML(clNone), u"white");
  TColorsArray couleurs = TColorsArrayVide();
  EXPECT_EQ(TColorsArrayVersCSS(couleurs), u"");
  couleurs[fcsBkg] = CouleurRgb(0, 0, 0xFF);
  couleurs[fcsFont] = CouleurRgb(0xFF, 0, 0);
  couleurs[fcsFrame] = CouleurRgb(0, 0x80, 0);
  // The order is fixed as font, background, frame, whatever the order of assignment; unset colours
  // write nothing.
  EXPECT_EQ(TColorsArrayVersCSS(couleurs), u"color: #FF0000;background-color: #0000FF;border: 1px #008000 solid;");
  struct Cas {
    TFontStyles Styles;
    const char16_t* Css;
  };
  // An empty set resets all three properties. Otherwise the weight comes first, normal unless
  // bold, and only the styles present follow.
  for (const Cas& cas : {Cas{{}, u"text-decoration:none; font-weight: normal; font-style: normal;"},
                         Cas{{fsBold}, u"font-weight:bold;"},
                         Cas{{fsItalic, fsUnderline}, u"font-weight:normal; font-style:italic; text-decoration:underline;"},
                         Cas{{fsStrikeOut}, u"font-weight:normal; text-decoration:line-through;"}}) {
    EXPECT_EQ(StyleFonteVersCSS(cas.Styles), cas.Css);
  }
}

TEST(DrawHtml, ATableIsMeasuredAndItsCellsAreFoundByThePoint) {
  THtmlDocument document;
  document.SetHTMLString(
      u"<table style=\"width: 100%;\"><tr><td id=\"a\">un</td><td id=\"b\">deux</td></tr>"
      u"<tr><td id=\"c\">trois</td><td>quatre</td></tr></table>");
  document.ColorBack = CouleurRgb(0xFF, 0xFF, 0);
  QImage blanche(200, 100, QImage::Format_RGB32);
  blanche.fill(Qt::white);
  TCanvasQt canvas(blanche);
  // The height of 65535 leaves room to spare, so the bottom returned is the content's own.
  const TRect mesure = document.Draw(canvas, TRect{0, 0, 200, 65535}, {THtmlDocument::doCalcSize});
  EXPECT_EQ(mesure.Right - mesure.Left, 200);
  EXPECT_GT(mesure.Bottom, 20);
  EXPECT_LT(mesure.Bottom, 80);
  // Measuring paints nothing; drawing paints the background.
  EXPECT_EQ(test::PixelEn(*canvas.ImagePropre(), 199, 1), CouleurRgb(0xFF, 0xFF, 0xFF));
  (void)document.Draw(canvas, TRect{0, 0, 200, 100}, {});
  EXPECT_EQ(test::PixelEn(*canvas.ImagePropre(), 199, 1), CouleurRgb(0xFF, 0xFF, 0));

  const auto& noeuds = document.FlatChildNodes();
  // Parents come before their children: 0 the table, 1 the first row, 2 and 3 its cells, 4 the
  // second row, 5 and 6 its cells.
  ASSERT_EQ(noeuds.size(), 7u);
  THtmlContent* cellule = nullptr;
  const TRect& b = noeuds[3]->ZoneRect;
  ASSERT_TRUE(document.HitTestBlock(TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2}, {hbTd}, cellule));
  EXPECT_EQ(cellule->Id, u"b");
  EXPECT_TRUE(THtmlDocument::TestBlockType(cellule, {hbTd, hbTr}));
  EXPECT_FALSE(THtmlDocument::TestBlockType(cellule, {hbTr}));
  THtmlContent* ligne = nullptr;
  ASSERT_TRUE(document.HitTestBlock(TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2}, {hbTr}, ligne));
  EXPECT_EQ(ligne, noeuds[1].get());
  // y = 99 is below the table, measured under 80 high. A miss also clears the cell found earlier.
  EXPECT_FALSE(document.HitTestBlock(TPoint{100, 99}, {hbTd}, cellule));
  EXPECT_EQ(cellule, nullptr);
}

}  // namespace
}  // namespace ql::test_QLDrawHTML
