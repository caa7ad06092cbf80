// The cipher provider of a base: one AES-256-GCM cipher for normal data and
// one for sensitive data, each of a random key drawn when the base is
// created. Its keys live only in memory, so values it enciphered do not
// survive the process: a stand-in until the security library supplies the
// base's keys.
#pragma once

#include "framework/chiffrement/I_FournisseurChiffreurs.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TChiffreurBase : public TImplemente<TObjetInterfacable, IFournisseurChiffreurs> {
  QL_CLASSE(TChiffreurBase, TObjetInterfacable)

 public:
  TChiffreurBase();

  // The same cipher whether stored or not: the keys never rotate.
  IPtr<IChiffreur> GetChiffreurNormal(bool) override { return FNormal; }
  IPtr<IChiffreur> GetChiffreurSensible(bool) override { return FSensible; }

 private:
  IPtr<IChiffreur> FNormal;
  IPtr<IChiffreur> FSensible;
};

}  // namespace ql
