/*
 * Builds the description of the gateway announcement service, nesting in it a second description,
 * that of the callback interface the gateway hands over.
 */
#include "controller/servicesdistants/I_ServiceSignalementCallbackPasserelle.h"

#include "comm/interlocuteurs/SerialisateurParametreCallback.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceSignalementCallbackPasserelle)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceSignalementCallbackPasserelle)

IPtr<TInfoServiceInvocable> InfoServiceSignalementCallbackPasserelle(
    const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique) {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceSignalementCallbackPasserelle>();
  IPtr<TInfoServiceInvocable> infoCallback = TInfoServiceInvocableAuto::Create<ICallbackPasserelleLogin>();
  // The option word goes on the callback's description as a whole, before the serialiser receives
  // it; the service's own description keeps the options that Create gave it.
  infoCallback->SetAutorisationsSpeciales(kOptionsCallbackPasserelleLogin);
  info->MethodeParNom(u"SignalerNouvellePasserelleLogin")
      ->DeclarerSerialisateurParametre(u"ACallbackLogin",
                                       Creer<TSerialisateurParametreCallback>(infoCallback, AFabrique));
  return info;
}

}  // namespace ql
