/*
 * Drawing calls become entries appended to three lists, one for texts, one for shapes and one for
 * the fills and outlines of anti-aliased contexts. Each shape keeps the pen and brush, and each
 * text the font, that the canvas holds at the moment of the call. Measuring goes to the canvas
 * given at construction, after it has received this canvas's font. Between BeginPath and EndPath,
 * DessinerTexte sends its text to that canvas instead of listing it, and PathPoints reads the
 * points back from there.
 */
#include "framework/dessin/CanvasEnregistreur.h"

#include <memory>
#include <utility>

namespace ql {

TCanvasEnregistreur::TCanvasEnregistreur(TCanvas& AMesure) : TCanvas(AMesure.PixelsPerInch()), FMesure(AMesure) {}

// Only the lists are emptied: the font, an open path and the measuring canvas keep their state.
void TCanvasEnregistreur::Effacer() {
  FTextes.clear();
  FFormes.clear();
  FAppelsGraphiques.clear();
}

namespace {

// Appends to the list of the canvas that created it, held by reference, so a context must not be
// used once that canvas is gone.
class TGraphiqueEnregistreur : public TGraphiqueGP {
 public:
  explicit TGraphiqueEnregistreur(std::vector<TAppelGraphiqueEnregistre>& AAppels) : FAppels(AAppels) {}
  void RemplirChemin(const TPinceauGP& APinceau, const TCheminGP& AChemin) override {
    // The leading flag tells a fill (true) from an outline (false); the tool that does not apply,
    // here the pen, is left at its default.
    FAppels.push_back({true, AChemin, APinceau, {}, SmoothingMode(), PixelOffsetMode()});
  }
  void TracerChemin(const TStyloGP& AStylo, const TCheminGP& AChemin) override {
    FAppels.push_back({false, AChemin, {}, AStylo, SmoothingMode(), PixelOffsetMode()});
  }

 private:
  std::vector<TAppelGraphiqueEnregistre>& FAppels;
};

}  // namespace

std::unique_ptr<TGraphiqueGP> TCanvasEnregistreur::CreerGraphique() {
  return std::make_unique<TGraphiqueEnregistreur>(FAppelsGraphiques);
}

TCanvas& TCanvasEnregistreur::Mesure() {
  // The font is handed over at each measure, since it may have changed on this canvas since the
  // last one.
  FMesure.SetFont(Font());
  return FMesure;
}

void TCanvasEnregistreur::AjouterForme(TypeFormeEnregistree AType, const TRect& ARect, std::vector<TPoint> APoints) {
  FFormes.push_back({AType, ARect, std::move(APoints), Pen(), Brush()});
}

void TCanvasEnregistreur::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  AjouterForme(tfeRectangle, {X1, Y1, X2, Y2});
}

void TCanvasEnregistreur::FillRect(const TRect& ARect) { AjouterForme(tfeRemplissage, ARect); }

void TCanvasEnregistreur::FrameRect(const TRect& ARect) { AjouterForme(tfeCadre, ARect); }

void TCanvasEnregistreur::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  AjouterForme(tfeEllipse, {X1, Y1, X2, Y2});
}

void TCanvasEnregistreur::RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) {
  // The two corner values travel as the single point of the shape.
  AjouterForme(tfeRectangleArrondi, {X1, Y1, X2, Y2}, {{X3, Y3}});
}

void TCanvasEnregistreur::Polygon(std::span<const TPoint> APoints) {
  // The points are copied out of the span, so the caller's buffer may go once the call returns.
  // The rectangle stays empty.
  AjouterForme(tfePolygone, {}, {APoints.begin(), APoints.end()});
}

void TCanvasEnregistreur::Polyline(std::span<const TPoint> APoints) {
  AjouterForme(tfeLignePolygonale, {}, {APoints.begin(), APoints.end()});
}

void TCanvasEnregistreur::Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
                              int32_t Y4) {
  AjouterForme(tfeSecteur, {X1, Y1, X2, Y2}, {{X3, Y3}, {X4, Y4}});
}

void TCanvasEnregistreur::Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
                              int32_t Y4) {
  AjouterForme(tfeArc, {X1, Y1, X2, Y2}, {{X3, Y3}, {X4, Y4}});
}

void TCanvasEnregistreur::DessinerLigne(TPoint ADepuis, TPoint AVers) {
  AjouterForme(tfeLigne, {}, {ADepuis, AVers});
}

void TCanvasEnregistreur::TextRect(const TRect& ARect, int32_t, int32_t, const String& ATexte) {
  FTextes.push_back({ATexte, ARect, 0, Font()});
}

TSize TCanvasEnregistreur::TextExtent(const String& ATexte) { return Mesure().TextExtent(ATexte); }

int32_t TCanvasEnregistreur::HauteurLigne() { return Mesure().TextExtent(u" ").cy; }

int32_t TCanvasEnregistreur::DrawText(const String& ATexte, TRect& ARect, uint32_t AFlags) {
  TRect mesure = ARect;
  // Measured on a copy, since DT_CALCRECT rewrites the rectangle and the record must keep the one
  // given.
  const int32_t hauteur = Mesure().DrawText(ATexte, mesure, AFlags | DT_CALCRECT);
  // A call that only measures draws nothing, so it leaves no entry.
  if ((AFlags & DT_CALCRECT) != 0) {
    ARect = mesure;
    return hauteur;
  }
  FTextes.push_back({ATexte, ARect, AFlags, Font()});
  if ((AFlags & DT_SINGLELINE) == 0) return hauteur;
  if ((AFlags & DT_BOTTOM) != 0) return ARect.Bottom - ARect.Top;
  if ((AFlags & DT_VCENTER) != 0) return (ARect.Bottom - ARect.Top - hauteur) / 2 + hauteur;
  return hauteur;
}

void TCanvasEnregistreur::DessinerTexte(int32_t X, int32_t Y, const String& ATexte, int32_t, const TRect*) {
  if (FDansChemin) {
    Mesure().TextOut(X, Y, ATexte);
    return;
  }
  const TSize taille = TextExtent(ATexte);
  FTextes.push_back({ATexte, {X, Y, X + taille.cx, Y + taille.cy}, 0, Font()});
}

void TCanvasEnregistreur::Draw(int32_t X, int32_t Y, const TGraphic& AGraphic, uint8_t) {
  // An image 16 by 16 at (10, 20) is recorded as the rectangle (10, 20, 26, 36); the pixels and
  // the opacity are not kept.
  AjouterForme(tfeImage, {X, Y, X + AGraphic.GetWidth(), Y + AGraphic.GetHeight()});
}

void TCanvasEnregistreur::StretchDraw(const TRect& ARect, const TGraphic&, uint8_t) {
  AjouterForme(tfeImage, ARect);
}

void TCanvasEnregistreur::BeginPath() {
  FDansChemin = true;
  // Goes through Mesure so that the path starts with this canvas's font.
  Mesure().BeginPath();
}

void TCanvasEnregistreur::EndPath() {
  FDansChemin = false;
  FMesure.EndPath();
}

std::vector<TPointChemin> TCanvasEnregistreur::PathPoints() { return FMesure.PathPoints(); }

}  // namespace ql
