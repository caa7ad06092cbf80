// The notification of user sessions opened and closed, pushed to every
// connected application.
#pragma once

#include <cstdint>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"

namespace ql {

using TypeIdSession = TGUID;

struct INotifCPSessionConsoleHeb : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{827A8320-C32F-4147-898D-FDFF5645CF1D}");

  virtual void CreationSessionUtilisateur(const TypeIdSession& AIdSession, uint32_t AIdUtilisateur) = 0;
  virtual void FermetureSessionUtilisateur(const TypeIdSession& AIdSession) = 0;
};
QL_SERVICE_INVOCABLE(INotifCPSessionConsoleHeb, (CreationSessionUtilisateur, "AIdSession, AIdUtilisateur"),
                     (FermetureSessionUtilisateur, "AIdSession"))

// Offered to every client kind, without method option.
class TNotifCPSessionConsoleHeb : public TDeclProxyNotificationAuto {
 public:
  using TDeclProxyNotificationAuto::TDeclProxyNotificationAuto;

 private:
  void DefinirProxies() override { DeclarerProxyAuto<INotifCPSessionConsoleHeb>(kTousTypesClients, 0); }
};

}  // namespace ql
