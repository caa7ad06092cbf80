/*
 * Checks a comparer that decrypts two encrypted texts with the cipher it was built with and orders
 * them by their plain text. The same comparer class serves normal and sensitive values, provided
 * it is given the matching cipher.
 */
#include "framework/chiffrement/ComparateurChaineChiffree.h"

#include <gtest/gtest.h>

#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "tests/commun/ChiffreurDeTest.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ComparateurChaineChiffree {
namespace {

TEST(ComparateurChaineChiffree, DecryptsWithItsCipher) {
  const IPtr<TFournisseurChiffreursDeTest> fournisseur = Creer<TFournisseurChiffreursDeTest>(0x11, 0x22);
  const IPtr<IComparateurNonType> normal = Creer<TComparateurChaineChiffreeDeTest>(fournisseur->GetChiffreurNormal(false));
  const TypeChaineChiffree a = ChiffrerChaine(u"Dupont", *fournisseur);
  // The trailing space is trimmed and case is ignored, so this equals "Dupont" although the bytes
  // differ.
  const TypeChaineChiffree b = ChiffrerChaine(u"DUPONT ", *fournisseur);
  const TypeChaineChiffree c = ChiffrerChaine(u"Durand", *fournisseur);
  EXPECT_EQ(normal->Comparer(&a, &b), 0);
  EXPECT_EQ(normal->Comparer(&a, &c), -1);
  EXPECT_EQ(normal->Comparer(&c, &a), 1);

  const IPtr<IComparateurNonType> sensible = Creer<TComparateurChaineChiffreeDeTest>(fournisseur->GetChiffreurSensible(false));
  const TypeChaineChiffreeSensible d = ChiffrerChaineSensible(u"b@exemple.fr", *fournisseur);
  const TypeChaineChiffreeSensible e = ChiffrerChaineSensible(u"A@exemple.fr", *fournisseur);
  EXPECT_EQ(sensible->Comparer(&d, &e), 1);
  EXPECT_EQ(sensible->Comparer(&d, &d), 0);

  // A comparer can be built without a cipher; the refusal comes at the first comparison.
  const IPtr<IComparateurNonType> sansChiffreur = Creer<TComparateurChaineChiffreeDeTest>(nullptr);
  EXPECT_EQ(MessageLeve<EArgumentException>([&] { sansChiffreur->Comparer(&a, &c); }), u"Argument non valide");
}

}  // namespace
}  // namespace ql::test_ComparateurChaineChiffree
