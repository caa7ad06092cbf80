#include "gui/dessin/BitmapChangeColor.h"

namespace ql {

TBitmapChangeColor::TBitmapChangeColor()
    : FAssociationCouleurs(CreerPossede<TAssociationCardinalCardinal>(0u, false)) {}

void TBitmapChangeColor::AjouterCouleursEnCorrespondance(TColor ASource, TColor ADestination) {
  FAssociationCouleurs->Affecter(static_cast<uint32_t>(ASource), static_cast<uint32_t>(ADestination));
}

TColor TBitmapChangeColor::GetTransparentColor() const {
  return TUtilitairesCouleur::SetRGB(FColorTransparent.Rouge, FColorTransparent.Vert, FColorTransparent.Bleu);
}

void TBitmapChangeColor::SetTransparentColor(TColor ACouleur) {
  const uint32_t rgb = TUtilitairesCouleur::GetRGB(ACouleur);
  FColorTransparent = TypeCouleurRGB{static_cast<uint8_t>(rgb & 0xFF), static_cast<uint8_t>((rgb >> 8) & 0xFF),
                                     static_cast<uint8_t>((rgb >> 16) & 0xFF), 0};
}

void TBitmapChangeColor::ConstruireCourbes() {
  uint32_t source = 0;
  for (bool encore = FAssociationCouleurs->PremiereCle(source); encore;
       encore = FAssociationCouleurs->CleSuivante(source)) {
    double hs = 0, ss = 0, vs = 0, hd = 0, sd = 0, vd = 0;
    TUtilitairesCouleur::RGBtoHSV(static_cast<TColor>(source), hs, ss, vs);
    TUtilitairesCouleur::RGBtoHSV(static_cast<TColor>(FAssociationCouleurs->Valeur(source)), hd, sd, vd);
    FCourbeValeur.AjoutePoint(vs, vd);
    FCourbeSaturation.AjoutePoint(ss, sd);
    if (FTeinte == 0) FTeinte = hd;
  }
  for (TDroitesParMorceaux* courbe : {&FCourbeValeur, &FCourbeSaturation}) {
    courbe->AjoutePoint(0, 0);
    courbe->AjoutePoint(100, 100);
  }
}

bool TBitmapChangeColor::ChangeImage(TBitmap& ABitmap) {
  if (ABitmap.GetWidth() <= 0 || ABitmap.GetHeight() <= 0) return false;
  ABitmap.SetPixelFormat(TPixelFormat::pf32bit);
  if (FCourbeValeur.NombrePoints() == 0) ConstruireCourbes();
  const int32_t largeur = ABitmap.GetWidth();
  for (int32_t y = 0; y < ABitmap.GetHeight(); ++y) {
    auto* ligne = reinterpret_cast<uint32_t*>(ABitmap.ScanLine(y));
    for (int32_t x = 0; x < largeur; ++x) {
      const uint32_t pixel = ligne[x];
      const uint8_t bleu = pixel & 0xFF;
      const uint8_t vert = (pixel >> 8) & 0xFF;
      const uint8_t rouge = (pixel >> 16) & 0xFF;
      if (Transparent && rouge == FColorTransparent.Rouge && vert == FColorTransparent.Vert &&
          bleu == FColorTransparent.Bleu) {
        continue;
      }
      if (IgnoreGris && rouge == vert && rouge == bleu) continue;
      const TColor c = TUtilitairesCouleur::SetRGB(rouge, vert, bleu);
      // The association keeps no pair to 0 (its default): one search tells
      // whether the colour is known and gives its new one.
      TColor nouvelle = static_cast<TColor>(FAssociationCouleurs->Valeur(static_cast<uint32_t>(c)));
      const bool connue = nouvelle != 0;
      if (ChangeSeulementCouleursDuJeuDeCouleur && !connue) continue;
      if (c == clWhite || c == clBlack) continue;
      if (!connue) {
        double h = 0, s = 0, v = 0, s2 = 0, v2 = 0;
        TUtilitairesCouleur::RGBtoHSV(c, h, s, v);
        if (!FCourbeValeur.CalculeYFromX(v, v2) || !FCourbeSaturation.CalculeYFromX(s, s2)) continue;
        nouvelle = TUtilitairesCouleur::HSVtoRGB(FTeinte, s2, v2);
        FAssociationCouleurs->Affecter(static_cast<uint32_t>(c), static_cast<uint32_t>(nouvelle));
      }
      ligne[x] = TUtilitairesCouleur::GetRGB(nouvelle);
    }
  }
  return true;
}

}  // namespace ql
