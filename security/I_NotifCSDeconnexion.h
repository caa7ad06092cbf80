// The notifications a remote application receives from the controller about
// its own disconnection: that it is about to be disconnected, and that it is
// blacklisted and may reconnect only after a delay.
#pragma once

#include <cstdint>

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/interlocuteurs/Type_ModeDeconnexionApplicatif.h"
#include "framework/objets/Interface.h"

namespace ql {

struct INotifCSDeconnexion : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A8BD91F6-3353-4889-A821-8AC757B65663}");

  virtual void SurDeconnexionImminente(TypeModeDeconnexionApplicatif AMode) = 0;
  // ADelaiAvantReconnexion: milliseconds before the application may connect
  // again.
  virtual void SurNotificationBlacklistage(TypeModeDeconnexionApplicatif AMode, int64_t ADelaiAvantReconnexion) = 0;
};
QL_SERVICE_INVOCABLE(INotifCSDeconnexion, (SurDeconnexionImminente, "AMode"),
                     (SurNotificationBlacklistage, "AMode, ADelaiAvantReconnexion"))

}  // namespace ql
