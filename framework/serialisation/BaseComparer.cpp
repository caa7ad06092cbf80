/*
 * Chooses the untyped comparer that suits a type's information and size. Requests go to one
 * process-wide table, which starts with the comparers of common built-in types and is handed a
 * function that works out a comparer for a type. That function prefers the comparer named by the
 * type's own attribute, then goes by kind and size. A null result means that no comparer suits the
 * type.
 */
#include "framework/serialisation/BaseComparer.h"

#include "framework/serialisation/SingletonInfos.h"

namespace ql {

namespace {

using TInfosComparateurs = TSingletonInfosGlobales<IPtr<IComparateurNonType>>;

IPtr<IComparateurNonType> Comparateur(TFonctionComparaison AFonction) {
  return Creer<TComparateurNonTypeFoncComparaison>(AFonction);
}

// Sizes without a routine of their own, such as 3 or 32, get an object that carries the size. The
// caller has already ruled out sizes of zero or less.
IPtr<IComparateurNonType> ComparateurEnsemble(int32_t ATaille) {
  switch (ATaille) {
    case 1: return Comparateur(&TBaseComparer::ComparerByte);
    case 2: return Comparateur(&TBaseComparer::ComparerEnsembleDeuxOctets);
    case 4: return Comparateur(&TBaseComparer::ComparerEnsembleQuatreOctets);
    case 5: return Comparateur(&TBaseComparer::ComparerEnsembleCinqOctets);
    case 6: return Comparateur(&TBaseComparer::ComparerEnsembleSixOctets);
    case 7: return Comparateur(&TBaseComparer::ComparerEnsembleSeptOctets);
    case 8: return Comparateur(&TBaseComparer::ComparerEnsembleHuitOctets);
    case 9: return Comparateur(&TBaseComparer::ComparerEnsembleNeufOctets);
    default: return Creer<TComparateurEnsemble>(ATaille);
  }
}

IPtr<IComparateurNonType> CalculerComparateur(const TTypeInfo* AInfo, int32_t ATaille) {
  // A DefaultComparer attribute settles the matter even when its comparer is null; the kind is not
  // tried afterwards. AInfo must not be null, because its kind is read next.
  if (const auto* attribut = TContexteRtti::PremierAttribut<DefaultComparer>(AInfo)) return attribut->Comparateur();
  switch (AInfo->Kind) {
    case TTypeKind::tkInteger:
      if (ATaille == 4) return Comparateur(&TBaseComparer::ComparerInteger);
      if (ATaille == 2) return Comparateur(&TBaseComparer::ComparerWord);
      if (ATaille == 1) return Comparateur(&TBaseComparer::ComparerByte);
      return nullptr;
    case TTypeKind::tkChar:
      return ATaille == 1 ? Comparateur(&TBaseComparer::ComparerAnsiChar) : nullptr;
    case TTypeKind::tkEnumeration:
      if (ATaille == 1) return Comparateur(&TBaseComparer::ComparerByte);
      if (ATaille == 2) return Comparateur(&TBaseComparer::ComparerWord);
      return nullptr;
    case TTypeKind::tkFloat:
      if (ATaille == 8) return Comparateur(&TBaseComparer::ComparerDouble);
      if (ATaille == 4) return Comparateur(&TBaseComparer::ComparerSingle);
      return nullptr;
    case TTypeKind::tkSet:
      // A set goes by its size alone: 4 bytes are compared from the first byte on, not as an
      // integer.
      return ATaille > 0 ? ComparateurEnsemble(ATaille) : nullptr;
    case TTypeKind::tkClass:
      return Comparateur(&TBaseComparer::ComparerTObject);
    case TTypeKind::tkUString:
      return Comparateur(&TBaseComparer::ComparerTexte);
    default:
      return nullptr;
  }
}

void PreremplirComparateurs(TInfosComparateurs& AInfos) {
  // Entered explicitly because the integer case above would choose the signed comparison for 4
  // bytes, where 4294967295 reads as -1 and sorts before 0.
  AInfos.Definir(TypeInfo<uint32_t>(), Comparateur(&TBaseComparer::ComparerCardinal));
  // By kind and size a date-time would get ComparerDouble; this entry gives it ComparerDate, for
  // which a not-a-number equals everything.
  AInfos.Definir(TypeInfoDateTime(), Comparateur(&TBaseComparer::ComparerDate));
  AInfos.Definir(TypeInfo<bool>(), Comparateur(&TBaseComparer::ComparerBoolean));
  AInfos.Definir(TypeInfo<int32_t>(), Comparateur(&TBaseComparer::ComparerInteger));
  AInfos.Definir(TypeInfo<double>(), Comparateur(&TBaseComparer::ComparerDouble));
  AInfos.Definir(TypeInfo<uint16_t>(), Comparateur(&TBaseComparer::ComparerWord));
  AInfos.Definir(TypeInfo<char16_t>(), Comparateur(&TBaseComparer::ComparerChar));
  AInfos.Definir(TypeInfoAnsiChar(), Comparateur(&TBaseComparer::ComparerAnsiChar));
  // No case of CalculerComparateur leads to ComparerInt64, nor to ComparerChar or ComparerTGUID,
  // so these types depend on their entries here.
  AInfos.Definir(TypeInfo<int64_t>(), Comparateur(&TBaseComparer::ComparerInt64));
  AInfos.Definir(TypeInfo<TGUID>(), Comparateur(&TBaseComparer::ComparerTGUID));
}

// Created on first use (the unit's initialisation asks), with the comparers
// of the built-in types already in.
TInfosComparateurs& InfosComparateurs() {
  static TInfosComparateurs infos;
  // The initialiser of a local static runs once, and other threads wait for it, so no caller
  // receives a half-filled table. PreremplirComparateurs takes the table as a parameter because
  // calling InfosComparateurs again from inside this initialisation would be undefined behaviour.
  static const bool preremplie = (PreremplirComparateurs(infos), true);
  (void)preremplie;
  return infos;
}

}  // namespace

IPtr<IComparateurNonType> TInfosGlobalesComparateurs::GetComparateur(const TTypeInfo* AInfo, int32_t ATaille) {
  return InfosComparateurs().Chercher(AInfo, ATaille, &CalculerComparateur);
}

namespace {

// Its constructor fills the table during static initialisation. An earlier call from another unit
// is fine too, as the table builds itself on demand.
struct TInitialisationBaseComparer {
  TInitialisationBaseComparer() { InfosComparateurs(); }
} const InitialisationBaseComparer;

}  // namespace

}  // namespace ql
