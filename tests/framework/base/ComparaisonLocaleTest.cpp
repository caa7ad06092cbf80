/*
 * Checks locale-aware string comparison along its two routes: through an installed interceptor,
 * and through the platform when there is none. The fixture installs a witness that records each
 * call and answers from the lengths alone, so a result can be traced to it and not to a real
 * comparison. The interceptor is global state, which is why the fixture removes it after each test
 * and the plain tests count on finding none.
 */
#include "framework/base/ComparaisonLocale.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/objets/ObjetInterfacable.h"
#include "framework/texte/IntercepteurCompareString.h"
#include "platform/texte/ComparaisonNative.h"

namespace ql::test_ComparaisonLocale {
namespace {

// Records what reaches it and answers by the lengths it gets.
class TIntercepteurTemoin final : public TImplemente<TObjetInterfacable, IIntercepteurCompareString> {
 public:
  TIntercepteurTemoin() : TImplemente(true) {}

  // Locale is meaningful when ParNom is false, Nom and NomNul when it is true. NomNul is needed
  // because a null name and an empty one both leave Nom empty.
  struct Appel {
    bool ParNom;
    uint32_t Locale;
    String Nom;
    bool NomNul;
    uint32_t Options;
    int32_t Longueur1;
    int32_t Longueur2;
  };
  std::vector<Appel> Appels;

  int32_t CompareString(uint32_t ALocale, uint32_t AOptions, const char16_t*, int32_t ALongueur1, const char16_t*,
                        int32_t ALongueur2) override {
    Appels.push_back({false, ALocale, {}, false, AOptions, ALongueur1, ALongueur2});
    return Reponse(ALongueur1, ALongueur2);
  }
  int32_t CompareStringEx(const char16_t* ANomLocale, uint32_t AOptions, const char16_t*, int32_t ALongueur1,
                          const char16_t*, int32_t ALongueur2) override {
    Appels.push_back({true, 0, ANomLocale ? String(ANomLocale) : String(), ANomLocale == nullptr, AOptions,
                      ALongueur1, ALongueur2});
    return Reponse(ALongueur1, ALongueur2);
  }

 private:
  // Lengths are compared as plain signed numbers, so -1 counts as shorter than any real length.
  static int32_t Reponse(int32_t A, int32_t B) { return A < B ? CSTR_LESS_THAN : (A > B ? CSTR_GREATER_THAN : CSTR_EQUAL); }
};

// Installs an interceptor for the test and removes it afterwards.
class ComparaisonLocaleInterceptee : public ::testing::Test {
 protected:
  void SetUp() override { InstallerIntercepteurCompareString(FTemoin); }
  // Runs even when a fatal check ends the test early, so the witness never stays installed for the
  // next one.
  void TearDown() override { InstallerIntercepteurCompareString(nullptr); }

  // A new fixture is built for each test, so the list of calls starts empty.
  IPtr<TIntercepteurTemoin> FTemoin = Creer<TIntercepteurTemoin>();
};

TEST_F(ComparaisonLocaleInterceptee, EveryComparisonGoesThroughTheInterceptor) {
  EXPECT_EQ(IntercepteurCompareString(), FTemoin);
  EXPECT_EQ(ComparerChainesLocale(u"zz", u"a"), 1);
  EXPECT_EQ(ComparerChainesLocale(LOCALE_INVARIANT, NORM_IGNORECASE, u"a", u"zz"), -1);
  // The witness answers by the lengths it gets, -1 included.
  EXPECT_EQ(CompareStringRtl(0x0409, SORT_STRINGSORT, u"abc", -1, u"ab", 2), CSTR_LESS_THAN);
  EXPECT_EQ(CompareStringExRtl(nullptr, 0, u"a", 1, u"b", 1), CSTR_EQUAL);
  EXPECT_EQ(CompareStringExRtl(u"", NORM_IGNORENONSPACE, u"a", 1, u"b", 1), CSTR_EQUAL);

  const auto& appels = FTemoin->Appels;
  ASSERT_EQ(appels.size(), 5u);
  // The form without a locale stands for the user's default locale with no options.
  EXPECT_EQ(appels[0].Locale, LOCALE_USER_DEFAULT);
  EXPECT_EQ(appels[0].Options, 0u);
  EXPECT_EQ(appels[1].Locale, LOCALE_INVARIANT);
  EXPECT_EQ(appels[1].Options, NORM_IGNORECASE);
  // Lengths reach the interceptor as given, negative included.
  EXPECT_EQ(appels[2].Locale, 0x0409u);
  EXPECT_EQ(appels[2].Longueur1, -1);
  EXPECT_EQ(appels[2].Longueur2, 2);
  EXPECT_TRUE(appels[3].ParNom);
  EXPECT_TRUE(appels[3].NomNul);
  EXPECT_FALSE(appels[4].NomNul);
  EXPECT_EQ(appels[4].Nom, u"");
}

TEST_F(ComparaisonLocaleInterceptee, SameCharactersAreEqualWithoutACall) {
  const String texte = u"identique";
  // Equal lengths would make the witness answer "equal" as well, so only the empty list of calls
  // shows that it was not consulted.
  EXPECT_EQ(ComparerChainesLocale(texte, texte), 0);
  EXPECT_TRUE(FTemoin->Appels.empty());
}

TEST(ComparaisonLocale, WithoutInterceptorThePlatformCompares) {
  ASSERT_FALSE(IntercepteurCompareString());
  EXPECT_EQ(CompareStringRtl(LOCALE_INVARIANT, 0, u"B", -1, u"a", -1), CSTR_LESS_THAN);  // code points
  // É and e are equal only because both case and accents are ignored.
  EXPECT_EQ(CompareStringExRtl(u"", NORM_IGNORECASE | NORM_IGNORENONSPACE, u"\u00C9", 1, u"e", 1), CSTR_EQUAL);
  // A null text with length -1 compares as an empty one.
  EXPECT_EQ(CompareStringRtl(LOCALE_INVARIANT, 0, nullptr, -1, u"", 0), CSTR_EQUAL);
  // An identifier the platform does not know is a failure: 0.
  EXPECT_EQ(CompareStringRtl(0x7777, 0, u"a", 1, u"b", 1), 0);
  // Here 0 also means equal, so a caller of this form cannot tell a failed comparison from
  // equality.
  EXPECT_EQ(ComparerChainesLocale(0x7777, 0, u"a", u"b"), 0);
}

TEST(ComparaisonLocale, UserLocaleOrderIsLinguisticAndKeepsCase) {
  if (!platform::LocaleNativeInstallee(nullptr))
    GTEST_SKIP() << "fr_FR.UTF-8 is not installed (scripts/installer-dependances.sh generates it)";
  struct Cas {
    const char16_t* A;
    const char16_t* B;
    int Attendu;
  };
  for (const Cas& cas : {
           Cas{u"a", u"B", -1},  // not the code unit order, where B < a
           Cas{u"\u00E9", u"f", -1},
           Cas{u"e", u"\u00E9", -1},
           Cas{u"cote", u"c\u00F4te", -1},
           Cas{u"abc", u"abc", 0},
           Cas{u"", u"a", -1},
       }) {
    SCOPED_TRACE(StringVersUtf8(cas.A) + " / " + StringVersUtf8(cas.B));
    EXPECT_EQ(ComparerChainesLocale(cas.A, cas.B), cas.Attendu);
    // The reverse order must give the opposite sign, as a sort relies on it.
    EXPECT_EQ(ComparerChainesLocale(cas.B, cas.A), -cas.Attendu);
  }
  // Which case comes first is left to the platform's locale data; the test only requires that the
  // two differ and that swapping them flips the sign.
  const int ordre = ComparerChainesLocale(u"a", u"A");
  EXPECT_NE(ordre, 0);
  EXPECT_EQ(ComparerChainesLocale(u"A", u"a"), -ordre);
}

}  // namespace
}  // namespace ql::test_ComparaisonLocale
