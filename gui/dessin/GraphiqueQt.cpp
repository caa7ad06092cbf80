/*
 * Fills and strokes paths on the painter it shares with its canvas, after turning their colours,
 * hatches, dash styles and elements into Qt's. RemplirChemin and TracerChemin both save the
 * painter, let Preparer set the smoothing and pixel offset, build the path with CheminQt, draw it
 * and restore. The order matters: Preparer may move the origin, and without the save around it the
 * moves would add up from call to call.
 */
#include "gui/dessin/GraphiqueQt.h"

#include <QColor>
#include <QPen>
#include <array>

namespace ql {

namespace {

// fromRgba keeps the alpha, which QColor's constructor from a QRgb would drop.
QColor CouleurARGBQt(TCouleurARGB ACouleur) { return QColor::fromRgba(ACouleur); }

QRectF RectQtF(const TRectGP& ARect) { return {ARect.X, ARect.Y, ARect.Largeur, ARect.Hauteur}; }

QPointF PointQtF(TPointGP APoint) { return {APoint.X, APoint.Y}; }

Qt::PenStyle StyleTiretQt(TStyleTiretGP AStyle) {
  switch (AStyle) {
    case TStyleTiretGP::Tiret: return Qt::DashLine;
    case TStyleTiretGP::Point: return Qt::DotLine;
    case TStyleTiretGP::TiretPoint: return Qt::DashDotLine;
    case TStyleTiretGP::TiretPointPoint: return Qt::DashDotDotLine;
    // A custom dash without its pattern draws solid.
    default: return Qt::SolidLine;
  }
}

}  // namespace

Qt::BrushStyle MotifHachureQt(int32_t AHachure) {
  using enum Qt::BrushStyle;
  // Indexed by the system's hatch numbers: downward diagonals run from the
  // top left (FDiag), upward ones from the bottom left (BDiag).
  static constexpr std::array<Qt::BrushStyle, kNombreHachuresGP> kMotifs = {
      HorPattern,       VerPattern,       FDiagPattern,     BDiagPattern,     CrossPattern,     DiagCrossPattern,
      Dense7Pattern,    Dense7Pattern,    Dense6Pattern,    Dense5Pattern,    Dense5Pattern,    Dense4Pattern,
      Dense4Pattern,    Dense3Pattern,    Dense3Pattern,    Dense2Pattern,    Dense2Pattern,    Dense1Pattern,
      FDiagPattern,     BDiagPattern,     FDiagPattern,     BDiagPattern,     FDiagPattern,     BDiagPattern,
      VerPattern,       HorPattern,       VerPattern,       HorPattern,       VerPattern,       HorPattern,
      FDiagPattern,     BDiagPattern,     HorPattern,       VerPattern,       Dense6Pattern,    Dense5Pattern,
      HorPattern,       HorPattern,       BDiagPattern,     CrossPattern,     DiagCrossPattern, CrossPattern,
      Dense6Pattern,    CrossPattern,     DiagCrossPattern, BDiagPattern,     DiagCrossPattern, Dense4Pattern,
      CrossPattern,     Dense4Pattern,    Dense4Pattern,    DiagCrossPattern, DiagCrossPattern};
  // A number outside the table falls back to solid. Qt has fewer patterns than there are numbers,
  // so several share one, as 6 and 7 do. The table must grow with kNombreHachuresGP: std::array
  // would fill the new places with 0, which is NoBrush.
  if (AHachure < 0 || AHachure >= kNombreHachuresGP) return SolidPattern;
  return kMotifs[static_cast<size_t>(AHachure)];
}

QPainterPath CheminQt(const TCheminGP& AChemin) {
  using TType = TCheminGP::TTypeElement;
  QPainterPath chemin;
  // Tells whether the next arc or line continues the current figure or starts its own.
  bool figureOuverte = false;
  for (const TCheminGP::TElement& element : AChemin.Elements()) {
    const QRectF rect = RectQtF(element.Rect);
    switch (element.Type) {
      case TType::Arc:
        // Our angles run clockwise, Qt's counter-clockwise.
        if (!figureOuverte) chemin.arcMoveTo(rect, -element.Debut);
        // In an open figure arcTo first joins the current point to the arc's start by a line;
        // otherwise arcMoveTo has just placed it there. A start of 0 and a sweep of 90 go from
        // three o'clock to six o'clock.
        chemin.arcTo(rect, -element.Debut, -element.Balayage);
        figureOuverte = true;
        break;
      case TType::Ligne:
        if (element.Points.size() != 2) break;
        if (figureOuverte) {
          chemin.lineTo(PointQtF(element.Points[0]));
        } else {
          chemin.moveTo(PointQtF(element.Points[0]));
        }
        chemin.lineTo(PointQtF(element.Points[1]));
        figureOuverte = true;
        break;
      case TType::Fermeture:
        if (figureOuverte) chemin.closeSubpath();
        figureOuverte = false;
        break;
      case TType::Ellipse:
        chemin.addEllipse(rect);
        figureOuverte = false;
        break;
      case TType::Rectangle:
        chemin.addRect(rect);
        figureOuverte = false;
        break;
      case TType::Polygone:
        if (element.Points.empty()) break;
        // Begins a figure of its own even if one is open, and leaves it open: the side back to the
        // first point is stroked only if a Fermeture follows or the points end there.
        chemin.moveTo(PointQtF(element.Points[0]));
        for (size_t i = 1; i < element.Points.size(); ++i) chemin.lineTo(PointQtF(element.Points[i]));
        figureOuverte = true;
        break;
      case TType::Secteur:
        // From the centre, arcTo adds the first radius and closeSubpath the second.
        chemin.moveTo(rect.center());
        chemin.arcTo(rect, -element.Debut, -element.Balayage);
        chemin.closeSubpath();
        figureOuverte = false;
        break;
    }
  }
  return chemin;
}

void TGraphiqueQt::Preparer() {
  // Smoothing: 2 (high quality), 4 and 5 (anti-alias) smooth; the others not.
  const int32_t lissage = SmoothingMode();
  FPeintre.setRenderHint(QPainter::Antialiasing, lissage == 2 || lissage == 4 || lissage == 5);
  // Qt's pixel centres lie at half coordinates, as with the half offset (4)
  // and high quality (2); the other modes put them at whole coordinates.
  const int32_t decalage = PixelOffsetMode();
  // Half a pixel puts whole coordinates on pixel centres: 3 lands on 3.5.
  if (decalage != 2 && decalage != kDecalagePixelMoitie) FPeintre.translate(0.5, 0.5);
}

void TGraphiqueQt::RemplirChemin(const TPinceauGP& APinceau, const TCheminGP& AChemin) {
  FPeintre.save();
  Preparer();
  const QPainterPath chemin = CheminQt(AChemin);
  FPeintre.setPen(Qt::NoPen);
  if (APinceau.Hachure < 0) {
    FPeintre.fillPath(chemin, QBrush(CouleurARGBQt(APinceau.Couleur)));
  } else {
    // Qt's pattern brushes leave the gaps between their marks unpainted, so the background colour
    // goes over the whole path first.
    FPeintre.fillPath(chemin, QBrush(CouleurARGBQt(APinceau.Couleur)));
    FPeintre.fillPath(chemin, QBrush(CouleurARGBQt(APinceau.AvantPlan), MotifHachureQt(APinceau.Hachure)));
  }
  FPeintre.restore();
}

void TGraphiqueQt::TracerChemin(const TStyloGP& AStylo, const TCheminGP& AChemin) {
  FPeintre.save();
  Preparer();
  QPen plume(CouleurARGBQt(AStylo.Couleur));
  plume.setWidthF(AStylo.Largeur);
  plume.setStyle(StyleTiretQt(AStylo.Style));
  plume.setCapStyle(Qt::FlatCap);
  plume.setJoinStyle(Qt::MiterJoin);
  FPeintre.setPen(plume);
  // drawPath also fills with the current brush, and the shared painter may still hold one from a
  // canvas shape.
  FPeintre.setBrush(Qt::NoBrush);
  FPeintre.drawPath(CheminQt(AChemin));
  FPeintre.restore();
}

}  // namespace ql
