/*
 * Gives each pixel to be changed either the partner recorded for its colour or a colour computed
 * from the common hue and the two curves. ChangeImage drives the work and builds the hue and
 * curves on its first run over a non-empty bitmap, so the pairs meant to shape them must be added
 * before it. A colour is sought in a small memory local to the call, then in the association, and
 * is computed only when neither knows it.
 */
#include "gui/dessin/BitmapChangeColor.h"

#include <vector>

namespace ql {

namespace {

// A direct-mapped memory of the colours already looked up in this call, in
// front of the association (neighbouring pixels often share a colour).
class TMemoireCouleurs {
 public:
  static constexpr uint32_t kTaille = 1u << 14;
  // The colour's new one, or false when it is not held.
  bool Trouver(TColor ACouleur, TColor& ANouvelle) const {
    const TEntree& entree = FEntrees[Indice(ACouleur)];
    if (!entree.Valide || entree.Couleur != ACouleur) return false;
    ANouvelle = entree.Nouvelle;
    return true;
  }
  void Garder(TColor ACouleur, TColor ANouvelle) { FEntrees[Indice(ACouleur)] = TEntree{ACouleur, ANouvelle, true}; }

 private:
  struct TEntree {
    TColor Couleur = 0;
    TColor Nouvelle = 0;
    // Colour 0 is a real key, so a blank entry needs this flag to be told from one that holds it.
    bool Valide = false;
  };
  // The 32-bit product wraps and its top 14 bits pick the slot, which matches kTaille (1 << 14);
  // change the shift together with the size. Colour 1 gives 2654435761 >> 18 = 10125.
  static uint32_t Indice(TColor ACouleur) { return (static_cast<uint32_t>(ACouleur) * 2654435761u) >> 18; }
  std::vector<TEntree> FEntrees = std::vector<TEntree>(kTaille);
};

}  // namespace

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
    // The first target hue other than 0 wins, in the order the association yields its keys.
    if (FTeinte == 0) FTeinte = hd;
  }
  for (TDroitesParMorceaux* courbe : {&FCourbeValeur, &FCourbeSaturation}) {
    // Fixed ends, so that the curves span 0 to 100. A single pair taking value 50 to 80 sends 25
    // to 40 and 75 to 90.
    courbe->AjoutePoint(0, 0);
    courbe->AjoutePoint(100, 100);
  }
}

bool TBitmapChangeColor::ChangeImage(TBitmap& ABitmap) {
  if (ABitmap.GetWidth() <= 0 || ABitmap.GetHeight() <= 0) return false;
  ABitmap.SetPixelFormat(TPixelFormat::pf32bit);
  // Done once: computed colours later join the same association, and rebuilding would take them
  // for pairs.
  if (FCourbeValeur.NombrePoints() == 0) ConstruireCourbes();
  const int32_t largeur = ABitmap.GetWidth();
  TMemoireCouleurs memoire;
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
      TColor nouvelle = 0;
      if (!memoire.Trouver(c, nouvelle)) {
        nouvelle = static_cast<TColor>(FAssociationCouleurs->Valeur(static_cast<uint32_t>(c)));
        // A 0 is kept too, which spares an unknown colour another search while its slot lasts.
        memoire.Garder(c, nouvelle);
      }
      const bool connue = nouvelle != 0;
      if (ChangeSeulementCouleursDuJeuDeCouleur && !connue) continue;
      // Reached by these two only with IgnoreGris off; they stay as they are even when a pair
      // names them.
      if (c == clWhite || c == clBlack) continue;
      if (!connue) {
        double h = 0, s = 0, v = 0, s2 = 0, v2 = 0;
        TUtilitairesCouleur::RGBtoHSV(c, h, s, v);
        if (!FCourbeValeur.CalculeYFromX(v, v2) || !FCourbeSaturation.CalculeYFromX(s, s2)) continue;
        nouvelle = TUtilitairesCouleur::HSVtoRGB(FTeinte, s2, v2);
        FAssociationCouleurs->Affecter(static_cast<uint32_t>(c), static_cast<uint32_t>(nouvelle));
        // Replaces the 0 kept above, else the next pixel of this colour would be computed again.
        memoire.Garder(c, nouvelle);
      }
      ligne[x] = TUtilitairesCouleur::GetRGB(nouvelle);
    }
  }
  return true;
}

}  // namespace ql
