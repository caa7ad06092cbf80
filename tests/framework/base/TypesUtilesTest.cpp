/*
 * Checks helpers that build, join and copy arrays, and the lookup of an interface's GUID from its
 * type.
 */
#include "framework/base/TypesUtiles.h"

#include <gtest/gtest.h>

#include "framework/objets/GUIDInterface.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::test_TypesUtiles {
namespace {

TEST(TypesUtiles, BuildingJoiningAndCopyingArrays) {
  const uint32_t cardinaux[] = {1, 0xFFFFFFFF};
  const int32_t entiers[] = {-1, 2};
  EXPECT_EQ(TableauCardinaux(cardinaux), (std::vector<uint32_t>{1, 0xFFFFFFFF}));
  // The element type follows the source, so -1 stays signed in spite of the helper's name.
  EXPECT_EQ(TableauCardinaux(entiers), (std::vector<int32_t>{-1, 2}));

  const String textes[] = {u"a", u"", u"b"};
  // An empty text is skipped together with its separator, so no ", , " appears.
  EXPECT_EQ(JoindreNonVides(textes, u", "), u"a, b");
  EXPECT_EQ(JoindreNonVides(std::span<const String>(textes, 2), u", "), u"a");
  EXPECT_EQ(TableauChaines(textes), (std::vector<String>{u"a", u"", u"b"}));

  const std::vector<String> source = {u"un texte assez long pour avoir son propre stockage", u"x"};
  const std::vector<String> copie = CopierTableauChaines(source);
  EXPECT_EQ(copie, source);
  // The text is long enough to need its own storage, so different addresses show that the copy
  // shares no characters with the source.
  EXPECT_NE(copie[0].data(), source[0].data());
  EXPECT_EQ(CompteurReferencesTableau(copie), 1);
  EXPECT_EQ(CompteurReferencesTableau(std::vector<String>{}), 0);
}

TEST(TypesUtiles, GUIDOfAnInterfaceType) {
  static_assert(GUIDInterface<IAvecConteneur>() == IAvecConteneur::IID);
  EXPECT_EQ(GUIDInterface<IInterface>().EnTexte(), u"{00000000-0000-0000-C000-000000000046}");
}

}  // namespace
}  // namespace ql::test_TypesUtiles
