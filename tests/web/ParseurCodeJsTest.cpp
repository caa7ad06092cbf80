/*
 * Checks how the tokenizer cuts JavaScript and CSS into tokens, down to the exact text, kind,
 * leading blanks and line breaks. A reading loads a text with SetChaine or a stream with
 * SetFichier, goes to the first token with AllerAuDebut, then moves on with Avancer until the kind
 * is FIN. The helper Jetons runs that sequence and returns the tokens as a list to compare. Other
 * tests drive the parser themselves to look at blanks, at a reading resumed from a copied context,
 * at the encoding of a stream and at the size limit. Refused input is checked through the message
 * of the exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/Flux.h"
#include "tests/commun/MessageLeve.h"
#include "web/ParseurCodeJs.h"

namespace ql::test_ParseurCodeJs {
namespace {

struct TJeton {
  std::string Texte;
  TypeGenreTokenJs Genre;
  friend bool operator==(const TJeton&, const TJeton&) = default;
};

// GoogleTest finds this function by its name and argument type and uses it to print tokens when a
// comparison fails; the kind shows as its number.
void PrintTo(const TJeton& AJeton, std::ostream* AFlux) {
  *AFlux << '"' << AJeton.Texte << "\" (" << static_cast<int>(AJeton.Genre) << ')';
}

// Every token of the text with its kind, VIDE tokens included.
std::vector<TJeton> Jetons(StringView ATexte, TypeLangageOffuscation ALangage = TLO_Javascript) {
  TParseurCodeJs parseur(true);
  // The language is set before the text is loaded and read, because it changes the cutting: "//"
  // starts a comment in JavaScript but is two symbols in CSS.
  parseur.Langage = ALangage;
  parseur.SetChaine(ATexte);
  std::vector<TJeton> jetons;
  if (!parseur.AllerAuDebut()) return jetons;
  // FIN marks the end and is not part of the list, so a text without tokens gives an empty one.
  while (parseur.GenreToken() != FIN) {
    jetons.push_back({StringVersUtf8(parseur.Token()), parseur.GenreToken()});
    if (!parseur.Avancer()) break;
  }
  return jetons;
}

struct TCasJetons {
  const char16_t* Texte;
  TypeLangageOffuscation Langage;
  std::vector<TJeton> Attendus;
};

TEST(ParseurCodeJs, CutsTheTokenTableAsSpecified) {
  const TCasJetons cas[] = {
      {u"a = b / c / d",
       TLO_Javascript,
       {{"a", IDENT}, {"=", SYMBOLE}, {"b", IDENT}, {"/", SYMBOLE}, {"c", IDENT}, {"/", SYMBOLE}, {"d", IDENT}}},
      {u"x = /ab+c/gi;", TLO_Javascript, {{"x", IDENT}, {"=", SYMBOLE}, {"/ab+c/gi", EXPREG}, {";", SYMBOLE}}},
      {u"return /x/.test(s)",
       TLO_Javascript,
       {{"return", IDENT},
        {"/x/", EXPREG},
        {".", SYMBOLE},
        {"test", IDENT},
        {"(", SYMBOLE},
        {"s", IDENT},
        {")", SYMBOLE}}},
      {u"a(/x/)", TLO_Javascript, {{"a", IDENT}, {"(", SYMBOLE}, {"/x/", EXPREG}, {")", SYMBOLE}}},
      {u"x /= 2", TLO_Javascript, {{"x", IDENT}, {"/=", OPERATEURMUL}, {"2", NOMBRE}}},
      {u"x = /[/]/", TLO_Javascript, {{"x", IDENT}, {"=", SYMBOLE}, {"/[/]/", EXPREG}}},
      {u"x = /a\\/b/", TLO_Javascript, {{"x", IDENT}, {"=", SYMBOLE}, {"/a\\/b/", EXPREG}}},
      {u"0x1F", TLO_Javascript, {{"0x1F", NOMBRE}}},
      {u"1.5e-3", TLO_Javascript, {{"1.5e-3", NOMBRE}}},
      {u"[1...x]", TLO_Javascript, {{"[", SYMBOLE}, {"1", NOMBRE}, {"...", SYMBOLE}, {"x", IDENT}, {"]", SYMBOLE}}},
      {u"font-size:1em;",
       TLO_Css,
       {{"font", IDENT},
        {"-", SYMBOLE},
        {"size", IDENT},
        {":", SYMBOLE},
        {"1", NOMBRE},
        {"em", IDENT},
        {";", SYMBOLE}}},
      {u"1e5", TLO_Javascript, {{"1e5", NOMBRE}}},
      {u"$scope", TLO_Javascript, {{"$", SYMBOLE}, {"scope", IDENT}}},
      {u"a === b !== c >>> 2",
       TLO_Javascript,
       {{"a", IDENT},
        {"===", OPERATEURMUL},
        {"b", IDENT},
        {"!==", OPERATEURMUL},
        {"c", IDENT},
        {">>>", OPERATEURMUL},
        {"2", NOMBRE}}},
      // Beside the table: what the rules leave unrecognised stays so.
      {u"f(a) => /x/",
       TLO_Javascript,
       {{"f", IDENT},
        {"(", SYMBOLE},
        {"a", IDENT},
        {")", SYMBOLE},
        {"=>", SYMBOLE},
        {"/", SYMBOLE},
        {"x", IDENT},
        {"/", SYMBOLE}}},
      {u"a // b", TLO_Css, {{"a", IDENT}, {"/", SYMBOLE}, {"/", SYMBOLE}, {"b", IDENT}}},
      {u"x = /a[\\]/]/g", TLO_Javascript, {{"x", IDENT}, {"=", SYMBOLE}, {"/a[\\]/]/g", EXPREG}}},
      {u"x = /a\\\\/ig+1",
       TLO_Javascript,
       {{"x", IDENT}, {"=", SYMBOLE}, {"/a\\\\/ig", EXPREG}, {"+", SYMBOLE}, {"1", NOMBRE}}},
      {u"a/*/ b */c", TLO_Javascript, {{"a", IDENT}, {"/*/ b */", COMMENTAIRE}, {"c", IDENT}}},
  };
  for (const TCasJetons& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Texte));
    EXPECT_EQ(Jetons(c.Texte, c.Langage), c.Attendus);
  }
}

TEST(ParseurCodeJs, OnlyLowerCaseAccentedLettersStartAnIdentifier) {
  EXPECT_EQ(Jetons(u"été"), (std::vector<TJeton>{{"été", IDENT}}));
  // The capital is cut off as a symbol of its own and the identifier begins at the next letter.
  EXPECT_EQ(Jetons(u"Été"), (std::vector<TJeton>{{"É", SYMBOLE}, {"té", IDENT}}));
  // The digit added to each letter shows that it really opens an identifier: a lone symbol would
  // leave "1" as a separate number.
  for (char16_t lettre : StringView(u"_àâäæçèéêëìîïòôöùûüœ")) {
    EXPECT_EQ(Jetons(String(1, lettre) + u"1"),
              (std::vector<TJeton>{{StringVersUtf8(String(1, lettre) + u"1"), IDENT}}));
  }
  // Being lower case is not enough: ñ and ÿ are outside the accepted set, and so is "$".
  for (char16_t autre : StringView(u"ÀÇÈÊŒñÿ$")) {
    EXPECT_EQ(Jetons(String(1, autre)), (std::vector<TJeton>{{StringVersUtf8(String(1, autre)), SYMBOLE}}));
  }
}

TEST(ParseurCodeJs, KeepsEscapedQuotesAndAFinalDoubleBackslashInAString) {
  EXPECT_EQ(Jetons(u"x = 'a\\'b';"),
            (std::vector<TJeton>{{"x", IDENT}, {"=", SYMBOLE}, {"'a\\'b'", CHAINE}, {";", SYMBOLE}}));
  // The text holds two backslashes before the quote. They form one escaped backslash, so the quote
  // closes the string and "+ y" is read as code.
  EXPECT_EQ(Jetons(u"x = 'a\\\\' + y;"),
            (std::vector<TJeton>{
                {"x", IDENT}, {"=", SYMBOLE}, {"'a\\\\'", CHAINE}, {"+", SYMBOLE}, {"y", IDENT}, {";", SYMBOLE}}));
  EXPECT_EQ(Jetons(u"\"it's\""), (std::vector<TJeton>{{"\"it's\"", CHAINE}}));
}

TEST(ParseurCodeJs, BlankTokensCarryWhiteSpaceAndLineBreaks) {
  TParseurCodeJs parseur(true);
  parseur.SetChaine(u"a; \n\n\t b");
  struct TAttendu {
    const char16_t* Token;
    TypeGenreTokenJs Genre;
    const char16_t* PreToken;
    int32_t NbPreLignes;
  };
  // The two line breaks of the text are shared out: the space ending the first line comes as a
  // VIDE token, the empty second line as another that counts one break, and "b" carries the
  // indentation of its line and the other break.
  const TAttendu attendus[] = {
      {u"a", IDENT, u"", 0}, {u";", SYMBOLE, u"", 0},  {u"", VIDE, u" ", 0},
      {u"", VIDE, u"", 1},   {u"b", IDENT, u"\t ", 1},
  };
  ASSERT_TRUE(parseur.AllerAuDebut());
  for (const TAttendu& attendu : attendus) {
    SCOPED_TRACE(StringVersUtf8(attendu.Token));
    EXPECT_EQ(parseur.Token(), attendu.Token);
    EXPECT_EQ(parseur.GenreToken(), attendu.Genre);
    EXPECT_EQ(parseur.PreToken(), attendu.PreToken);
    EXPECT_EQ(parseur.NbPreLignes(), attendu.NbPreLignes);
    // The result is not needed here, as the checks after the loop cover the end of the text.
    static_cast<void>(parseur.Avancer());
  }
  EXPECT_EQ(parseur.GenreToken(), FIN);
  EXPECT_FALSE(parseur.Avancer());
}

TEST(ParseurCodeJs, ResumesATemplateStringAfterTheBraceClosingItsInterpolation) {
  // "${" comes out as two symbols, and the text after the closing brace is again a template token,
  // which then has no opening backquote: "b`".
  EXPECT_EQ(Jetons(u"`a${x}b`"), (std::vector<TJeton>{{"`a", TEMPLATESTRING},
                                                      {"$", SYMBOLE},
                                                      {"{", SYMBOLE},
                                                      {"x", IDENT},
                                                      {"}", SYMBOLE},
                                                      {"b`", TEMPLATESTRING}}));
  // Braces inside an interpolation must be paired: the "}" closing {k: 1} is ordinary code, and
  // only the one after ")" resumes the string with "z ". The second interpolation holds a template
  // of its own, so the reading returns first to the inner string and then to the outer one, each
  // time with a lone backquote as the remaining text.
  EXPECT_EQ(Jetons(u"`${f({k: 1})}z ${`n${y}`}`"),
            (std::vector<TJeton>{{"`", TEMPLATESTRING},  {"$", SYMBOLE}, {"{", SYMBOLE},       {"f", IDENT},
                                 {"(", SYMBOLE},         {"{", SYMBOLE}, {"k", IDENT},         {":", SYMBOLE},
                                 {"1", NOMBRE},          {"}", SYMBOLE}, {")", SYMBOLE},       {"}", SYMBOLE},
                                 {"z ", TEMPLATESTRING}, {"$", SYMBOLE}, {"{", SYMBOLE},       {"`n", TEMPLATESTRING},
                                 {"$", SYMBOLE},         {"{", SYMBOLE}, {"y", IDENT},         {"}", SYMBOLE},
                                 {"`", TEMPLATESTRING},  {"}", SYMBOLE}, {"`", TEMPLATESTRING}}));
}

// Whichever line break the source uses, "\n", "\r\n" or a lone "\r", the token holds "\r\n". A
// string may span lines only through a backslash at the end of the line.
TEST(ParseurCodeJs, TokensSpanningLinesHoldCarriageReturnAndLineFeed) {
  EXPECT_EQ(Jetons(u"x = \"ab\\\ncd\";"),
            (std::vector<TJeton>{{"x", IDENT}, {"=", SYMBOLE}, {"\"ab\\\r\ncd\"", CHAINE}, {";", SYMBOLE}}));
  EXPECT_EQ(Jetons(u"`a\r\nb`/*c\rd*/"),
            (std::vector<TJeton>{{"`a\r\nb`", TEMPLATESTRING}, {"/*c\r\nd*/", COMMENTAIRE}}));
}

TEST(ParseurCodeJs, RefusesLineBreaksInStringsAndRegularExpressions) {
  // "ENCHAINE" stands where the file name would be, since SetChaine is given none here.
  EXPECT_EQ(MessageLeve<EExceptionParsing>([] { Jetons(u"x = \"ab\ncd\";"); }),
            u"Retour chariot dans une chaine : \"ab : ENCHAINE");
  EXPECT_EQ(MessageLeve<EExceptionParsing>([] { Jetons(u"x = /ab\n/;"); }),
            u"Retour chariot dans Regex : /ab : ENCHAINE");
}

TEST(ParseurCodeJs, EndOfTextInsideAnInterpolationRaisesWithTheCount) {
  EXPECT_EQ(MessageLeve<EExceptionParsing>([] {
              TParseurCodeJs parseur(true);
              // Two interpolations are open when the text ends, the outer one and the one in the
              // nested template, hence the 2 in the message.
              parseur.SetChaine(u"x = `a${`b${c", u"f.js");
              ASSERT_TRUE(parseur.AllerAuDebut());
              // The body is empty because the exception comes from Avancer itself, on reaching the
              // end of the text.
              while (parseur.Avancer()) {
              }
            }),
            u"2 interpolation(s) template string non fermée(s) f.js");
}

// Unlike an open interpolation, an unfinished comment or template string raises nothing; the
// incomplete token is dropped and only "a" is returned.
TEST(ParseurCodeJs, EndOfTextInsideACommentOrATemplateStringEndsSilently) {
  EXPECT_EQ(Jetons(u"a /* b\nc"), (std::vector<TJeton>{{"a", IDENT}}));
  EXPECT_EQ(Jetons(u"a `b\nc"), (std::vector<TJeton>{{"a", IDENT}}));
}

TEST(ParseurCodeJs, ACopiedContextResumesTheReadingIdentically) {
  const String texte = u"let s = `a${ {k: `b${x}`}.k }c`;\nx = /r[/]+/g; // fin\n  y = 'q';";
  TParseurCodeJs original(true);
  original.SetChaine(texte, u"copie.js");
  ASSERT_TRUE(original.AllerAuDebut());
  // Nine steps from "let" lead to the token "`b", in the middle of the nested template. The copy
  // is thus taken with two interpolations pending, the state hardest to restore.
  for (int n = 0; n < 9; ++n) ASSERT_TRUE(original.Avancer());
  ASSERT_EQ(original.Contexte().FInterpolationsTS.Nombre(), 2);

  TContexteParseurJs contexte;
  TParseurCodeJs reprise(false);
  // This parser works on a context supplied from outside, which is declared before it and so
  // outlives it.
  reprise.SetContexte(contexte);
  reprise.SetChaine(texte);
  // The copy comes after SetChaine so that the state of the first parser replaces what loading has
  // just set; the file name shows it, as reprise was given none.
  original.Contexte().Copier(contexte);
  EXPECT_EQ(contexte.FNomFichier, u"copie.js");

  // Both parsers advance in step and must agree on everything, including the last step, where
  // Avancer returns false; the comparison therefore comes before the exit.
  for (;;) {
    const bool suite = original.Avancer();
    ASSERT_EQ(reprise.Avancer(), suite);
    ASSERT_EQ(reprise.Token(), original.Token());
    ASSERT_EQ(reprise.GenreToken(), original.GenreToken());
    ASSERT_EQ(reprise.PreToken(), original.PreToken());
    ASSERT_EQ(reprise.NbPreLignes(), original.NbPreLignes());
    ASSERT_EQ(reprise.LigneCourante(), original.LigneCourante());
    ASSERT_EQ(reprise.ColonneCourante(), original.ColonneCourante());
    if (!suite) break;
  }
}

TEST(ParseurCodeJs, ReadsAStreamInTheEncodingOfItsByteOrderMark) {
  const String texte = u"é = 'ü';";
  // 0xFF 0xFE is the byte order mark of little-endian UTF-16, so the loop adds the low byte of
  // each unit first.
  std::vector<uint8_t> utf16 = {0xFF, 0xFE};
  for (char16_t c : texte) {
    utf16.push_back(static_cast<uint8_t>(c & 0xFF));
    utf16.push_back(static_cast<uint8_t>(c >> 8));
  }
  // These bytes carry no mark, and the expected encoding is then UTF-8.
  const std::string utf8 = StringVersUtf8(texte);
  struct TCas {
    std::vector<uint8_t> Octets;
    const TEncoding* Encodage;
  };
  const TCas cas[] = {{utf16, TEncoding::Unicode()},
                      {std::vector<uint8_t>(utf8.begin(), utf8.end()), TEncoding::UTF8()}};
  for (const TCas& c : cas) {
    TBytesStream flux(c.Octets);
    TParseurCodeJs parseur(true);
    parseur.SetFichier(u"flux.js", &flux);
    EXPECT_EQ(parseur.Buffer()->FEncodageOrigine, c.Encodage);
    ASSERT_TRUE(parseur.AllerAuDebut());
    EXPECT_EQ(parseur.Token(), u"é");
    // Two steps pass over "=" to reach the string, whose "ü" is misread if the encoding is wrong.
    ASSERT_TRUE(parseur.Avancer());
    ASSERT_TRUE(parseur.Avancer());
    EXPECT_EQ(parseur.Token(), u"'ü'");
    EXPECT_EQ(parseur.NomFichier(), u"flux.js");
  }
}

// A stream that says it holds more than a text may, without the bytes.
class TFluxTropLong : public TStream {
 public:
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t, TSeekOrigin) override { return 0; }
  // One byte over the limit is the smallest size to be refused: 64 x 1024 x 1024 + 1 = 67108865,
  // the number in the message.
  int64_t GetSize() override { return kTailleMaxTexteParseurJs + 1; }
  void SetSize(int64_t) override {}
};

TEST(ParseurCodeJs, RefusesATextAboveItsSizeLimitBeforeReadingIt) {
  TParseurCodeJs parseur(true);
  // A text is loaded first to show that the refused stream leaves it in place: after the exception
  // the parser still reads "a".
  parseur.SetChaine(u"a");
  TFluxTropLong flux;
  EXPECT_EQ(MessageLeve<EExceptionParsing>([&] { parseur.SetFichier(u"g.js", &flux); }),
            u"Texte trop long (67108865 octets) : g.js");
  ASSERT_TRUE(parseur.AllerAuDebut());
  EXPECT_EQ(parseur.Token(), u"a");
}

}  // namespace
}  // namespace ql::test_ParseurCodeJs
