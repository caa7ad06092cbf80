// The canvas over QPainter: draws on a QImage, a QPixmap, or a widget inside
// its paint event, with the conventions of TCanvas (framework/dessin/
// Canvas.h). Its pixels per inch are the device's; a QImage made by
// CreerImageEcran has the primary screen's.
//
// Shapes are drawn without anti-aliasing, pixel for pixel as the system's
// device contexts draw them; texts are drawn by Qt's font engine. A pen
// wider than one pixel is solid and drawn inside the frame of Rectangle.
// A TGraphic drawn must be a TBitmap (gui/dessin/Bitmap.h); another kind is
// ignored.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <memory>
#include <optional>
#include <utility>

#include "framework/dessin/Canvas.h"

namespace ql {

// A new image of the given size in pixels, in the 32-bit format of the
// canvas, at the primary screen's pixels per inch (96 without a screen),
// filled with white.
QImage CreerImageEcran(int32_t ALargeur, int32_t AHauteur);

// The QFont of AFont: its family, its height in pixels (negative: the
// characters' height, positive: their cell's), its styles.
QFont PoliceQt(const TFont& AFont);

class TCanvasQt : public TCanvas {
 public:
  // Draws on ADevice until the canvas goes (or Terminer); ADevice must
  // outlive it.
  explicit TCanvasQt(QPaintDevice* ADevice);
  // Draws on an image of its own.
  explicit TCanvasQt(QImage AImage);
  ~TCanvasQt() override;

  // Ends the drawing: the device may be read or changed directly after it.
  void Terminer();
  QPainter& Peintre() { return FPeintre; }
  // The canvas's own image (the second constructor), else nil.
  const QImage* ImagePropre() const { return FImagePropre.get(); }

  bool HandleAllocated() const override { return FPeintre.isActive(); }
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  using TCanvas::Rectangle;
  void FillRect(const TRect& ARect) override;
  void FrameRect(const TRect& ARect) override;
  void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) override;
  void Polygon(std::span<const TPoint> APoints) override;
  void Polyline(std::span<const TPoint> APoints) override;
  void Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) override;
  void Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) override;
  void TextRect(const TRect& ARect, int32_t X, int32_t Y, const String& ATexte) override;
  TSize TextExtent(const String& ATexte) override;
  void Draw(int32_t X, int32_t Y, const TGraphic& AGraphic, uint8_t AOpacite = 255) override;
  void StretchDraw(const TRect& ARect, const TGraphic& AGraphic, uint8_t AOpacite = 255) override;
  void BeginPath() override;
  void EndPath() override;
  std::vector<TPointChemin> PathPoints() override;
  // Over the canvas's painter (gui/dessin/GraphiqueQt.h); nil when the
  // canvas no longer draws.
  [[nodiscard]] std::unique_ptr<TGraphiqueGP> CreerGraphique() override;

 protected:
  TRect RectanglePeripherique() const override;
  void ClipChange() override;
  void DessinerLigne(TPoint ADepuis, TPoint AVers) override;
  void DessinerTexte(int32_t X, int32_t Y, const String& ATexte, int32_t ASouligne = -1,
                     const TRect* AClip = nullptr) override;
  int32_t HauteurLigne() override;
  // Qt's own eliding, in one pass over the text.
  String CouperPointsSuspension(const String& ALigne, int32_t ALargeur) override;

 private:
  // The pen and brush of the state set on the painter (ABrosse false: no
  // brush, for outlines).
  bool PreparerPlume();
  void PreparerBrosse(bool ABrosse);
  QBrush BrosseQt() const;
  void DessinerImage(const QRect& ACible, const TGraphic& AGraphic, uint8_t AOpacite, bool AEtiree);
  // The QFont of the state's font and its metrics, made again only when its
  // name, style or height changed (a colour does not count).
  struct TPoliceResolue {
    String Nom;
    TFontStyles Style;
    int32_t Hauteur = 0;
    QFont Police;
    QFontMetrics Mesures;
  };
  const TPoliceResolue& PoliceResolue();
  // The last text measured and the last line cut, in that font: a text is
  // measured, then drawn, with the same calls.
  struct TDerniereCoupe {
    String Texte;
    int32_t Largeur = 0;
    String Resultat;
  };

  std::unique_ptr<QImage> FImagePropre;
  QPaintDevice* FDevice;
  QPainter FPeintre;
  // The path being recorded (BeginPath), then the last one recorded.
  std::optional<TPoliceResolue> FPoliceResolue;
  std::optional<std::pair<String, TSize>> FDerniereEtendue;
  std::optional<TDerniereCoupe> FDerniereCoupe;
  std::optional<QPainterPath> FChemin;
  bool FCheminOuvert = false;
};

// gui/'s measuring canvas (framework/dessin/Canvas.h, CanvasMesure): a
// canvas over a small image of its own at the screen's pixels per inch.
// Called once the application object exists; again, it replaces the one
// installed (after a change of screen resolution).
void InstallerCanvasMesureQt();

}  // namespace ql
