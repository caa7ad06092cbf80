#include "data/bases/ChiffreurBase.h"

#include "framework/chiffrement/ChiffreurAesGcm.h"

namespace ql {

TChiffreurBaseNetBase::TChiffreurBaseNetBase()
    : FNormal(Creer<TChiffreurAesGcm>()), FSensible(Creer<TChiffreurAesGcm>()) {}

IPtr<IChiffreur> TChiffreurBaseNetBase::GetChiffreur(int32_t AQuel, int32_t AIndice) {
  if (AQuel != kChiffreurBaseStocke) {
    // Asked under the base class's lock, without a counted copy of the
    // manager: every field value written comes here.
    if (IPtr<IChiffreur> courant = TChiffreurBase::GetChiffreur(kChiffreurBaseCourant, AIndice)) return courant;
  } else if (const IPtr<IGestionSecretChiffrementSymetrique> gestion = GetGestionSecret()) {
    if (gestion->GetChiffreurCourant(AIndice)) return gestion->GetChiffreurStocke(AIndice);
  }
  return AIndice == 0 ? FNormal : AIndice == 1 ? FSensible : nullptr;
}

}  // namespace ql
