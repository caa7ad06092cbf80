#include "framework/base/Format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Format {
namespace {

// The tables give their patterns to the run-time form, as a setting or a peer
// would.
struct CasFormat {
  StringView Pattern;
  std::vector<TVarRec> Arguments;
  const char16_t* Attendu;
};

// Patterns as the system's messages use them, with the French conventions.
TEST(Format, PatternsOfTheSystem) {
  const String texte = u"OpenService";
  const std::string utf8 = "h\xC3\xA9";
  const CasFormat cas[] = {
      {u"Extension non recensée %s", {u"{9F05F894-1D75-4419-9290-49726A62FAA8}"},
       u"Extension non recensée {9F05F894-1D75-4419-9290-49726A62FAA8}"},
      {u"Erreur interne (%2:s, 0x%0:.8x) : %1:s", {5, u"Accès refusé", texte},
       u"Erreur interne (OpenService, 0x00000005) : Accès refusé"},
      {u"Erreur interne (%2:s, 0x%0:.8x) : %1:s", {int32_t(0xC0000022), u"", u""},
       u"Erreur interne (, 0xC0000022) : "},
      {u"%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", {1601, 1, 1, 0, 0, 0, 7},
       u"1601-01-01T00:00:00.007Z"},
      {u"[ %5d ] %s", {42, u"ligne"}, u"[    42 ] ligne"},
      {u"%-5d|%5s|%-3s|", {42, u"ab", u"c"}, u"42   |   ab|c  |"},
      {u"%d%%", {100}, u"100%"},
      // An index without digits is index 0, as the class library reads it.
      {u"La revendication %:d obligatoire est manquante", {0}, u"La revendication 0 obligatoire est manquante"},
      {u"%1:s %:s %s", {u"a", u"b"}, u"b a b"},
      {u"%.2f", {2.5}, u"2,50"},
      {u"%.2f", {0.125}, u"0,13"},
      {u"%.2f", {-1.005}, u"-1,00"},
      {u"%.0f", {2.5}, u"3"},
      {u"%.1f < X < %.1f", {0.25, 1.0}, u"0,3 < X < 1,0"},
      {u"%f", {-1.5}, u"-1,50"},
      {u"%n", {1234567.891}, u"1\u00A0234\u00A0567,89"},
      {u"%.*f%s", {2, 1.5, u"Ko"}, u"1,50Ko"},
      {u"%x", {255}, u"FF"},
      {u"%X", {-1}, u"FFFFFFFF"},
      {u"%.8x", {int64_t(0x1234)}, u"00001234"},
      {u"%x", {int64_t(-1)}, u"FFFFFFFFFFFFFFFF"},
      {u"%u", {-1}, u"4294967295"},
      {u"%.3d", {-7}, u"-007"},
      {u"%d", {int64_t(-9000000000)}, u"-9000000000"},
      {u"%d", {uint64_t(18446744073709551615ull)}, u"18446744073709551615"},
      {u"%.3s", {u"abcdef"}, u"abc"},
      {u"%s et %s", {u'a', 'b'}, u"a et b"},
      {u"%1:s %s %0:s", {u"a", u"b", u"c"}, u"b c a"},
      {u"%*d", {4, 7}, u"   7"},
      {u"%s", {utf8}, u"hé"},
      {u"%e", {1234.5}, u"1,23450000000000E+003"},
      {u"%.3e", {-0.000123}, u"-1,23E-004"},
      {u"%g", {0.5}, u"0,5"},
      {u"%g", {1e20}, u"1E20"},
      {u"%g", {123456.0}, u"123456"},
      {u"%m", {-1234.5}, u"-1\u00A0234,50 €"},
      {u"%m", {3.0}, u"3,00 €"},
      {u"%f", {std::numeric_limits<double>::infinity()}, u"INF"},
      {u"%f", {std::nan("")}, u"NAN"},
  };
  for (const CasFormat& c : cas) {
    EXPECT_EQ(Format(TPatternExecution(c.Pattern), c.Arguments), String(c.Attendu)) << StringVersUtf8(c.Pattern);
  }
}

TEST(Format, InvariantSettingsUseAPoint) {
  EXPECT_EQ(Format(TFormatSettings::Invariant(), u"%.2f|%n", 3.14159, 1234.5), u"3.14|1234.50");
}

// The process's dates follow its pinned French locale, whatever LANG says;
// its numbers keep the French conventions above. Other locales are derived
// on request.
TEST(Format, SettingsOfTheProcessAndOfOtherLocales) {
  const TFormatSettings& processus = FormatSettingsGlobales();
  EXPECT_EQ(processus.ShortDateFormat, u"dd/MM/yyyy");
  EXPECT_EQ(processus.DateSeparator, u'/');
  EXPECT_EQ(processus.TimeSeparator, u':');
  EXPECT_EQ(processus.LongDayNames[0], u"dimanche");
  EXPECT_EQ(processus.ShortMonthNames[1], u"févr.");
  EXPECT_EQ(processus.DecimalSeparator, u',');
  EXPECT_EQ(processus.ThousandSeparator, u'\u00A0');

  const TFormatSettings allemand = TFormatSettings::DepuisLocale("de-DE");
  EXPECT_EQ(allemand.ShortDateFormat, u"dd.MM.yyyy");
  EXPECT_EQ(allemand.DateSeparator, u'.');
  EXPECT_EQ(allemand.DecimalSeparator, u',');
  EXPECT_EQ(allemand.ThousandSeparator, u'.');
  EXPECT_EQ(allemand.LongDayNames[1], u"Montag");
  const TFormatSettings americain = TFormatSettings::DepuisLocale("en-US");
  EXPECT_EQ(americain.ShortDateFormat, u"M/d/yyyy");
  EXPECT_EQ(Format(americain, u"%.1n", 1234.5), u"1,234.5");
  EXPECT_EQ(TFormatSettings::DepuisLocale("ja_JP").ShortDateFormat, u"yyyy/MM/dd");
}

// The digits of a real are its 17 significant digits correctly rounded, as
// printf's "%.16e" writes them, over doubles of every magnitude (random bit
// patterns, subnormals included) and decimal fractions.
TEST(Format, RealsKeepTheirSeventeenCorrectlyRoundedDigits) {
  std::mt19937_64 generateur(20261214);
  for (int i = 0; i < 20000; ++i) {
    double v;
    if (i % 2 == 0) {
      const uint64_t bits = generateur();
      std::memcpy(&v, &bits, sizeof v);
      if (!std::isfinite(v)) continue;
    } else {
      v = static_cast<double>(static_cast<int64_t>(generateur() % 2000001) - 1000000) / 1000.0;
    }
    char reference[40];
    std::snprintf(reference, sizeof reference, "%.16e", v);
    // "-d.ddddddddddddddddde-xx" as Format writes it: "-d,ddddddddddddddddE-0xx".
    std::string attendu(reference, std::strchr(reference, 'e'));
    std::replace(attendu.begin(), attendu.end(), '.', ',');
    const int exposant = std::atoi(std::strchr(reference, 'e') + 1);
    char exposantTexte[16];
    std::snprintf(exposantTexte, sizeof exposantTexte, "E%c%03d", exposant < 0 ? '-' : '+', std::abs(exposant));
    attendu += exposantTexte;
    if (v == 0) attendu = "0,0000000000000000E+000";  // no sign for a zero
    EXPECT_EQ(StringVersUtf8(Format(u"%.17e", v)), attendu) << reference;
  }
}

// Texts longer than the formatter's first buffer, widths padding on both sides.
// Every count of digits, at both ends, signed and unsigned, with and
// without a minimum of digits.
TEST(Format, IntegersAtEveryPowerOfTen) {
  uint64_t puissance = 1;
  for (int nombre = 1; nombre <= 20; ++nombre, puissance *= 10) {
    const uint64_t bornes[] = {puissance, nombre < 20 ? puissance * 10 - 1 : UINT64_MAX};
    for (const uint64_t v : bornes) {
      const std::string chiffres = std::to_string(v);
      EXPECT_EQ(Format(u"%d", v), Utf8VersString(chiffres)) << v;
      EXPECT_EQ(Format(u"%.21d", v), Utf8VersString(std::string(21 - chiffres.size(), '0') + chiffres)) << v;
      if (v <= static_cast<uint64_t>(INT64_MAX)) {
        EXPECT_EQ(Format(u"x%dy", -static_cast<int64_t>(v)), Utf8VersString("x-" + chiffres + "y")) << v;
      }
    }
  }
  EXPECT_EQ(Format(u"%d", 0), u"0");
  EXPECT_EQ(Format(u"%.3d", 0), u"000");
  EXPECT_EQ(Format(u"%d", INT64_MIN), u"-9223372036854775808");
}

TEST(Format, LongTextsAndWidths) {
  const String long300(300, u'x');
  EXPECT_EQ(Format(u"%s|%400s|%-5d|", long300, u"ab", 7),
            long300 + u"|" + String(398, u' ') + u"ab|7    |");
  EXPECT_EQ(Format(TPatternExecution(String(250, u'a') + u"%10d"), {42}),
            String(250, u'a') + String(8, u' ') + u"42");
}

TEST(Format, PointerHasAllItsDigits) {
  const void* p = reinterpret_cast<const void*>(uintptr_t(0xABC));
  EXPECT_EQ(Format(u"%p", p), u"0000000000000ABC");
}

TEST(Format, BadPatternsAndArgumentsRaiseConversionErrors) {
  struct Cas {
    StringView Pattern;
    std::vector<TVarRec> Arguments;
    const char16_t* Message;
  };
  const Cas cas[] = {
      {u"%d", {u"texte"}, u"Format '%d' incorrect ou incompatible avec l'argument"},
      {u"%s", {12}, u"Format '%s' incorrect ou incompatible avec l'argument"},
      {u"%f", {12}, u"Format '%f' incorrect ou incompatible avec l'argument"},
      {u"%k", {12}, u"Format '%k' incorrect ou incompatible avec l'argument"},
      {u"abc %", {12}, u"Format 'abc %' incorrect ou incompatible avec l'argument"},
      {u"%s %s", {u"a"}, u"Aucun argument pour le format '%s %s'"},
      {u"%3:s", {u"a", u"b", u"c"}, u"Aucun argument pour le format '%3:s'"},
  };
  for (const Cas& c : cas) {
    try {
      Format(TPatternExecution(c.Pattern), c.Arguments);
      ADD_FAILURE() << "accepted: " << StringVersUtf8(c.Pattern);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), String(c.Message));
    }
  }
}


QL_RESOURCESTRING(FormatTest_RS_ErreurInterne_DSS, u"Erreur interne (%2:s, 0x%0:.8x) : %1:s")
QL_RESOURCESTRING(FormatTest_RS_Taille_DS, u"%d %s")

// The checked form gives what the run-time form gives, for resource strings
// and literals, with every kind of argument and the "*" forms.
TEST(Format, CheckedFormFormatsAsTheRunTimeForm) {
  const String texte = u"OpenService";
  EXPECT_EQ(Format(FormatTest_RS_ErreurInterne_DSS, 5, u"Accès refusé", texte),
            u"Erreur interne (OpenService, 0x00000005) : Accès refusé");
  EXPECT_EQ(Format(u"%.*f%s|%-*d|", 2, 1.5, u"Ko", 4, 7), u"1,50Ko|7   |");
  EXPECT_EQ(Format(u"%s %s %s %s %u %x", std::string("h\xC3\xA9"), StringView(u"v"), 'c', u'w', 3u, uint64_t(255)),
            u"hé v c w 3 FF");
  EXPECT_EQ(Format(u"%p", nullptr), u"0000000000000000");
  EXPECT_EQ(Format(TFormatSettings::Invariant(), u"%.2f|%n", 3.14159, 1234.5), u"3.14|1234.50");
  EXPECT_EQ(Format(u"%d%%", 100), u"100%");
  // An index read from an argument leaves the rest to the run-time check.
  EXPECT_EQ(Format(u"%*:s|%0:d", 2, u"x", u"y"), u"y|2");
}

// The run-time form takes only a pattern wrapped explicitly from a text known
// at run time: a literal or a resource string reaches it neither implicitly
// nor through the wrapper (the refusals of the calls themselves are compiled
// by tests/framework/CMakeLists.txt).
static_assert(std::is_constructible_v<TPatternExecution, const String&>);
static_assert(std::is_constructible_v<TPatternExecution, StringView>);
static_assert(!std::is_convertible_v<const String&, TPatternExecution>);
static_assert(!std::is_convertible_v<StringView, TPatternExecution>);
static_assert(!std::is_constructible_v<TPatternExecution, const char16_t (&)[3]>);
static_assert(!std::is_constructible_v<TPatternExecution, const char16_t*>);
static_assert(!std::is_constructible_v<TPatternExecution, const TResourceString&>);

// A language module whose one text the test sets.
class TTraducteurUnTexte : public ITraducteurRessources {
 public:
  TTraducteurUnTexte(const char* ACle, String ATexte) : FCle(ACle), FTexte(std::move(ATexte)) {
    InstallerTraducteurRessources(this);
  }
  ~TTraducteurUnTexte() override { InstallerTraducteurRessources(nullptr); }
  bool Traduire(const char* ACle, String& ATexte) const override {
    if (std::string_view(ACle) != FCle) return false;
    ATexte = FTexte;
    return true;
  }

 private:
  std::string_view FCle;
  String FTexte;
};

// The check reads the built-in text; the call formats the translation, and a
// translation that does not fit the arguments fails as a run-time pattern does.
TEST(Format, CheckedResourceFormatsItsTranslationAtRunTime) {
  {
    const TTraducteurUnTexte traducteur("FormatTest_RS_Taille_DS", u"%1:s : %0:d");
    EXPECT_EQ(Format(FormatTest_RS_Taille_DS, 3, u"Ko"), u"Ko : 3");
  }
  {
    const TTraducteurUnTexte traducteur("FormatTest_RS_Taille_DS", u"%s (%d)");
    EXPECT_EQ(MessageLeve<EConvertError>([] { Format(FormatTest_RS_Taille_DS, 3, u"Ko"); }),
              u"Format '%s (%d)' incorrect ou incompatible avec l'argument");
  }
  {
    const TTraducteurUnTexte traducteur("FormatTest_RS_Taille_DS", u"%d %s %s");
    EXPECT_EQ(MessageLeve<EConvertError>([] { Format(FormatTest_RS_Taille_DS, 3, u"Ko"); }),
              u"Aucun argument pour le format '%d %s %s'");
  }
  EXPECT_EQ(Format(FormatTest_RS_Taille_DS, 3, u"Ko"), u"3 Ko");
}

// A checked pattern passed on to the run-time form (by a journal's or a
// trace's checked form) keeps its resource, read when formatting: its
// translation, not the built-in text.
TEST(Format, CheckedPatternPassedOnReadsItsResourceWhenFormatting) {
  const TPatternExecution transmis{TPatternVerifie<int, const char16_t*>(FormatTest_RS_Taille_DS)};
  EXPECT_EQ(transmis.Ressource(), &FormatTest_RS_Taille_DS);
  EXPECT_EQ(Format(transmis, {3, u"Ko"}), u"3 Ko");
  const TTraducteurUnTexte traducteur("FormatTest_RS_Taille_DS", u"%1:s : %0:d");
  EXPECT_EQ(Format(transmis, {3, u"Ko"}), u"Ko : 3");
  const TPatternExecution litteral{TPatternVerifie<int>(u"n°%d")};
  EXPECT_EQ(litteral.Ressource(), nullptr);
  EXPECT_EQ(Format(litteral, {4}), u"n°4");
}

}  // namespace
}  // namespace ql::test_Format
