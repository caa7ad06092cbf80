// Declares the notification proxy of INotifieurCSCommandesModifications on a
// base's multiple-invoker manager. Its SurNotificationCommandes carries
// kAutorisationCommandesModification, so that the command-target filter
// lets each broadcast reach only the peers registered as targets of the
// base.
//
//   DeclarerProxiesNotification<TImplNotifieurCSCommandesModification>(gestionnaireCS, invocateur);
#pragma once

#include <cstdint>

#include "data/netdonnees/FiltreCiblesCommandesModification.h"
#include "framework/invocation/services/DeclProxyNotification.h"

namespace ql {

// The options of SurNotificationCommandes: a notification (0x100) that only
// command targets receive.
inline constexpr uint32_t kOptionsSurNotificationCommandes = 0x100 | kAutorisationCommandesModification;

class TImplNotifieurCSCommandesModification : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;

 private:
  void DefinirProxies() override;
};

}  // namespace ql
