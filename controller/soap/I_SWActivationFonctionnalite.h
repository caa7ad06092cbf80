// The contract of the SOAP port ActivationFonctionnalite: the features of
// the web client switched on, by identifier (free texts chosen by the
// administration clients).
#pragma once

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ISWActivationFonctionnalite : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{511661FB-CB12-48FF-94DE-8C0B1BE16DE2}");

  virtual bool GetActivation(const String& AIdentifiantFonctionnalite) = 0;
  virtual void SetActivation(const String& AIdentifiantFonctionnalite, bool AActif) = 0;
};
QL_SERVICE_INVOCABLE(ISWActivationFonctionnalite, (GetActivation, "AIdentifiantFonctionnalite"),
                     (SetActivation, "AIdentifiantFonctionnalite, AActif"))

// The level each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h); an operation missing
// here is refused.
QL_DROITS_SERVICE_INVOCABLE(ISWActivationFonctionnalite,
    (GetActivation, DroitNiveau(nasSuperAdministrateur)),
    (SetActivation, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
