// A canvas that draws nothing and records what is drawn on it: each text
// (text, rectangle, DrawText flags, font) and each shape (kind, rectangle or
// points, pen, brush), in drawing order, and apart what its anti-aliased
// contexts fill and outline. It measures texts through the
// measuring canvas it is given, with its own font, so that what it lays out
// matches what a drawing canvas would draw; copying, exporting and
// statistics read texts back from it.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/TypeInfo.h"
#include "framework/dessin/Canvas.h"

namespace ql {

QL_ENUMERATION(TypeFormeEnregistree, tfeLigne, tfeRectangle, tfeRemplissage, tfeCadre, tfeEllipse,
               tfeRectangleArrondi, tfePolygone, tfeLignePolygonale, tfeSecteur, tfeArc, tfeImage)

struct TTexteEnregistre {
  String Texte;
  // DrawText's and TextRect's rectangle; TextOut's text extent at its point.
  TRect Rect;
  uint32_t Flags = 0;  // DrawText's flags; 0 for TextOut and TextRect
  TFont Font;
};

struct TFormeEnregistree {
  TypeFormeEnregistree Type = tfeLigne;
  TRect Rect;                  // the bounding rectangle given
  std::vector<TPoint> Points;  // lines, polygons, and the rays of pies and arcs
  TPen Pen;
  TBrush Brush;
};

class TCanvasEnregistreur : public TCanvas {
 public:
  // AMesure must outlive the canvas.
  explicit TCanvasEnregistreur(TCanvas& AMesure);

  const std::vector<TTexteEnregistre>& Textes() const { return FTextes; }
  const std::vector<TFormeEnregistree>& Formes() const { return FFormes; }
  // What its anti-aliased contexts drew, in order.
  const std::vector<TAppelGraphiqueEnregistre>& AppelsGraphiques() const { return FAppelsGraphiques; }
  void Effacer();

  bool HandleAllocated() const override { return false; }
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
  // Records the call as it is given; measures it as the measuring canvas
  // lays it out.
  int32_t DrawText(const String& ATexte, TRect& ARect, uint32_t AFlags) override;
  void Draw(int32_t X, int32_t Y, const TGraphic& AGraphic, uint8_t AOpacite = 255) override;
  void StretchDraw(const TRect& ARect, const TGraphic& AGraphic, uint8_t AOpacite = 255) override;
  // The path is recorded by the measuring canvas.
  void BeginPath() override;
  void EndPath() override;
  std::vector<TPointChemin> PathPoints() override;
  // Records each fill and outline, with the modes of the moment.
  [[nodiscard]] std::unique_ptr<TGraphiqueGP> CreerGraphique() override;

 protected:
  TRect RectanglePeripherique() const override { return {}; }
  void DessinerLigne(TPoint ADepuis, TPoint AVers) override;
  void DessinerTexte(int32_t X, int32_t Y, const String& ATexte, int32_t ASouligne = -1,
                     const TRect* AClip = nullptr) override;
  int32_t HauteurLigne() override;

 private:
  TCanvas& Mesure();
  void AjouterForme(TypeFormeEnregistree AType, const TRect& ARect, std::vector<TPoint> APoints = {});

  TCanvas& FMesure;
  bool FDansChemin = false;
  std::vector<TTexteEnregistre> FTextes;
  std::vector<TFormeEnregistree> FFormes;
  std::vector<TAppelGraphiqueEnregistre> FAppelsGraphiques;
};

}  // namespace ql
