/*
 * Checks a cipher provider that holds a single normal cipher and refuses requests for a sensitive
 * one.
 */
#include "framework/chiffrement/FournisseurChiffreurNormale.h"

#include <gtest/gtest.h>

#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "tests/commun/ChiffreurDeTest.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_FournisseurChiffreurNormale {
namespace {

TEST(FournisseurChiffreurNormale, RefusesTheSensitiveCipher) {
  const IPtr<IChiffreur> normal = Creer<TChiffreurDeTest>(0x11);
  const IPtr<IFournisseurChiffreurs> fournisseur = Creer<TFournisseurChiffreurNormale>(normal);
  // The same object comes back for both values of the flag.
  EXPECT_EQ(fournisseur->GetChiffreurNormal(false).Get(), normal.Get());
  EXPECT_EQ(fournisseur->GetChiffreurNormal(true).Get(), normal.Get());
  EXPECT_EQ(MessageLeve([&] { fournisseur->GetChiffreurSensible(false); }), u"Appel hors de propos");
  // Encrypting asks the provider for its cipher, so the provider's refusal reaches the caller
  // unchanged.
  EXPECT_EQ(MessageLeve([&] { ChiffrerChaineSensible(u"x", *fournisseur); }), u"Appel hors de propos");
  // A value stored with the normal key reads through it.
  const IPtr<TFournisseurChiffreursDeTest> deuxCles = Creer<TFournisseurChiffreursDeTest>(0x11, 0x22);
  // Both providers use key 0x11 for normal values.
  EXPECT_EQ(DechiffrerChaine(ChiffrerChaine(u"x", *deuxCles), *fournisseur), u"x");
}

}  // namespace
}  // namespace ql::test_FournisseurChiffreurNormale
