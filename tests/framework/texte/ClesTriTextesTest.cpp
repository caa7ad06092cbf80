#include "framework/texte/Type_ValeursOffusquees.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/base/ComparaisonLocale.h"
#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"

namespace ql::test_ClesTriTextes {
namespace {

// Answers "equal" for every pair: an order no key of the platform gives.
class TRemplacantToutEgal : public TRemplacantCompareString {
 public:
  int32_t CompareString(uint32_t, uint32_t, const char16_t*, int32_t, const char16_t*, int32_t) override {
    return CSTR_EQUAL;
  }
  int32_t CompareStringEx(const char16_t*, uint32_t, const char16_t*, int32_t, const char16_t*, int32_t) override {
    return CSTR_EQUAL;
  }
};

// Names as a user base holds them: case, accents, ligatures, hyphens and
// apostrophes, spaces, digits, the empty text and a character outside the
// basic plane.
const String kTextes[] = {u"Dupont",  u"DUPONT",  u"dupont ", u"Dupond",    u"Émile",  u"Emile", u"émilie",
                          u"Œuvre",   u"Oeuvre",  u"d'Arc",   u"Darc",      u"Le Gal", u"Le-Gal", u"Legal",
                          u"Marie 2", u"Marie 10", u"",       u" ",         u"ı",      u"i",      u"😀x"};

TEST(ClesTriTextes, KeysOrderAsTheLocaleComparison) {
  // Each set of flags; unbounded, then a bound so small that each new entry
  // drops the others; entries made, then found again.
  for (const uint32_t options : {uint32_t{0}, uint32_t{NORM_IGNORECASE}, uint32_t{NORM_IGNORECASE | NORM_IGNORENONSPACE}}) {
    for (const size_t borne : {TClesTriTextes::kOctetsMaxClesTriTextes, size_t{1}}) {
      const TClesTriTextes cles(options, borne);
      for (int tour = 0; tour < 2; ++tour) {
        for (const String& a : kTextes) {
          for (const String& b : kTextes) {
            EXPECT_EQ(cles.Comparer(a, b), ComparerChainesLocale(LOCALE_USER_DEFAULT, options, a, b))
                << StringVersUtf8(a) << " / " << StringVersUtf8(b) << ", flags " << options << ", bound " << borne;
          }
        }
      }
      if (borne == 1) {
        EXPECT_LT(cles.Octets(), 1024u);
      } else {
        EXPECT_GT(cles.Octets(), 1024u);
      }
    }
  }
}

TEST(ClesTriTextes, AReplacementComparisonIsFollowedWhileInstalled) {
  const TClesTriTextes cles(NORM_IGNORECASE);
  EXPECT_EQ(cles.Comparer(u"a", u"b"), -1);  // both keyed
  TRemplacantToutEgal egal;
  TRemplacantCompareString* ancien = RemplacerCompareString(&egal);
  const int connus = cles.Comparer(u"a", u"b");
  const int nouveaux = cles.Comparer(u"x", u"y");
  RemplacerCompareString(ancien);
  EXPECT_EQ(connus, 0);
  EXPECT_EQ(nouveaux, 0);
  EXPECT_EQ(cles.Comparer(u"a", u"b"), -1);
  EXPECT_EQ(cles.Comparer(u"y", u"x"), 1);
}

TEST(ClesTriTextes, KeysAreFoundAgainAsTheirTableGrows) {
  // Thousands of texts, some alike but for their length or a trailing zero
  // character: each pair keeps the locale's order while the table grows,
  // and once it has grown.
  std::vector<String> textes;
  for (int32_t i = 0; i < 3000; ++i) {
    textes.push_back(Format(u"Nom%d", i % 1500) + (i < 1500 ? u"" : u"\u00e9"));
  }
  textes.push_back(String(u"Nom1\0", 5));
  const TClesTriTextes cles(NORM_IGNORECASE);
  for (int tour = 0; tour < 2; ++tour) {
    for (size_t i = 1; i < textes.size(); ++i) {
      ASSERT_EQ(cles.Comparer(textes[i - 1], textes[i]),
                ComparerChainesLocale(LOCALE_USER_DEFAULT, NORM_IGNORECASE, textes[i - 1], textes[i]))
          << StringVersUtf8(textes[i - 1]) << " / " << StringVersUtf8(textes[i]) << ", round " << tour;
    }
  }
  EXPECT_EQ(cles.Comparer(u"Nom1", String(u"Nom1\0", 5)),
            ComparerChainesLocale(LOCALE_USER_DEFAULT, NORM_IGNORECASE, u"Nom1", String(u"Nom1\0", 5)));
}

TEST(ClesTriTextes, SharedEntriesKeyEachTextOnceAndOutliveEitherSide) {
  // Joined under the same flags: a text keyed by one is found by the other
  // (no more bytes), the order unchanged; the source still works once the
  // joined one is gone. Other flags keep their own entries.
  const auto source = std::make_unique<TClesTriTextes>(NORM_IGNORECASE);
  EXPECT_EQ(source->Comparer(u"Dupont", u"Émile"), -1);
  {
    const TClesTriTextes jointe(NORM_IGNORECASE);
    EXPECT_EQ(jointe.Comparer(u"Zoé", u"Zoe"), 1);
    jointe.PartagerAvec(*source);
    const size_t octets = source->Octets();
    EXPECT_EQ(jointe.Octets(), octets);
    EXPECT_EQ(jointe.Comparer(u"Émile", u"Dupont"), 1);
    EXPECT_EQ(source->Octets(), octets);
    EXPECT_EQ(jointe.Comparer(u"Legal", u"Le Gal"), ComparerChainesLocale(LOCALE_USER_DEFAULT, NORM_IGNORECASE,
                                                                          u"Legal", u"Le Gal"));
    EXPECT_GT(source->Octets(), octets);
    const TClesTriTextes autre(0);
    autre.PartagerAvec(*source);
    EXPECT_EQ(autre.Octets(), 0u);
    EXPECT_EQ(autre.Comparer(u"a", u"A"), ComparerChainesLocale(LOCALE_USER_DEFAULT, 0, u"a", u"A"));
  }
  EXPECT_EQ(source->Comparer(u"Le Gal", u"Legal"),
            ComparerChainesLocale(LOCALE_USER_DEFAULT, NORM_IGNORECASE, u"Le Gal", u"Legal"));
  EXPECT_EQ(source->Comparer(u"dupont", u"DUPONT"), 0);
}

TEST(TableClesTri, EachContentFindsItsOwnEntryAmongTheRecentOnes) {
  // Contents alike but for their last byte or their length, each searched
  // again right after itself and after another, as a descent searches them;
  // then the table emptied and filled again.
  const std::string contenus[] = {"Nom1", "Nom2", "Nom10", std::string("Nom1\0", 5), "Nom", ""};
  TTableClesTri table;
  for (int tour = 0; tour < 2; ++tour) {
    for (const std::string& contenu : contenus) {
      EXPECT_EQ(table.Chercher(contenu), nullptr) << contenu.size() << " bytes, round " << tour;
      table.Ajouter(contenu).Cle = std::wstring(contenu.begin(), contenu.end()) + L"#" + std::to_wstring(tour);
    }
    for (const std::string& a : contenus) {
      for (const std::string& b : contenus) {
        for (const std::string* contenu : {&a, &b, &b, &a}) {
          const TTableClesTri::TEntree* entree = table.Chercher(*contenu);
          ASSERT_NE(entree, nullptr);
          EXPECT_EQ(entree->Cle, std::wstring(contenu->begin(), contenu->end()) + L"#" + std::to_wstring(tour));
        }
      }
    }
    table.Vider();
    for (const std::string& contenu : contenus) EXPECT_EQ(table.Chercher(contenu), nullptr);
  }
}

}  // namespace
}  // namespace ql::test_ClesTriTextes
