// The remote service through which the product's server processes, and the
// administration console, fetch the controller's whole user base and are
// then sent every change made to it.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "data/fichiers/I_CallbackFinFabricationFlux.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/serialiseurs/OctetsPartages.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IServiceRecupBaseUtilisateurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{36EB0F29-70FF-42FF-953B-CBBAC0981170}");

  // The whole user base, as the user-base reader reads it back (on the wire
  // a byte array; shared bytes, never changed, that a caller in the same
  // process may get without a copy); then AIdCibleCommandesModification
  // (the caller's end, empty: none) receives the base's modification
  // commands, and ACallbackFinFabricationFlux (nil allowed) is told, before
  // the reply leaves.
  virtual TOctetsPartages RecupererBaseUtilisateurs(
      const TGUID& AIdCibleCommandesModification,
      const IPtr<ICallbackFinFabricationFlux>& ACallbackFinFabricationFlux) = 0;
  // The bytes of the user-base file and its name (without folder); empty
  // bytes when no file is open.
  virtual std::vector<uint8_t> RecupererFichierProfils(String& ANomFichier) = 0;
};
QL_SERVICE_INVOCABLE(IServiceRecupBaseUtilisateurs,
                     (RecupererBaseUtilisateurs, "AIdCibleCommandesModification, ACallbackFinFabricationFlux"),
                     (RecupererFichierProfils, "out ANomFichier"))
// The right each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h), checked
// by the serving list before the call runs; an operation missing here is
// refused. The whole base goes only to the product's server processes, the
// application and an administrator's console (AccesProcessusServeur.h).
QL_DROITS_SERVICE_INVOCABLE(IServiceRecupBaseUtilisateurs,
    (RecupererBaseUtilisateurs, DroitNiveau(nasProcessusServeur)),
    (RecupererFichierProfils, DroitNiveau(nasProcessusServeur)))

// The service's description, its callback travelling back to the caller
// through AFabrique's invokers; both the serving side and a caller's proxy
// are made from it.
IPtr<TInfoServiceInvocable> InfoServiceRecupBaseUtilisateurs(const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique);

}  // namespace ql
