// The asynchronous twin of the data-server service: its callers do not wait
// for the outcome. ModifierNomBaseAssociee asks the session's
// IDroitGestionServeur PeutModifierServeurDonnees about the server, then
// stores the name of its planning base as given.
//
//   service->ModifierNomBaseAssociee(numero, u"Lycée 2026.pln");
#pragma once

#include <cstdint>

#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"

namespace ql {

class TServiceServeurDonneesAsync : public TImplemente<TServiceBaseUtilisateurs, IServiceServeurDonneesAsync> {
  QL_CLASSE(TServiceServeurDonneesAsync, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  void ModifierNomBaseAssociee(uint32_t ANumeroServeurDonnees, const String& ANomBase) override;

 protected:
  void DeclarerProxies() override;
};

}  // namespace ql
