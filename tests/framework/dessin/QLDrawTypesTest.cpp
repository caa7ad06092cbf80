/*
 * Pins the small value types shared by the drawing code: colour sets, shape descriptions, check
 * box states and the parity helpers. The first three are plain values, so the tests build them
 * through factories or defaults and compare fields or whole objects. The parity helpers are run
 * through a table that reaches both ends of the 32-bit range.
 */
#include "framework/dessin/QLDrawTypes.h"

#include <gtest/gtest.h>

#include <limits>

namespace ql::test_QLDrawTypes {
namespace {

TEST(QLDrawTypes, CtrlColorsSetTheirFieldsInOrder) {
  const TCtrlColors multi = TCtrlColors::CreateMulti(1, 2, 3, 4);
  EXPECT_EQ(multi.FFontColor, 1);
  EXPECT_EQ(multi.FClientColor, 2);
  EXPECT_EQ(multi.FBorderColor, 3);
  EXPECT_EQ(multi.FBackgroundColor, 4);
  // One colour fills font, client and border; the background is passed apart, here as clNone.
  EXPECT_EQ(TCtrlColors::CreateOne(7, clNone), TCtrlColors::CreateMulti(7, 7, 7, clNone));
}

TEST(QLDrawTypes, ShapeInfosAreInitializedUntilReset) {
  TShapeInfos infos = TShapeInfos::CreateFull(csCircle, u"12", TCtrlColors::CreateOne(0xFF, 0), u"Bulle", pEpais);
  EXPECT_TRUE(infos.Initialized());
  EXPECT_EQ(infos.FShape, csCircle);
  EXPECT_EQ(infos.FPerimetre, pEpais);
  EXPECT_EQ(infos.FText, u"12");
  EXPECT_EQ(infos.FHint, u"Bulle");
  EXPECT_EQ(infos.Colors.FBorderColor, 0xFF);

  infos.Reset();
  EXPECT_FALSE(infos.Initialized());
  EXPECT_EQ(infos.FShape, csInvalid);
  EXPECT_TRUE(infos.FText.empty());
  EXPECT_TRUE(infos.FHint.empty());
  EXPECT_EQ(infos.Colors, TCtrlColors());
  // The shape alone decides: with csInvalid the text "x" does not make the description
  // initialized.
  EXPECT_FALSE(TShapeInfos::CreateFull(csInvalid, u"x", {}, u"", pFin).Initialized());
}

TEST(QLDrawTypes, CheckBoxStatesDifferByAnyFlag) {
  const TypeEtatDessinCaseACocher etat;
  EXPECT_EQ(etat, TypeEtatDessinCaseACocher());
  for (bool TypeEtatDessinCaseACocher::*drapeau :
       {&TypeEtatDessinCaseACocher::Coche, &TypeEtatDessinCaseACocher::Grise, &TypeEtatDessinCaseACocher::Actif,
        &TypeEtatDessinCaseACocher::Survole, &TypeEtatDessinCaseACocher::Radio, &TypeEtatDessinCaseACocher::Focus}) {
    TypeEtatDessinCaseACocher autre;
    autre.*drapeau = true;
    EXPECT_NE(autre, etat);
  }
  // Six one-byte flags and no padding. A flag added to the type breaks this size, a reminder to
  // extend the list above.
  EXPECT_EQ(sizeof(TypeEtatDessinCaseACocher), 6u);
}

TEST(QLDrawTypes, ParityHelpers) {
  struct Cas {
    int32_t Valeur;
    bool VersLeHaut;
    int32_t Impair;
    int32_t Pair;
  };
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // A value that already has the wanted parity comes back unchanged; otherwise it moves by one, up
  // or down as the flag says.
  for (const Cas& cas : {Cas{4, true, 5, 4}, Cas{4, false, 3, 4}, Cas{5, true, 5, 6}, Cas{5, false, 5, 4},
                         Cas{0, false, -1, 0}, Cas{-2, true, -1, -2}, Cas{-3, true, -3, -2},
                         // at the ends of the range the step goes inwards
                         Cas{kMax, true, kMax, kMax - 1}, Cas{kMin, false, kMin + 1, kMin}}) {
    EXPECT_EQ(RendreImpair(cas.Valeur, cas.VersLeHaut), cas.Impair) << cas.Valeur << " " << cas.VersLeHaut;
    EXPECT_EQ(RendrePair(cas.Valeur, cas.VersLeHaut), cas.Pair) << cas.Valeur << " " << cas.VersLeHaut;
  }
  // In C++ -1 % 2 is -1, so comparing the remainder with 1 would miss negative odd numbers.
  EXPECT_TRUE(EstImpair(-1));
  EXPECT_TRUE(EstPair(0));
  EXPECT_FALSE(EstPair(kMax));
  EXPECT_TRUE(EstPair(kMin));
}

}  // namespace
}  // namespace ql::test_QLDrawTypes
