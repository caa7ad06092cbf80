// The stored form of an enciphered text (TypeChaineChiffree,
// TypeChaineChiffreeSensible) in a base file: the enciphered bytes as they
// were written. Writing copies the bytes; reading gives the in-memory value,
// enciphered again with the base's current cipher when the base's keys are
// rotating or when a sensitive value was stored under the normal cipher (a
// field whose sensitivity was raised since).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/TypeInfoArticle.h"
#include "framework/chiffrement/I_ChiffreurBase.h"
#include "framework/chiffrement/I_FournisseurChiffreurs.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"

namespace ql {

// The slots of a base's secret: the cipher of normal values, then the cipher
// of sensitive ones.
inline constexpr int32_t kIndiceChiffreurNormal = 0;
inline constexpr int32_t kIndiceChiffreurSensible = 1;

struct TypeNetChaineChiffree {
  std::vector<uint8_t> FValeurChiffree;

  [[nodiscard]] static TypeNetChaineChiffree DepuisChaineChiffree(const TypeChaineChiffree& AValeur);
  // The bytes copied, or re-enciphered from the stored normal cipher to the
  // current one while the keys rotate. Raises as the base's Dechiffrer and
  // Chiffrer do.
  [[nodiscard]] TypeChaineChiffree EnChaineChiffree(IChiffreurBase& ABase) const;
};
QL_ARTICLE(TypeNetChaineChiffree, FValeurChiffree)

struct TypeNetChaineChiffreeSensible {
  std::vector<uint8_t> FValeurChiffree;

  [[nodiscard]] static TypeNetChaineChiffreeSensible DepuisChaineChiffree(const TypeChaineChiffreeSensible& AValeur);
  // The bytes copied, or, while the keys rotate or when ASensibiliteAvant is
  // SD_Normale, deciphered (stored cipher of that sensitivity first) and
  // enciphered with the current sensitive cipher. An empty value stays
  // empty. Raises as the base's Dechiffrer and Chiffrer do.
  [[nodiscard]] TypeChaineChiffreeSensible EnChaineChiffreeSensible(IChiffreurBase& ABase,
                                                                    TypeSensibiliteDonnees ASensibiliteAvant) const;
};
QL_ARTICLE(TypeNetChaineChiffreeSensible, FValeurChiffree)

}  // namespace ql
