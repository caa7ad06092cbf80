/*
 * Builds the palette by arithmetic from row and column numbers, finds the cell under a point by
 * scanning the cells in order, and turns the swatches into text lines and back. The cells come out
 * of CellulesPalette as a vector that CelluleEn then searches, while the swatches live in a fixed
 * array where white doubles as the mark of an empty place. Loading fills the array through its own
 * running index; adding a single colour looks for a white place instead.
 */
#include "gui/dialogues/QLColorDialogModele.h"

#include <algorithm>
#include <cstdlib>

#include "framework/base/Chaine.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/graphique/QLGraphObjects.h"

namespace ql {

namespace {

// RGB values of the cells, row by row (the TColor is built from them).
constexpr std::array<uint32_t, 61> kCouleursPalette{
    0xC34C1F, 0xD4534C, 0xA71B18, 0x802019, 0xA02E65,                                  //
    0xEC6719, 0xF49737, 0xF08557, 0xE73A1F, 0xC93E69, 0x9D526A,                        //
    0xDEBE62, 0xFDCF1D, 0xFDCF67, 0xED6566, 0xED679B, 0xCE6DA6, 0xB25A9E,              //
    0xC5B074, 0xEFE51F, 0xFFED00, 0xF3D0B4, 0xF4DAD7, 0xD6A0C8, 0xAC75AE, 0x5B215F,    //
    0xA49E6C, 0xC9D410, 0xF2ED82, 0xF6F0B5, 0xFFFFFF, 0xA0D0D8, 0x9495CA, 0x654B99, 0x6974B6,
    0x677363, 0x7CB927, 0xA2C62B, 0x59BEBD, 0xAFDEF9, 0x6ACAF2, 0x4576BA, 0x212853,    //
    0x5C782A, 0x75B951, 0x6EBC81, 0x11B1D2, 0x4EC2EE, 0x21BBEF, 0x3454A0,              //
    0x195A46, 0x43B061, 0x228F87, 0x0099DA, 0x408DCC, 0x1E64AD,                        //
    0x367167, 0x2F866B, 0x41768B, 0x1F5E74, 0x144897};

// Swaps red and blue, since a TColor keeps red in its low byte: 0xC34C1F becomes 0x1F4CC3.
constexpr TColor DepuisRgb(uint32_t ARgb) {
  return static_cast<TColor>(((ARgb & 0xFF) << 16) | (ARgb & 0xFF00) | ((ARgb >> 16) & 0xFF));
}

// The text read as hexadecimal, as the class library's StrToInt reads "$"
// followed by it.
TColor LireHexa(StringView ATexte) {
  uint32_t valeur = 0;
  // Eight digits are what 32 bits hold, so the multiplication below cannot overflow; an empty text
  // is refused too.
  bool valide = !ATexte.empty() && ATexte.size() <= 8;
  for (char16_t c : ATexte) {
    const int chiffre = valide ? ValeurChiffreHexa(c) : -1;
    if (chiffre < 0) {
      valide = false;
      break;
    }
    valeur = valeur * 16 + static_cast<uint32_t>(chiffre);
  }
  if (!valide) throw EConvertError(Format(TextesBibliotheque_RS_EntierIncorrect, u"$" + String(ATexte)));
  return static_cast<TColor>(valeur);
}

}  // namespace

std::vector<TPolygoneQuorlane> CellulesPalette() {
  std::vector<TPolygoneQuorlane> cellules;
  cellules.reserve(kCouleursPalette.size());
  size_t n = 0;
  for (int32_t j = 0; j <= 8; ++j) {
    // Each row away from the middle one starts 13 pixels further right and has one cell fewer: row
    // 0 starts at 52 with 5 cells, row 4 at 0 with 9.
    const int32_t x0 = 13 * std::abs(4 - j);
    const int32_t y = 21 * j;
    for (int32_t k = 0; k < 9 - x0 / 13; ++k) {
      const int32_t x = x0 + 26 * k;
      TPolygoneQuorlane cellule;
      cellule.FPoints = {TPoint{x, y + 7},       TPoint{x + 12, y},      TPoint{x + 13, y},
                         TPoint{x + 25, y + 7},  TPoint{x + 25, y + 20}, TPoint{x + 13, y + 27},
                         TPoint{x + 12, y + 27}, TPoint{x, y + 20}};
      // The index runs on across the rows, so the loops must yield exactly as many cells as the
      // table has entries.
      cellule.FColor = DepuisRgb(kCouleursPalette[n++]);
      cellules.push_back(cellule);
    }
  }
  return cellules;
}

// The answer points into ACellules and holds only while that vector lives unchanged.
const TPolygoneQuorlane* CelluleEn(const std::vector<TPolygoneQuorlane>& ACellules, int32_t X, int32_t Y) {
  for (const TPolygoneQuorlane& cellule : ACellules) {
    if (PointDansPolygone(X, Y, cellule.FPoints)) return &cellule;
  }
  return nullptr;
}

bool TCouleursPersonnalisees::Contient(TColor ACouleur) const {
  return std::find(FCouleurs.begin(), FCouleurs.end(), ACouleur) != FCouleurs.end();
}

void TCouleursPersonnalisees::Charger(const TStringList& ALignes) {
  const int32_t nombre = std::min(ALignes.Count(), kNombreCouleursPersonnalisees);
  for (int32_t i = 0; i < nombre; ++i) {
    const String& ligne = ALignes[i];
    const size_t egal = ligne.find(u'=');
    const TColor couleur = egal == String::npos || egal == 0 ? clWhite : LireHexa(StringView(ligne).substr(egal + 1));
    // An unfilled swatch is white, so while one remains a white line counts as already held and
    // takes no place. FSuivante is kept between calls: a second load goes on after the first.
    if (Contient(couleur) || FSuivante >= kNombreCouleursPersonnalisees) continue;
    FCouleurs[static_cast<size_t>(FSuivante++)] = couleur;
  }
}

void TCouleursPersonnalisees::Enregistrer(TStringList& ALignes) const {
  ALignes.Clear();
  for (int32_t i = 0; i < kNombreCouleursPersonnalisees; ++i) {
    ALignes.Add(Format(u"Color%s=%.8x", String(1, static_cast<char16_t>(u'A' + i)), FCouleurs[static_cast<size_t>(i)]));
  }
}

void TCouleursPersonnalisees::Ajouter(TColor ACouleur) {
  if (Contient(ACouleur)) return;
  auto blanc = std::find(FCouleurs.begin(), FCouleurs.end(), clWhite);
  // With no white left, each further new colour replaces the one in the last swatch.
  if (blanc == FCouleurs.end()) blanc = FCouleurs.end() - 1;
  *blanc = ACouleur;
}

}  // namespace ql
