/*
 * Converts colours between TColor, packed RGB and hue-saturation-value, finds a bitmap's dominant
 * colour and evaluates a curve of straight segments. The colour functions are static and work on
 * their arguments, unpacking red from the low byte of a TColor. Both HSV directions round
 * intermediates to float through F, so moving a call can change a result. TDroitesParMorceaux
 * holds state: a new point drops the cached lines, and the next evaluation rebuilds them.
 */
#include "gui/dessin/UtilitairesCouleur.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace ql {

namespace {

// Each operation is computed in double precision and its result kept in
// single precision.
float F(double AValeur) { return static_cast<float>(AValeur); }

// Round with halves to the even neighbour.
int32_t ArrondiAuPair(double AValeur) { return static_cast<int32_t>(std::nearbyint(AValeur)); }

}  // namespace

uint32_t TUtilitairesCouleur::GetRGB(TColor ACouleur) {
  const uint32_t c = static_cast<uint32_t>(ACouleur);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

TColor TUtilitairesCouleur::SetRGB(int32_t R, int32_t G, int32_t B) {
  // The mask makes a component wrap instead of saturating: 256 gives 0 and -1 gives 255.
  return static_cast<TColor>((static_cast<uint32_t>(B) & 0xFF) << 16 | (static_cast<uint32_t>(G) & 0xFF) << 8 |
                             (static_cast<uint32_t>(R) & 0xFF));
}

TColor TUtilitairesCouleur::SetRGB(uint32_t ARgb) {
  return SetRGB(static_cast<int32_t>((ARgb >> 16) & 0xFF), static_cast<int32_t>((ARgb >> 8) & 0xFF),
                static_cast<int32_t>(ARgb & 0xFF));
}

void TUtilitairesCouleur::RGBtoHSV(TColor ACouleur, double& ATeinte, double& ASaturation, double& AValeur) {
  const uint32_t c = static_cast<uint32_t>(ACouleur);
  const float r = F((c & 0xFF) / 255.0);
  const float g = F(((c >> 8) & 0xFF) / 255.0);
  const float b = F(((c >> 16) & 0xFF) / 255.0);
  const float mn = std::min({r, g, b});
  const float mx = std::max({r, g, b});
  const float d = F(double(mx) - mn);
  float h = 0;
  float s = 0;
  // A grey keeps hue and saturation at 0, and black avoids a division by mx, which is 0 there. For
  // pure green, dr and db are both 2/3, so the green branch gives 1/3, or 120 degrees.
  if (d != 0) {
    s = F(double(d) / mx);
    auto delta = [&](float AComposante) { return F(F(F(F(double(mx) - AComposante) / 6.0) + F(d / 2.0)) / d); };
    const float dr = delta(r);
    const float dg = delta(g);
    const float db = delta(b);
    if (r == mx) {
      h = F(double(db) - dg);
    } else if (g == mx) {
      h = F(F(F(1.0 / 3.0) + double(dr)) - db);
    } else {
      h = F(F(F(2.0 / 3.0) + double(dg)) - dr);
    }
    // Reds leaning to blue come out negative and wrap: red 1, green 0, blue 0.5 give 0.583 - 0.667
    // = -0.083, then 0.917, or 330 degrees.
    if (h < 0) h = F(h + 1.0);
    if (h > 1) h = F(h - 1.0);
  }
  ATeinte = ArrondiAuPair(F(h * 360.0));
  ASaturation = ArrondiAuPair(F(s * 100.0));
  AValeur = ArrondiAuPair(F(mx * 100.0));
}

TColor TUtilitairesCouleur::HSVtoRGB(double ATeinte, double ASaturation, double AValeur) {
  const float h = F(ATeinte / 360.0);
  const float s = F(ASaturation / 100.0);
  const float v = F(AValeur / 100.0);
  float r = v;
  float g = v;
  float b = v;
  if (s != 0) {
    const float h6 = F(h * 6.0);
    const double i = std::floor(h6);
    const float f = F(h6 - i);
    const float p = F(v * F(1.0 - s));
    const float q = F(v * F(1.0 - F(double(s) * f)));
    const float t = F(v * F(1.0 - F(double(s) * F(1.0 - f))));
    // Each sector spans 60 degrees. A hue of 360 gives sector 6, handled like 0, and sector 5
    // falls to default. 120 degrees at full saturation and value gives sector 2 with p and t at 0,
    // hence pure green.
    switch (static_cast<int>(i)) {
      case 0:
      case 6: r = v, g = t, b = p; break;
      case 1: r = q, g = v, b = p; break;
      case 2: r = p, g = v, b = t; break;
      case 3: r = p, g = q, b = v; break;
      case 4: r = t, g = p, b = v; break;
      default: r = v, g = p, b = q; break;
    }
  }
  return SetRGB(ArrondiAuPair(F(r * 255.0)), ArrondiAuPair(F(g * 255.0)), ArrondiAuPair(F(b * 255.0)));
}

bool TUtilitairesCouleur::EstUnNiveauDeGris(TColor ACouleur) {
  const uint32_t c = static_cast<uint32_t>(ACouleur);
  return (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF);
}

bool TUtilitairesCouleur::CouleursIdentique(TColor A, TColor B) {
  return (static_cast<uint32_t>(A) & 0xFFFFFF) == (static_cast<uint32_t>(B) & 0xFFFFFF);
}

TColor TUtilitairesCouleur::CouleurDominante(TBitmap& ABitmap) {
  if (ABitmap.GetWidth() <= 0 || ABitmap.GetHeight() <= 0) return 0;
  ABitmap.SetPixelFormat(TPixelFormat::pf32bit);
  std::unordered_map<uint32_t, uint32_t> comptes;
  uint32_t meilleure = 0;
  uint32_t meilleurCompte = 0;
  for (int32_t y = 0; y < ABitmap.GetHeight(); ++y) {
    const auto* ligne = reinterpret_cast<const uint32_t*>(std::as_const(ABitmap).ScanLine(y));
    for (int32_t x = 0; x < ABitmap.GetWidth(); ++x) {
      const uint32_t rgb = ligne[x] & 0x00FFFFFF;
      const uint32_t compte = ++comptes[rgb];
      // Strictly greater, so a tie keeps the leader: over A, B, B, A the second B leads with 2 and
      // the last A, also reaching 2, changes nothing.
      if (compte > meilleurCompte) {
        meilleurCompte = compte;
        meilleure = rgb;
      }
    }
  }
  return SetRGB(meilleure);
}

void TDroitesParMorceaux::AjoutePoint(double X, double Y) {
  // Inserting before the first point whose x is not smaller keeps the list sorted, which the
  // segment search in CalculeYFromX relies on.
  auto position = std::find_if(FListePoints.begin(), FListePoints.end(), [X](const TPoint2D& P) { return P.X() >= X; });
  if (position != FListePoints.end() && position->X() == X) return;
  FListePoints.insert(position, TPoint2D(X, Y));
  FListeEquations.clear();
}

bool TDroitesParMorceaux::CalculeYFromX(double X, double& Y) {
  const size_t n = FListePoints.size();
  if (n < 2) return false;
  if (FListeEquations.empty()) {
    FListeEquations.resize(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) FListeEquations[i].ConstructFrom2Point(FListePoints[i], FListePoints[i + 1]);
  }
  // The last segment serves any X at or beyond the last point. With points at 0, 10 and 20, -5
  // takes segment 0, 10 takes segment 1 (the test is strict) and 25 keeps segment 1.
  size_t segment = n - 2;
  for (size_t i = 0; i + 1 < n; ++i) {
    if (X < FListePoints[i + 1].X()) {
      segment = i;
      break;
    }
  }
  return FListeEquations[segment].CalcYFromX(X, Y);
}

}  // namespace ql
