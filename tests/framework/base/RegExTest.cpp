/*
 * Checks the regular expression classes from the caller's side: matching, groups, options,
 * replacement, errors, escaping and the lifetime of the pattern. Positions are 1-based and count
 * UTF-16 code units, so a character beyond U+FFFF takes two. Failures arrive as
 * ERegularExpressionError, and MessageLeve hands back the text of the exception so that it can be
 * compared.
 */
#include "framework/base/RegEx.h"
#include "tests/commun/MessageLeve.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace ql::test_RegEx {
namespace {

// Keeps the matches in order, empty ones included, so that a whole collection is compared at once.
std::vector<String> Valeurs(const TMatchCollection& ACorrespondances) {
  std::vector<String> valeurs;
  for (const TMatch& m : ACorrespondances) valeurs.push_back(m.Value());
  return valeurs;
}

TEST(RegEx, UnicodeLettersAndCharacters) {
  EXPECT_EQ(Valeurs(TRegEx(u"\\w+").Matches(u"Théâtre, élève; ŒUVRE")),
            (std::vector<String>{u"Théâtre", u"élève", u"ŒUVRE"}));
  EXPECT_TRUE(TRegEx(u"^ÉCOLE$", roIgnoreCase).IsMatch(u"école"));
  EXPECT_FALSE(TRegEx(u"^ÉCOLE$").IsMatch(u"école"));
  // The é of café, unit 4, follows a letter, so \b rejects it; the é after the space is unit 6.
  EXPECT_EQ(TRegEx(u"\\bé").Match(u"café élan").Index(), 6);

  // A character beyond U+FFFF is one character of two code units.
  const TMatchCollection caracteres = TRegEx(u".").Matches(u"a\U0001F600b");
  ASSERT_EQ(caracteres.Count(), 3);
  EXPECT_EQ(caracteres[1].Index(), 2);
  EXPECT_EQ(caracteres[1].Length(), 2);
  // The a is unit 1 and the pair takes units 2 and 3, so b starts at 4.
  EXPECT_EQ(caracteres[2].Index(), 4);

  // A lone surrogate in the subject matches nothing and fails nothing.
  const String invalide = String(u"a") + char16_t(0xD800) + u"b";
  // The surrogate still counts as a unit: a is 1, the surrogate 2, b 3.
  EXPECT_EQ(TRegEx(u"b").Match(invalide).Index(), 3);
  EXPECT_FALSE(TRegEx(u"a.b").IsMatch(invalide));
}

TEST(RegEx, GroupsByNumberAndName) {
  const TRegEx affectation(u"(?<cle>\\w+)=(\\d+)?");
  const TMatch premier = affectation.Match(u"x a=12 b=");
  ASSERT_TRUE(premier.Success());
  EXPECT_EQ(premier.Index(), 3);
  EXPECT_EQ(premier.Length(), 4);
  EXPECT_EQ(premier.Value(), u"a=12");
  // Group 0 is the whole match, so two capturing groups count as 3; the named one also answers to
  // number 1.
  ASSERT_EQ(premier.Groups().Count(), 3);
  EXPECT_EQ(premier.Groups()[0].Value(), u"a=12");
  EXPECT_EQ(premier.Groups()[u"cle"].Value(), u"a");
  EXPECT_EQ(premier.Groups()[2].Index(), 5);
  EXPECT_EQ(premier.Groups()[2].Value(), u"12");

  const TMatch second = premier.NextMatch();
  ASSERT_TRUE(second.Success());
  EXPECT_EQ(second.Groups()[1].Value(), u"b");
  // The optional digits took no part in "b=", but the group can still be read: no success, index
  // 0, empty text.
  EXPECT_FALSE(second.Groups()[2].Success());
  EXPECT_EQ(second.Groups()[2].Index(), 0);
  EXPECT_EQ(second.Groups()[2].Value(), u"");
  EXPECT_FALSE(second.NextMatch().Success());
  // A failed match has no groups at all, not even group 0.
  EXPECT_EQ(second.NextMatch().Groups().Count(), 0);

  TGroup groupe;
  EXPECT_TRUE(premier.Groups().TryGetNamedGroup(u"cle", groupe));
  EXPECT_FALSE(premier.Groups().TryGetNamedGroup(u"valeur", groupe));
  EXPECT_EQ(MessageLeve<ERegularExpressionError>([&] { (void)premier.Groups()[u"valeur"]; }),
            u"Nom de groupe non valide (valeur)");
  EXPECT_EQ(MessageLeve<ERegularExpressionError>([&] { (void)premier.Groups()[3]; }), u"Index hors limites (3)");
  // The unnamed (a) no longer captures, which leaves the whole match and n.
  EXPECT_EQ(TRegEx(u"(a)(?<n>b)", roExplicitCapture).Match(u"ab").Groups().Count(), 2);
}

TEST(RegEx, OptionsAndEmptyMatches) {
  // Empty matches advance by one character, as Perl does.
  EXPECT_EQ(Valeurs(TRegEx(u"x*").Matches(u"axxb")), (std::vector<String>{u"", u"xx", u"", u""}));
  // Without roNotEmpty the same text gives four matches: empty before a, "xx", empty before b and
  // empty at the end.
  EXPECT_EQ(Valeurs(TRegEx(u"x*", roNotEmpty).Matches(u"axxb")), (std::vector<String>{u"xx"}));
  EXPECT_EQ(TRegEx(u"x*").Matches(u"").Count(), 1);

  EXPECT_EQ(Valeurs(TRegEx(u"^\\w+$", roMultiLine).Matches(u"un\ndeux")), (std::vector<String>{u"un", u"deux"}));
  // Without roMultiLine the anchors hold for the whole subject, and \w cannot cross the line
  // break.
  EXPECT_EQ(TRegEx(u"^\\w+$").Matches(u"un\ndeux").Count(), 0);
  EXPECT_FALSE(TRegEx(u"a.b").IsMatch(u"a\nb"));
  EXPECT_TRUE(TRegEx(u"a.b", roSingleLine).IsMatch(u"a\nb"));
  EXPECT_TRUE(TRegEx(u"a b  # commentaire", roIgnorePatternSpace | roCompiled).IsMatch(u"ab"));

  // The start position is 1-based; the text before it is still seen.
  EXPECT_EQ(TRegEx(u"(?<=a)b").Match(u"abab", 3).Index(), 4);
  // A start past the end finds nothing, whether just after the last unit (3) or far beyond (10),
  // while 0 raises.
  EXPECT_FALSE(TRegEx(u"a").IsMatch(u"ab", 3));
  EXPECT_FALSE(TRegEx(u"a").IsMatch(u"ab", 10));
  EXPECT_EQ(MessageLeve<ERegularExpressionError>([] { TRegEx(u"a").IsMatch(u"ab", 0); }), u"Index hors limites (0)");
}

TEST(RegEx, ReplaceWithTextOrFunction) {
  const TRegEx paire(u"(?<cle>\\w+)=(\\w+)");
  struct TCas {
    const char16_t* Remplacement;
    const char16_t* Attendu;
  };
  // $n and \n insert a group, $& the whole match, and a backslash makes a following $ or backslash
  // literal. An unknown name or number inserts nothing, so "${inconnu}$3$9" leaves only the ", "
  // that lay between the two matches. Text that forms no reference is copied as it stands.
  const TCas cas[] = {
      {u"$2=$1", u"1=a, deux=b"},
      {u"\\2:\\1", u"1:a, deux:b"},
      {u"${cle}", u"a, b"},
      {u"[$&]", u"[a=1], [b=deux]"},
      {u"\\$1 \\\\1", u"$1 \\1, $1 \\1"},
      {u"${inconnu}$3$9", u", "},
      {u"$10", u"a0, b0"},  // no group 10: group 1, then "0"
      {u"$ \\x ${", u"$ \\x ${, $ \\x ${"},
  };
  for (const TCas& c : cas) {
    EXPECT_EQ(paire.Replace(u"a=1, b=deux", c.Remplacement), c.Attendu) << StringVersUtf8(c.Remplacement);
  }
  // The last argument caps the number of replacements, and 0 means none rather than no limit.
  EXPECT_EQ(paire.Replace(u"a=1, b=deux", u"-", 1), u"-, b=deux");
  EXPECT_EQ(paire.Replace(u"a=1, b=deux", u"-", 0), u"a=1, b=deux");
  EXPECT_EQ(paire.Replace(u"rien", u"-"), u"rien");
  // The function is called for each match: "éé" becomes its length 2, a is kept, and the last é
  // becomes 1.
  EXPECT_EQ(TRegEx(u"é+").Replace(u"ééaé", [](const TMatch& m) { return String(1, u'0' + m.Length()); }), u"2a1");
  // The empty matches lie before a, before b and at the end, hence three dashes.
  EXPECT_EQ(TRegEx(u"x*").Replace(u"ab", u"-"), u"-a-b-");
  // An empty match moves on by a whole character, never inside a pair.
  EXPECT_EQ(TRegEx(u"x*").Replace(u"\U0001F600", u"-"), u"-\U0001F600-");
}

TEST(RegEx, EngineErrorsRaise) {
  EXPECT_EQ(MessageLeve<ERegularExpressionError>([] { TRegEx(u"a(b"); }),
            u"Erreur dans l'expression régulière à la position 3 : missing closing parenthesis");
  EXPECT_EQ(MessageLeve<ERegularExpressionError>([] { TRegEx(u"[z-a]"); }),
            u"Erreur dans l'expression régulière à la position 3 : range out of order in character class");
  // \C could cut a character in two: refused.
  EXPECT_THROW(TRegEx(u"a\\Cb"), ERegularExpressionError);

  // A search the engine gives up is an error, not a missing match.
  const TRegEx catastrophique(u"(*LIMIT_MATCH=1000)^(\\w+\\s?)*$");
  // The final ! makes the match fail only after the nested quantifiers have tried a great many
  // ways to split the run of a. The limit of 1000 written in the pattern ends that search early.
  EXPECT_EQ(MessageLeve<ERegularExpressionError>([&] { catastrophique.IsMatch(u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!"); }),
            u"Erreur de correspondance de l'expression régulière : match limit exceeded");
}

TEST(RegEx, EscapedTextMatchesItselfOnly) {
  const String texte = u"a.b*c (x) [y] {2} $ ^ \\ | ? + # é\n\t";
  // With roIgnorePatternSpace a bare space or # would be dropped from the pattern, so Escape must
  // protect these too.
  for (const TRegExOptions options : {roNone, roIgnorePatternSpace}) {
    const TRegEx litteral(u"^" + TRegEx::Escape(texte) + u"$", options);
    EXPECT_TRUE(litteral.IsMatch(texte));
    // An unescaped dot would accept this X.
    EXPECT_FALSE(litteral.IsMatch(u"aXb*c (x) [y] {2} $ ^ \\ | ? + # é\n\t"));
  }
  EXPECT_EQ(TRegEx::Escape(u"a_1.é"), u"a_1\\.é");
}

TEST(RegEx, CopiesShareTheCompiledPattern) {
  std::optional<TRegEx> original(std::in_place, u"\\d+");
  const TRegEx copie = *original;
  const TMatch m = original->Match(u"ab 42 7");
  // Destroys the first owner of the pattern; the copy and the match taken earlier must keep it
  // alive, since NextMatch searches again.
  original.reset();
  EXPECT_EQ(copie.Pattern(), u"\\d+");
  EXPECT_EQ(copie.Match(u"x9").Value(), u"9");
  EXPECT_EQ(m.NextMatch().Value(), u"7");
}

}  // namespace
}  // namespace ql::test_RegEx
