/*
 * Checks that the domain type has a class turning its values into text and back, found through the
 * registry, and that built-in types have none.
 */
#include "framework/serialisation/BaseStringRepr.h"

#include <gtest/gtest.h>

#include "framework/champs/Domaine.h"

namespace ql::test_BaseStringRepr {

namespace {

TEST(InfosGlobalesStringRepr, OnlyTypesThatNameOne) {
  TClassStringReprDecl decl = TInfosGlobalesStringRepr::GetStringRepr(TypeInfo<TypeDomaine>(), sizeof(TypeDomaine));
  ASSERT_EQ(decl, TStringReprDomaine::Classe());
  const TypeDomaine domaine{TypeNumerosCycles{4, 5}};
  EXPECT_EQ(decl->ToStringRepr(&domaine), u"[4..5]");
  TypeDomaine lu;
  EXPECT_TRUE(decl->FromStrinRepr(u"[7]", &lu));
  EXPECT_EQ(lu, TypeDomaine(TypeNumerosCycles{7}));
  // A text without brackets is refused and the target keeps the value of the previous reading, as
  // the next line verifies.
  EXPECT_FALSE(decl->FromStrinRepr(u"7", &lu));
  EXPECT_EQ(lu, TypeDomaine(TypeNumerosCycles{7}));

  // No built-in type has a text form.
  for (const TTypeInfo* info : {TypeInfo<int32_t>(), TypeInfo<String>(), TypeInfo<double>(), TypeInfoDateTime()})
    EXPECT_EQ(TInfosGlobalesStringRepr::GetStringRepr(info, 4), nullptr) << info->Name;
  EXPECT_EQ(TInfosGlobalesStringRepr::GetStringRepr(nullptr, 0), nullptr);
}

}  // namespace

}  // namespace ql::test_BaseStringRepr
