/*
 * Checks the two-way table that pairs short aliases with command classes. For each case the test
 * fetches the alias entry by its name, compares the GUID that entry holds, then follows the link
 * to the class and back again. The lookups go through the process-wide metadata registry, so the
 * test creates no command object.
 */
#include "data/netbase/NetXiTrans.h"

#include <gtest/gtest.h>

#include "data/netbase/CommandesArticlesNetXi.h"
#include "data/netdonnees/CommandeNotification.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql::test_NetXiTrans {
namespace {

TEST(NetXiTrans, TheCommandClassesAreDeclaredAtStartWithTheirAliases) {
  // Nothing here declares them: the declarations ran when the program started.
  const struct {
    const char16_t* Alias;
    TClasse Classe;
    TGUID Guid;
  } cas[] = {
      {u"MA", TCommandeModificationArticleElementaire::ClassInfo(), QL_GUID("{51FE3DCF-49BA-482C-843B-55AB0950D83A}")},
      {u"SB", TCommandeSuppressionArticles::ClassInfo(), QL_GUID("{69DECF60-36C0-41A3-B2EF-A677B394C15C}")},
      {u"MP", TCommandeModificationParametreBase::ClassInfo(), QL_GUID("{D3580BD0-AD6B-4EFC-9406-D80C72135C16}")},
      {u"NO", TCommandeNotification::ClassInfo(), QL_GUID("{5F6D5B7A-1ABB-449E-8317-69ADDCC5DD77}")},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Alias));
    const IPtr<IMetaInfo> alias = TSingletonMetaInfo::GetMetaInfoParNom(c.Alias);
    ASSERT_TRUE(alias);
    EXPECT_EQ(InterfaceExigee<ICacheGuid>(alias)->GetGuid(), c.Guid);
    // The link is followed both ways, and the way back must give the same entry object, not just
    // an equal name. The ASSERT stops the test on a null class, which the next checks would use.
    const IPtr<IMetaInfoClasse> classe = TCommandeModification::ClasseDeAlias(alias);
    ASSERT_TRUE(classe);
    EXPECT_EQ(classe, TSingletonMetaInfo::GetMetaInfoClasse(c.Classe));
    EXPECT_EQ(TCommandeModification::AliasDeClasse(classe), alias);
  }
}

}  // namespace
}  // namespace ql::test_NetXiTrans
