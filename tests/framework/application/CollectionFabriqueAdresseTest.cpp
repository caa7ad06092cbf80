/*
 * Checks how a dotted address is cut into its parts: two dots give three parts, and empty parts
 * are kept. The helper copies the returned list into a vector so that whole results compare in one
 * expectation.
 */
#include "framework/application/CollectionFabriqueAdresse.h"

#include <gtest/gtest.h>

#include <vector>

namespace ql::test_CollectionFabriqueAdresse {
namespace {

std::vector<String> Parties(StringView AAdresse) {
  std::vector<String> parties;
  const std::unique_ptr<TStringList> liste = TFabriqueurAdresseCollection::SplitAdresse(AAdresse);
  // A null list leaves the vector empty, so the empty address is checked on SplitAdresse itself.
  if (liste)
    for (int i = 0; i < liste->Count(); ++i) parties.push_back((*liste)[i]);
  return parties;
}

TEST(TFabriqueurAdresseCollection, SplitAdresseCutsAtEachDotKeepingEmptyParts) {
  EXPECT_EQ(TFabriqueurAdresseCollection::SplitAdresse(u""), nullptr);
  EXPECT_EQ(Parties(u"a.b.c"), (std::vector<String>{u"a", u"b", u"c"}));
  EXPECT_EQ(Parties(u"seul"), (std::vector<String>{u"seul"}));
  EXPECT_EQ(Parties(u"a..b"), (std::vector<String>{u"a", u"", u"b"}));
  EXPECT_EQ(Parties(u".a."), (std::vector<String>{u"", u"a", u""}));
  EXPECT_EQ(Parties(u"."), (std::vector<String>{u"", u""}));
}

}  // namespace
}  // namespace ql::test_CollectionFabriqueAdresse
