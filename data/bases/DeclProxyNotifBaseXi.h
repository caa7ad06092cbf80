// The declaration of the notification proxies of a base of Xi tables: the
// proxies go to the base's multiple-invoker manager (the one the storage
// engine gave the base), so that the notifiers of each base reach the
// processes that subscribed to that base, and only those.
//
//   class TDeclProxiesBaseModeles : public TDeclProxyNotifBaseXi {
//    public:
//     using TDeclProxyNotifBaseXi::TDeclProxyNotifBaseXi;
//    private:
//     void DefinirProxies() override { DeclarerProxyNotification(...); }
//   };
//   DeclarerProxiesNotificationBaseXi<TDeclProxiesBaseModeles>(base, invocateur);
#pragma once

#include <type_traits>
#include <utility>

#include "data/bases/BaseXi.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/services/DeclProxyNotification.h"

namespace ql {

QL_RESOURCESTRING(DeclProxyNotifBaseXi_RS_SansGestionnaireInvocateurs,
                  u"La base %s n'a pas de gestionnaire d'invocateurs multiples")

class TDeclProxyNotifBaseXi : public TDeclProxyNotification {
 public:
  TDeclProxyNotifBaseXi(TGestionnaireInvocateursMultiplesCS& AGestInvocateursCS,
                        IPtr<IInvocateurService> AInvocateurService, TBaseXi& ABaseXi)
      : TDeclProxyNotification(AGestInvocateursCS, std::move(AInvocateurService)), FBaseXi(ABaseXi) {}

 protected:
  TBaseXi& FBaseXi;
};

// The base's multiple-invoker manager; raises Exception when it has none.
TGestionnaireInvocateursMultiplesCS& GestionnaireInvocateursDeBaseXi(TBaseXi& ABaseXi);

// Builds the declaration T on ABaseXi's multiple-invoker manager, has it
// define its proxies, and drops it.
template <class T, class... TArgs>
void DeclarerProxiesNotificationBaseXi(TBaseXi& ABaseXi, const IPtr<IInvocateurService>& AInvocateurService,
                                       TArgs&&... AArgs) {
  static_assert(std::is_base_of_v<TDeclProxyNotifBaseXi, T>, "not a declaration of a base's notification proxies");
  DeclarerProxiesNotification<T>(GestionnaireInvocateursDeBaseXi(ABaseXi), AInvocateurService, ABaseXi,
                                 std::forward<TArgs>(AArgs)...);
}

}  // namespace ql
