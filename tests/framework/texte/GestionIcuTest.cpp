/*
 * Checks string comparison through ICU and its fallback to the platform's own comparison. A
 * manager hands out comparers for a locale and a strength, and while it lives an interceptor sends
 * the process's comparisons to ICU. That interceptor is shared by the whole process, so each test
 * must leave it cleared. The last group drives an interceptor directly and checks how locale,
 * flags and lengths decide the answer.
 */
#include "framework/texte/GestionIcu.h"

#include <gtest/gtest.h>

#include "framework/base/ComparaisonLocale.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/IntercepteurCompareString.h"
#include "platform/base/ErreurPlateforme.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_GestionIcu {
namespace {

// Reduces a result to -1, 0 or 1, for places where only the direction of the order can be
// compared.
int Signe(int AOrdre) { return (AOrdre > 0) - (AOrdre < 0); }

// A manager for the test; it goes, and its interceptor with it, at the end.
class GestionIcu : public ::testing::Test {
 protected:
  void TearDown() override {
    // Releasing the manager must also remove its interceptor; one left behind would change the
    // comparisons made by later tests.
    FGestion = nullptr;
    EXPECT_FALSE(IntercepteurCompareString());
  }

  // GoogleTest builds a new fixture object for each test, so each one gets a fresh manager and
  // interceptor.
  IPtr<IGestionIcu> FGestion = Creer<TGestionIcu>(true);
};

TEST_F(GestionIcu, StrengthsOfTheComparersHandedOut) {
  ASSERT_TRUE(FGestion->IcuDisponible());
  // An empty name stands for the invariant locale.
  for (const char16_t* locale : {u"fr-FR", u""}) {
    SCOPED_TRACE(StringVersUtf8(locale));
    // "e" and "É" differ in accent and case. The primary strength sees only the base letter, and
    // the secondary adds the accent.
    EXPECT_EQ(FGestion->GetComparateurLocale(kForcePrimaire, locale)->Compare(u"e", u"\u00C9"), 0);
    EXPECT_LT(FGestion->GetComparateurLocale(kForceSecondaire, locale)->Compare(u"e", u"\u00C9"), 0);
    EXPECT_LT(FGestion->GetComparateurLocale(kForceIdentique, locale)->Compare(u"e", u"\u00C9"), 0);
    // Case alone: ignored below the identical strength.
    EXPECT_EQ(FGestion->GetComparateurLocale(kForceSecondaire, locale)->Compare(u"\u00E9t\u00E9", u"\u00C9T\u00C9"), 0);
  }
  // A comparer serves where the containers take a comparer of strings.
  const IPtr<IComparateurChaines> comparateur = FGestion->GetComparateurLcid(kForceIdentique, LOCALE_USER_DEFAULT);
  const IComparer<String>& generique = *comparateur;
  // In a linguistic order "a" precedes "B", although its code point is higher (97 against 66).
  EXPECT_LT(generique.Compare(u"a", u"B"), 0);
}

TEST_F(GestionIcu, TextsEqualAtPrimaryButOfDifferentLengthsTakeTheNativeOrder) {
  const IPtr<IComparateurChaines> icu = FGestion->GetComparateurLocale(kForcePrimaire, u"fr-FR");
  // A manager created with false gives the platform's comparer. The manager goes at the end of the
  // statement, while the comparer lives on through its own pointer.
  const IPtr<IComparateurChaines> natif = Creer<TGestionIcu>(false)->GetComparateurLocale(kForcePrimaire, u"fr-FR");
  // ICU expands ß to ss at the primary strength; the platform keeps them apart.
  const int attendu = natif->Compare(u"ss", u"\u00DF");
  // If the platform found the two texts equal, the sign checks below would no longer prove that
  // its order is used.
  EXPECT_NE(attendu, 0);
  EXPECT_EQ(Signe(icu->Compare(u"ss", u"\u00DF")), Signe(attendu));
  // Swapping the texts must reverse the order, or sorting would be inconsistent.
  EXPECT_EQ(Signe(icu->Compare(u"\u00DF", u"ss")), -Signe(attendu));
  // Equal for both: still equal.
  EXPECT_EQ(icu->Compare(u"e\u0301", u"\u00E9"), 0);
}

TEST_F(GestionIcu, EmptyTextsAndSameAddressAreOrderedByLength) {
  const IPtr<IComparateurChaines> primaire = FGestion->GetComparateurLocale(kForcePrimaire, u"");
  // A lone combining accent is ignorable for ICU at this strength, but
  // an empty text comes first without asking ICU.
  EXPECT_EQ(primaire->Compare(u"", u"\u0301"), -1);
  EXPECT_EQ(primaire->Compare(u"\u0301", u""), 1);
  EXPECT_EQ(primaire->Compare(u"", u""), 0);
  const char16_t* texte = u"abc";
  // Both ranges start at the same address, so the lengths alone decide: 3 against 2 gives 1.
  EXPECT_EQ(primaire->ComparerPlages(texte, 3, texte, 2), 1);
}

TEST_F(GestionIcu, TheManagerRoutesTheProcessComparisonsThroughIcu) {
  ASSERT_TRUE(IntercepteurCompareString());
  // Comparing by code point would give the opposite sign here, so -1 shows a linguistic order.
  EXPECT_EQ(ComparerChainesLocale(u"a", u"B"), -1);
  EXPECT_EQ(ComparerChainesLocale(u"e", u"\u00E9"), -1);
  EXPECT_EQ(ComparerChainesLocale(LOCALE_USER_DEFAULT, NORM_IGNORECASE | NORM_IGNORENONSPACE, u"\u00C9t\u00E9", u"ete"), 0);

  // A second manager takes over; the first one going leaves it in place.
  IPtr<IGestionIcu> second = Creer<TGestionIcu>(true);
  // Kept to check below that it is the very same object that stays installed.
  const IPtr<IIntercepteurCompareString> intercepteurSecond = IntercepteurCompareString();
  // Destroying the older manager must not clear an interceptor that is no longer its own.
  FGestion = nullptr;
  EXPECT_EQ(IntercepteurCompareString(), intercepteurSecond);
  second = nullptr;
}

TEST_F(GestionIcu, FailuresCarryTheirTexts) {
  // 7 is not a strength that ICU accepts. Code 1 is its error for an illegal argument.
  EXPECT_EQ(MessageLeve([&] { FGestion->GetComparateurLocale(7, u""); }),
            u"Erreur dans le composant ICU (ucol_setAttribute, code 1)");
  // No locale has the identifier 0x7777, so the conversion to a name fails. The expected text goes
  // through the same formatter, so it follows whatever wording the system uses.
  EXPECT_EQ(MessageLeve([&] { FGestion->GetComparateurLcid(kForcePrimaire, 0x7777); }),
            FormaterErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, platform::ERROR_INVALID_PARAMETER,
                                     u"LCIDToLocaleName"));
  // After both failures the manager must still hand out working comparers.
  EXPECT_EQ(FGestion->GetComparateurLcid(kForcePrimaire, LOCALE_INVARIANT)->Compare(u"e", u"\u00C9"), 0);
}

TEST(GestionIcuSansIcu, OptionOffHandsOutNativeComparersAndInterceptsNothing) {
  // The option is read when the manager is created without an argument, so it has to be set
  // beforehand.
  OptionsLibrairies().ComparaisonsParIcu = false;
  const IPtr<IGestionIcu> gestion = Creer<TGestionIcu>();
  // Restored before the first check, so that a failure cannot leave the option off for other
  // tests. The manager keeps the choice it made.
  OptionsLibrairies() = kOptionsLibrairiesDefaut;
  EXPECT_FALSE(gestion->IcuDisponible());
  EXPECT_FALSE(IntercepteurCompareString());
  EXPECT_EQ(gestion->GetComparateurLocale(kForcePrimaire, u"")->Compare(u"e", u"\u00C9"), 0);
  // The strengths keep their meaning without ICU: the secondary tells accents apart but not case,
  // and the identical strength tells case apart too.
  EXPECT_NE(gestion->GetComparateurLocale(kForceSecondaire, u"")->Compare(u"e", u"\u00C9"), 0);
  EXPECT_EQ(gestion->GetComparateurLocale(kForceSecondaire, u"")->Compare(u"\u00E9", u"\u00C9"), 0);
  EXPECT_NE(gestion->GetComparateurLocale(kForceIdentique, u"")->Compare(u"e", u"E"), 0);
  // Invariant locale without ICU: code points.
  EXPECT_GT(gestion->GetComparateurLocale(kForceIdentique, u"")->Compare(u"a", u"B"), 0);
}

// The interceptor with Swedish as the user's locale, where "ä" sorts after
// "z" (in the root collation it sorts with "a"): each answer tells which set
// compared.
class IntercepteurIcu : public ::testing::Test {
 protected:
  IPtr<IIntercepteurCompareString> FIntercepteur = Creer<TIntercepteurCompareStringIcu>(0x041D, u"sv-SE");

  // Returns the Windows constants CSTR_LESS_THAN, CSTR_EQUAL and CSTR_GREATER_THAN, which are 1, 2
  // and 3. They are all positive, so the sign says nothing.
  int32_t ParIdentifiant(uint32_t ALocale, uint32_t AOptions, StringView A, StringView B) {
    return FIntercepteur->CompareString(ALocale, AOptions, A.data(), static_cast<int32_t>(A.size()), B.data(),
                                        static_cast<int32_t>(B.size()));
  }
  int32_t ParNom(const char16_t* ANom, uint32_t AOptions, StringView A, StringView B) {
    return FIntercepteur->CompareStringEx(ANom, AOptions, A.data(), static_cast<int32_t>(A.size()), B.data(),
                                          static_cast<int32_t>(B.size()));
  }
};

TEST_F(IntercepteurIcu, InvariantLocaleUsesTheRootAndEveryOtherTheUsersSet) {
  EXPECT_EQ(ParIdentifiant(LOCALE_INVARIANT, 0, u"\u00E4", u"z"), CSTR_LESS_THAN);
  EXPECT_EQ(ParIdentifiant(LOCALE_USER_DEFAULT, 0, u"\u00E4", u"z"), CSTR_GREATER_THAN);
  // 0x0409 is US English, which by its own rules would put "ä" before "z". The answer "greater"
  // shows that the Swedish set was used.
  EXPECT_EQ(ParIdentifiant(0x0409, 0, u"\u00E4", u"z"), CSTR_GREATER_THAN);  // a third locale: the user's
  EXPECT_EQ(ParNom(u"", 0, u"\u00E4", u"z"), CSTR_LESS_THAN);
  // A null name means the user's locale, unlike the empty name, which means the invariant one.
  EXPECT_EQ(ParNom(nullptr, 0, u"\u00E4", u"z"), CSTR_GREATER_THAN);
  EXPECT_EQ(ParNom(u"en-US", 0, u"\u00E4", u"z"), CSTR_GREATER_THAN);
}

TEST_F(IntercepteurIcu, FlagsChooseTheStrength) {
  struct Cas {
    uint32_t Options;
    int32_t Attendu;
  };
  for (const Cas& cas : {
           Cas{NORM_IGNORECASE | NORM_IGNORENONSPACE, CSTR_EQUAL},  // primary
           Cas{NORM_IGNORENONSPACE, CSTR_EQUAL},                    // primary too
           Cas{NORM_IGNORECASE, CSTR_LESS_THAN},                    // secondary: the accent counts
           Cas{SORT_STRINGSORT, CSTR_LESS_THAN},                    // identical
           Cas{0, CSTR_LESS_THAN},
       }) {
    EXPECT_EQ(ParIdentifiant(LOCALE_INVARIANT, cas.Options, u"e", u"\u00C9"), cas.Attendu) << cas.Options;
  }
  // These two differ only in case, so ignoring case is enough to make them equal, whereas the
  // accent in the table above still counted.
  EXPECT_EQ(ParIdentifiant(LOCALE_INVARIANT, NORM_IGNORECASE, u"\u00C9", u"\u00E9"), CSTR_EQUAL);
}

TEST_F(IntercepteurIcu, LengthsEmptyTextsAndSameAddress) {
  // A length of -1 means that the text runs to its terminating null.
  EXPECT_EQ(FIntercepteur->CompareString(LOCALE_INVARIANT, 0, u"abd", -1, u"abc", -1), CSTR_GREATER_THAN);
  // With a length of 2 both texts stop at "ab", before the letter that differs.
  EXPECT_EQ(FIntercepteur->CompareString(LOCALE_INVARIANT, 0, u"abd", 2, u"abc", 2), CSTR_EQUAL);
  // The accent alone is ignorable at this strength, yet the empty text must still come first.
  EXPECT_EQ(FIntercepteur->CompareString(LOCALE_INVARIANT, NORM_IGNORENONSPACE, u"", -1, u"\u0301", -1),
            CSTR_LESS_THAN);
  // An explicit length of 0 and a terminated empty text are the same thing.
  EXPECT_EQ(FIntercepteur->CompareStringEx(nullptr, 0, u"", 0, u"", -1), CSTR_EQUAL);
  const char16_t* texte = u"abc";
  // The shared address must not be taken as equality: 2 units against 3 gives "less".
  EXPECT_EQ(FIntercepteur->CompareString(LOCALE_INVARIANT, 0, texte, 2, texte, 3), CSTR_LESS_THAN);
}

}  // namespace
}  // namespace ql::test_GestionIcu
