#include "platform/texte/MappageTexte.h"

#include <gtest/gtest.h>

namespace ql::platform::test_MappageTexteMajuscules {
namespace {

TEST(MajusculesInvariantes, FullCaseMappingWithoutLocaleRules) {
  EXPECT_EQ(MajusculesInvariantes(u""), u"");
  EXPECT_EQ(MajusculesInvariantes(u"TParametreInteger"), u"TPARAMETREINTEGER");
  EXPECT_EQ(MajusculesInvariantes(u"été ça"), u"ÉTÉ ÇA");
  EXPECT_EQ(MajusculesInvariantes(u"straße"), u"STRASSE");  // lengthens the text
  EXPECT_EQ(MajusculesInvariantes(u"istanbul"), u"ISTANBUL");  // no Turkish dotted I
  EXPECT_EQ(MajusculesInvariantes(u"a\xD800z"), u"A\xD800Z");  // a lone surrogate is kept
}

}  // namespace
}  // namespace ql::platform::test_MappageTexteMajuscules
