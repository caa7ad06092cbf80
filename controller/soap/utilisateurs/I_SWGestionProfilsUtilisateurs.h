// The contract of the SOAP port ProfilsUtilisateurs: merging another
// user-base file, on the controller's machine, into the controller's user
// base (its users and groups created or updated from the file).
#pragma once

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "web/http/soap/TypesSoap.h"

namespace ql {

struct ISWProfilsUtilisateurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9A4C27E5-1D8B-4F36-B0E7-5C92D3A86F41}");

  // AFichierProfil: the path of the user-base file to merge.
  virtual void FusionnerFichierProfils(const String& AFichierProfil) = 0;
};
QL_SERVICE_INVOCABLE(ISWProfilsUtilisateurs, (FusionnerFichierProfils, "AFichierProfil"))

// The level each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h); an operation missing
// here is refused.
QL_DROITS_SERVICE_INVOCABLE(ISWProfilsUtilisateurs,
    (FusionnerFichierProfils, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
