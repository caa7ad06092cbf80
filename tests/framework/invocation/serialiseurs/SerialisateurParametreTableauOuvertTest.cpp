/*
 * Checks the serializer of open arrays, whose value is a pointer to the elements and a high bound,
 * so that the count is the bound plus one and -1 means empty. Values are written to bytes, then
 * read into a container that starts at -1. The container that refuses impossible bounds is used
 * again for a valid read, so a refusal must leave it usable.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauOuvert.h"

#include <gtest/gtest.h>

#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"
#include "tests/framework/invocation/serialiseurs/OutilsSerialiseurs.h"

namespace ql::test_SerialisateurParametreTableauOuvert {
namespace {

using test::Int32LE;
using test::LireOctets;
using test::OctetsEcrits;
using test::TConteneurTenu;

IPtr<TSerialisateurParametreTableauOuvert> TableauOuvertDe(const IPtr<ISerialisateurParametre>& AElement) {
  IPtr<TSerialisateurParametreTableauOuvert> tableau = Creer<TSerialisateurParametreTableauOuvert>(true);
  tableau->DefinirSerialisateurElements(AElement);
  return tableau;
}

TEST(SerialisateurParametreTableauOuvert, OneElementTravelsAsHighBoundZeroThenTheElement) {
  IPtr<TSerialisateurParametreTableauOuvert> tableau = TableauOuvertDe(Creer<TSerialisateurParametreRaw>(4, 4));
  // Pointer and bound take 16 bytes together, the room of two 8-byte registers.
  EXPECT_EQ(tableau->Taille(), 16);
  EXPECT_EQ(tableau->NombreRegistres(), 2);
  int32_t element = 77;
  const TypeTableauOuvert valeur{&element, 0};
  const std::vector<uint8_t> octets = OctetsEcrits(tableau, &valeur);
  std::vector<uint8_t> attendu = Int32LE(0);
  for (uint8_t o : Int32LE(77)) attendu.push_back(o);
  EXPECT_EQ(octets, attendu);

  TConteneurTenu conteneur(tableau);
  // Starting from -1, the 0 found below can only come from the read.
  EXPECT_EQ(conteneur.Comme<TypeTableauOuvert>().Haut, -1);
  LireOctets(tableau, conteneur.Get(), octets);
  const TypeTableauOuvert& lu = conteneur.Comme<TypeTableauOuvert>();
  EXPECT_EQ(lu.Haut, 0);
  EXPECT_EQ(*static_cast<int32_t*>(lu.Donnees), 77);
}

TEST(SerialisateurParametreTableauOuvert, ImpossibleBoundsLeaveTheContainerUnchanged) {
  IPtr<TSerialisateurParametreTableauOuvert> tableau = TableauOuvertDe(Creer<TSerialisateurParametreString>(true));
  TConteneurTenu conteneur(tableau, false);
  // -2 lies below the empty bound, and 0x7FFFFFFF plus one passes the 32-bit signed range; no
  // element bytes follow either bound.
  for (int32_t haut : {-2, 0x7FFFFFFF}) {
    EXPECT_THROW(LireOctets(tableau, conteneur.Get(), Int32LE(haut)), Exception) << haut;
    EXPECT_EQ(conteneur.Comme<TypeTableauOuvert>().Haut, -1);
  }
  // Texts read into the container's own storage go with it.
  const String textes[] = {u"premier texte assez long pour le tas", u"second"};
  // Donnees points to non-const data, hence the cast; bound 1 covers both texts.
  const TypeTableauOuvert valeur{const_cast<String*>(textes), 1};
  LireOctets(tableau, conteneur.Get(), OctetsEcrits(tableau, &valeur));
  EXPECT_EQ(static_cast<String*>(conteneur.Comme<TypeTableauOuvert>().Donnees)[1], u"second");
}

}  // namespace
}  // namespace ql::test_SerialisateurParametreTableauOuvert
