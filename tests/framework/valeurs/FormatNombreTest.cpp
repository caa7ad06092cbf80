/*
 * Checks the writing of reals by pattern, the reading of reals from text and the grouping of
 * integers by thousands. Without explicit settings the formatter uses a decimal comma and a
 * no-break space between thousands; the invariant settings use a decimal point. Reading is strict:
 * text that is not wholly a number is refused and leaves the output alone.
 */
#include "framework/valeurs/FormatNombre.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace ql::test_FormatNombre {
namespace {

TEST(FormatNombre, FloatPatterns) {
  struct Cas {
    const char16_t* Motif;
    double Valeur;
    const char16_t* Attendu;
  };
  // A 0 in the pattern forces a digit and a # shows one only if needed, so # turns 0 into empty
  // text. 0.125 is exact in binary, hence a true half. NaN and infinities ignore the pattern.
  const Cas cas[] = {
      {u"0.00", 12.5, u"12,50"},
      {u"0.##", 12.5, u"12,5"},
      {u"0.##", 12.0, u"12"},
      {u"00.00", 5.5, u"05,50"},
      {u"0.00", 0.125, u"0,13"},     // halves away from zero
      {u"0.00", -0.125, u"-0,13"},
      {u"0.00", -0.001, u"0,00"},    // no sign on a value that rounds to 0
      {u"0.", 7.6, u"8"},
      {u"#", 0.0, u""},
      {u"#.##", 0.5, u",5"},
      {u"#,##0.00", 1234567.891, u"1\u00A0234\u00A0567,89"},
      {u"0.0 pts", 3.25, u"3,3 pts"},  // 3.25 is exact: the half goes up
      {u"0.00", std::numeric_limits<double>::quiet_NaN(), u"NAN"},
      {u"0.00", -std::numeric_limits<double>::infinity(), u"-INF"},
  };
  for (const Cas& c : cas) EXPECT_EQ(FormatFloat(c.Motif, c.Valeur), c.Attendu) << StringVersUtf8(c.Motif) << " " << c.Valeur;
  EXPECT_EQ(FormatFloat(u"0.00", 2.5, TFormatSettings::Invariant()), u"2.50");
}

TEST(FormatNombre, ReadsFloatsWithTheChosenSeparator) {
  TFormatSettings virgule;
  TFormatSettings point = TFormatSettings::Invariant();
  struct Cas {
    const char16_t* Texte;
    // Held by reference, so the settings must outlive the table.
    const TFormatSettings& Parametres;
    bool Lu;
    double Valeur;
  };
  // Outer spaces are accepted, but inner spaces, trailing letters and exponents that overflow a
  // double are refused.
  const Cas cas[] = {
      {u"1,5", virgule, true, 1.5},   {u" -1,5 ", virgule, true, -1.5}, {u"+2", virgule, true, 2},
      {u"1.5", virgule, false, 0},    {u"1.5", point, true, 1.5},       {u"1,5", point, false, 0},
      {u"1,5e2", virgule, true, 150}, {u"1e", point, false, 0},         {u"", point, false, 0},
      {u"-", point, false, 0},        {u",", virgule, false, 0},        {u",5", virgule, true, 0.5},
      {u"1,5h", virgule, false, 0},   {u"1 000", virgule, false, 0},    {u"1e999", point, false, 0},
      {u"inf", point, false, 0},      {u"1,2,3", virgule, false, 0},
  };
  for (const Cas& c : cas) {
    // The value -7 is in no case, so finding it afterwards proves a refusal wrote nothing.
    double valeur = -7;
    EXPECT_EQ(TryTexteEnReel(c.Texte, valeur, c.Parametres), c.Lu) << StringVersUtf8(c.Texte);
    EXPECT_EQ(valeur, c.Lu ? c.Valeur : -7) << StringVersUtf8(c.Texte);
  }
}

TEST(FormatNombre, IntegersGroupedByThousands) {
  EXPECT_EQ(EntierGroupeParMilliers(-1234567, u' '), u"-1 234 567");
  EXPECT_EQ(EntierGroupeParMilliers(999, u' '), u"999");
  EXPECT_EQ(EntierGroupeParMilliers(-999, u' '), u"-999");
  EXPECT_EQ(EntierGroupeParMilliers(1000, u'.'), u"1.000");
  // A null separator turns grouping off.
  EXPECT_EQ(EntierGroupeParMilliers(1234567, 0), u"1234567");
  // The magnitude of the minimum does not fit in int64_t, so negating the value first would
  // overflow.
  EXPECT_EQ(EntierGroupeParMilliers(std::numeric_limits<int64_t>::min(), u' '), u"-9 223 372 036 854 775 808");
  EXPECT_EQ(EntierGroupeParMilliers(std::numeric_limits<int64_t>::max(), u','), u"9,223,372,036,854,775,807");
}

}  // namespace
}  // namespace ql::test_FormatNombre
