// The HTML document drawn on a canvas: markup laid out and painted by Qt's
// rich-text engine through the canvas's painter, block nodes of its tables
// found by the point, their ids and drawn rectangles kept. It knows tables,
// rows and cells, and the text styles Qt's engine reads; the colour and font
// helpers write the CSS the callers put in their markup. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/EnsembleEnumere.h"
#include "framework/dessin/Canvas.h"
#include "framework/valeurs/Type_Rect.h"

class QTextDocument;

namespace ql {

enum TypeFontColorStyle : uint8_t { fcsBkg, fcsFont, fcsFrame };
// Background, font and frame colours; clNone for none.
using TColorsArray = std::array<TColor, 3>;
TColorsArray TColorsArrayVide();

// "#rrggbb" (system colours resolved first); clNone gives "white".
String CouleurVersHTML(TColor ACouleur);
// The colours not clNone as CSS: "color: #…;", "background-color: #…;",
// "border: 1px #… solid;", in this order.
String TColorsArrayVersCSS(const TColorsArray& ACouleurs);
// A font style set as CSS ("font-weight:bold; font-style:italic;" …).
String StyleFonteVersCSS(TFontStyles AStyles);

enum TypeHtmlBlock : uint8_t { hbTable, hbTr, hbTd };
using TypeHtmlBlocks = TEnsembleEnumere<TypeHtmlBlock>;

// One node of the document.
class THtmlContent {
 public:
  TypeHtmlBlock Genre = hbTd;
  // The node's id attribute, empty when absent.
  String Id;
  // Where the node was last drawn, in the canvas's coordinates.
  TRect ZoneRect{};
  TColor ColorBack = clNone;
};

class THtmlDocument {
 public:
  enum TypeDrawOption : uint8_t {
    doCalcSize,
    doForceFontSize,
    doCompactMode,
    doPrintMode,
    doMultiPages,
    doViewerMode,
    doDoNotEraseBkg
  };
  using TypeDrawOptions = TEnsembleEnumere<TypeDrawOption>;
  enum TypeLineSpacing : uint8_t { lsTiny, lsNormal };

  THtmlDocument();
  ~THtmlDocument();
  THtmlDocument(const THtmlDocument&) = delete;
  THtmlDocument& operator=(const THtmlDocument&) = delete;
  static std::unique_ptr<THtmlDocument> Create() { return std::make_unique<THtmlDocument>(); }

  // The font of text without font markup (size in points).
  void SetDefaultFont(const String& ANom, int32_t ATaille, TFontStyles AStyles);
  // Replaces the markup; parsed on the next drawing, measure or hit test.
  void SetHTMLString(const String& AHtml);
  const String& HTMLString() const { return FHtml; }

  // Lays the document out in ARect's width and paints it there (with
  // doCalcSize only measures it); answers the rectangle used.
  TRect Draw(TCanvas& ACanvas, const TRect& ARect, TypeDrawOptions AOptions);
  // The innermost block of one of AGenres whose drawn rectangle holds
  // APoint.
  [[nodiscard]] bool HitTestBlock(const TPoint& APoint, TypeHtmlBlocks AGenres, THtmlContent*& ANoeud);
  [[nodiscard]] static bool TestBlockType(const THtmlContent* ANoeud, TypeHtmlBlocks AGenres);
  // The nodes in document order, owned by the document.
  const std::vector<std::unique_ptr<THtmlContent>>& FlatChildNodes();

  // Painted behind the whole document.
  TColor ColorBack = clNone;
  int32_t FDocMargin = 0;
  TypeLineSpacing FLineSpacing = lsTiny;

 private:
  void Analyser();
  void Disposer(int32_t ALargeur, int32_t APixelsParPouce);
  void PlacerNoeuds(const TPoint& AOrigine);

  String FHtml;
  String FPolice = u"Arial";
  int32_t FTaillePolice = 8;
  TFontStyles FStylesPolice;
  bool FAnalyse = false;
  int32_t FLargeurDisposee = -1;
  int32_t FPpiDispose = 0;
  std::unique_ptr<QTextDocument> FDocument;
  std::vector<std::unique_ptr<THtmlContent>> FNoeuds;
};

}  // namespace ql
