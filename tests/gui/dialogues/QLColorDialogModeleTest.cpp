// The colour dialog's palette and custom colours: 61 honeycomb cells in rows
// of 5 to 9 at their places, found under the pointer; sixteen swatches read
// from and written to their text lines, each colour held once.
#include "gui/dialogues/QLColorDialogModele.h"

#include <gtest/gtest.h>

#include "framework/base/Exception.h"

namespace ql::test_QLColorDialogModele {
namespace {

void Charger(TCouleursPersonnalisees& ACouleurs, std::initializer_list<const char16_t*> ATextes) {
  TStringList lignes;
  for (const char16_t* texte : ATextes) lignes.Add(texte);
  ACouleurs.Charger(lignes);
}

TEST(QLColorDialogModele, TheSixtyOneCellsLieInRowsOfFiveToNine) {
  const std::vector<TPolygoneQuorlane> cellules = CellulesPalette();
  ASSERT_EQ(cellules.size(), 61u);
  const int tailles[] = {5, 6, 7, 8, 9, 8, 7, 6, 5};
  size_t n = 0;
  for (int j = 0; j < 9; ++j) {
    for (int k = 0; k < tailles[j]; ++k, ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(cellules[n].FPoints[0].X, 13 * std::abs(4 - j) + 26 * k);
      EXPECT_EQ(cellules[n].FPoints[1].Y, 21 * j);
    }
  }
  EXPECT_EQ(cellules[0].FColor, TColor{0x1F4CC3});   // #C34C1F
  EXPECT_EQ(cellules[30].FColor, clWhite);           // the centre
  EXPECT_EQ(cellules[60].FColor, TColor{0x974814});  // #144897
  // The bottom-right cell ends inside the palette's picture.
  EXPECT_LE(cellules[60].FPoints[3].X, kLargeurPalette);
  EXPECT_LE(cellules[60].FPoints[5].Y, kHauteurPalette);
}

TEST(QLColorDialogModele, ThePointerFindsTheCellUnderItAndNothingBetweenCells) {
  const std::vector<TPolygoneQuorlane> cellules = CellulesPalette();
  // The centre cell (row 4, fifth): x 104, y 84.
  const TPolygoneQuorlane* centre = CelluleEn(cellules, 104 + 12, 84 + 13);
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(centre->FColor, clWhite);
  EXPECT_EQ(CelluleEn(cellules, 1, 1), nullptr);  // left of the first row
}

TEST(QLColorDialogModele, CustomLinesFillEachNewColourOnceAndWriteSixteenLines) {
  TCouleursPersonnalisees couleurs;
  Charger(couleurs, {u"ColorA=FFFFFF", u"ColorB=0000FF", u"ColorC=0000ff", u"SansEgal"});
  EXPECT_EQ(couleurs.Couleur(0), clRed);
  EXPECT_EQ(couleurs.Couleur(1), clWhite);
  TStringList sortie;
  couleurs.Enregistrer(sortie);
  ASSERT_EQ(sortie.Count(), 16);
  EXPECT_EQ(sortie[0], u"ColorA=000000FF");
  EXPECT_EQ(sortie[1], u"ColorB=00FFFFFF");
  EXPECT_EQ(sortie[15], u"ColorP=00FFFFFF");

  TCouleursPersonnalisees invalide;
  EXPECT_THROW(Charger(invalide, {u"ColorA="}), EConvertError);
  EXPECT_THROW(Charger(invalide, {u"ColorA=12G4"}), EConvertError);
}

TEST(QLColorDialogModele, AddingKeepsOneSwatchPerColourAndReplacesTheSixteenthWhenFull) {
  TCouleursPersonnalisees couleurs;
  couleurs.Ajouter(clRed);
  couleurs.Ajouter(clRed);
  EXPECT_EQ(couleurs.Couleur(0), clRed);
  EXPECT_EQ(couleurs.Couleur(1), clWhite);
  for (TColor c = 1; c < 16; ++c) couleurs.Ajouter(c);
  EXPECT_EQ(couleurs.Couleur(15), TColor{15});
  couleurs.Ajouter(clBlue);
  EXPECT_EQ(couleurs.Couleur(15), clBlue);
  EXPECT_EQ(couleurs.Couleur(14), TColor{14});
}

}  // namespace
}  // namespace ql::test_QLColorDialogModele
