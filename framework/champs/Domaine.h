// Domains: sets of cycle numbers 1 to 62 (the weeks of a calendar, for
// instance) held in one 64-bit word, bit n standing for cycle n. The planning
// data says with them in which cycles something applies.
//
// Domains order as their words (unsigned), read and write their text form
// "[1..3,5,7..9]" and serialize as their word; their type information carries
// the comparer, the serializer and the text form, so that generic code
// (field descriptions, list columns, sorted searches) handles them as any
// other value.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"
#include "framework/containers/Generics.Commun.h"
#include "framework/serialisation/AttributsRTTI.h"

namespace ql {

QL_RESOURCESTRING(Domaine_RS_DomaineIncorrect_S, u"'%s' n'est pas un domaine de cycles correct")

// A cycle number, 1 to 62.
using TypeNumeroCycle = uint8_t;
inline constexpr TypeNumeroCycle CPremierCycle = 1;
inline constexpr TypeNumeroCycle CDernierCycle = 62;

// True for 1 to 62.
constexpr bool EstNumeroCycleValide(int64_t ACycle) { return ACycle >= CPremierCycle && ACycle <= CDernierCycle; }

// A set of cycle numbers, stored in 64 bits: bit n set when cycle n belongs
// to it (bits 0 and 63 are never set).
struct TypeNumerosCycles {
  uint64_t Bits = 0;

  constexpr TypeNumerosCycles() = default;
  constexpr explicit TypeNumerosCycles(uint64_t ABits) : Bits(ABits) {}
  // Raises ERangeError for a number outside 1..62.
  TypeNumerosCycles(std::initializer_list<TypeNumeroCycle> ACycles);

  bool Contient(int64_t ACycle) const { return EstNumeroCycleValide(ACycle) && ((Bits >> ACycle) & 1u) != 0; }

  friend constexpr bool operator==(const TypeNumerosCycles&, const TypeNumerosCycles&) = default;
};

struct TypeDomaine {
  // The word; as a set of cycles, see Cycles.
  uint64_t Valeur = 0;

  constexpr TypeDomaine() = default;
  constexpr explicit TypeDomaine(uint64_t AValeur) : Valeur(AValeur) {}
  // A set of cycles is a domain.
  constexpr TypeDomaine(TypeNumerosCycles ACycles) : Valeur(ACycles.Bits) {}

  // The same word as a set of cycles.
  constexpr TypeNumerosCycles Cycles() const { return TypeNumerosCycles(Valeur); }
  void SetCycles(TypeNumerosCycles ACycles) { Valeur = ACycles.Bits; }

  // -1, 0 or 1 as the words compare, unsigned.
  static int32_t Comparer(const TypeDomaine& AGauche, const TypeDomaine& ADroite) {
    return AGauche.Valeur < ADroite.Valeur ? -1 : (AGauche.Valeur > ADroite.Valeur ? 1 : 0);
  }

  // Neither bit 0 nor bit 63 is set.
  bool EstValide() const;
  // How many cycles; the first and the last (0 when empty).
  int32_t NombreCycles() const;
  TypeNumeroCycle PremierCycle() const;
  TypeNumeroCycle DernierCycle() const;

  void Vider() { Valeur = 0; }
  bool EstVide() const { return Valeur == 0; }
  bool Contient(int64_t ACycle) const { return Cycles().Contient(ACycle); }
  bool EstDisjoint(const TypeDomaine& AAutre) const { return (Valeur & AAutre.Valeur) == 0; }

  // Adding a number outside 1..62 raises ERangeError; removing one changes
  // nothing.
  void AjouterCycle(TypeNumeroCycle ACycle);
  void EnleverCycle(TypeNumeroCycle ACycle);
  // Cycles ADebut to AFin, both included; nothing when ADebut > AFin.
  // ERangeError for a bound outside 1..62.
  void AjouterIntervalle(TypeNumeroCycle ADebut, TypeNumeroCycle AFin);
  void AjouterDomaine(const TypeDomaine& AAutre) { Valeur |= AAutre.Valeur; }
  void EnleverDomaine(const TypeDomaine& AAutre) { Valeur &= ~AAutre.Valeur; }
  void Intersecter(const TypeDomaine& AAutre) { Valeur &= AAutre.Valeur; }

  // The cycles in ascending order, and the domain of a list of cycles
  // (ERangeError for a number outside 1..62).
  std::vector<TypeNumeroCycle> ToDynArray() const;
  static TypeDomaine FromArray(std::span<const TypeNumeroCycle> ACycles);

  // Each maximal run of consecutive cycles, in order, as its number (a run of
  // one) or as "first..last", separated by ",", inside "[" and "]":
  // "[1..3,5,7..9]"; "[]" for the empty domain.
  String ToString() const;
  // Reads that form: numbers 1 to 62 and runs "a..b" (a <= b) separated by
  // ",", inside "[" and "]", spaces allowed around each part. Anything else
  // raises EConvertError "'<text>' n'est pas un domaine de cycles correct".
  static TypeDomaine FromString(StringView ATexte);
  // The same without raising: false, ADomaine unchanged, for a bad text.
  static bool TryFromString(StringView ATexte, TypeDomaine& ADomaine);

  friend constexpr bool operator==(const TypeDomaine&, const TypeDomaine&) = default;
  // Subset and superset.
  friend constexpr bool operator<=(const TypeDomaine& A, const TypeDomaine& B) { return (A.Valeur & ~B.Valeur) == 0; }
  friend constexpr bool operator>=(const TypeDomaine& A, const TypeDomaine& B) { return B <= A; }
  // Union, difference and intersection.
  friend constexpr TypeDomaine operator+(const TypeDomaine& A, const TypeDomaine& B) {
    return TypeDomaine(A.Valeur | B.Valeur);
  }
  friend constexpr TypeDomaine operator-(const TypeDomaine& A, const TypeDomaine& B) {
    return TypeDomaine(A.Valeur & ~B.Valeur);
  }
  friend constexpr TypeDomaine operator*(const TypeDomaine& A, const TypeDomaine& B) {
    return TypeDomaine(A.Valeur & B.Valeur);
  }
};
static_assert(sizeof(TypeDomaine) == 8);

inline constexpr TypeDomaine CDomaineVide{};
// Cycles 1 to 62.
inline constexpr TypeDomaine CDomaineComplet{0x7FFFFFFFFFFFFFFEull};

// ---- Declarations carried by the type information of TypeDomaine ----

class TComparerDomaine : public TComparerDecl {
 public:
  // TypeDomaine::Comparer of the domains at both addresses.
  static int32_t ComparerDomaines(const void* AGauche, const void* ADroite);
  static IPtr<IComparateurNonType> GetComparateur();
};

class TSerializerDomaine : public TSerializerDecl {
 public:
  // The word with the formatter's unsigned 64-bit write, or read back with
  // its unsigned 64-bit read.
  static void SerialiserDomaine(bool AMode, void* AContenu, IFormatter& AFormateur);
  static TSerialiseur_ GetSerialiseur() { return &SerialiserDomaine; }
};

class TStringReprDomaine : public TStringReprDecl {
 public:
  static TClassStringReprDecl Classe();

  // TypeDomaine::ToString and TypeDomaine::TryFromString.
  String ToStringRepr(const void* AValeur) const override;
  bool FromStrinRepr(StringView ATexte, void* AValeur) const override;

 protected:
  TStringReprDomaine() = default;
};

// Record kind, named "TypeDomaine", with the three declarations above as its
// DefaultComparer, DefaultSerializer and DefaultStringRepr attributes.
const TTypeInfo* QlTypeInfo(const TypeDomaine*);

// Containers of domains order them as Comparer does (their bytes would not).
template <>
struct TComparaisonConteneurs<TypeDomaine> {
  static int Comparer(const TypeDomaine& A, const TypeDomaine& B) { return TypeDomaine::Comparer(A, B); }
  static const IComparer<TypeDomaine>& Comparateur();
};

}  // namespace ql
