/*
 * Checks marks held in a double, whose special values (absent, exempt, not handed in and so on)
 * are not-a-numbers told apart by their bit patterns. The tests first make sure that the patterns
 * survive copying and drive equality, then go through the texts the marks are written as, and last
 * the order they sort in. Note and BitsTries shorten the calls; results are compared as bits
 * wherever a double comparison could not tell two special values apart.
 */
#include "framework/valeurs/Type_Note.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/OrdreDouble.h"
#include "framework/containers/Generics.Liste.h"

namespace ql::test_Type_Note {
namespace {

constexpr double kInfini = std::numeric_limits<double>::infinity();
// Also the value a NoteFelicitations mark is written as: 20,00 with two decimals.
const TypeNote kBareme20 = 20.0;

// Holds fixed what most text tests do not vary: no padding of the whole part (5,50 and not 05,50),
// two decimals, and trailing zeros kept (12,50 and not 12,5).
String Note(TypeNote ANote, bool AAvecFelicitations = false, bool AIdnb = false, bool ASidi = false) {
  return TUtilitaireNoteString::NoteToStr(ANote, false, 2, kBareme20, AAvecFelicitations, AIdnb, true, ASidi);
}

TEST(TypeNote, SpecialValuesKeepTheirBits) {
  // Compared as integers because a not-a-number is unequal to everything as a double, itself
  // included.
  EXPECT_EQ(NoteNonRendu.Bits(), 0xFFF8000000000010u);
  EXPECT_EQ(NoteNonNote.Bits(), 0xFFF8000000000014u);
  EXPECT_EQ(NoteZeroAbsent.Bits(), 0x7FF8000000000011u);
  EXPECT_EQ(NoteMasquee.Bits(), 0xFFF8000000000001u);
  // Through a copy, a list and back.
  TypeListe<TypeNote> liste{NoteFelicitations};
  const TypeNote copie = liste[0];
  EXPECT_EQ(copie.Bits(), 0x7FF8000000000012u);

  // Special values equal by their exact pattern only; 0 and -0 equal.
  EXPECT_TRUE(NoteAbsent == NoteAbsent);
  EXPECT_FALSE(NoteAbsent == NoteZeroAbsent);
  EXPECT_FALSE(NoteAbsent == TypeNote(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_TRUE(TypeNote(0.0) == TypeNote(-0.0));
  EXPECT_TRUE(TypeNote(12.5) == 12.5);
  EXPECT_FALSE(NoteAbsent.EstOrdinaire());
  // Infinity is refused like the special values, while a finite negative mark such as -3 is
  // accepted.
  EXPECT_FALSE(TypeNote(kInfini).EstOrdinaire());
  EXPECT_TRUE(TypeNote(-3).EstOrdinaire());
}

TEST(TUtilitaireNoteString, TextsOfMarks) {
  EXPECT_EQ(Note(NoteZeroAbsent), u"Abs*");
  EXPECT_EQ(Note(NoteZeroAbsent, false, true), u"AB");
  EXPECT_EQ(Note(NoteNonNote, false, false, true), u"NC");
  // With both flags set, Idnb wins over Sidi: NN and not NC.
  EXPECT_EQ(Note(NoteNonNote, false, true, true), u"NN");
  EXPECT_EQ(Note(NoteFelicitations, true), u"20,00+");
  // Without the flag the plus sign goes, but the mark is still written as the full scale.
  EXPECT_EQ(Note(NoteFelicitations, false), u"20,00");
  // 12 on a scale of 10 is capped to 10,00, and the plus sign tells that it went over. With the
  // last flag false the mark is written uncapped, as 12,0 further down.
  EXPECT_EQ(TUtilitaireNoteString::NoteToStrBareme(12, 10, 2, kBareme20, true), u"10,00+");
  EXPECT_EQ(TUtilitaireNoteString::BonusToStr(1.5, 2, kBareme20, false), u"+1,50");
  EXPECT_EQ(TUtilitaireNoteString::BonusToStr(-1, 2, kBareme20, false), u"-1,00");
  // A zero bonus gives an empty text, not a signed or bare 0,00.
  EXPECT_EQ(TUtilitaireNoteString::BonusToStr(0, 2, kBareme20, false), u"");
  EXPECT_EQ(Note(kInfini), u"");
}

TEST(TUtilitaireNoteString, EverySpecialValueWithAndWithoutIdnb) {
  struct Cas {
    TypeNote Valeur;
    const char16_t* Texte;
    const char16_t* TexteIdnb;
  };
  // Idnb has fewer texts than there are values: NoteDispense and NoteInapte both give DI,
  // NoteNonNote and NoteNonRendu both NN, so a value cannot be found again from its Idnb text. A
  // masked mark reads the same either way. The last three rows have no text at all: an infinity,
  // an ordinary not-a-number, and a pattern one above that of NoteNonNote.
  const Cas cas[] = {
      {NoteAbsent, u"Abs", u"AB"},          {NoteDispense, u"Disp", u"DI"},
      {NoteNonNote, u"N.Not", u"NN"},       {NoteInapte, u"Inap", u"DI"},
      {NoteNonRendu, u"N.Rdu", u"NN"},      {NoteZeroAbsent, u"Abs*", u"AB"},
      {NoteZeroNonRendu, u"N.Rdu*", u"NN"}, {NoteMasquee, u"xx,xx", u"xx,xx"},
      {TypeNote(-kInfini), u"", u""},       {TypeNote(std::numeric_limits<double>::quiet_NaN()), u"", u""},
      {NoteDepuisBits(0xFFF8000000000015), u"", u""},
  };
  for (const Cas& c : cas) {
    // The bits go into the failure message because the special values would all print alike as
    // doubles.
    EXPECT_EQ(Note(c.Valeur), c.Texte) << std::hex << c.Valeur.Bits();
    EXPECT_EQ(Note(c.Valeur, false, true), c.TexteIdnb) << std::hex << c.Valeur.Bits();
  }
}

TEST(TUtilitaireNoteString, NumberPatterns) {
  // The first flag chooses 0 or # for the decimals, that is, whether trailing zeros are kept; the
  // second pads the whole part to two digits.
  EXPECT_EQ(TUtilitaireNoteString::MotifNombre(true, false, 2), u"0.00");
  EXPECT_EQ(TUtilitaireNoteString::MotifNombre(false, true, 2), u"00.##");
  // The number of decimals is held between 0 and 15: 999 gives fifteen zeros, and -3 gives none
  // but leaves the point.
  EXPECT_EQ(TUtilitaireNoteString::MotifNombre(true, false, 999), u"0." + String(15, u'0'));
  EXPECT_EQ(TUtilitaireNoteString::MotifNombre(true, false, -3), u"0.");
  EXPECT_EQ(TUtilitaireNoteString::NoteToStr(12.5, false, 2, kBareme20, false, false, true), u"12,50");
  EXPECT_EQ(TUtilitaireNoteString::NoteToStr(12.5, false, 2, kBareme20, false, false, false), u"12,5");
  EXPECT_EQ(TUtilitaireNoteString::NoteToStr(5.5, true, 2, kBareme20, false, false, true), u"05,50");
  EXPECT_EQ(TUtilitaireNoteString::NoteToStrBareme(8, 10, 1, kBareme20, true), u"8,0");
  // The full mark is taken from the scale passed second, 10, and not from kBareme20.
  EXPECT_EQ(TUtilitaireNoteString::NoteToStrBareme(NoteFelicitations, 10, 1, kBareme20, true), u"10,0+");
  EXPECT_EQ(TUtilitaireNoteString::NoteToStrBareme(12, 10, 1, kBareme20, false), u"12,0");
  EXPECT_EQ(TUtilitaireNoteString::CoefficientToStr(2, true, 2), u"02,00");
  EXPECT_EQ(TUtilitaireNoteString::CoefficientToStr(NoteMasquee.Valeur, false, 2), u"xx,xx");
  // Of the special values tried on coefficients and scales, the masked one has a text; the others
  // come out empty.
  EXPECT_EQ(TUtilitaireNoteString::CoefficientToStr(NoteAbsent.Valeur, false, 2), u"");
  EXPECT_EQ(TUtilitaireNoteString::BaremeToStr(20, false, 2), u"20");
  EXPECT_EQ(TUtilitaireNoteString::BaremeToStr(NoteMasquee, true, 2), u"xx,xx");
  EXPECT_EQ(TUtilitaireNoteString::BaremeToStr(NoteFelicitations, true, 2), u"");
  EXPECT_EQ(TUtilitaireNoteString::BonusToStr(NoteFelicitations, 2, kBareme20, true), u"");
}

// Sorts its own copy with the comparer and returns the patterns, which can be compared and printed
// exactly. std::sort does not keep the order of equal elements, so the marks passed in should not
// tie, as NoteZeroAbsent and 0 would.
std::vector<uint64_t> BitsTries(std::vector<TypeNote> ANotes) {
  std::sort(ANotes.begin(), ANotes.end(),
            [](TypeNote A, TypeNote B) { return TCompareTypeNote::Comparer(A, B) < 0; });
  std::vector<uint64_t> bits;
  for (const TypeNote note : ANotes) bits.push_back(note.Bits());
  return bits;
}

TEST(TCompareTypeNote, SpecialValuesSortInAFixedPlace) {
  // NoteZeroAbsent ranks as 0, hence between NoteAbsent and 3, and NoteFelicitations ranks above
  // every finite mark.
  EXPECT_EQ(BitsTries({15, NoteAbsent, NoteZeroAbsent, NoteFelicitations, 3}),
            (std::vector<uint64_t>{NoteAbsent.Bits(), NoteZeroAbsent.Bits(), DoubleEnBits(3), DoubleEnBits(15),
                                   NoteFelicitations.Bits()}));
  // Values with the sign bit set go before even minus infinity, the larger pattern first:
  // NoteNonNote ends in 14, NoteNonRendu in 10 and NoteMasquee in 01.
  EXPECT_EQ(BitsTries({NoteMasquee, NoteNonRendu, NoteAbsent, -kInfini, NoteInapte, NoteDispense, NoteNonNote}),
            (std::vector<uint64_t>{NoteNonNote.Bits(), NoteDispense.Bits(), NoteInapte.Bits(), NoteAbsent.Bits(),
                                   NoteNonRendu.Bits(), NoteMasquee.Bits(), DoubleEnBits(-kInfini)}));

  const auto comparer = TCompareTypeNote::Comparer;
  EXPECT_EQ(comparer(NoteZeroAbsent, 0.0), 0);  // counted as 0
  EXPECT_EQ(comparer(NoteZeroNonRendu, -0.0), 0);
  EXPECT_EQ(comparer(0.0, -0.0), 0);
  EXPECT_EQ(comparer(NoteFelicitations, kInfini), 0);  // counted as plus infinity
  // A special value must tie with itself although it is a not-a-number, or sorting and searching
  // would have no consistent order to rely on.
  EXPECT_EQ(comparer(NoteAbsent, NoteAbsent), 0);
  EXPECT_EQ(comparer(NoteAbsent, NoteNonRendu), -1);
  EXPECT_EQ(comparer(1e308, NoteFelicitations), -1);
  // Not-a-numbers without the sign bit after plus infinity, by increasing pattern.
  EXPECT_EQ(comparer(kInfini, NoteDepuisBits(0x7FF8000000000001)), -1);
  EXPECT_EQ(comparer(NoteDepuisBits(0x7FF8000000000001), NoteDepuisBits(0x7FF8000000000002)), -1);
}

TEST(TCompareTypeNote, InstalledOnceForListsOfMarksOnly) {
  TypeListe<TypeNote> notes{15, NoteAbsent, NoteZeroAbsent, NoteFelicitations, 3};
  notes.Trier();
  EXPECT_EQ(notes[0].Bits(), NoteAbsent.Bits());
  EXPECT_EQ(notes[4].Bits(), NoteFelicitations.Bits());
  // The sorted list is NoteAbsent, NoteZeroAbsent, 3, 15, NoteFelicitations, which puts this one
  // at index 1.
  EXPECT_EQ(notes.IndiceDe(NoteZeroAbsent), 1);
  EXPECT_THROW(TypeListe<TypeNote>::DefinirComparateur(std::make_unique<TCompareTypeNote>()), ENotSupportedException);
  // Lists of plain doubles keep their own order: a positive not-a-number
  // sorts last there, whatever its pattern.
  TypeListe<double> doubles{NoteFelicitations.Valeur, 3.0};
  doubles.Trier();
  EXPECT_EQ(doubles[0], 3.0);
  // The same pair gives 0 under TCompareTypeNote, where NoteZeroAbsent counts as 0; as a plain
  // double it is a not-a-number and comes after.
  EXPECT_EQ(TypeListe<double>::Comparer(0.0, NoteZeroAbsent.Valeur), -1);
}

}  // namespace
}  // namespace ql::test_Type_Note
