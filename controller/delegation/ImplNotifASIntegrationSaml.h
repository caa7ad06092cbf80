// The declaration of the SAML metadata check's notifications: offered to the
// administration client kinds (128) only, every call under the fixed key.
#pragma once

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "security/delegation/I_NotifASIntegrationSaml.h"

namespace ql {

class TImplNotifieurASIntegrationSaml : public TDeclProxyNotificationAuto {
 public:
  using TDeclProxyNotificationAuto::TDeclProxyNotificationAuto;

 private:
  void DefinirProxies() override {
    DeclarerProxyAuto<INotifASIntegrationSaml>(kTypesClientsAdministration, kAutorisationCleFixe);
  }
};

}  // namespace ql
