/*
 * Describes the feature-change notification, gives its methods their options and registers the
 * resulting proxy for every client kind.
 */
#include "security/NotifActivationFonctionnalite.h"

#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "security/I_NotifCSActivationFonctionnalite.h"

namespace ql {

void TNotifActivationFonctionnalite::DefinirProxies() {
  IPtr<TInfoServiceInvocable> description = TInfoServiceInvocableAuto::Create<INotifCSActivationFonctionnalite>();
  // Going by index rather than by name gives a method later added to the interface the same
  // options; a nil entry is skipped.
  for (int32_t i = 0; i < description->NombreMethodes(); ++i)
    if (TInfoMethodeServiceInvocable* methode = description->GetMethode(i))
      methode->AutorisationsSpeciales = kOptionsNotifActivationFonctionnalite;
  DeclarerProxyNotification(
      TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(description, kTousTypesClients, true));
}

}  // namespace ql
