// The cipher provider of a base: one AES-256-GCM cipher for normal data and
// one for sensitive data, each of a random key drawn when the base is
// created. Its keys live only in memory, so values it enciphered do not
// survive the process: a stand-in until the security library supplies the
// base's keys. As the base's cipher it holds the secret manager the
// database object gives it and forwards the rotation to it.
#pragma once

#include <utility>

#include "framework/chiffrement/I_ChiffreurBase.h"
#include "framework/chiffrement/I_FournisseurChiffreurs.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TChiffreurBase : public TImplemente<TObjetInterfacable, IFournisseurChiffreurs, IChiffreurBase> {
  QL_CLASSE(TChiffreurBase, TObjetInterfacable)

 public:
  TChiffreurBase();

  // The same cipher whether stored or not: the keys never rotate.
  IPtr<IChiffreur> GetChiffreurNormal(bool) override { return FNormal; }
  IPtr<IChiffreur> GetChiffreurSensible(bool) override { return FSensible; }

  // ---- IChiffreurBase
  void SetGestionSecret(IPtr<IGestionSecretChiffrementSymetrique> AGestion) override {
    FGestionSecret = std::move(AGestion);
  }
  IPtr<IGestionSecretChiffrementSymetrique> GetGestionSecret() override { return FGestionSecret; }
  bool RotationEnCours() override { return FGestionSecret && FGestionSecret->RotationEnCours(); }
  void TerminerRotation() override {
    if (FGestionSecret) FGestionSecret->TerminerRotation();
  }

 private:
  IPtr<IChiffreur> FNormal;
  IPtr<IChiffreur> FSensible;
  IPtr<IGestionSecretChiffrementSymetrique> FGestionSecret;
};

}  // namespace ql
