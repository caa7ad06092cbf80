// School marks and marking scales: a double that holds either an ordinary
// (finite) number or one of a few special values encoded as not-a-number
// bit patterns (absent, excused, not marked...); their short texts in list
// cells, and the order that puts the special values in a fixed place.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/OrdreDouble.h"
#include "framework/containers/Generics.Commun.h"
#include "framework/valeurs/Type_Coefficient.h"

namespace ql {

QL_RESOURCESTRING(Type_Note_RS_ChaineAbsent, u"Abs")
QL_RESOURCESTRING(Type_Note_RS_ChaineDispense, u"Disp")
QL_RESOURCESTRING(Type_Note_RS_ChaineNonNote, u"N.Not")
QL_RESOURCESTRING(Type_Note_RS_ChaineInapte, u"Inap")
QL_RESOURCESTRING(Type_Note_RS_ChaineNonRendu, u"N.Rdu")
QL_RESOURCESTRING(Type_Note_RS_ChaineZeroAbsent, u"Abs")
QL_RESOURCESTRING(Type_Note_RS_ChaineZeroNonRendu, u"N.Rdu")
QL_RESOURCESTRING(Type_Note_RS_ChaineFelicitations, u"+")
QL_RESOURCESTRING(Type_Note_RS_ChaineAbsentIDNB, u"AB")
QL_RESOURCESTRING(Type_Note_RS_ChaineDispenseIDNB, u"DI")
QL_RESOURCESTRING(Type_Note_RS_ChaineNonNoteIDNB, u"NN")
QL_RESOURCESTRING(Type_Note_RS_ChaineNonNoteSIDI, u"NC")

// A mark or a scale. A type of its own rather than a double, so that the
// order installed for lists of marks is not the order of every list of
// doubles; same size and bits as the double it wraps. Built implicitly from
// a double; Valeur gives the double back.
struct TypeNote {
  double Valeur = 0;

  constexpr TypeNote() = default;
  constexpr TypeNote(double AValeur) : Valeur(AValeur) {}

  uint64_t Bits() const { return std::bit_cast<uint64_t>(Valeur); }
  // Finite.
  bool EstOrdinaire() const;

  // Special values equal only when their bit patterns are; ordinary values
  // when numerically equal (0 and -0 alike).
  friend bool operator==(TypeNote A, TypeNote B);
};
static_assert(sizeof(TypeNote) == sizeof(double) && std::is_trivially_copyable_v<TypeNote>);

constexpr TypeNote NoteDepuisBits(uint64_t ABits) { return TypeNote(std::bit_cast<double>(ABits)); }

inline constexpr uint64_t kBitsNoteNonRendu = 0xFFF8000000000010;
inline constexpr uint64_t kBitsNoteAbsent = 0xFFF8000000000011;
inline constexpr uint64_t kBitsNoteInapte = 0xFFF8000000000012;
inline constexpr uint64_t kBitsNoteDispense = 0xFFF8000000000013;
inline constexpr uint64_t kBitsNoteNonNote = 0xFFF8000000000014;
inline constexpr uint64_t kBitsNoteZeroNonRendu = 0x7FF8000000000010;
inline constexpr uint64_t kBitsNoteZeroAbsent = 0x7FF8000000000011;
inline constexpr uint64_t kBitsNoteFelicitations = 0x7FF8000000000012;
inline constexpr uint64_t kBitsNoteMasquee = 0xFFF8000000000001;

inline const TypeNote NoteNonRendu = NoteDepuisBits(kBitsNoteNonRendu);            // work not handed in
inline const TypeNote NoteAbsent = NoteDepuisBits(kBitsNoteAbsent);                // absent
inline const TypeNote NoteInapte = NoteDepuisBits(kBitsNoteInapte);                // unfit
inline const TypeNote NoteDispense = NoteDepuisBits(kBitsNoteDispense);            // excused
inline const TypeNote NoteNonNote = NoteDepuisBits(kBitsNoteNonNote);              // not marked
inline const TypeNote NoteZeroNonRendu = NoteDepuisBits(kBitsNoteZeroNonRendu);    // not handed in, counted as 0
inline const TypeNote NoteZeroAbsent = NoteDepuisBits(kBitsNoteZeroAbsent);        // absent, counted as 0
inline const TypeNote NoteFelicitations = NoteDepuisBits(kBitsNoteFelicitations);  // above the scale
// A hidden value, shown as "xx,xx"; for coefficients and scales too.
inline const TypeNote NoteMasquee = NoteDepuisBits(kBitsNoteMasquee);

// The short texts of marks, scales, coefficients and bonuses in list cells.
// ANbDecimalesASaisir is the number of decimals marks are typed with (0 to
// 15; beyond, 15).
class TUtilitaireNoteString {
 public:
  TUtilitaireNoteString() = delete;

  static String NoteToStr(TypeNote ANote, bool AAvecZero, int32_t ANbDecimalesASaisir, TypeNote ABaremeGeneral,
                          bool AAvecFelicitations, bool AAuFormatIDNB, bool AAfficherDecimale,
                          bool AAuFormatSIDI = false);
  // The mark on its own scale: a mark above the scale (or NoteFelicitations)
  // shows the scale followed by "+" when AAvecFelicitations.
  static String NoteToStrBareme(TypeNote ANote, TypeNote ABareme, int32_t ANbDecimalesASaisir,
                                TypeNote ABaremeGeneral, bool AAvecFelicitations);
  static String CoefficientToStr(TypeCoefficient ACoefficient, bool AAvecZero, int32_t ANbDecimalesASaisir);
  static String BaremeToStr(TypeNote ABareme, bool AAvecDecimale, int32_t ANbDecimalesASaisir);
  // "+1,50", "-1,00"; empty for 0 and for a bonus that is not ordinary.
  static String BonusToStr(TypeNote ABonus, int32_t ANbDecimalesASaisir, TypeNote ABaremeGeneral,
                           bool AAvecFelicitations);

  // The number pattern of marks: "0." then ANombre times "0" (AAvecDecimales)
  // or "#", with one more "0" in front when AAvecZero.
  static String MotifNombre(bool AAvecDecimales, bool AAvecZero, int32_t ANombre);
};

// The order of marks: NoteZeroAbsent and NoteZeroNonRendu count as 0 and
// NoteFelicitations as plus infinity; then, from the smallest: the special
// values with the sign bit set (NoteNonNote, NoteDispense, NoteInapte,
// NoteAbsent, NoteNonRendu, NoteMasquee), minus infinity, the finite marks
// (0 and -0 equal), plus infinity, the other not-a-numbers without the sign
// bit by increasing pattern. Installed as the comparer of lists of marks.
class TCompareTypeNote final : public IComparer<TypeNote> {
 public:
  int Compare(const TypeNote& ALeft, const TypeNote& ARight) const override { return Comparer(ALeft, ARight); }
  // -1, 0 or 1.
  static int Comparer(TypeNote ALeft, TypeNote ARight) {
    const double gauche = CleTri(ALeft);
    const double droite = CleTri(ARight);
    if (gauche < droite) return -1;
    if (droite < gauche) return 1;
    if (gauche == droite) return 0;
    return ComparerDoubleOrdreTotal(gauche, droite);  // a not-a-number on either side
  }

 private:
  static double CleTri(TypeNote ANote) {
    if (ANote.Valeur == ANote.Valeur) return ANote.Valeur;
    const uint64_t bits = ANote.Bits();
    if (bits == kBitsNoteZeroAbsent || bits == kBitsNoteZeroNonRendu) return 0.0;
    if (bits == kBitsNoteFelicitations) return std::numeric_limits<double>::infinity();
    return ANote.Valeur;
  }
};

template <>
struct TComparaisonConteneurs<TypeNote> {
  static int Comparer(TypeNote A, TypeNote B) { return TCompareTypeNote::Comparer(A, B); }
  static const IComparer<TypeNote>& Comparateur();
};

}  // namespace ql
