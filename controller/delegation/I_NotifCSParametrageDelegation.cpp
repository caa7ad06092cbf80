/*
 * Builds the delegation change notification's service description and declares its proxy from that
 * same description, so the proxy carries the option value set here.
 */
#include "controller/delegation/I_NotifCSParametrageDelegation.h"

#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifCSParametrageDelegation)

IPtr<TInfoServiceInvocable> InfoNotifCSParametrageDelegation() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<INotifCSParametrageDelegation>();
  // The interface type is all Create is given, so the option value has to be added afterwards.
  info->SetAutorisationsSpeciales(kAutorisationsParametrageDelegation);
  return info;
}

void TNotifieurParametrageDelegation::DefinirProxies() {
  DeclarerProxyNotification(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoNotifCSParametrageDelegation(),
                                                                                     kTousTypesClients, true));
}

}  // namespace ql
