/*
 * Pins the results of the string helpers: searches, edits, splitting, integer parsing, escaping,
 * and the folding of case and accents. Several tests are tables of inputs with their expected
 * results. The helpers that edit in place run one after another on the same variables, so the
 * order of those lines matters. Refusals are checked through the message that MessageLeve returns.
 * The last two tests cover NormaliserPourComparaison, the final one against SupprimerAccents and
 * EnMinuscules run in turn.
 */
#include "framework/texte/Chaine.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "platform/base/ErreurPlateforme.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Chaine {
namespace {

using Parties = std::vector<String>;

// Positions count from 1 and 0 means not found. The optional last argument is the highest position
// considered; one past the end of the text acts like the end.
TEST(ChaineRecherche, LastPositionsAreOneBasedAndBounded) {
  EXPECT_EQ(DernierePositionCaractere(u'a', u"banana"), 6);
  // The letter a stands at 2, 4 and 6, so a bound of 5 leaves 4 as the last one.
  EXPECT_EQ(DernierePositionCaractere(u'a', u"banana", 5), 4);
  EXPECT_EQ(DernierePositionCaractere(u'a', u"banana", 99), 6);
  EXPECT_EQ(DernierePositionCaractere(u'b', u"banana", 1), 1);
  EXPECT_EQ(DernierePositionCaractere(u'z', u"banana"), 0);

  EXPECT_EQ(DernierePositionChaine(u"an", u"banana"), 4);
  EXPECT_EQ(DernierePositionChaine(u"an", u"banana", 3), 2);  // a match starting at 3 or before
  // The matches of "an" start at 2 and 4, so a bound of 1 leaves none.
  EXPECT_EQ(DernierePositionChaine(u"an", u"banana", 1), 0);
  EXPECT_EQ(DernierePositionChaine(u"na", u"banana", 99), 5);
  EXPECT_EQ(DernierePositionChaine(u"bananas", u"banana"), 0);
  // An empty search text counts as not found, instead of matching at the end.
  EXPECT_EQ(DernierePositionChaine(u"", u"banana"), 0);
}

TEST(ChaineEdition, RemovingKeepingExtractingAppending) {
  String s = u"a-b_c-d";
  SupprimerCaracteres(s, u"-_");
  EXPECT_EQ(s, u"abcd");
  s = u"+33 (0)1 23-45";
  GarderChiffres(s);
  EXPECT_EQ(s, u"33012345");
  EXPECT_TRUE(EstChiffre(u'7'));
  EXPECT_FALSE(EstChiffre(u'\u0663'));  // only "0" to "9"
  EXPECT_EQ(CompterCaractere(u'a', u"banana"), 3);
  EXPECT_TRUE(CaractereDansChaine(u'n', u"banana"));

  String partie;
  s = u"un;deux;trois";
  // The part before the first separator moves out, and the separator itself is dropped from what
  // remains.
  ExtrairePremierElement(partie, s, u';');
  EXPECT_EQ(partie, u"un");
  EXPECT_EQ(s, u"deux;trois");
  s = u"seul";
  // Without a separator the whole text is the part and nothing remains. The next call, on the
  // empty rest, must clear partie instead of leaving "seul" in it.
  ExtrairePremierElement(partie, s, u';');
  EXPECT_EQ(partie, u"seul");
  EXPECT_EQ(s, u"");
  ExtrairePremierElement(partie, s, u';');
  EXPECT_EQ(partie, u"");
  s = u"a::b::c";
  ExtrairePremierElementChaine(partie, s, u"::");
  EXPECT_EQ(partie, u"a");
  EXPECT_EQ(s, u"b::c");

  // The separator goes in only when the text already holds something: the first call gives "a",
  // the second "a, b". AjouterLigne then joins with CR LF.
  String texte;
  AjouterAvecSeparateur(texte, u"a", u", ");
  AjouterAvecSeparateur(texte, u"b", u", ");
  AjouterLigne(texte, u"c");
  EXPECT_EQ(texte, u"a, b\r\nc");
}

TEST(DecouperChaine, PartsLimitsAndTrimming) {
  // NbMax caps the number of parts, and the last part keeps the rest uncut: with 2, "a,b,c" gives
  // "a" and "b,c". With -1 there is no cap, and 0 gives no part at all. An empty text gives one
  // empty part when there is a separator, but none when the separator is empty too.
  struct Cas {
    StringView Texte;
    StringView Separateur;
    int32_t NbMax;
    bool Rogner;
    Parties Attendu;
  };
  const Cas cas[] = {
      {u"a,b,c", u",", 2, false, {u"a", u"b,c"}},
      {u"a,b,c", u",", -1, false, {u"a", u"b", u"c"}},
      {u"a,b,c", u",", 1, false, {u"a,b,c"}},
      {u"a,b,c", u",", 0, false, {}},
      {u"a,", u",", -1, false, {u"a", u""}},
      {u"", u",", -1, false, {u""}},
      {u" a ;\tb\r\n", u";", -1, true, {u"a", u"b"}},
      {u"a--b--c", u"--", -1, false, {u"a", u"b", u"c"}},
      {u"a,b", u"", -1, false, {u"a,b"}},  // an empty separator is never found
      {u"", u"", -1, false, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Texte) + " / " + std::to_string(c.NbMax));
    EXPECT_EQ(DecouperChaine(c.Texte, c.Separateur, c.NbMax, c.Rogner), c.Attendu);
  }
}

TEST(ChaineEdition, RemplacerToutReplacesLeftToRightWithoutOverlap) {
  const struct {
    const char16_t* Texte;
    const char16_t* Cherche;
    const char16_t* Remplace;
    const char16_t* Attendu;
  } cas[] = {
      {u"a\\b\\c", u"\\", u"/", u"a/b/c"},
      {u"aaa", u"aa", u"b", u"ba"},
      {u"abc", u"", u"x", u"abc"},
      {u"abc", u"abc", u"", u""},
      {u"", u"a", u"b", u""},
      {u"a-b", u"-", u"_MOINS_", u"a_MOINS_b"},
  };
  // The search goes on after each match, so in "aaa" the first two letters become "b" and the
  // third, left without a partner, stays: "ba". An empty search text changes nothing.
  for (const auto& c : cas)
    EXPECT_EQ(RemplacerTout(c.Texte, c.Cherche, c.Remplace), c.Attendu) << StringVersUtf8(c.Texte);
}

TEST(ChaineLecture, RognerDropsControlCharactersAndSpacesAtBothEnds) {
  // Only the ends are trimmed; the space between a and b stays.
  EXPECT_EQ(Rogner(u" \t\r\n\x01 a b \x1F "), u"a b");
  EXPECT_EQ(Rogner(u"\u00A0a"), u"\u00A0a");  // only codes 32 or less
  EXPECT_EQ(Rogner(u" \t "), u"");
}

TEST(ChaineLecture, TryChaineEnEntierReadsSigned32BitDecimalsOnly) {
  struct Cas {
    const char16_t* Texte;
    bool Lu;
    int32_t Valeur;
  };
  const Cas cas[] = {
      // Signs, leading zeros and the two bounds.
      {u"0", true, 0}, {u"+17", true, 17}, {u"-17", true, -17}, {u"007", true, 7},
      {u"2147483647", true, INT32_MAX}, {u"-2147483648", true, INT32_MIN},
      // Out of range, however long.
      {u"2147483648", false, 0}, {u"-2147483649", false, 0}, {u"99999999999999999999", false, 0},
      // Anything but one sign and ASCII digits.
      {u"", false, 0}, {u"-", false, 0}, {u"+", false, 0}, {u" 1", false, 0}, {u"1 ", false, 0},
      {u"1.0", false, 0}, {u"--1", false, 0}, {u"0x10", false, 0}, {u"\u0661", false, 0},
  };
  for (const Cas& c : cas) {
    // A value that no row expects, so that a write during a refused reading shows.
    int32_t valeur = 12345;
    EXPECT_EQ(TryChaineEnEntier(c.Texte, valeur), c.Lu) << StringVersUtf8(c.Texte);
    EXPECT_EQ(valeur, c.Lu ? c.Valeur : 12345) << StringVersUtf8(c.Texte);  // untouched on failure
  }
}

TEST(ChaineEchappement, RoundTripOfAwkwardTexts) {
  // Texts holding the separator, the escape, both or nothing, since these are where a split could
  // fall in the wrong place.
  const Parties textes = {u"a;b", u"c", u"", u"\\", u";;", u"fin\\;"};
  const String code = ConcatenerAvecEchappement(textes, u';', u'\\');
  // The separator closes each text instead of standing between two, hence the final one in
  // "a\;b;c;". This is what tells an empty list, written "", from a list of one empty text,
  // written ";".
  EXPECT_EQ(ConcatenerAvecEchappement(Parties{u"a;b", u"c"}, u';', u'\\'), u"a\\;b;c;");
  EXPECT_EQ(DecouperAvecEchappement(code, u';', u'\\'), textes);
  EXPECT_EQ(DecouperAvecEchappement(u"", u';', u'\\'), Parties{});
  EXPECT_EQ(DecouperAvecEchappement(u";", u';', u'\\'), Parties{u""});
}

TEST(ChaineEchappement, TruncatedTextsAreRefused) {
  // Three ways of being cut short: b has no closing separator, an escape has nothing after it, and
  // a final separator is itself escaped and so closes nothing.
  for (StringView tronque : {u"a;b", u"a\\", u"a;\\;"}) {
    EXPECT_EQ(MessageLeve<Exception>([&] { DecouperAvecEchappement(tronque, u';', u'\\'); }),
              u"Chaîne de caractères tronquée")
        << StringVersUtf8(tronque);
  }
  // A separator that is also the escape could not be read back.
  EXPECT_EQ(MessageLeve<EArgumentException>([] { ConcatenerAvecEchappement(Parties{u"a"}, u';', u';'); }),
            u"Argument non valide");
  EXPECT_EQ(MessageLeve<EArgumentException>([] { DecouperAvecEchappement(u"a;", u';', u';'); }),
            u"Argument non valide");
}

TEST(ChaineRepliement, AccentsLigaturesTurkishIsAndPrefixes) {
  EXPECT_EQ(SupprimerAccents(u"\u00C9v\u00E9"), u"Eve");
  EXPECT_EQ(SupprimerAccents(u"na\u00EFve \u00E7a \u1EC7"), u"naive ca e");
  EXPECT_EQ(SupprimerAccents(u""), u"");
  // Upper-casing can lengthen a text, as ß becomes SS; the result cannot be assumed to have the
  // length of the source.
  EXPECT_EQ(EnMajuscules(u"\u00C9l\u00E8ve stra\u00DFe"), u"\u00C9L\u00C8VE STRASSE");
  EXPECT_EQ(EnMinuscules(EnMajuscules(u"\u00E9t\u00E9")), u"\u00E9t\u00E9");
  EXPECT_EQ(DevelopperLigatures(u"\u0152uvre \u00E6"), u"OEuvre ae");
  EXPECT_EQ(ReplierChaine(u"\u0661\u0662", MAP_FOLDDIGITS), u"12");
  EXPECT_EQ(ReplierChaine(u"", 0), u"");  // no call for an empty text
  // Each Turkish letter goes to the plain letter of its own case: the dotted capital to I, the
  // dotless small one to i.
  EXPECT_EQ(RemplacerITurcs(u"\u0130stanbul \u0131"), u"Istanbul i");

  // The prefix comes back in the spelling of the first text, "Bon" and not "BON". When the last
  // argument makes case count, the match stops after B, as o and O differ.
  EXPECT_EQ(PrefixeCommun(u"Bonjour", u"BONsoir", false), u"Bon");
  EXPECT_EQ(PrefixeCommun(u"Bonjour", u"BONsoir", true), u"B");
  EXPECT_EQ(PrefixeCommun(u"\u00C9t\u00E9", u"\u00E9T\u00C9s", false), u"\u00C9t\u00E9");
  EXPECT_EQ(PrefixeCommun(u"abc", u"", false), u"");
}

TEST(ChaineRepliement, RefusedOptionsRaiseTheSystemFailure) {
  // The two flags ask for opposite forms, precomposed and decomposed, which the system call
  // refuses. The message must carry its error code and the name of the call.
  EXPECT_EQ(MessageLeve<Exception>([] { ReplierChaine(u"texte", MAP_PRECOMPOSED | MAP_COMPOSITE); }),
            FormaterErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, platform::ERROR_INVALID_PARAMETER,
                                     u"FoldString"));
}

TEST(ChaineRepliement, NormalisationForComparisonRunsItsStepsInOrder) {
  const String texte = u"\u0130LE \u00C9t\u00E9";
  EXPECT_EQ(NormaliserPourComparaison(texte, {}, true), texte);  // no option: nothing, Turkish i's included
  // This option asks for neither folding step, yet it is enough for the Turkish letters to be
  // replaced: İ becomes I, while accents and case stay.
  EXPECT_EQ(NormaliserPourComparaison(texte, {coIgnoreSymbols}, true), u"ILE \u00C9t\u00E9");
  EXPECT_EQ(NormaliserPourComparaison(texte, {coIgnoreNonSpace}, false), u"ILE Ete");  // İ loses its dot too
  EXPECT_EQ(NormaliserPourComparaison(texte, {coIgnoreCase}, true), u"ile \u00E9t\u00E9");
  EXPECT_EQ(NormaliserPourComparaison(texte, {coIgnoreCase}, false), u"i\u0307le \u00E9t\u00E9");
  EXPECT_EQ(NormaliserPourComparaison(texte, {coIgnoreCase, coIgnoreNonSpace}, false), u"ile ete");
}

// Latin-1 text takes a shorter road than the three steps: it must come to
// the same text as the steps for every Latin-1 character under every set of
// options (the characters beside A, Z, À and Þ, ×, ÷, ß and ÿ included), and
// a single character beyond Latin-1 still sends the whole text through the
// steps.
TEST(ChaineRepliement, Latin1NormalisationMatchesTheSteps) {
  String ascii;
  for (char16_t c = 1; c < 0x100; ++c) ascii += c;
  for (const TCompareOptions options : {TCompareOptions{}, TCompareOptions{coIgnoreCase}, TCompareOptions{coIgnoreNonSpace},
                                        TCompareOptions{coIgnoreCase, coIgnoreNonSpace}}) {
    String etapes = ascii;
    if (options.Contient(coIgnoreNonSpace)) etapes = SupprimerAccents(etapes);
    if (options.Contient(coIgnoreCase)) etapes = EnMinuscules(etapes);
    EXPECT_EQ(NormaliserPourComparaison(ascii, options, true), etapes);
  }
  EXPECT_EQ(NormaliserPourComparaison(u"DUPONT.\u0131", {coIgnoreCase}, true), u"dupont.i");
  // The accent is a separate combining character here, so the result is one character shorter than
  // the source.
  EXPECT_EQ(NormaliserPourComparaison(u"DUPONT.E\u0301", {coIgnoreCase, coIgnoreNonSpace}, true), u"dupont.e");
  // Œ is lower-cased to œ and not opened into two letters; DevelopperLigatures is a separate
  // operation.
  EXPECT_EQ(NormaliserPourComparaison(u"\u00C9LODIE.\u0152", {coIgnoreCase, coIgnoreNonSpace}, true), u"elodie.\u0153");
}

}  // namespace
}  // namespace ql::test_Chaine
