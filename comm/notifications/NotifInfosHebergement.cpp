/*
 * Describes INotifCSInfosHebergement automatically, gives its methods one option word and declares
 * a generic proxy over that description.
 */
#include "comm/notifications/NotifInfosHebergement.h"

#include "comm/notifications/I_NotifCSInfosHebergement.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

void TNotifInfosHebergement::DefinirProxies() {
  IPtr<TInfoServiceInvocable> description = TInfoServiceInvocableAuto::Create<INotifCSInfosHebergement>();
  // The options are written before the proxy is created from the description, so the proxy starts
  // from a complete one.
  for (int32_t i = 0; i < description->NombreMethodes(); ++i)
    if (TInfoMethodeServiceInvocable* methode = description->GetMethode(i))
      methode->AutorisationsSpeciales = kOptionsNotifInfosHebergement;
  DeclarerProxyNotification(
      TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(description, kTousTypesClients, true));
}

}  // namespace ql
