// The manager of the login services: the service the product's applications
// and the console call before any login, to learn which delegated login
// methods the controller offers and how each is configured. The composition
// root adds the delegated login services (CAS, WS-Federation, SAML) to it,
// in that order, during start-up; the list is only read afterwards.
//
// Served to every kind of client, before any session: each configuration
// answered is a new object the caller owns and frees (TObjetPossede).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/login/ConfigurationGestionnaireLogin.h"

namespace ql {

// A login service whose configuration the manager reports.
struct IServiceLoginConfigurable : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1951C92A-8D3F-4A99-824A-274809245626}");

  // The service's current login configuration, a new object the caller
  // owns, or nil.
  virtual TObjetPossede<TConfigurationGestionnaireLogin> GetConfiguration() = 0;
};

// The configurations of the login services, in their order; each element is
// the caller's to free.
using TListeConfigurationsLogin = std::vector<TConfigurationGestionnaireLogin*>;

// The authorisation word of the manager's methods: their calls are protected
// with the fixed key, so that they reach a client before a channel key is
// agreed.
inline constexpr uint32_t kAutorisationsManagerServiceLogin = 256;

struct IManagerServiceLogin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9DDF9EBD-7690-479B-915F-FCB3F3BE1DA4}");

  // The configuration of the first login service that is a CAS login
  // service (its exception comes back to the caller); nil when none is. The
  // caller owns it.
  virtual TConfigurationGestionnaireLogin* VerifierCas() = 0;
  // The configurations of all the login services, in their order; a service
  // that raises, or answers nil, is left out. The caller owns each.
  virtual TListeConfigurationsLogin RecupererConfigurations() = 0;
};
QL_SERVICE_INVOCABLE(IManagerServiceLogin, (VerifierCas), (RecupererConfigurations))
// The right each operation needs, checked by the serving list before the
// call runs; an operation missing here is refused. Both are asked before
// any login, so anyone calls them: a framework level, as this layer knows
// no controller level.
QL_DROITS_SERVICE_INVOCABLE(IManagerServiceLogin,
    (VerifierCas, kDroitLibre),
    (RecupererConfigurations, kDroitLibre))

class TManagerServiceLogin : public TImplemente<TServiceInvocable, IManagerServiceLogin> {
  QL_CLASSE(TManagerServiceLogin, TServiceInvocable)

 public:
  using TImplemente::TImplemente;

  // Appends a login service; the manager holds it.
  void AjouterServiceLogin(const IPtr<IServiceLoginConfigurable>& AService);
  // The login services, in the order they were added.
  const std::vector<IPtr<IServiceLoginConfigurable>>& GetServicesLogin() const { return FServicesLogin; }

  TConfigurationGestionnaireLogin* VerifierCas() override;
  TListeConfigurationsLogin RecupererConfigurations() override;

 protected:
  // Offered to every kind of client, each method under
  // kAutorisationsManagerServiceLogin.
  void DeclarerProxies() override;

 private:
  std::vector<IPtr<IServiceLoginConfigurable>> FServicesLogin;
};

}  // namespace ql
