// Declares the notification proxy of INotifCSInfosHebergement on the
// controller's client-server notifications: every client kind receives it,
// protected with the fixed key (a console hears it before a channel key is
// agreed), and a targeted call reaches only the peer it is addressed to.
//
//   DeclarerProxiesNotification<TNotifInfosHebergement>(gestionnaireCS, invocateur);
#pragma once

#include <cstdint>

#include "framework/invocation/services/DeclProxyNotification.h"

namespace ql {

// The options of every method of the notification.
inline constexpr uint32_t kOptionsNotifInfosHebergement = 0x2100;

class TNotifInfosHebergement : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;

 private:
  void DefinirProxies() override;
};

}  // namespace ql
