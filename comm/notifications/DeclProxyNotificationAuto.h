// The notification proxies the controller declares: each is a generic
// proxy over the automatic description of its interface, every method
// carrying the same authorisation word, offered to the client kinds of a
// mask. A declaration passes over a proxy whose mask shares no bit with the
// client kind of its invoker: that invoker never carries its notifications.
#pragma once

#include <cstdint>

#include "framework/invocation/services/DeclProxyNotification.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"

namespace ql {

// 256 on a method: its calls are protected with the fixed key, so that they
// reach a console before a channel key is agreed.
inline constexpr uint32_t kAutorisationCleFixe = 0x100;
// The client kinds that receive the administration notifications.
inline constexpr uint32_t kTypesClientsAdministration = 128;

class TDeclProxyNotificationAuto : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;

 protected:
  template <class I>
  void DeclarerProxyAuto(uint32_t ATypesClients, uint32_t AAutorisationsMethodes) {
    DeclarerProxyAutoParMethode<I>(ATypesClients, [=](int32_t) { return AAutorisationsMethodes; });
  }
  // The same with each method's authorisation word given by its position
  // in the declaration.
  template <class I, class TAutorisationMethode>
  void DeclarerProxyAutoParMethode(uint32_t ATypesClients, TAutorisationMethode AAutorisationMethode) {
    if (FInvocateurService && (FInvocateurService->GetTypeClient() & ATypesClients) == 0) return;
    IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<I>();
    for (int32_t i = 0; i < info->NombreMethodes(); ++i)
      if (TInfoMethodeServiceInvocable* methode = info->GetMethode(i))
        methode->AutorisationsSpeciales = AAutorisationMethode(i);
    DeclarerProxyNotification(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, ATypesClients, true));
  }
};

}  // namespace ql
