// The notification proxy of an application's own disconnection
// (INotifCSDeconnexion), offered to every client kind: the warning of an
// imminent disconnection travels under the fixed key, the blacklisting
// notice under the fixed key as a targeted notification.
#pragma once

#include <cstdint>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "security/I_NotifCSDeconnexion.h"

namespace ql {

class TImplNotifSystemeDeconnexion : public TDeclProxyNotificationAuto {
 public:
  using TDeclProxyNotificationAuto::TDeclProxyNotificationAuto;

 private:
  void DefinirProxies() override {
    // SurDeconnexionImminente, then SurNotificationBlacklistage.
    DeclarerProxyAutoParMethode<INotifCSDeconnexion>(kTousTypesClients, [](int32_t AIndice) {
      return AIndice == 0 ? kAutorisationCleFixe : kAutorisationCleFixe | kMessageNotificationCiblee;
    });
  }
};

}  // namespace ql
