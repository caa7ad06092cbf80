/*
 * Describes the notification service, marks its method with the target options and declares a
 * generic proxy built from that description. The options are set before the proxy is created from
 * it.
 */
#include "data/netbase/ImplNotifieurCSCommandesModification.h"

#include "data/netbase/I_NotifieurCSCommandesModifications.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

void TImplNotifieurCSCommandesModification::DefinirProxies() {
  IPtr<TInfoServiceInvocable> description = TInfoServiceInvocableAuto::Create<INotifieurCSCommandesModifications>();
  // The method is found by its text: renaming it in the interface means changing this string too.
  description->MethodeParNom(u"SurNotificationCommandes")->AutorisationsSpeciales = kOptionsSurNotificationCommandes;
  DeclarerProxyNotification(
      TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(description, kTousTypesClients, true));
}

}  // namespace ql
