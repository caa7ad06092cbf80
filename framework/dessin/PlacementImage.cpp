/*
 * Fits a picture into a rectangle and draws it there. DessinerImagePng gets the place from
 * CalculerRectImage, which works out the reduced size, lets AlignerRectangle position it, then
 * sets the exact size again from the top-left corner.
 */
#include "framework/dessin/PlacementImage.h"

namespace ql {

TRect AlignerRectangle(int32_t ALargeur, int32_t AHauteur, const TRect& ARect, uint8_t AAlignementH,
                       uint8_t AAlignementV) {
  TRect resultat = ARect;
  switch (AAlignementH) {
    case kImageAGauche:
      resultat.Right = resultat.Left + ALargeur;
      break;
    case kImageADroite:
      resultat.Left = resultat.Right - ALargeur;
      break;
    case kImageCentreeH: {
      // In a width of 10, an image of 7 gives a margin of 1 and a result 8 wide.
      const int32_t marge = (ARect.Right - ARect.Left - ALargeur) / 2;
      resultat.Left += marge;
      resultat.Right -= marge;
      break;
    }
    default:
      break;
  }
  switch (AAlignementV) {
    case kImageEnHaut:
      resultat.Bottom = resultat.Top + AHauteur;
      break;
    case kImageEnBas:
      resultat.Top = resultat.Bottom - AHauteur;
      break;
    case kImageCentreeV:
      // Unlike the horizontal case, Bottom is derived from Top, so the height is exactly AHauteur
      // even when the room left is odd.
      resultat.Top += (ARect.Bottom - ARect.Top - AHauteur) / 2;
      resultat.Bottom = resultat.Top + AHauteur;
      break;
    default:
      break;
  }
  return resultat;
}

bool CalculerRectImage(const TRect& ARect, const TGraphic* AImage, uint8_t AAlignementH, uint8_t AAlignementV,
                       TRect& AResultat) {
  const int32_t largeurRect = ARect.Right - ARect.Left;
  const int32_t hauteurRect = ARect.Bottom - ARect.Top;
  if (AImage == nullptr || AImage->Empty() || largeurRect < 1 || hauteurRect < 1) {
    AResultat = {ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
    return false;
  }
  const int32_t largeurImage = AImage->GetWidth();
  const int32_t hauteurImage = AImage->GetHeight();
  int32_t largeur = largeurImage;
  int32_t hauteur = hauteurImage;
  if (largeurRect < largeur) {
    largeur = largeurRect;
    // The product is taken in 64 bits because two 32-bit sizes can overflow. An image of 200 × 100
    // in 100 × 40 becomes 100 × 50 here, then 80 × 40 below; the second step uses the original
    // proportions, so the first rounding does not carry over.
    hauteur = static_cast<int32_t>(static_cast<int64_t>(largeurRect) * hauteurImage / largeurImage);
  }
  if (hauteurRect < hauteur) {
    hauteur = hauteurRect;
    largeur = static_cast<int32_t>(static_cast<int64_t>(hauteurRect) * largeurImage / hauteurImage);
  }
  AResultat = AlignerRectangle(largeur, hauteur, ARect, AAlignementH, AAlignementV);
  // Removes the extra pixel of horizontal centring, and the full side left by an unknown alignment
  // value, which thus places the image at the left or top.
  AResultat.Right = AResultat.Left + largeur;
  AResultat.Bottom = AResultat.Top + hauteur;
  return true;
}

TRect DessinerImagePng(TCanvas& ACanvas, const TRect& ARect, const TGraphic* AImage, uint8_t AAlignementH,
                       uint8_t AAlignementV) {
  TRect place;
  if (!CalculerRectImage(ARect, AImage, AAlignementH, AAlignementV, place)) return place;
  if (place.Right - place.Left >= AImage->GetWidth() && place.Bottom - place.Top >= AImage->GetHeight()) {
    ACanvas.Draw(place.Left, place.Top, *AImage);
  } else {
    ACanvas.StretchDraw(place, *AImage);
  }
  return place;
}

}  // namespace ql
