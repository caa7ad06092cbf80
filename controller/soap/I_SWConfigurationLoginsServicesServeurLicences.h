// The contract of the SOAP port ConfigurationLoginsServicesServeurLicences:
// the accounts the services of the data servers and of the secondary
// servers connect with, remembered by the controller.
#pragma once

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ISWConfigurationLoginsServicesServeurLicences : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{DB463E44-A6C5-49EC-9368-BF0EAE63A493}");

  // AIdentService: the service's identifier; ALogin and AEmpreinte: the
  // hexadecimal storage forms of the obfuscated login and password.
  virtual void SetInfosLoginServiceServeurDonnees(const String& AIdentService, const String& ALogin,
                                                  const String& AEmpreinte) = 0;
  virtual void SetInfosLoginServiceServeurSecondaire(const String& AIdentService, const String& ALogin,
                                                     const String& AEmpreinte) = 0;
};
QL_SERVICE_INVOCABLE(ISWConfigurationLoginsServicesServeurLicences,
                     (SetInfosLoginServiceServeurDonnees, "AIdentService, ALogin, AEmpreinte"),
                     (SetInfosLoginServiceServeurSecondaire, "AIdentService, ALogin, AEmpreinte"))

// The level each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h); an operation missing
// here is refused.
QL_DROITS_SERVICE_INVOCABLE(ISWConfigurationLoginsServicesServeurLicences,
    (SetInfosLoginServiceServeurDonnees, DroitNiveau(nasSuperAdministrateur)),
    (SetInfosLoginServiceServeurSecondaire, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
