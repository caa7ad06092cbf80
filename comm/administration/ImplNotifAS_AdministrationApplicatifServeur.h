// The notification of a server's names changing, pushed to the
// administration consoles.
#pragma once

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"

namespace ql {

struct INotifieurCSAdministrationApplicatifServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8CFD7C80-73CF-43DB-AEF4-5FA976B79266}");

  virtual void SurChangementsLibelles(const String& ANom, const String& ADescriptif) = 0;
};
QL_SERVICE_INVOCABLE(INotifieurCSAdministrationApplicatifServeur, (SurChangementsLibelles, "ANom, ADescriptif"))

// Offered to the administration kinds (128); its calls travel under the
// fixed key.
class TImplNotifieurCSAdministrationApplicatifServeur : public TDeclProxyNotificationAuto {
 public:
  using TDeclProxyNotificationAuto::TDeclProxyNotificationAuto;

 private:
  void DefinirProxies() override {
    DeclarerProxyAuto<INotifieurCSAdministrationApplicatifServeur>(kTypesClientsAdministration, kAutorisationCleFixe);
  }
};

}  // namespace ql
