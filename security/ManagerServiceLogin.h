// The manager of the login services: the remote service the product's
// applications and the console call before any login, to learn which login
// services the controller offers and how each is configured. The composition
// root adds the delegated login services (CAS, WS-Federation, SAML) to it,
// in that order.
#pragma once

#include <vector>

#include "framework/base/GUID.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

// A login service whose configuration the manager reports.
struct IServiceLoginConfigurable : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1951C92A-8D3F-4A99-824A-274809245626}");
};

struct IManagerServiceLogin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9DDF9EBD-7690-479B-915F-FCB3F3BE1DA4}");
};

class TManagerServiceLogin : public TImplemente<TServiceInvocable, IManagerServiceLogin> {
  QL_CLASSE(TManagerServiceLogin, TServiceInvocable)

 public:
  using TImplemente::TImplemente;

  // Appends a login service; the manager holds it.
  void AjouterServiceLogin(const IPtr<IServiceLoginConfigurable>& AService);
  // The login services, in the order they were added.
  const std::vector<IPtr<IServiceLoginConfigurable>>& GetServicesLogin() const { return FServicesLogin; }

 protected:
  // Offered to local clients only until its operations are served.
  void DeclarerProxies() override;

 private:
  std::vector<IPtr<IServiceLoginConfigurable>> FServicesLogin;
};

}  // namespace ql
