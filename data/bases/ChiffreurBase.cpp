#include "data/bases/ChiffreurBase.h"

#include "framework/chiffrement/ChiffreurAesGcm.h"

namespace ql {

TChiffreurBaseNetBase::TChiffreurBaseNetBase()
    : FNormal(Creer<TChiffreurAesGcm>()), FSensible(Creer<TChiffreurAesGcm>()) {}

IPtr<IChiffreur> TChiffreurBaseNetBase::GetChiffreur(int32_t AQuel, int32_t AIndice) {
  if (const IPtr<IGestionSecretChiffrementSymetrique> gestion = GetGestionSecret()) {
    if (IPtr<IChiffreur> courant = gestion->GetChiffreurCourant(AIndice))
      return AQuel == kChiffreurBaseStocke ? gestion->GetChiffreurStocke(AIndice) : courant;
  }
  return AIndice == 0 ? FNormal : AIndice == 1 ? FSensible : nullptr;
}

}  // namespace ql
