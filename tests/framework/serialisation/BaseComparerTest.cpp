#include "framework/serialisation/BaseComparer.h"

#include <gtest/gtest.h>

#include <deque>

#include "framework/champs/Domaine.h"

namespace ql::test_BaseComparer {

QL_ENUMERATION(TypeCouleurRegistre, crRouge, crVert, crBleu)

namespace {

// The routine a registry answer wraps, nil for another kind of comparer.
TFonctionComparaison Routine(const IPtr<IComparateurNonType>& AComparateur) {
  auto* objet = dynamic_cast<TComparateurNonTypeFoncComparaison*>(AComparateur.Get());
  return objet != nullptr ? objet->Fonction() : nullptr;
}

// A fresh type of the given kind per case, so that no answer kept for another
// case is seen.
// A new type of the given kind per call: the registries keep their answers
// by the address of the type information, so each case needs its own, alive
// as long as the process.
const TTypeInfo* Type(TTypeKind AKind) {
  static std::deque<TTypeInfo> types;
  TTypeInfo& info = types.emplace_back();
  info.Kind = AKind;
  info.Name = "TypeDEssai";
  return &info;
}

TEST(InfosGlobalesComparateurs, BuiltInTypes) {
  const struct {
    const TTypeInfo* Info;
    int32_t Taille;
    TFonctionComparaison Attendue;
  } cas[] = {
      {TypeInfo<uint32_t>(), 4, &TBaseComparer::ComparerCardinal},
      {TypeInfoDateTime(), 8, &TBaseComparer::ComparerDate},
      {TypeInfo<bool>(), 1, &TBaseComparer::ComparerBoolean},
      {TypeInfo<int32_t>(), 4, &TBaseComparer::ComparerInteger},
      {TypeInfo<double>(), 8, &TBaseComparer::ComparerDouble},
      {TypeInfo<uint16_t>(), 2, &TBaseComparer::ComparerWord},
      {TypeInfo<char16_t>(), 2, &TBaseComparer::ComparerChar},
      {TypeInfoAnsiChar(), 1, &TBaseComparer::ComparerAnsiChar},
      {TypeInfo<int64_t>(), 8, &TBaseComparer::ComparerInt64},
      {TypeInfo<TGUID>(), 16, &TBaseComparer::ComparerTGUID},
      // By kind.
      {TypeInfo<String>(), 8, &TBaseComparer::ComparerTexte},
      {TypeInfo<uint8_t>(), 1, &TBaseComparer::ComparerByte},
      {TypeInfo<int16_t>(), 2, &TBaseComparer::ComparerWord},
      {TypeInfo<TypeCouleurRegistre>(), 1, &TBaseComparer::ComparerByte},
      {TypeInfo<float>(), 4, &TBaseComparer::ComparerSingle},
  };
  for (const auto& c : cas)
    EXPECT_EQ(Routine(TInfosGlobalesComparateurs::GetComparateur(c.Info, c.Taille)), c.Attendue) << c.Info->Name;
}

TEST(InfosGlobalesComparateurs, RulesBySize) {
  const struct {
    TTypeKind Kind;
    int32_t Taille;
    TFonctionComparaison Attendue;  // nil: no comparer
  } cas[] = {
      {TTypeKind::tkInteger, 4, &TBaseComparer::ComparerInteger},
      {TTypeKind::tkInteger, 2, &TBaseComparer::ComparerWord},
      {TTypeKind::tkInteger, 1, &TBaseComparer::ComparerByte},
      {TTypeKind::tkInteger, 8, nullptr},
      {TTypeKind::tkEnumeration, 1, &TBaseComparer::ComparerByte},
      {TTypeKind::tkEnumeration, 2, &TBaseComparer::ComparerWord},
      {TTypeKind::tkEnumeration, 4, nullptr},
      {TTypeKind::tkFloat, 8, &TBaseComparer::ComparerDouble},
      {TTypeKind::tkChar, 1, &TBaseComparer::ComparerAnsiChar},
      {TTypeKind::tkWChar, 2, nullptr},
      {TTypeKind::tkSet, 1, &TBaseComparer::ComparerByte},
      {TTypeKind::tkSet, 2, &TBaseComparer::ComparerEnsembleDeuxOctets},
      {TTypeKind::tkSet, 4, &TBaseComparer::ComparerEnsembleQuatreOctets},
      {TTypeKind::tkSet, 9, &TBaseComparer::ComparerEnsembleNeufOctets},
      {TTypeKind::tkClass, 8, &TBaseComparer::ComparerTObject},
      {TTypeKind::tkUString, 8, &TBaseComparer::ComparerTexte},
      {TTypeKind::tkRecord, 12, nullptr},
      {TTypeKind::tkInt64, 8, nullptr},
      {TTypeKind::tkInterface, 8, nullptr},
  };
  for (const auto& c : cas) {
    const TTypeInfo* info = Type(c.Kind);
    IPtr<IComparateurNonType> comparateur = TInfosGlobalesComparateurs::GetComparateur(info, c.Taille);
    EXPECT_EQ(Routine(comparateur), c.Attendue) << StringVersUtf8(NomTypeKind(c.Kind)) << " " << c.Taille;
    EXPECT_EQ(static_cast<bool>(comparateur), c.Attendue != nullptr);
  }
}

TEST(InfosGlobalesComparateurs, SetsOfOtherSizesCompareTheirBytes) {
  for (int32_t taille : {3, 32}) {
    IPtr<IComparateurNonType> comparateur = TInfosGlobalesComparateurs::GetComparateur(Type(TTypeKind::tkSet), taille);
    auto* ensemble = dynamic_cast<TComparateurEnsemble*>(comparateur.Get());
    ASSERT_NE(ensemble, nullptr) << taille;
    EXPECT_EQ(ensemble->Size(), taille);
  }
}

TEST(InfosGlobalesComparateurs, EachTypeIsComputedOnce) {
  const TTypeInfo* ensemble = Type(TTypeKind::tkSet);
  IPtr<IComparateurNonType> premier = TInfosGlobalesComparateurs::GetComparateur(ensemble, 3);
  // The answer is per type: another size asked later gets the same comparer.
  EXPECT_EQ(TInfosGlobalesComparateurs::GetComparateur(ensemble, 3), premier);
  EXPECT_EQ(TInfosGlobalesComparateurs::GetComparateur(ensemble, 5), premier);

  // An absent answer is kept as well.
  const TTypeInfo* entier = Type(TTypeKind::tkInteger);
  EXPECT_FALSE(TInfosGlobalesComparateurs::GetComparateur(entier, 8));
  EXPECT_FALSE(TInfosGlobalesComparateurs::GetComparateur(entier, 4));
}

TEST(InfosGlobalesComparateurs, AbsentTypeInformation) {
  EXPECT_FALSE(TInfosGlobalesComparateurs::GetComparateur(nullptr, 4));
}

TEST(InfosGlobalesComparateurs, AttributeComesBeforeTheKind) {
  // Records have no rule by kind: the domain's comes from its attribute.
  IPtr<IComparateurNonType> comparateur =
      TInfosGlobalesComparateurs::GetComparateur(TypeInfo<TypeDomaine>(), sizeof(TypeDomaine));
  EXPECT_EQ(Routine(comparateur), &TComparerDomaine::ComparerDomaines);
  const TypeDomaine un{TypeNumerosCycles{1}}, soixanteDeux{TypeNumerosCycles{62}};
  EXPECT_EQ(comparateur->Comparer(&soixanteDeux, &un), 1);
}

}  // namespace

}  // namespace ql::test_BaseComparer
