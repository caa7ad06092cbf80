// The contract of the SOAP port UrlTelechargement: the client-installation
// addresses of one of the maker's products, named by its kind.
#pragma once

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/base/TypeInfo.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

// The products a client asks about, each mapped to its product code.
QL_ENUMERATION(TypeGenreProduit, GP_ZTB, GP_SCRIVANE, GP_KX, GP_SCRIVANEPRIM)

struct ISWUrlTelechargement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5B0E7C2A-61D4-4F93-A8B7-2C9E14D06F3B}");

  // The pre-configured installation's address; empty for a product this
  // controller does not serve.
  virtual String GetURLInstallClientPreConfigure(TypeGenreProduit AProduit) = 0;
  // The client installer's download address; empty for a product this
  // controller does not serve.
  virtual String GetURLInstallClient(TypeGenreProduit AProduit) = 0;
};
QL_SERVICE_INVOCABLE(ISWUrlTelechargement, (GetURLInstallClientPreConfigure, "AProduit"),
                     (GetURLInstallClient, "AProduit"))

QL_DROITS_SERVICE_INVOCABLE(ISWUrlTelechargement,
    (GetURLInstallClientPreConfigure, DroitNiveau(nasSuperAdministrateur)),
    (GetURLInstallClient, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
