/*
 * Builds fixed-size array serializers around raw and text element serializers, then checks their
 * size, alignment, bytes and copies. The count goes to the constructor and the element serializer
 * is set next, before the array is asked for anything. Values go out through OctetsEcrits and come
 * back through LireOctets into a container made for the same serializer, while CopieParFlux sends
 * the description itself through a stream.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauTailleFixe.h"

#include <gtest/gtest.h>

#include <array>

#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"
#include "tests/framework/invocation/serialiseurs/OutilsSerialiseurs.h"

namespace ql::test_SerialisateurParametreTableauTailleFixe {
namespace {

using test::LireOctets;
using test::OctetsEcrits;
using test::TConteneurTenu;

TEST(SerialisateurParametreTableauTailleFixe, ElementsTravelWithoutACount) {
  IPtr<TSerialisateurParametreTableauTailleFixe> tableau = Creer<TSerialisateurParametreTableauTailleFixe>(3);
  tableau->DefinirSerialisateurElements(Creer<TSerialisateurParametreRaw>(2, 2));
  // Three elements of 2 bytes give 3 * 2 = 6; the alignment is that of one element.
  EXPECT_EQ(tableau->Taille(), 6);
  EXPECT_EQ(tableau->Alignement(), 2);
  const std::array<uint16_t, 3> valeur{0x0102, 0x0304, 0x0506};
  const std::vector<uint8_t> octets = OctetsEcrits(tableau, valeur.data());
  // Each number goes low byte first, so 0x0102 becomes 2, 1. Six bytes in all: the reader must
  // know the count from the description.
  EXPECT_EQ(octets, (std::vector<uint8_t>{2, 1, 4, 3, 6, 5}));

  TConteneurTenu conteneur(tableau);
  LireOctets(tableau, conteneur.Get(), octets);
  // The inner parentheses keep the comma of the template arguments from splitting the macro's own
  // arguments.
  EXPECT_EQ((conteneur.Comme<std::array<uint16_t, 3>>()), valeur);
}

TEST(SerialisateurParametreTableauTailleFixe, ManagedElementsAreCopiedOneByOne) {
  IPtr<TSerialisateurParametreTableauTailleFixe> tableau = Creer<TSerialisateurParametreTableauTailleFixe>(2);
  tableau->DefinirSerialisateurElements(Creer<TSerialisateurParametreString>(true));
  EXPECT_TRUE(tableau->EstGere());
  const std::array<String, 2> valeur{u"premier", u"un second texte bien plus long que le tampon"};
  TConteneurTenu conteneur(tableau);
  LireOctets(tableau, conteneur.Get(), OctetsEcrits(tableau, valeur.data()));
  EXPECT_EQ((conteneur.Comme<std::array<String, 2>>()), valeur);
}

// Sizes described by a peer are refused before any container is made for them.
TEST(SerialisateurParametreTableauTailleFixe, SizesFromThePeerAreBounded) {
  IPtr<TSerialisateurParametreTableauTailleFixe> tableau =
      Creer<TSerialisateurParametreTableauTailleFixe>(0x7FFFFFFF);
  // 0x7FFFFFFF elements of 8 bytes come to about 17 billion bytes, more than a signed 32-bit size
  // can hold. Building this description does not throw; copying it through the stream must.
  tableau->DefinirSerialisateurElements(Creer<TSerialisateurParametreRaw>(8, 8));
  EXPECT_THROW(test::CopieParFlux(tableau), Exception);
  // No product is involved here: the size fits an int32_t and is still refused, while 1024 bytes
  // pass.
  EXPECT_THROW(test::CopieParFlux(Creer<TSerialisateurParametreRaw>(0x7FFFFFFF, 1)), Exception);
  EXPECT_TRUE(test::CopieParFlux(Creer<TSerialisateurParametreRaw>(1024, 1)));
}

TEST(SerialisateurParametreTableauTailleFixe, OwnFormKeepsTheCountAndTheElements) {
  IPtr<TSerialisateurParametreTableauTailleFixe> tableau = Creer<TSerialisateurParametreTableauTailleFixe>(5);
  tableau->DefinirSerialisateurElements(Creer<TSerialisateurParametreRaw>(4, 4));
  IPtr<ISerialisateurParametre> copie = test::CopieParFlux(tableau);
  ASSERT_TRUE(copie);
  // 5 * 4 = 20 shows that the copy kept both the count and the element serializer.
  EXPECT_EQ(copie->Taille(), 20);
  EXPECT_EQ(copie->Alignement(), 4);
  IPtr<ISerialisateurAvecSousParametres> avec;
  ASSERT_TRUE(Supports<ISerialisateurAvecSousParametres>(copie, avec));
  const auto sousParametres = avec->GetSousParametres();
  // Fatal on a mismatch, since the next lines index both entries.
  ASSERT_EQ(sousParametres.size(), 2u);
  EXPECT_EQ(sousParametres[0]->Nom, u"Elements");
  EXPECT_EQ(sousParametres[1]->Nom, u"Elements.@Indice");
}

}  // namespace
}  // namespace ql::test_SerialisateurParametreTableauTailleFixe
