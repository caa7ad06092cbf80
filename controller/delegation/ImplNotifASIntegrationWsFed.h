// The declaration of the WS-Federation metadata check's notifications:
// offered to the administration client kinds (128) only, every call under
// the fixed key.
#pragma once

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "controller/delegation/I_NotifASIntegrationWsFed.h"

namespace ql {

class TImplNotifieurASIntegrationWsFed : public TDeclProxyNotificationAuto {
 public:
  using TDeclProxyNotificationAuto::TDeclProxyNotificationAuto;

 private:
  void DefinirProxies() override {
    DeclarerProxyAuto<INotifASIntegrationWsFed>(kTypesClientsAdministration, kAutorisationCleFixe);
  }
};

}  // namespace ql
