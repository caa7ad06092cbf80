#include "framework/chiffrement/ComparateurChaineChiffree.h"

#include <vector>

#include "framework/chiffrement/Type_ChaineChiffree.h"

namespace ql {

int32_t TComparateurChaineChiffree::Comparer(const void* AGauche, const void* ADroite) {
  // Both encrypted types are standard-layout with their bytes as their only
  // member, so a value's address is its bytes' address.
  const auto& gauche = *static_cast<const std::vector<uint8_t>*>(AGauche);
  const auto& droite = *static_cast<const std::vector<uint8_t>*>(ADroite);
  return ComparerValeursChiffrees(gauche, droite, ChiffreurNonNul(GetChiffreur()));
}

}  // namespace ql
