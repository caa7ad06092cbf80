// The field comparer of encrypted texts, so that a table can index them.
#pragma once

#include <cstdint>

#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/AttributsRTTI.h"

namespace ql {

// The field comparer of encrypted texts (either sensitivity): the values
// are compared as ComparerValeursChiffrees does, with the cipher that
// GetChiffreur answers.
class TComparateurChaineChiffree : public TImplemente<TObjetInterfacable, IComparateurNonType> {
  QL_CLASSE(TComparateurChaineChiffree, TObjetInterfacable)

 public:
  // The cipher the values are decrypted with.
  virtual IPtr<IChiffreur> GetChiffreur() = 0;

  // AGauche and ADroite are the addresses of two TypeChaineChiffree (or two
  // TypeChaineChiffreeSensible).
  int32_t Comparer(const void* AGauche, const void* ADroite) override;

 protected:
  TComparateurChaineChiffree() : TImplemente(true) {}
};

}  // namespace ql
