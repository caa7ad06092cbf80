/*
 * Draws the canvas's shapes, texts and bitmaps through one QPainter that stays open from
 * construction until Terminer or the destructor; after that, drawing calls do nothing. The
 * painter's pen and brush do not follow the canvas's state by themselves: a shape sets what it
 * needs just before drawing, whereas the clip is passed on when it changes. Measuring, cutting and
 * drawing text share one resolved font, whose change drops the remembered results. Between
 * BeginPath and EndPath text goes into a path instead of the device, and PathPoints then returns
 * it as points.
 */
#include "gui/dessin/CanvasQt.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPolygon>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "gui/base/ConversionsQt.h"
#include "gui/dessin/Bitmap.h"
#include "gui/dessin/GraphiqueQt.h"

namespace ql {

namespace {

// psClear is tested before the width, so a wide clear pen still draws nothing. psAlternate shares
// the dotted line, and a style without a case is solid.
Qt::PenStyle StylePlumeQt(TPenStyle AStyle, int32_t ALargeur) {
  // The system draws a wide pen solid, whatever its dashes.
  if (AStyle == psClear) return Qt::NoPen;
  if (ALargeur > 1) return Qt::SolidLine;
  switch (AStyle) {
    case psDash:
      return Qt::DashLine;
    case psDot:
    case psAlternate:
      return Qt::DotLine;
    case psDashDot:
      return Qt::DashDotLine;
    case psDashDotDot:
      return Qt::DashDotDotLine;
    default:
      return Qt::SolidLine;
  }
}

Qt::BrushStyle StyleBrosseQt(TBrushStyle AStyle) {
  switch (AStyle) {
    case bsSolid:
      return Qt::SolidPattern;
    case bsClear:
      return Qt::NoBrush;
    case bsHorizontal:
      return Qt::HorPattern;
    case bsVertical:
      return Qt::VerPattern;
    case bsFDiagonal:
      return Qt::FDiagPattern;
    case bsBDiagonal:
      return Qt::BDiagPattern;
    case bsCross:
      return Qt::CrossPattern;
    case bsDiagCross:
      return Qt::DiagCrossPattern;
  }
  return Qt::SolidPattern;
}

// The angle (degrees, counter-clockwise from three o'clock) of the ray from
// the centre of ARect through APoint.
double AngleRayonCanvas(const QRectF& ARect, int32_t X, int32_t Y) {
  // Y grows downwards on the device, hence the minus sign. With the centre at (10, 10), the point
  // (10, 0) gives atan2(10, 0), which is 90 degrees.
  const QPointF centre = ARect.center();
  return std::atan2(-(Y - centre.y()), X - centre.x()) * 180.0 / std::numbers::pi;
}

// The start and the span of an arc, in Qt's sixteenths of a degree.
std::pair<int, int> AnglesArcCanvas(const QRectF& ARect, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) {
  const double debut = AngleRayonCanvas(ARect, X3, Y3);
  double etendue = AngleRayonCanvas(ARect, X4, Y4) - debut;
  // Both angles lie between -180 and 180, so one added turn is enough to make the span positive.
  // From 90 to 0 degrees the difference is -90 and the span 270, or 4320 sixteenths; two points on
  // the same ray give the full ellipse.
  if (etendue <= 0) etendue += 360.0;
  return {static_cast<int>(std::lround(debut * 16)), static_cast<int>(std::lround(etendue * 16))};
}

// The pixels of a shape of the system: (X1, Y1) to (X2, Y2) with the right
// and bottom edges outside it.
QRect CadreFormeCanvas(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  // The corners may come in either order: (10, 20) and (4, 8) give the pixels 4 to 9 across and 8
  // to 19 down.
  return QRect(std::min(X1, X2), std::min(Y1, Y2), std::abs(X2 - X1), std::abs(Y2 - Y1));
}

// The rectangle QPainter outlines over those pixels: its aliased outline
// covers one pixel more than the rectangle's width and height.
QRect ContourFormeCanvas(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  return CadreFormeCanvas(X1, Y1, X2, Y2).adjusted(0, 0, -1, -1);
}

}  // namespace

QImage CreerImageEcran(int32_t ALargeur, int32_t AHauteur) {
  QImage image(std::max(ALargeur, 1), std::max(AHauteur, 1), QImage::Format_ARGB32_Premultiplied);
  double ppp = 96.0;
  if (const QScreen* ecran = QGuiApplication::primaryScreen()) ppp = ecran->logicalDotsPerInch();
  // QImage holds its resolution in dots per metre: 96 per inch gives 3779.5, rounded to 3780.
  // TCanvasQt reads it back through logicalDpiY.
  const int parMetre = static_cast<int>(std::lround(ppp / 0.0254));
  image.setDotsPerMeterX(parMetre);
  image.setDotsPerMeterY(parMetre);
  // The pixels of a new QImage are uninitialised.
  image.fill(Qt::white);
  return image;
}

QFont PoliceQt(const TFont& AFont) {
  QFont police(VersQString(AFont.Name));
  police.setBold(AFont.Style.Contient(fsBold));
  police.setItalic(AFont.Style.Contient(fsItalic));
  police.setUnderline(AFont.Style.Contient(fsUnderline));
  police.setStrikeOut(AFont.Style.Contient(fsStrikeOut));
  const int32_t hauteur = AFont.GetHeight();
  // A height of 0 takes neither branch and leaves Qt's default size.
  if (hauteur < 0) {
    police.setPixelSize(-hauteur);
  } else if (hauteur > 0) {
    // The cell's height: the characters' height in the font's proportion.
    police.setPixelSize(100);
    const QFontMetrics mesures(police);
    // Measured at 100 pixels, then scaled: a cell of 125 and a wanted height of 20 give a size of
    // 16. The lower bounds avoid a division by zero and a size of 0, which Qt refuses.
    const int cellule = std::max(1, mesures.ascent() + mesures.descent());
    police.setPixelSize(std::max(1, static_cast<int>(std::lround(hauteur * 100.0 / cellule))));
  }
  return police;
}

TCanvasQt::TCanvasQt(QPaintDevice* ADevice) : TCanvas(ADevice->logicalDpiY()), FDevice(ADevice), FPeintre(ADevice) {}

// The base reads the resolution before AImage is moved from. The members then follow their
// declaration order (image, device, painter), as each needs the one before; keep that order in the
// class.
TCanvasQt::TCanvasQt(QImage AImage)
    : TCanvas(AImage.logicalDpiY()),
      FImagePropre(std::make_unique<QImage>(std::move(AImage))),
      FDevice(FImagePropre.get()),
      FPeintre(FDevice) {}

TCanvasQt::~TCanvasQt() { Terminer(); }

// The graphic works on this same painter, which cannot be copied, so it must not be used after the
// canvas is gone.
std::unique_ptr<TGraphiqueGP> TCanvasQt::CreerGraphique() {
  if (!FPeintre.isActive()) return nullptr;
  return std::make_unique<TGraphiqueQt>(FPeintre);
}

void TCanvasQt::Terminer() {
  if (FPeintre.isActive()) FPeintre.end();
}

TRect TCanvasQt::RectanglePeripherique() const { return {0, 0, FDevice->width(), FDevice->height()}; }

void TCanvasQt::ClipChange() {
  if (!FPeintre.isActive()) return;
  if (Etat().AvecClip) {
    FPeintre.setClipRect(RectQt(Etat().Clip));
  } else {
    FPeintre.setClipping(false);
  }
}

// Returns false for a clear pen. DessinerLigne then stops, while the other shapes ignore the
// result because their brush may still paint.
bool TCanvasQt::PreparerPlume() {
  const TPen& plume = Pen();
  const Qt::PenStyle style = StylePlumeQt(plume.Style, plume.Width);
  if (style == Qt::NoPen) {
    FPeintre.setPen(Qt::NoPen);
    return false;
  }
  QPen pen(CouleurQt(plume.Color));
  pen.setWidth(plume.Width > 1 ? plume.Width : 0);
  pen.setStyle(style);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  FPeintre.setPen(pen);
  return true;
}

QBrush TCanvasQt::BrosseQt() const {
  const Qt::BrushStyle style = StyleBrosseQt(Brush().Style);
  if (style == Qt::NoBrush) return QBrush(Qt::NoBrush);
  return QBrush(CouleurQt(Brush().Color), style);
}

void TCanvasQt::PreparerBrosse(bool ABrosse) { FPeintre.setBrush(ABrosse ? BrosseQt() : QBrush(Qt::NoBrush)); }

void TCanvasQt::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (!HandleAllocated()) return;
  const QRect cadre = CadreFormeCanvas(X1, Y1, X2, Y2);
  const bool avecPlume = Pen().Style != psClear;
  const QBrush brosse = BrosseQt();
  // Without a pen the system fills one pixel less to the right and bottom.
  if (brosse.style() != Qt::NoBrush) {
    FPeintre.fillRect(avecPlume ? cadre : cadre.adjusted(0, 0, -1, -1), brosse);
  }
  if (!avecPlume) return;
  const int32_t largeur = std::max(1, Pen().Width);
  if (largeur == 1) {
    PreparerPlume();
    PreparerBrosse(false);
    FPeintre.drawRect(cadre.adjusted(0, 0, -1, -1));
    return;
  }
  const QColor couleur = CouleurQt(Pen().Color);
  // A wide outline is four filled bands that stay inside the frame. Each takes at most half of it,
  // rounded up: a pen of 4 in a frame 5 wide gives side bands of 3 that meet in the middle column.
  const int l = std::min(largeur, (cadre.width() + 1) / 2);
  const int h = std::min(largeur, (cadre.height() + 1) / 2);
  FPeintre.fillRect(QRect(cadre.left(), cadre.top(), cadre.width(), h), couleur);
  FPeintre.fillRect(QRect(cadre.left(), cadre.bottom() - h + 1, cadre.width(), h), couleur);
  FPeintre.fillRect(QRect(cadre.left(), cadre.top(), l, cadre.height()), couleur);
  FPeintre.fillRect(QRect(cadre.right() - l + 1, cadre.top(), l, cadre.height()), couleur);
}

void TCanvasQt::FillRect(const TRect& ARect) {
  if (!HandleAllocated()) return;
  const QBrush brosse = BrosseQt();
  if (brosse.style() != Qt::NoBrush) FPeintre.fillRect(RectQt(ARect), brosse);
}

void TCanvasQt::FrameRect(const TRect& ARect) {
  if (!HandleAllocated() || Brush().Style == bsClear) return;
  // Without this test ContourFormeCanvas would swap reversed corners and a frame would appear.
  if (ARect.Right <= ARect.Left || ARect.Bottom <= ARect.Top) return;
  FPeintre.setPen(QPen(CouleurQt(Brush().Color), 0));
  FPeintre.setBrush(Qt::NoBrush);
  FPeintre.drawRect(ContourFormeCanvas(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom));
}

void TCanvasQt::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (!HandleAllocated()) return;
  PreparerPlume();
  PreparerBrosse(true);
  FPeintre.drawEllipse(ContourFormeCanvas(X1, Y1, X2, Y2));
}

void TCanvasQt::RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) {
  if (!HandleAllocated()) return;
  PreparerPlume();
  PreparerBrosse(true);
  // X3 and Y3 are the full width and height of the corner ellipse, and Qt wants its radii: 10
  // becomes 5.
  FPeintre.drawRoundedRect(ContourFormeCanvas(X1, Y1, X2, Y2), X3 / 2.0, Y3 / 2.0);
}

void TCanvasQt::Polygon(std::span<const TPoint> APoints) {
  if (!HandleAllocated() || APoints.empty()) return;
  QPolygon polygone;
  for (const TPoint& point : APoints) polygone << PointQt(point);
  PreparerPlume();
  PreparerBrosse(true);
  // Areas enclosed twice stay empty, such as the middle of a five-pointed star drawn in one
  // stroke.
  FPeintre.drawPolygon(polygone, Qt::OddEvenFill);
}

void TCanvasQt::Polyline(std::span<const TPoint> APoints) {
  // With a one-pixel pen a segment leaves out its end point, which the next one draws as its
  // start; the last point stays undrawn. Fewer than two points draw nothing.
  for (size_t i = 1; i < APoints.size(); ++i) DessinerLigne(APoints[i - 1], APoints[i]);
}

void TCanvasQt::Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) {
  if (!HandleAllocated()) return;
  const QRect cadre = ContourFormeCanvas(X1, Y1, X2, Y2);
  // Only the direction of the two points from the centre counts; they need not lie on the ellipse.
  // The sector runs counter-clockwise from the first to the second.
  const auto [debut, etendue] = AnglesArcCanvas(cadre, X3, Y3, X4, Y4);
  PreparerPlume();
  PreparerBrosse(true);
  FPeintre.drawPie(cadre, debut, etendue);
}

void TCanvasQt::Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) {
  if (!HandleAllocated()) return;
  const QRect cadre = ContourFormeCanvas(X1, Y1, X2, Y2);
  const auto [debut, etendue] = AnglesArcCanvas(cadre, X3, Y3, X4, Y4);
  PreparerPlume();
  PreparerBrosse(false);
  FPeintre.drawArc(cadre, debut, etendue);
}

void TCanvasQt::DessinerLigne(TPoint ADepuis, TPoint AVers) {
  if (!HandleAllocated() || ADepuis == AVers || !PreparerPlume()) return;
  // A cosmetic pen with flat caps leaves the end point out, as the system
  // does.
  FPeintre.drawLine(PointQt(ADepuis), PointQt(AVers));
}

const TCanvasQt::TPoliceResolue& TCanvasQt::PoliceResolue() {
  const TFont& police = Font();
  if (!FPoliceResolue || FPoliceResolue->Hauteur != police.GetHeight() || FPoliceResolue->Style != police.Style ||
      FPoliceResolue->Nom != police.Name) {
    const QFont qt = PoliceQt(police);
    FPoliceResolue.emplace(TPoliceResolue{police.Name, police.Style, police.GetHeight(), qt, QFontMetrics(qt)});
    // Both results were measured in the old font. TextExtent and CouperPointsSuspension therefore
    // call PoliceResolue before they look at them.
    FDerniereEtendue.reset();
    FDerniereCoupe.reset();
  }
  return *FPoliceResolue;
}

int32_t TCanvasQt::HauteurLigne() { return PoliceResolue().Mesures.height(); }

String TCanvasQt::CouperPointsSuspension(const String& ALigne, int32_t ALargeur) {
  const QFontMetrics& mesures = PoliceResolue().Mesures;
  if (FDerniereCoupe && FDerniereCoupe->Largeur == ALargeur && FDerniereCoupe->Texte == ALigne) {
    return FDerniereCoupe->Resultat;
  }
  const QString texte = VersQString(ALigne);
  const QString coupe = mesures.elidedText(texte, Qt::ElideRight, ALargeur);
  String resultat = ALigne;
  // An uncut line keeps its own string. Qt returns an empty text when not even the ellipsis fits;
  // a single ellipsis is then given, which may be wider than ALargeur.
  if (coupe != texte) resultat = coupe.isEmpty() ? String(1, kPointsSuspension) : DepuisQString(coupe);
  FDerniereCoupe.emplace(TDerniereCoupe{ALigne, ALargeur, resultat});
  return resultat;
}

TSize TCanvasQt::TextExtent(const String& ATexte) {
  const QFontMetrics& mesures = PoliceResolue().Mesures;
  if (FDerniereEtendue && FDerniereEtendue->first == ATexte) return FDerniereEtendue->second;
  // The height is that of the font's line, so an empty text still has one.
  const TSize etendue{mesures.horizontalAdvance(VersQString(ATexte)), mesures.height()};
  FDerniereEtendue.emplace(ATexte, etendue);
  return etendue;
}

void TCanvasQt::DessinerTexte(int32_t X, int32_t Y, const String& ATexte, int32_t ASouligne, const TRect* AClip) {
  const TPoliceResolue& resolue = PoliceResolue();
  const QFont& police = resolue.Police;
  const QFontMetrics& mesures = resolue.Mesures;
  const QString texte = VersQString(ATexte);
  // Recording needs no active painter, so this test comes first; AClip, the background and
  // ASouligne play no part in it.
  if (FCheminOuvert) {
    FChemin->addText(QPointF(X, Y + mesures.ascent()), police, texte);
    return;
  }
  if (!HandleAllocated()) return;
  FPeintre.save();
  // AClip narrows a clip already in force; restore() below brings that one back.
  if (AClip) FPeintre.setClipRect(RectQt(*AClip), FPeintre.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  const QColor couleur = CouleurQt(Font().Color);
  if (BkMode() == TModeFond::OPAQUE) {
    FPeintre.fillRect(QRect(X, Y, mesures.horizontalAdvance(texte), mesures.height()), CouleurQt(Brush().Color));
  }
  FPeintre.setFont(police);
  FPeintre.setPen(couleur);
  // Y is the top of the line, while Qt places text by its baseline, one ascent lower.
  FPeintre.drawText(QPoint(X, Y + mesures.ascent()), texte);
  if (ASouligne >= 0 && ASouligne < texte.size()) {
    const int x = X + mesures.horizontalAdvance(texte.left(ASouligne));
    const int largeur = mesures.horizontalAdvance(texte.mid(ASouligne, 1));
    // At least one pixel below the baseline and one pixel thick, even where the font's metrics
    // give 0.
    const int y = Y + mesures.ascent() + std::max(1, mesures.underlinePos());
    FPeintre.fillRect(QRect(x, y, largeur, std::max(1, mesures.lineWidth())), couleur);
  }
  FPeintre.restore();
}

void TCanvasQt::TextRect(const TRect& ARect, int32_t X, int32_t Y, const String& ATexte) {
  if (!HandleAllocated()) return;
  if (BkMode() == TModeFond::OPAQUE) FPeintre.fillRect(RectQt(ARect), CouleurQt(Brush().Color));
  // The rectangle is filled already; the text goes over it.
  const TModeFond mode = BkMode();
  SetBkMode(TModeFond::TRANSPARENT);
  DessinerTexte(X, Y, ATexte, -1, &ARect);
  SetBkMode(mode);
}

void TCanvasQt::DessinerImage(const QRect& ACible, const TGraphic& AGraphic, uint8_t AOpacite, bool AEtiree) {
  const auto* bitmap = dynamic_cast<const TBitmap*>(&AGraphic);
  if (!HandleAllocated() || !bitmap || bitmap->Empty()) return;
  FPeintre.save();
  FPeintre.setOpacity(AOpacite / 255.0);
  if (AEtiree) FPeintre.setRenderHint(QPainter::SmoothPixmapTransform, true);
  FPeintre.drawImage(ACible, bitmap->ImageDessinee());
  FPeintre.restore();
}

void TCanvasQt::Draw(int32_t X, int32_t Y, const TGraphic& AGraphic, uint8_t AOpacite) {
  DessinerImage(QRect(X, Y, AGraphic.GetWidth(), AGraphic.GetHeight()), AGraphic, AOpacite, false);
}

void TCanvasQt::StretchDraw(const TRect& ARect, const TGraphic& AGraphic, uint8_t AOpacite) {
  DessinerImage(RectQt(ARect), AGraphic, AOpacite, true);
}

void TCanvasQt::BeginPath() {
  FChemin.emplace();
  FCheminOuvert = true;
}

// The path is kept, so PathPoints can read it more than once until the next BeginPath.
void TCanvasQt::EndPath() { FCheminOuvert = false; }

std::vector<TPointChemin> TCanvasQt::PathPoints() {
  std::vector<TPointChemin> points;
  if (!FChemin || FCheminOuvert) return points;
  // Curves come out as short straight segments. premier marks where each figure starts, and
  // rounding may give equal neighbours.
  for (const QPolygonF& figure : FChemin->toSubpathPolygons()) {
    bool premier = true;
    for (const QPointF& point : figure) {
      points.push_back({{static_cast<int32_t>(std::lround(point.x())), static_cast<int32_t>(std::lround(point.y()))},
                        premier});
      premier = false;
    }
  }
  return points;
}

// One pixel is enough: measuring uses the resolution and the font, not the surface.
void InstallerCanvasMesureQt() { InstallerCanvasMesure(std::make_unique<TCanvasQt>(CreerImageEcran(1, 1))); }

}  // namespace ql
