/*
 * Tests how TCustomFormateurTexte converts values to text tokens and back, apart from any concrete
 * file syntax. A derived class overrides the token methods: written tokens are recorded in Ecrits
 * and passed on to the base for the stream, while tokens to read come from the queue ALire. A test
 * can thus compare the token of a value, or queue a token and compare the value or error message
 * it gives. Tokens carry no type, so values must be read in the order they were written. The tests
 * near the end examine the stream itself.
 */
#include "framework/serialisation/formateurs/CustomFormateurTexte.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <limits>

#include "framework/base/Exception.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/systeme/FuseauHoraire.h"
#include "tests/commun/FluxPlein.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_CustomFormateurTexte {
namespace {

// The base alone: the tokens written are kept (and written to the stream),
// the tokens to read are given in advance.
class TFormateurJetons : public TCustomFormateurTexte {
 public:
  using TCustomFormateurTexte::TCustomFormateurTexte;
  void EcrireTexte(StringView AJeton) override {
    // Recorded before the base writes, so the token is kept even when the stream write throws.
    Ecrits.emplace_back(AJeton);
    TCustomFormateurTexte::EcrireTexte(AJeton);
  }
  void LireTexte(String& AJeton) override {
    // Cleared first, so an exhausted queue yields an empty token rather than the caller's old
    // text.
    AJeton.clear();
    if (!ALire.empty()) {
      AJeton = ALire.front();
      ALire.pop_front();
    }
  }
  void EcrireDebutSection(StringView) override {}
  void LireDebutSection(StringView) override {}
  void EcrireFinSection() override {}
  void LireFinSection() override {}

  std::vector<String> Ecrits;
  std::deque<String> ALire;
};

IPtr<TFormateurJetons> Formateur(StringView AEntete = u"") {
  return Creer<TFormateurJetons>(TEncoding::UTF8(), nullptr, true, AEntete);
}

IPtr<TFormateurJetons> Lecteur(std::initializer_list<const char16_t*> AJetons) {
  IPtr<TFormateurJetons> f = Formateur();
  for (const char16_t* jeton : AJetons) f->ALire.emplace_back(jeton);
  return f;
}

std::vector<uint8_t> Octets(const IPtr<TFormateurJetons>& AFormateur) {
  // The cast is unchecked: call this on a formatter made by Formateur(), which passes no stream,
  // so that GetFlux() is the memory stream the formatter made itself.
  return static_cast<TMemoryStream*>(AFormateur->GetFlux())->Bytes();
}

TEST(CustomFormateurTexte, JetonsDesValeursSimples) {
  IPtr<TFormateurJetons> f = Formateur();
  f->EcrireBooleen(true);
  f->EcrireBooleen(false);
  f->EcrireShortInt(-128);
  f->EcrireSmallInt(-32768);
  // Written as a subtraction because 2147483648 does not fit in an int before the minus sign is
  // applied.
  f->EcrireLongInt(-2147483647 - 1);
  f->EcrireInteger(42);
  f->EcrireInt64(std::numeric_limits<int64_t>::min());
  f->EcrireByte(255);
  f->EcrireWord(65535);
  f->EcrireLongWord(4294967295u);
  f->EcrireCardinal(7);
  f->EcrireUInt64(std::numeric_limits<uint64_t>::max());
  f->EcrireChar(u'é');
  f->EcrireString(u"texte libre");
  f->EcrireGUID(QL_GUID("{1E1B3732-7B06-4F59-AEFD-42FB1C176AE6}"));
  EXPECT_EQ(f->Ecrits, (std::vector<String>{u"true", u"false", u"-128", u"-32768", u"-2147483648", u"42",
                                            u"-9223372036854775808", u"255", u"65535", u"4294967295", u"7",
                                            u"18446744073709551615", u"é", u"texte libre",
                                            u"{1E1B3732-7B06-4F59-AEFD-42FB1C176AE6}"}));

  // And back.
  IPtr<TFormateurJetons> l = Formateur();
  for (const String& jeton : f->Ecrits) l->ALire.push_back(jeton);
  EXPECT_TRUE(l->LireBooleen());
  EXPECT_FALSE(l->LireBooleen());
  EXPECT_EQ(l->LireShortInt(), -128);
  EXPECT_EQ(l->LireSmallInt(), -32768);
  EXPECT_EQ(l->LireLongInt(), -2147483647 - 1);
  EXPECT_EQ(l->LireInteger(), 42);
  EXPECT_EQ(l->LireInt64(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(l->LireByte(), 255);
  EXPECT_EQ(l->LireWord(), 65535);
  EXPECT_EQ(l->LireLongWord(), 4294967295u);
  EXPECT_EQ(l->LireCardinal(), 7u);
  EXPECT_EQ(l->LireUInt64(), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(l->LireChar(), u'é');
  EXPECT_EQ(l->LireString(), u"texte libre");
  EXPECT_EQ(l->LireGUID(), QL_GUID("{1E1B3732-7B06-4F59-AEFD-42FB1C176AE6}"));
}

TEST(CustomFormateurTexte, ErreursDeConversionALaLecture) {
  const String debordement = u"Débordement d'entier";
  // Two kinds of integer failure are told apart. A token that parses but exceeds a type of 32 bits
  // or fewer gives the overflow message, as 256 does for LireByte. A token that cannot be parsed,
  // or lies outside 64 bits, gives the message that quotes it. A negative token for LireWord
  // belongs to the second kind.
  const struct {
    std::function<void(TFormateurJetons&)> Lecture;
    const char16_t* Jeton;
    String Message;
  } cas[] = {
      {[](TFormateurJetons& f) { f.LireBooleen(); }, u"True", u"'True' n'est pas une valeur booléenne"},
      {[](TFormateurJetons& f) { f.LireBooleen(); }, u"", u"'' n'est pas une valeur booléenne"},
      {[](TFormateurJetons& f) { f.LireByte(); }, u"256", debordement},
      {[](TFormateurJetons& f) { f.LireShortInt(); }, u"-129", debordement},
      {[](TFormateurJetons& f) { f.LireLongInt(); }, u"2147483648", debordement},
      {[](TFormateurJetons& f) { f.LireLongWord(); }, u"4294967296", debordement},
      {[](TFormateurJetons& f) { f.LireInt64(); }, u"9223372036854775808", u"'9223372036854775808' n'est pas une valeur entière correcte"},
      {[](TFormateurJetons& f) { f.LireUInt64(); }, u"18446744073709551616", u"'18446744073709551616' n'est pas une valeur entière correcte"},
      {[](TFormateurJetons& f) { f.LireWord(); }, u"-1", u"'-1' n'est pas une valeur entière correcte"},
      {[](TFormateurJetons& f) { f.LireInteger(); }, u"", u"'' n'est pas une valeur entière correcte"},
      {[](TFormateurJetons& f) { f.LireInteger(); }, u"1 2", u"'1 2' n'est pas une valeur entière correcte"},
      {[](TFormateurJetons& f) { f.LireDouble(); }, u"1,5", u"'1,5' n'est pas une valeur en virgule flottante correcte"},
      {[](TFormateurJetons& f) { f.LireDouble(); }, u"0x10", u"'0x10' n'est pas une valeur en virgule flottante correcte"},
      {[](TFormateurJetons& f) { f.LireDouble(); }, u"+-1", u"'+-1' n'est pas une valeur en virgule flottante correcte"},
      {[](TFormateurJetons& f) { f.LireChar(); }, u"ab", u"L'expression \"ab\" n'a pas le nombre de caractères attendu."},
      {[](TFormateurJetons& f) { f.LireChar(); }, u"", u"L'expression \"\" n'a pas le nombre de caractères attendu."},
      {[](TFormateurJetons& f) { f.LireBytes(); }, u"QUJD!", u"Texte Base64 incorrect"},
      {[](TFormateurJetons& f) { f.LireDateTime(true); }, u"2025-02-30T10:00:00.000Z",
       u"'2025-02-30T10:00:00.000Z' ne correspond pas à une date et une heure correctes"},
      {[](TFormateurJetons& f) { f.LireDateTime(true); }, u"2025-01-01 10:00",
       u"'2025-01-01 10:00' ne correspond pas à une date et une heure correctes"},
  };
  for (const auto& c : cas) {
    IPtr<TFormateurJetons> l = Lecteur({c.Jeton});
    EXPECT_EQ(MessageLeve([&] { c.Lecture(*l); }), c.Message) << StringVersUtf8(c.Jeton);
  }
  IPtr<TFormateurJetons> l = Lecteur({u"255", u"+7"});
  EXPECT_EQ(l->LireByte(), 255);
  EXPECT_EQ(l->LireInteger(), 7);
}

TEST(CustomFormateurTexte, ReelsSousLaFormeGenerale) {
  const struct {
    double Valeur;
    const char16_t* Jeton;
  } cas[] = {{0, u"0"},
             {1.5, u"1.5"},
             {-0.25, u"-0.25"},
             {1e20, u"1E20"},
             {1.25e-7, u"1.25E-7"},
             {123456789012345.0, u"123456789012345"},
             // 15 digits would read back as 0.3: 17 are written.
             {0.1 + 0.2, u"0.30000000000000004"},
             {std::numeric_limits<double>::infinity(), u"INF"},
             {-std::numeric_limits<double>::infinity(), u"-INF"}};
  for (const auto& c : cas) {
    IPtr<TFormateurJetons> f = Formateur();
    f->EcrireDouble(c.Valeur);
    ASSERT_EQ(f->Ecrits.size(), 1u);
    EXPECT_EQ(f->Ecrits[0], c.Jeton);
    // The token must give back the very same double, hence the exact equality; NaN is tested apart
    // below because it is not equal to itself.
    EXPECT_EQ(Lecteur({c.Jeton})->LireDouble(), c.Valeur) << StringVersUtf8(c.Jeton);
  }
  IPtr<TFormateurJetons> f = Formateur();
  f->EcrireDouble(std::numeric_limits<double>::quiet_NaN());
  // The single widens to a double near 0.10000000149011612 and is written with 15 digits. Unlike
  // 0.1 + 0.2 it is not extended to 17, although the 15 digits do not give back that double: they
  // still round to 0.1f, which is enough for a single.
  f->EcrireSingle(0.1f);
  EXPECT_EQ(f->Ecrits, (std::vector<String>{u"NAN", u"0.100000001490116"}));
  EXPECT_TRUE(std::isnan(Lecteur({u"NAN"})->LireDouble()));
  EXPECT_EQ(Lecteur({u"0.100000001490116"})->LireSingle(), 0.1f);
  // Reading accepts more than writing produces: surrounding spaces, a lower-case e and a plus sign
  // in the exponent.
  EXPECT_EQ(Lecteur({u" 2.5e+1 "})->LireDouble(), 25.0);
}

TEST(CustomFormateurTexte, DatesIso8601) {
  // janvier carries just date and time fields, 10:00 here. The flag given on writing decides
  // whether they are labelled as UTC or as local time; the hour is not shifted.
  const TDateTime janvier = HorodatageUtcMsEnDateTime(Iso8601EnHorodatageUtcMs(u"2025-01-01T10:00:00.000Z"), true);
  IPtr<TFormateurJetons> f = Formateur();
  f->EcrireDateTime(0, true);
  // Dates count in days, so 1e-13 is about 9 nanoseconds: below the millisecond written, it gives
  // the same token as 0.
  f->EcrireDateTime(1e-13, false);
  f->EcrireDateTime(janvier, true);
  f->EcrireDateTime(janvier, false);
  ASSERT_EQ(f->Ecrits.size(), 4u);
  EXPECT_EQ(f->Ecrits[0], u"0");
  EXPECT_EQ(f->Ecrits[1], u"0");
  EXPECT_EQ(f->Ecrits[2], u"2025-01-01T10:00:00.000Z");
  // A local value: its fields, and the offset of the machine's zone at that
  // date (Z where it is zero).
  const int64_t decalage = platform::DecalageHeureLocaleSecondes(1735725600) / 60;
  // The offset is in minutes, and its sign is written apart from its digits. For -90 the parts are
  // 1 and 30, giving -01:30; without abs both parts would bring their own minus sign.
  const String zone = decalage == 0 ? String(u"Z")
                                    : Format(u"%s%.2d:%.2d", String(decalage < 0 ? u"-" : u"+"),
                                             std::abs(decalage) / 60, std::abs(decalage) % 60);
  EXPECT_EQ(f->Ecrits[3], u"2025-01-01T10:00:00.000" + zone);

  EXPECT_EQ(Lecteur({u"0"})->LireDateTime(true), 0);
  EXPECT_EQ(Lecteur({u"2025-01-01T10:00:00.000Z"})->LireDateTime(true), janvier);
  EXPECT_EQ(Lecteur({f->Ecrits[3].c_str()})->LireDateTime(false), janvier);
  // Offsets and shorter forms.
  const TDateTime neufHeures = HorodatageUtcMsEnDateTime(Iso8601EnHorodatageUtcMs(u"2025-01-01T09:00:00.000Z"), true);
  // These all name 09:00 UTC: 10:00 less one hour, in two spellings, then 07:30 plus 1:30, then
  // 09:00 with 0.4 ms, which is dropped as smaller than a millisecond.
  for (const char16_t* jeton : {u"2025-01-01T10:00:00+01:00", u"2025-01-01T10:00+0100", u"2025-01-01T07:30:00.000-01:30",
                                u"2025-01-01T09:00:00.0004Z"})
    EXPECT_EQ(Lecteur({jeton})->LireDateTime(true), neufHeures) << StringVersUtf8(jeton);
  EXPECT_EQ(Lecteur({u"2025-01-01T09:00:00"})->LireDateTime(false), neufHeures);  // no zone: as it stands
  // A date alone means midnight, which floor gives by cutting off the fraction of a day.
  EXPECT_EQ(Lecteur({u"2025-01-01"})->LireDateTime(true), std::floor(neufHeures));
}

TEST(CustomFormateurTexte, OctetsEnBase64) {
  std::vector<uint8_t> cent(100);
  for (size_t i = 0; i < cent.size(); ++i) cent[i] = static_cast<uint8_t>(i * 7);
  IPtr<TFormateurJetons> f = Formateur();
  f->EcrireBytes(cent);
  f->EcrireBytes({});
  f->EcrireBuffer("abc", 3);
  ASSERT_EQ(f->Ecrits.size(), 3u);
  EXPECT_EQ(f->Ecrits[1], u"");  // the empty array: an empty token
  const String& jeton = f->Ecrits[0];
  // 100 bytes make 34 groups of 3, the last one padded, so 136 characters: a line of 76, a CRLF,
  // and the remaining 60.
  ASSERT_EQ(jeton.size(), 76u + 2u + 60u);
  EXPECT_EQ(jeton.substr(76, 2), u"\r\n");
  EXPECT_EQ(jeton.find(u"\r\n", 78), String::npos);
  EXPECT_EQ(f->Ecrits[2], u"YWJj");

  EXPECT_EQ(Lecteur({jeton.c_str()})->LireBytes(), cent);
  EXPECT_EQ(Lecteur({u""})->LireBytes(), std::vector<uint8_t>{});
  char tampon[3] = {};
  Lecteur({u"YWJj"})->LireBuffer(tampon, 3);
  EXPECT_EQ(std::string(tampon, 3), "abc");
  // Three bytes are decoded for a buffer of two: an error is raised instead of a shortened copy.
  EXPECT_EQ(MessageLeve([] {
              char petit[2];
              Lecteur({u"YWJj"})->LireBuffer(petit, 2);
            }),
            u"Erreur de lecture du flux");
}

// The header goes before the first token written at position 0, once.
TEST(CustomFormateurTexte, EnteteALaPositionZeroSeulement) {
  IPtr<TFormateurJetons> f = Formateur(u"EN-TÊTE;");
  // An empty token does not bring the header out, which leaves position 0 for the next token.
  f->EcrireString(u"");  // nothing at all
  EXPECT_TRUE(Octets(f).empty());
  f->EcrireString(u"a");
  f->EcrireString(u"b");
  // The accented letter takes two bytes, so the header goes through the formatter's encoding like
  // the tokens. Nothing separates a from b: the base adds no delimiter.
  const std::string attendu = "EN-T\xC3\x8ATE;ab";
  EXPECT_EQ(Octets(f), std::vector<uint8_t>(attendu.begin(), attendu.end()));

  // A stream that already holds something gets no header.
  auto* flux = new TBytesStream({'x'});
  // Moves to position 1, since the header depends on the position being 0.
  flux->Seek(0, soEnd);
  IPtr<TFormateurJetons> suite = Creer<TFormateurJetons>(TEncoding::UTF8(), flux, true, u"EN-TÊTE;");
  suite->EcrireString(u"y");
  EXPECT_EQ(flux->Bytes(), (std::vector<uint8_t>{'x', 'y'}));
}

TEST(CustomFormateurTexte, EcritureCourteRefusee) {
  IPtr<TFormateurJetons> f = Creer<TFormateurJetons>(TEncoding::UTF8(), new TFluxPlein(1), true, u"");
  // A stream that does not take the whole token must raise an error, or text would be lost
  // unnoticed.
  EXPECT_EQ(MessageLeve([&] { f->EcrireString(u"abc"); }), u"Erreur d'écriture dans le flux");
}

// The base reads no token: every read sees an empty text.
TEST(CustomFormateurTexte, LaBaseNeLitRien) {
  IPtr<TCustomFormateurTexte> f = Formateur();
  String jeton = u"avant";
  // The qualified name bypasses the override in TFormateurJetons, which would read from ALire.
  f->TCustomFormateurTexte::LireTexte(jeton);
  EXPECT_EQ(jeton, u"");
}

}  // namespace
}  // namespace ql::test_CustomFormateurTexte
