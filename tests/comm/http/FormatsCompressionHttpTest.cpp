/*
 * Checks that the list of compression formats keeps its order, refuses positions outside its
 * bounds and finds names whatever their case or weight.
 */
#include "comm/http/FormatsCompressionHttp.h"

#include <gtest/gtest.h>

#include "framework/base/Exception.h"

namespace ql::test_FormatsCompressionHttp {
namespace {

TEST(FormatsCompressionHttp, ListInsertsAtItsPositionsOnly) {
  TListeFormatsCompressionHttp liste;
  liste.Ajouter(TFormatCompressionHttp::Create(u"gzip", 1));
  liste.Inserer(0, TFormatCompressionHttp::Create(u"br", 1));
  // Position 2 equals the current count, so this insertion adds at the end.
  liste.Inserer(2, TFormatCompressionHttp::Create(u"identity", 0.5));
  ASSERT_EQ(liste.Count(), 3);
  EXPECT_EQ(liste[0].FNom, u"br");
  EXPECT_EQ(liste[1].FNom, u"gzip");
  EXPECT_EQ(liste[2].FNom, u"identity");
  EXPECT_EQ(liste[2].FPoids, 0.5);
  // With 3 elements the valid positions run from 0 to 3, so 4 is the first one refused.
  EXPECT_THROW(liste.Inserer(4, TFormatCompressionHttp::Create(u"x", 1)), EListError);
  EXPECT_THROW(liste.Inserer(-1, TFormatCompressionHttp::Create(u"x", 1)), EListError);
  // The refused insertions left the list unchanged.
  EXPECT_EQ(liste.Count(), 3);
}

// Names compare without regard to case; a refused format (weight 0) is
// still in the list.
TEST(FormatsCompressionHttp, ContientIgnoresCaseAndWeight) {
  TListeFormatsCompressionHttp liste;
  liste.Ajouter(TFormatCompressionHttp::Create(u"GZip", 0));
  liste.Ajouter(TFormatCompressionHttp::Create(u"*", 1));
  EXPECT_TRUE(liste.Contient(u"gzip"));
  EXPECT_TRUE(liste.Contient(u"*"));
  EXPECT_FALSE(liste.Contient(u"deflate"));
  // Names match whole, not by prefix.
  EXPECT_FALSE(liste.Contient(u"gzi"));
  EXPECT_FALSE(TListeFormatsCompressionHttp().Contient(u"identity"));
}

}  // namespace
}  // namespace ql::test_FormatsCompressionHttp
