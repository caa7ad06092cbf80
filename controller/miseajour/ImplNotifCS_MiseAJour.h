// The client-server notification proxy of the update subscribers'
// interface: how SurArretPourMaj, SurMajProgrammee and SurMajAnnulee reach
// the product's applications connected to the controller.
#pragma once

#include <cstdint>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "framework/application/I_ClientSvcMaj.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"

namespace ql {

// Every kind of client hears them; SurMajProgrammee is a targeted
// notification, so that a new connection alone can be told the current
// announcement.
class TImplNotifCSMiseAJour : public TDeclProxyNotificationAuto {
 public:
  using TDeclProxyNotificationAuto::TDeclProxyNotificationAuto;

  // The method slot of SurMajProgrammee (after the three of the base
  // interface).
  static constexpr int32_t kSlotSurMajProgrammee = 4;

 private:
  void DefinirProxies() override {
    DeclarerProxyAutoParMethode<IAbonneClientSvcMaj>(0xFFFFFFFFu, [](int32_t AMethode) {
      return AMethode == kSlotSurMajProgrammee ? kAutorisationCleFixe | kMessageNotificationCiblee
                                               : kAutorisationCleFixe;
    });
  }
};

}  // namespace ql
