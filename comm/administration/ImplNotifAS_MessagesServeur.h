// The messages a server adds for its administration consoles.
#pragma once

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"

namespace ql {

struct INotificationMessagesServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{757DC463-0148-4955-9BF3-E6E829CC350D}");

  virtual void SurAjoutMessage(const String& AMessage, const String& ATitre, bool AFormatHTML) = 0;
};
QL_SERVICE_INVOCABLE(INotificationMessagesServeur, (SurAjoutMessage, "AMessage, ATitre, AFormatHTML"))

// Offered to the administration kinds (128); its calls travel under the
// fixed key.
class TImplNotifieurCSMessagesServeur : public TDeclProxyNotificationAuto {
 public:
  using TDeclProxyNotificationAuto::TDeclProxyNotificationAuto;

 private:
  void DefinirProxies() override {
    DeclarerProxyAuto<INotificationMessagesServeur>(kTypesClientsAdministration, kAutorisationCleFixe);
  }
};

}  // namespace ql
