// The progress windows a server shows on the administration consoles.
#pragma once

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "framework/invocation/services/DeclarationFabriqueProgressionAsync.h"

namespace ql {

// Offered to the administration kinds (128); every call travels under the
// fixed key.
class TImplNotifieurCSProgression : public TDeclProxyNotificationAuto {
 public:
  using TDeclProxyNotificationAuto::TDeclProxyNotificationAuto;

 private:
  void DefinirProxies() override {
    DeclarerProxyAuto<IFabriqueProgressionAsync>(kTypesClientsAdministration, kAutorisationCleFixe);
  }
};

}  // namespace ql
