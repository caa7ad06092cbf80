// The controller's publication administration: puts the user base into and
// out of service.
#pragma once

#include <cstdint>

#include "data/administration/Type_ContextesServeurDonnees.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IAdministrationGestionPublication : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{810FB86A-5195-462A-8F3E-7A0B8B74D31B}");

  virtual bool EstEnService() = 0;
  // Raises when the base cannot be taken out of service.
  virtual void ArreterMiseEnService(const TypeContexteDesactivation& AContexte) = 0;
  // Raises when the base cannot be put into service.
  virtual void MettreEnService(const TypeContexteActivation& AContexte) = 0;
  // Whether a taking out of service for AMotif would be accepted now.
  virtual bool AccepteArretMiseEnService(TypeModeDeconnexionApplicatif AMotif, int32_t AOption) = 0;
};

}  // namespace ql
