/*
 * Checks a generator of random strings drawn from character classes, and the method that verifies
 * strings against the same kinds of rules. One draw proves little, so GetRandomString is usually
 * called in a loop and its results are measured with Compter and SansDoublon, while impossible
 * requests must throw an exact message. One test passes generated strings straight to
 * VerifierString. The later tests reach that method through Verifier, which gathers its outputs in
 * a TVerification.
 */
#include "framework/texte/Codage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Codage {
namespace {

// The characters expected from each class: 8 digits, 23 letters of each case and 10 special
// characters, 64 in all. The totals used further down, such as 46 and 41, are sums of these sizes,
// so a change to a class must be carried through to them.
constexpr StringView kChiffres = u"23456789";
constexpr StringView kMinuscules = u"abcdefghjkmnpqrstuvwxyz";
constexpr StringView kMajuscules = u"ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr StringView kSpeciaux = u"&$*%!?#@+=";
// tcLet covers letters of both cases, so it overlaps tcMin and tcMaj.
const TypesPwdChar kToutes = {tcNum, tcLet, tcMin, tcMaj, tcSpe};

// Enough draws for every character and order to come out many times.
constexpr int kTirages = 300;

int Compter(StringView S, StringView AEnsemble) {
  return static_cast<int>(std::ranges::count_if(S, [&](char16_t c) { return AEnsemble.find(c) != StringView::npos; }));
}

// Takes its argument by value because sorting reorders it. Once sorted, equal characters are
// neighbours and a single pass finds them.
bool SansDoublon(String S) {
  std::ranges::sort(S);
  return std::ranges::adjacent_find(S) == S.end();
}

TEST(CustomCodage, ImpossibleRequestsRaiseTheirArgumentError) {
  // Each mandatory class needs a character of its own, so five classes cannot fit in four.
  EXPECT_EQ(MessageLeve<EArgumentOutOfRangeException>([] { TCustomCodage::GetRandomString(4, false, {}, kToutes); }),
            u"Le nombre de caractères demandé (4) doit être supérieur ou égal aux nombres d'éléments obligatoires à "
            u"insérer (5)");
  // Without repeats the digits can give 8 characters, so 9 is one too many.
  EXPECT_EQ(MessageLeve<EArgumentOutOfRangeException>([] { TCustomCodage::GetRandomString(9, true, {tcNum}, {}); }),
            u"Le nombre de caractères demandé sans doublons (9) dépasse l'ensemble des caractères disponibles (8)");
  // Letters shared by tcLet and tcMin count once: 46 characters, not 69.
  EXPECT_EQ(
      MessageLeve<EArgumentOutOfRangeException>([] { TCustomCodage::GetRandomString(47, true, {tcLet, tcMin}, {}); }),
      u"Le nombre de caractères demandé sans doublons (47) dépasse l'ensemble des caractères disponibles (46)");
  // A length of zero is no error when no class is mandatory.
  EXPECT_EQ(TCustomCodage::GetRandomString(0, false, {tcNum}, {}), u"");
}

TEST(CustomCodage, MandatoryClassesLeftLastComeInClassOrder) {
  for (int i = 0; i < kTirages; ++i) {
    // Two characters for two mandatory classes, with nothing else to draw from, leave no freedom:
    // a digit must come first and a special character second on every draw.
    const String s = TCustomCodage::GetRandomString(2, false, {}, {tcNum, tcSpe});
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NE(kChiffres.find(s[0]), StringView::npos) << StringVersUtf8(s);
    EXPECT_NE(kSpeciaux.find(s[1]), StringView::npos) << StringVersUtf8(s);
  }
}

TEST(CustomCodage, DrawsHoldNoConfusableCharacterAndEveryDrawableOne) {
  String vus;
  for (int i = 0; i < kTirages; ++i) {
    // The classes are passed once as optional and once as mandatory, so that both ways of drawing
    // are covered.
    for (const String& s : {TCustomCodage::GetRandomString(40, false, kToutes, {}),
                            TCustomCodage::GetRandomString(40, false, {}, kToutes)}) {
      ASSERT_EQ(s.size(), 40u);
      EXPECT_EQ(s.find_first_of(u"01iloILO"), String::npos) << StringVersUtf8(s);
      vus += s;
    }
  }
  // Sorting and removing repeats reduces the draws to the set of characters seen, which must equal
  // the four alphabets joined. With 300 x 2 x 40 = 24,000 characters drawn for 64 to be seen, one
  // missing by chance is very unlikely.
  std::ranges::sort(vus);
  vus.erase(std::unique(vus.begin(), vus.end()), vus.end());
  String attendus = String(kChiffres) + String(kMinuscules) + String(kMajuscules) + String(kSpeciaux);
  std::ranges::sort(attendus);
  EXPECT_EQ(vus, attendus);
}

TEST(CustomCodage, NoCharacterRepeatsWithoutRepetition) {
  for (int i = 0; i < kTirages; ++i) {
    // Every character of the classes: each must come exactly once.
    const String jointes = TCustomCodage::GetRandomString(46, true, {tcLet, tcMin}, {});
    EXPECT_TRUE(SansDoublon(jointes)) << StringVersUtf8(jointes);
    // 41 is 8 + 23 + 10: every character of the three classes must be used, hence exactly 8
    // digits.
    const String parClasse = TCustomCodage::GetRandomString(41, true, {}, {tcNum, tcMaj, tcSpe});
    EXPECT_TRUE(SansDoublon(parClasse)) << StringVersUtf8(parClasse);
    EXPECT_EQ(Compter(parClasse, kChiffres), 8);
    // tcLet shares its letters with the two other classes, so a letter drawn through one of them
    // must no longer come from another.
    const String partagees = TCustomCodage::GetRandomString(20, true, {tcLet, tcMin, tcMaj}, {tcNum});
    EXPECT_TRUE(SansDoublon(partagees)) << StringVersUtf8(partagees);
  }
}

TEST(CustomCodage, OccurrenceLimitsBoundEachClass) {
  // One limit per class, in the order tcNum, tcLet, tcMin, tcMaj, tcSpe. -1 sets no limit and 0
  // shuts the class out: here at most 2 digits, at most 3 capitals and no special character.
  const TypeOccurences limites = {2, -1, -1, 3, 0};
  for (int i = 0; i < kTirages; ++i) {
    // The digits are mandatory and limited at once, so their count must be 1 or 2. The joined draw
    // below makes them optional, which leaves only the upper bound.
    const String obligatoires = TCustomCodage::GetRandomString(12, false, {tcMin, tcMaj, tcSpe}, {tcNum}, limites);
    EXPECT_GE(Compter(obligatoires, kChiffres), 1) << StringVersUtf8(obligatoires);
    EXPECT_LE(Compter(obligatoires, kChiffres), 2) << StringVersUtf8(obligatoires);
    EXPECT_LE(Compter(obligatoires, kMajuscules), 3) << StringVersUtf8(obligatoires);
    EXPECT_EQ(Compter(obligatoires, kSpeciaux), 0) << StringVersUtf8(obligatoires);
    const String jointes = TCustomCodage::GetRandomString(12, false, {tcNum, tcMin, tcMaj, tcSpe}, {}, limites);
    EXPECT_LE(Compter(jointes, kChiffres), 2) << StringVersUtf8(jointes);
    EXPECT_LE(Compter(jointes, kMajuscules), 3) << StringVersUtf8(jointes);
    EXPECT_EQ(Compter(jointes, kSpeciaux), 0) << StringVersUtf8(jointes);
  }
  // Exactly what the limits allow: two digits and two special characters.
  const String juste = TCustomCodage::GetRandomString(4, false, {tcNum, tcSpe}, {}, {2, -1, -1, -1, 2});
  EXPECT_EQ(Compter(juste, kChiffres), 2);
  EXPECT_EQ(Compter(juste, kSpeciaux), 2);
}

TEST(CustomCodage, ClassesRunningOutBeforeTheLengthRaise) {
  struct Cas {
    int32_t Nombre;
    TypesPwdChar Possibles, Obligatoires;
    TypeOccurences Limites;
  };
  const Cas cas[] = {
      {5, {tcNum, tcSpe}, {}, {2, -1, -1, -1, 2}},       // the limits allow four characters
      {4, {tcSpe}, {tcNum}, {1, -1, -1, -1, 2}},          // the same with a mandatory class
      {3, {}, {}, kOccurencesSansLimite},                 // no class at all
      {3, {tcMin}, {tcNum}, {0, -1, -1, -1, -1}},         // a mandatory class that may give nothing
  };
  for (const Cas& c : cas) {
    // The order in which classes run out can vary with the draw, so each case is repeated and must
    // fail every time.
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(MessageLeve<EArgumentOutOfRangeException>([&] {
                  TCustomCodage::GetRandomString(c.Nombre, false, c.Possibles, c.Obligatoires, c.Limites);
                }),
                Format(u"Les classes de caractères permises ne suffisent pas à former %d caractères", c.Nombre));
  }
}

TEST(CustomCodage, GeneratedStringsPassTheirOwnRules) {
  // The same classes, length and ban on repeats go to both methods, so the two must agree on what
  // each class contains.
  const TypesPwdChar obligatoires = {tcNum, tcMaj, tcSpe};
  for (int i = 0; i < kTirages; ++i) {
    const String s = TCustomCodage::GetRandomString(10, true, {tcLet}, obligatoires);
    TypesPwdChar manquants;
    bool tropCourt, repetitions, chaines;
    EXPECT_TRUE(TCustomCodage::VerifierString(s, 10, true, obligatoires, {}, kOccurencesSansLimite, manquants,
                                              tropCourt, repetitions, chaines))
        << StringVersUtf8(s);
  }
}

struct TVerification {
  bool Resultat;
  TypesPwdChar Manquants;
  bool TropCourt, Repetitions, Chaines;
};

// Returns the verdict and the four outputs together. By default repeats are allowed, no string is
// forbidden and no class is limited, so a test states just the rules it is about.
TVerification Verifier(StringView S, int32_t AMin, TypesPwdChar AObligatoires, bool ASansRepetition = false,
                       const std::vector<String>& AInterdites = {},
                       const TypeOccurences& ALimites = kOccurencesSansLimite) {
  // Flags set beforehand show that each one is cleared first.
  TVerification v{false, kToutes, true, true, true};
  v.Resultat = TCustomCodage::VerifierString(S, AMin, ASansRepetition, AObligatoires, AInterdites, ALimites,
                                             v.Manquants, v.TropCourt, v.Repetitions, v.Chaines);
  return v;
}

TEST(CustomCodage, VerificationReportsEachBrokenRule) {
  const TypesPwdChar obligatoires = {tcNum, tcMaj, tcSpe};
  TVerification v = Verifier(u"Abcdef1!", 8, obligatoires);
  EXPECT_TRUE(v.Resultat);
  EXPECT_TRUE(v.Manquants.EstVide());
  EXPECT_FALSE(v.TropCourt || v.Repetitions || v.Chaines);

  // Eight characters against a minimum of 9 break the length rule alone; the other outputs must
  // stay clear.
  v = Verifier(u"Abcdef1!", 9, obligatoires);
  EXPECT_FALSE(v.Resultat);
  EXPECT_TRUE(v.TropCourt);
  EXPECT_TRUE(v.Manquants.EstVide());
  EXPECT_FALSE(v.Repetitions || v.Chaines);

  // Lower-case letters satisfy none of the three mandatory classes, and all three must be
  // reported, not just the first one found.
  v = Verifier(u"abcdefgh", 8, obligatoires);
  EXPECT_FALSE(v.Resultat);
  EXPECT_EQ(v.Manquants, obligatoires);

  // The letter b comes second and again last, which matters only when repeats are forbidden.
  v = Verifier(u"Abcdef1!b", 8, obligatoires, true);
  EXPECT_FALSE(v.Resultat);
  EXPECT_TRUE(v.Repetitions);
  EXPECT_TRUE(Verifier(u"Abcdef1!b", 8, obligatoires, false).Resultat);  // repeats allowed
}

TEST(CustomCodage, AForbiddenStringMatchesWhateverItsCase) {
  const std::vector<String> interdites = {u"autre", u"\u00C9MILE2024!"};
  TVerification v = Verifier(u"\u00e9mile2024!", 4, {}, false, interdites);
  EXPECT_FALSE(v.Resultat);
  EXPECT_TRUE(v.Chaines);
  v = Verifier(u"\u00e9mile2025!", 4, {}, false, interdites);
  EXPECT_TRUE(v.Resultat);
  EXPECT_FALSE(v.Chaines);
}

TEST(CustomCodage, CharactersOutsideDigitsAndLatinLettersAreSpecial) {
  // An accented letter, a space and a euro sign are never drawn by the generator, yet they satisfy
  // tcSpe here: verification accepts more special characters than generation produces.
  for (const char16_t* texte : {u"Abcdef\u00e91", u"Abcdef 1", u"Abcdef\u20AC1"})
    EXPECT_TRUE(Verifier(texte, 8, {tcSpe}).Resultat) << StringVersUtf8(texte);
  EXPECT_EQ(Verifier(u"Abcdefg1", 8, {tcSpe}).Manquants, TypesPwdChar({tcSpe}));
}

// The entries bound each class from above; a lower-case letter counts in
// tcLet as well as in tcMin, whether or not any class is mandatory.
TEST(CustomCodage, OccurrenceEntriesAreUpperBoundsOfTheCounts) {
  // Four digits reach the limit of 4 and pass; the fifth, in the next check, breaks it. A class
  // over its limit is reported in Manquants, just like an absent one.
  EXPECT_TRUE(Verifier(u"ab1234", 1, {tcNum}, false, {}, {4, -1, -1, -1, -1}).Resultat);
  EXPECT_EQ(Verifier(u"ab12345", 1, {tcNum}, false, {}, {4, -1, -1, -1, -1}).Manquants, TypesPwdChar({tcNum}));
  // a, b and C make three letters against the limit of 2 for tcLet, while the two lower-case ones
  // stay within theirs.
  EXPECT_EQ(Verifier(u"abC", 1, {}, false, {}, {-1, 2, 2, -1, -1}).Manquants, TypesPwdChar({tcLet}));
  // Three letters are within 5 for tcLet but over 2 for tcMin, so only tcMin is reported. The 0
  // for tcSpe is respected.
  EXPECT_EQ(Verifier(u"abc", 1, {}, false, {}, {-1, 5, 2, -1, 0}).Manquants, TypesPwdChar({tcMin}));
}

}  // namespace
}  // namespace ql::test_Codage
