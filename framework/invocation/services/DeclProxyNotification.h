// The base of every declaration of notification proxies: a short-lived
// object that creates the proxies of one or more notification interfaces and
// registers them in a client-server manager, as subscribers of its invokers
// (apiInvocateurDelencheProxy), with the invoker that carries their calls.
//
// C++ cannot run a derived class's override from the base constructor, so a
// declaration is made through DeclarerProxiesNotification, which builds it,
// runs DefinirProxies and drops it: one statement that leaves nothing to free.
//
//   class TDeclProxiesConsole : public TDeclProxyNotification {
//    public:
//     using TDeclProxyNotification::TDeclProxyNotification;
//    private:
//     void DefinirProxies() override {
//       DeclarerProxyNotification(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
//           TInfoServiceInvocableAuto::Create<INotifConsole>(), kTousTypesClients, true));
//     }
//   };
//   DeclarerProxiesNotification<TDeclProxiesConsole>(gestionnaireCS, invocateur);
#pragma once

#include <type_traits>
#include <utility>

#include "framework/invocation/interlocuteurs/I_InvocateurService.h"
#include "framework/invocation/services/I_ProxyServiceInvocable.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"

namespace ql {

class TDeclProxyNotification;

template <class T, class... TArgs>
void DeclarerProxiesNotification(TGestionnaireInvocateursMultiplesCS& AGestInvocateursCS,
                                 const IPtr<IInvocateurService>& AInvocateurService, TArgs&&... AArgs);

class TDeclProxyNotification {
 public:
  // AGestInvocateursCS receives the proxies (kept by reference for the
  // declaration's short life); AInvocateurService carries their calls.
  TDeclProxyNotification(TGestionnaireInvocateursMultiplesCS& AGestInvocateursCS,
                         IPtr<IInvocateurService> AInvocateurService);
  virtual ~TDeclProxyNotification();
  TDeclProxyNotification(const TDeclProxyNotification&) = delete;
  TDeclProxyNotification& operator=(const TDeclProxyNotification&) = delete;

 protected:
  // Gives AProxy the declaration's invoker, then adds it to the manager as a
  // subscriber of the invoker of its interface.
  void DeclarerProxyNotification(const IPtr<IProxyServiceInvocable>& AProxy);

  TGestionnaireInvocateursMultiplesCS& FGestInvocateursCS;
  IPtr<IInvocateurService> FInvocateurService;

 private:
  template <class T, class... TArgs>
  friend void DeclarerProxiesNotification(TGestionnaireInvocateursMultiplesCS& AGestInvocateursCS,
                                          const IPtr<IInvocateurService>& AInvocateurService, TArgs&&... AArgs);

  // Each declaration creates its proxies here, with DeclarerProxyNotification.
  virtual void DefinirProxies() = 0;
};

// Builds the declaration T, has it define its proxies, and drops it.
template <class T, class... TArgs>
void DeclarerProxiesNotification(TGestionnaireInvocateursMultiplesCS& AGestInvocateursCS,
                                 const IPtr<IInvocateurService>& AInvocateurService, TArgs&&... AArgs) {
  static_assert(std::is_base_of_v<TDeclProxyNotification, T>, "not a declaration of notification proxies");
  T declaration(AGestInvocateursCS, AInvocateurService, std::forward<TArgs>(AArgs)...);
  static_cast<TDeclProxyNotification&>(declaration).DefinirProxies();
}

}  // namespace ql
