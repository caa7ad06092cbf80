// The drawing canvas: what every drawing routine draws through, with the
// conventions of the system's device contexts.
//
// Coordinates are pixels; a rectangle's right and bottom edges lie outside
// it (Rectangle(0, 0, 4, 4) paints columns and rows 0 to 3), a line does not
// paint its end point. The canvas keeps the drawing state: pen, brush, font,
// pen position, background mode and clip rectangle, saved and restored as a
// whole by SaveDC and RestoreDC. Setting the brush sets the background mode
// too: opaque for a solid brush, transparent otherwise (SetBkMode changes it
// until the brush is set again).
//
// TCanvas holds the state and the measures every implementation shares; an
// implementation draws (gui/ over QPainter) or records (TCanvasEnregistreur).
// A font's size is in points and its height in pixels at the canvas's pixels
// per inch, negative for the height of the characters alone, positive for
// the height of their cell.
//
// Main thread only, as every drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/EnsembleEnumere.h"
#include "framework/base/TypeInfo.h"
#include "framework/dessin/GraphiqueLisse.h"
#include "framework/valeurs/CouleursSysteme.h"
#include "framework/valeurs/Type_Point.h"
#include "framework/valeurs/Type_Rect.h"
#include "framework/valeurs/Type_StylesCanvas.h"

namespace ql {

QL_ENUMERATION(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = TEnsembleEnumere<TFontStyle>;

inline constexpr uint8_t ANSI_CHARSET = 0;
inline constexpr uint8_t DEFAULT_CHARSET = 1;

// The flags of DrawText, with the system's values.
inline constexpr uint32_t DT_TOP = 0x0;
inline constexpr uint32_t DT_LEFT = 0x0;
inline constexpr uint32_t DT_CENTER = 0x1;
inline constexpr uint32_t DT_RIGHT = 0x2;
inline constexpr uint32_t DT_VCENTER = 0x4;   // with DT_SINGLELINE only
inline constexpr uint32_t DT_BOTTOM = 0x8;    // with DT_SINGLELINE only
inline constexpr uint32_t DT_WORDBREAK = 0x10;
inline constexpr uint32_t DT_SINGLELINE = 0x20;
inline constexpr uint32_t DT_EXPANDTABS = 0x40;
inline constexpr uint32_t DT_NOCLIP = 0x100;
inline constexpr uint32_t DT_CALCRECT = 0x400;
inline constexpr uint32_t DT_NOPREFIX = 0x800;
inline constexpr uint32_t DT_EDITCONTROL = 0x2000;
inline constexpr uint32_t DT_PATH_ELLIPSIS = 0x4000;
inline constexpr uint32_t DT_END_ELLIPSIS = 0x8000;
inline constexpr uint32_t DT_WORD_ELLIPSIS = 0x40000;
inline constexpr uint32_t DT_HIDEPREFIX = 0x100000;

// The text ending a line that DT_END_ELLIPSIS or DT_WORD_ELLIPSIS cut.
inline constexpr char16_t kPointsSuspension = u'\u2026';

struct TSize {
  int32_t cx = 0;
  int32_t cy = 0;
  friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

// Background of texts: TRANSPARENT leaves what lies under, OPAQUE fills it
// with the brush colour.
enum class TModeFond : uint8_t { TRANSPARENT = 1, OPAQUE = 2 };

struct TPen {
  TColor Color = clBlack;
  int32_t Width = 1;
  TPenStyle Style = psSolid;
  friend bool operator==(const TPen&, const TPen&) = default;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
  friend bool operator==(const TBrush&, const TBrush&) = default;
};

// -MulDiv(APoints, APixelsParPouce, 72): the height in pixels (GDI sign) of
// a font of APoints points.
int32_t HauteurPolicePourTaille(int32_t APoints, int32_t APixelsParPouce);

class TFont {
 public:
  String Name = u"Tahoma";
  TFontStyles Style;
  TColor Color = clWindowText;
  uint8_t Charset = DEFAULT_CHARSET;

  int32_t GetHeight() const { return FHeight; }
  void SetHeight(int32_t AHeight) { FHeight = AHeight; }
  // Points; setting keeps the pixels per inch.
  int32_t GetSize() const;
  void SetSize(int32_t APoints) { FHeight = HauteurPolicePourTaille(APoints, FPixelsParPouce); }
  int32_t GetPixelsPerInch() const { return FPixelsParPouce; }
  // Keeps the size in points (the height follows).
  void SetPixelsPerInch(int32_t APixelsParPouce);

  friend bool operator==(const TFont&, const TFont&) = default;

 private:
  int32_t FHeight = -11;
  int32_t FPixelsParPouce = 96;
};

// A picture a canvas can draw (TBitmap in gui/).
class TGraphic {
 public:
  virtual ~TGraphic() = default;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual bool Empty() const { return GetWidth() <= 0 || GetHeight() <= 0; }
};

// A point of a recorded path: a move-to starts a new figure.
struct TPointChemin {
  TPoint Point;
  bool Deplacement = false;
  friend bool operator==(const TPointChemin&, const TPointChemin&) = default;
};

class TCanvas {
 public:
  explicit TCanvas(int32_t APixelsParPouce = 96);
  virtual ~TCanvas() = default;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // Whether the canvas has a device to draw on (the system's "handle").
  virtual bool HandleAllocated() const = 0;
  int32_t PixelsPerInch() const { return FPixelsParPouce; }

  // State. The font given takes the canvas's pixels per inch, keeping its
  // size in points.
  const TPen& Pen() const { return FEtat.Pen; }
  void SetPen(const TPen& APen) { FEtat.Pen = APen; }
  const TBrush& Brush() const { return FEtat.Brush; }
  void SetBrush(const TBrush& ABrush);
  const TFont& Font() const { return FEtat.Font; }
  void SetFont(const TFont& AFont);
  TPoint PenPos() const { return FEtat.PenPos; }
  void SetPenPos(TPoint APos) { FEtat.PenPos = APos; }
  TModeFond BkMode() const { return FEtat.ModeFond; }
  void SetBkMode(TModeFond AMode) { FEtat.ModeFond = AMode; }
  // The clip rectangle: the whole device until one is set.
  TRect ClipRect() const;
  void SetClipRect(const TRect& ARect);
  void RetirerClipRect();

  // Saves the whole state; answers its level (1 for the first).
  int32_t SaveDC();
  // Back to the state saved at level ANiveau (negative: that many levels
  // back); false when there is no such level.
  [[nodiscard]] bool RestoreDC(int32_t ANiveau);

  // Shapes.
  void MoveTo(int32_t X, int32_t Y) { FEtat.PenPos = {X, Y}; }
  void LineTo(int32_t X, int32_t Y);
  virtual void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
  void Rectangle(const TRect& ARect) { Rectangle(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom); }
  // The brush, without pen.
  virtual void FillRect(const TRect& ARect) = 0;
  // A one-pixel frame in the brush colour.
  virtual void FrameRect(const TRect& ARect) = 0;
  virtual void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
  virtual void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) = 0;
  virtual void Polygon(std::span<const TPoint> APoints) = 0;
  virtual void Polyline(std::span<const TPoint> APoints) = 0;
  // The pie and arc of the ellipse in (X1, Y1, X2, Y2) from the ray through
  // (X3, Y3) to the ray through (X4, Y4), counter-clockwise.
  virtual void Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
                   int32_t Y4) = 0;
  virtual void Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
                   int32_t Y4) = 0;

  // Texts. TextOut writes at (X, Y) the top-left of the text, without "&"
  // processing, and moves the pen position to its end; TextRect writes at
  // (X, Y) clipped to ARect, filling ARect first when the background is
  // opaque.
  void TextOut(int32_t X, int32_t Y, const String& ATexte);
  virtual void TextRect(const TRect& ARect, int32_t X, int32_t Y, const String& ATexte) = 0;
  virtual TSize TextExtent(const String& ATexte) = 0;
  int32_t TextWidth(const String& ATexte) { return TextExtent(ATexte).cx; }
  int32_t TextHeight(const String& ATexte) { return TextExtent(ATexte).cy; }
  // Writes ATexte in ARect as the flags say (DT_*). With DT_CALCRECT, draws
  // nothing and sets ARect's right and bottom to what the text needs.
  // Answers the text's height (from ARect's top to the text's bottom with
  // DT_VCENTER or DT_BOTTOM). Without DT_NOPREFIX, "&" underlines the next
  // letter and "&&" writes one "&"; DT_EXPANDTABS moves a tab to the next
  // multiple of eight blanks; without DT_SINGLELINE, line breaks start new
  // lines, and DT_WORDBREAK breaks lines at blanks to fit the width (a word
  // wider than the width stays whole). DT_VCENTER and DT_BOTTOM count with
  // DT_SINGLELINE only. The base lays the lines out over TextExtent and
  // DessinerTexte.
  virtual int32_t DrawText(const String& ATexte, TRect& ARect, uint32_t AFlags);

  // Pictures: at their size, stretched (smoothly) into ARect, with the
  // picture's transparent colour left out, blended with a constant opacity
  // (255: opaque).
  virtual void Draw(int32_t X, int32_t Y, const TGraphic& AGraphic, uint8_t AOpacite = 255) = 0;
  virtual void StretchDraw(const TRect& ARect, const TGraphic& AGraphic, uint8_t AOpacite = 255) = 0;

  // A path: between BeginPath and EndPath, the texts written (TextOut) are
  // recorded as outlines instead of being drawn; PathPoints answers them
  // flattened into lines.
  virtual void BeginPath() = 0;
  virtual void EndPath() = 0;
  virtual std::vector<TPointChemin> PathPoints() = 0;

  // A new anti-aliased context drawing on the same target
  // (framework/dessin/GraphiqueLisse.h), with its modes at 0; nil for a
  // canvas without one. It must go before the canvas.
  [[nodiscard]] virtual std::unique_ptr<TGraphiqueGP> CreerGraphique() { return nullptr; }

 protected:
  struct TEtat {
    TPen Pen;
    TBrush Brush;
    TFont Font;
    TPoint PenPos;
    TModeFond ModeFond = TModeFond::OPAQUE;
    bool AvecClip = false;
    TRect Clip;
  };
  const TEtat& Etat() const { return FEtat; }
  // The device's rectangle, the clip rectangle when none is set.
  virtual TRect RectanglePeripherique() const = 0;
  // Told after the clip rectangle changed (set, removed, restored).
  virtual void ClipChange() {}
  // The line from the pen position to (X, Y), end point left out.
  virtual void DessinerLigne(TPoint ADepuis, TPoint AVers) = 0;
  // ATexte with its top-left at (X, Y), in the font and background mode,
  // the letter at ASouligne (-1: none) underlined, clipped to AClip when
  // given as well as to the clip rectangle.
  virtual void DessinerTexte(int32_t X, int32_t Y, const String& ATexte, int32_t ASouligne = -1,
                             const TRect* AClip = nullptr) = 0;
  // The height of a line of the font (ascent plus descent), for DrawText.
  virtual int32_t HauteurLigne() = 0;
  // ALigne as DT_END_ELLIPSIS writes it in ALargeur: unchanged when it
  // fits, else its longest start that fits followed by the ellipsis.
  virtual String CouperPointsSuspension(const String& ALigne, int32_t ALargeur);

 private:
  int32_t FPixelsParPouce;
  TEtat FEtat;
  std::vector<TEtat> FEtatsSauves;
};

// The process-wide measuring canvas: texts are measured through it where no
// device is at hand (a recording canvas, a layout computed ahead). gui/
// installs its own at start; nil until then.
TCanvas* CanvasMesure();
void InstallerCanvasMesure(std::unique_ptr<TCanvas> ACanvas);
// The measuring canvas with AFont at the height it has at APixelsParPouce
// (its size in points kept), whatever the canvas's own resolution; nil
// until one is installed. Main thread only (checked).
TCanvas* CanvasMesureAvecPolice(const TFont& AFont, int32_t APixelsParPouce);

}  // namespace ql
