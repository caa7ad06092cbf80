// The remote service with which the console checks, before it saves a SAML
// configuration, that an identity provider's metadata address downloads and
// reads; the outcome comes back through INotifASIntegrationSaml, matched by
// the call identifier. An administration surface: offered to the
// administration clients only.
#pragma once

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IServiceASIntegrationSaml : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A2F6D18C-3B7E-4C95-8E41-D0B5C7E92F36}");

  // AIdentifiant and ANom are not used.
  virtual void VerifierUrlMetadata(const TGUID& AIdAppel, const TGUID& AIdentifiant, const String& ANom,
                                   const String& AUrl) = 0;
};
QL_SERVICE_INVOCABLE(IServiceASIntegrationSaml, (VerifierUrlMetadata, "AIdAppel, AIdentifiant, ANom, AUrl"))
// Fetching an address on the console's word needs the server's
// administration.
QL_DROITS_SERVICE_INVOCABLE(IServiceASIntegrationSaml,
    (VerifierUrlMetadata, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)))

}  // namespace ql
