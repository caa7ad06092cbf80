// Declares the notification proxy of INotifCSActivationFonctionnalite on the
// controller's client-server notifications: every client kind receives it,
// protected with the fixed key (its calls reach a console before a channel
// key is agreed) and sent only to the peers it is addressed to.
//
//   DeclarerProxiesNotification<TNotifActivationFonctionnalite>(gestionnaireCS, invocateur);
#pragma once

#include <cstdint>

#include "framework/invocation/services/DeclProxyNotification.h"

namespace ql {

// The options of every method of the notification (8448).
inline constexpr uint32_t kOptionsNotifActivationFonctionnalite = 0x2100;

class TNotifActivationFonctionnalite : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;

 private:
  void DefinirProxies() override;
};

}  // namespace ql
