/*
 * Builds the description of the asynchronous login service and declares a proxy for it to every
 * client kind. The factory given to the constructor is kept until DeclarerProxies passes it on to
 * the serializer of the callback parameter.
 */
#include "comm/interlocuteurs/ServiceLoginQuorlaneAsync.h"

#include <utility>

#include "comm/interlocuteurs/SerialisateurParametreCallback.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

// The method and its parameter are found by their names as text, so renaming either in the
// interface means changing it here too.
IPtr<TInfoServiceInvocable> InfoServiceLoginQuorlaneAsync(const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique) {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceLoginQuorlaneAsync>();
  info->MethodeParNom(u"CreerSessionUtilisateurHttp")
      ->DeclarerSerialisateurParametre(
          u"ACallback",
          Creer<TSerialisateurParametreCallback>(
              TInfoServiceInvocableAuto::Partagee<ICallbackCreationSessionUtilisateurHttp>(), AFabrique));
  return info;
}

TServiceLoginQuorlaneAsync::TServiceLoginQuorlaneAsync(TListeProxiesServicesInvocables* AListeProxies,
                                                       IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs)
    : TImplemente(AListeProxies), FFabriqueInvocateurs(std::move(AFabriqueInvocateurs)) {}

void TServiceLoginQuorlaneAsync::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      InfoServiceLoginQuorlaneAsync(FFabriqueInvocateurs), kTousTypesClients, false));
}

}  // namespace ql
