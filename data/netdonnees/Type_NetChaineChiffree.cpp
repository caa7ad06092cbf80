/*
 * Describes the two enciphered text types to the type system and moves stored values from one
 * cipher to another.
 */
#include "data/netdonnees/Type_NetChaineChiffree.h"

#include "framework/serialisation/AttributsRTTI.h"

namespace ql {

// The parameter only selects the overload; its value is not used.
const TTypeInfo* QlTypeInfo(const TypeNetChaineChiffree*) {
  static const TTypeInfo info = CreerTypeInfoEnregistrement("TypeNetChaineChiffree");
  return &info;
}

const TTypeInfo* QlTypeInfo(const TypeNetChaineChiffreeSensible*) {
  static const TTypeInfo info = CreerTypeInfoEnregistrement("TypeNetChaineChiffreeSensible");
  return &info;
}

std::vector<uint8_t> ConvertirValeurChiffree(const std::vector<uint8_t>& AValeur, IChiffreur& ASource,
                                             IChiffreur& ACible, bool AVerifier) {
  if (AValeur.empty()) return {};
  // Compares the cipher objects' addresses, so two distinct objects with equal keys still cause a
  // full conversion.
  std::vector<uint8_t> resultat =
      &ASource == &ACible ? AValeur : ACible.Chiffrer(ASource.Dechiffrer(AValeur));
  if (AVerifier) static_cast<void>(DechiffrerTexte(resultat, ACible));  // raises on a damaged value
  return resultat;
}

}  // namespace ql
