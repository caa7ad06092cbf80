/*
 * Keeps the range and value of a counted operation and draws them into the control's buffer.
 * DefinirProgression stores its values before it may call Repaint, because DessinerTampon reads
 * them back from the fields. The drawing is built in layers inside a square whose side is the
 * control's height: background disc, pie, inner disc, then the figures.
 */
#include "gui/attente/QLHourglass.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/base/Format.h"
#include "framework/dessin/DessinTexte.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

constexpr double kPasRepaint = 1.0 / 90.0;

// The point of the ellipse in ARect at AAngle degrees clockwise from the
// x axis (the screen's y pointing down).
TPoint PointSurDisque(const TRect& ARect, double AAngle) {
  const double cx = (ARect.Left + ARect.Right) / 2.0;
  const double cy = (ARect.Top + ARect.Bottom) / 2.0;
  const double radians = AAngle * std::numbers::pi / 180.0;
  return TPoint{static_cast<int32_t>(std::lround(cx + std::cos(radians) * (ARect.Right - ARect.Left) / 2.0)),
                static_cast<int32_t>(std::lround(cy + std::sin(radians) * (ARect.Bottom - ARect.Top) / 2.0))};
}

// Trunc, kept within 32 bits.
int32_t TronquerCompte(double AValeur) {
  // The clamp comes before the cast because converting a double outside the 32-bit range to an
  // integer is undefined in C++. A value of 99.9 shows as 99.
  return static_cast<int32_t>(std::clamp(std::trunc(AValeur), -2147483648.0, 2147483647.0));
}

TRect ReduireDisque(const TRect& ARect, int32_t AMarge) {
  return TRect{ARect.Left + AMarge, ARect.Top + AMarge, ARect.Right - AMarge, ARect.Bottom - AMarge};
}

}  // namespace

void THourglass::DefinirProgression(TDateTime ADebut, double AMinimum, double AMaximum, double AValeur) {
  FDebut = ADebut;
  FMinimum = AMinimum;
  FMaximum = AMaximum;
  FValeur = AValeur;
  ActiverSiNecessaire();
  // The range test comes first, so the division never meets a zero range. With a range of 0 to 900
  // and 100 last repainted, 109 does not repaint and 111 does.
  if (AMaximum > AMinimum && isVisible() && (AValeur - FDerniereValeur) / (AMaximum - AMinimum) > kPasRepaint) {
    FDerniereValeur = AValeur;
    Repaint();
  }
}

void THourglass::DessinerTampon(int32_t ALargeur, int32_t AHauteur) {
  TQLDoubleBufferedCtrl::DessinerTampon(ALargeur, AHauteur);
  CreerGraphique();
  TCanvas* canvas = GetCanvasDessin();
  if (canvas == nullptr) return;
  TRect R{0, 0, AHauteur, AHauteur};
  canvas->SetPen(TPen{GetCouleurCadre(), 1, psClear});
  canvas->SetBrush(TBrush{GetCouleurCadre(), bsSolid});
  canvas->FrameRect(R);
  R = ReduireDisque(R, 4);
  canvas->SetBrush(TBrush{CouleursNeutres[3], bsSolid});
  Ellipse(R, false);
  // An empty range stops here, before the division, and leaves a plain disc without figures.
  if (FMaximum <= FMinimum) return;

  // Degrees swept from the top, which is angle 270 here: 50 in a range of 0 to 200 gives 90, a
  // quarter ending at the right.
  const double balayage = (FValeur - FMinimum) * 360.0 / (FMaximum - FMinimum);
  canvas->SetBrush(TBrush{CouleursNeutres[6], bsSolid});
  // Plainly, the pie runs counter-clockwise from its end back to the top.
  Pie(R, PointSurDisque(R, 270.0 + balayage), PointSurDisque(R, 270.0), 270.0f, static_cast<float>(balayage),
      false);
  R = ReduireDisque(R, AHauteur / 5);
  canvas->SetBrush(TBrush{CouleursNeutres[0], bsSolid});
  Ellipse(R, false);

  TFont police = canvas->Font();
  police.SetSize(12);
  police.Style = TFontStyles{fsBold};
  police.Color = CouleursNeutres[8];
  canvas->SetFont(police);
  canvas->SetBrush(TBrush{CouleursNeutres[0], bsClear});
  const String texte = Format(u"%d\r\n/\r\n%d", TronquerCompte(FValeur), TronquerCompte(FMaximum));
  DessinerTexteAligne(*canvas, R, texte, kTexteCentre, kTexteAvecHalo, CouleursNeutres[0]);
}

}  // namespace ql
