/*
 * Builds the description of the user-base retrieval service, fresh at each call because the
 * serialiser of its callback parameter depends on the AFabrique passed in.
 */
#include "controller/servicesdistants/I_ServiceRecupBaseUtilisateurs.h"

#include "comm/interlocuteurs/SerialisateurParametreCallback.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceRecupBaseUtilisateurs)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceRecupBaseUtilisateurs)

IPtr<TInfoServiceInvocable> InfoServiceRecupBaseUtilisateurs(const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique) {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceRecupBaseUtilisateurs>();
  // Method and parameter are looked up by their text, so both must match the names in the
  // QL_SERVICE_INVOCABLE declaration.
  info->MethodeParNom(u"RecupererBaseUtilisateurs")
      ->DeclarerSerialisateurParametre(
          u"ACallbackFinFabricationFlux",
          Creer<TSerialisateurParametreCallback>(TInfoServiceInvocableAuto::Partagee<ICallbackFinFabricationFlux>(),
                                                 AFabrique));
  return info;
}

}  // namespace ql
