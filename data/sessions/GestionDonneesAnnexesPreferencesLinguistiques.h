// The annex data that runs a remote call in its caller's interface
// languages: the calling side writes its preferred languages (a count, then
// one 16-bit language identifier each, in order of preference), the serving
// side makes them the executing thread's languages for the time of the call
// and restores the thread's own list afterwards. With the option "no annex
// data" nothing travels.
#pragma once

#include "framework/invocation/I_GestionDonneesAnnexes.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql {

class TGestionDonneesAnnexesPreferencesLinguistiques
    : public TImplemente<TObjetSerialisable, IGestionDonneesAnnexes> {
  QL_CLASSE(TGestionDonneesAnnexesPreferencesLinguistiques, TObjetSerialisable)

 public:
  explicit TGestionDonneesAnnexesPreferencesLinguistiques(bool ALibererALaDerniereReference)
      : TImplemente(ALibererALaDerniereReference) {}

  void Ecrire(IFormatter& AFormateur, uint32_t AAutorisations) override;
  // A count beyond what the call still holds is refused before anything is
  // allocated.
  IPtr<ITransactionBackendServices> Lire(IFormatter& AFormateur, uint32_t AAutorisations) override;
};

}  // namespace ql
