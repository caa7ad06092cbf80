// The notification of the controller's changes of server states, which it
// keeps in memory only: the programs holding a copy of the user base follow
// them.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct INotifieurCSModificationDonneesRAMUTI : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{FCC3F918-EAC3-400E-BCF5-EBDC47F39E50}");

  // AUtilisePar: the GUID of who uses the server, in its 16 stored bytes.
  virtual void SurModificationEtatServeurDonnees(uint32_t ANumeroServeurDonnees, TypeEtatServeur AEtat,
                                                 const std::vector<uint8_t>& AUtilisePar) = 0;
  virtual void SurModificationEtatServeurSecondaire(uint32_t ANumeroServeurSecondaire, TypeEtatServeur AEtat,
                                                    const std::vector<uint8_t>& AUtilisePar) = 0;
};
QL_SERVICE_INVOCABLE(INotifieurCSModificationDonneesRAMUTI,
                     (SurModificationEtatServeurDonnees, "ANumeroServeurDonnees, AEtat, AUtilisePar"),
                     (SurModificationEtatServeurSecondaire, "ANumeroServeurSecondaire, AEtat, AUtilisePar"))

}  // namespace ql
