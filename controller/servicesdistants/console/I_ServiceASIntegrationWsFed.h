// The remote service with which the console reads the controller's
// WS-Federation metadata and checks, before it saves a WS-Federation
// configuration, that a provider's federation metadata address downloads
// and reads; the outcome comes back through INotifASIntegrationWsFed,
// matched by the call identifier. An administration surface: offered to the
// administration clients only.
#pragma once

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IServiceASIntegrationWsFed : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E7B42A95-1D6C-4F38-9A0E-5C83F1D26B74}");

  // The metadata of the heavy client's WS-Federation delegation; empty
  // without one. AIdentifiant and ANom are not used.
  virtual String GetFederationMetadata(const TGUID& AIdentifiant, const String& ANom) = 0;
  // AIdentifiant and ANom are not used.
  virtual void VerifierUrlMetadata(const TGUID& AIdAppel, const TGUID& AIdentifiant, const String& ANom,
                                   const String& AUrl) = 0;
};
QL_SERVICE_INVOCABLE(IServiceASIntegrationWsFed, (GetFederationMetadata, "AIdentifiant, ANom"),
                     (VerifierUrlMetadata, "AIdAppel, AIdentifiant, ANom, AUrl"))
// Reading what the controller publishes needs a session; fetching an
// address on the console's word needs the server's administration.
QL_DROITS_SERVICE_INVOCABLE(IServiceASIntegrationWsFed, (GetFederationMetadata, DroitNiveau(nasSession)),
    (VerifierUrlMetadata, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)))

}  // namespace ql
