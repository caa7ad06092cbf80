#include "security/ManagerServiceLogin.h"

#include "framework/base/Exception.h"
#include "security/login/I_ServicesLogin.h"

namespace ql {

void TManagerServiceLogin::AjouterServiceLogin(const IPtr<IServiceLoginConfigurable>& AService) {
  FServicesLogin.push_back(AService);
}

IPtr<TConfigurationGestionnaireLogin> TManagerServiceLogin::VerifierCas() {
  for (const IPtr<IServiceLoginConfigurable>& service : FServicesLogin) {
    if (Supports<IServiceLoginCAS>(service)) return service->GetConfiguration();
  }
  return nullptr;
}

TListeConfigurationsLogin TManagerServiceLogin::RecupererConfigurations() {
  TListeConfigurationsLogin configurations;
  for (const IPtr<IServiceLoginConfigurable>& service : FServicesLogin) {
    IPtr<TConfigurationGestionnaireLogin> configuration;
    try {
      configuration = service->GetConfiguration();
    } catch (const Exception&) {
      // A service that cannot say its configuration offers none: the others
      // are still answered.
      continue;
    }
    if (configuration) configurations.push_back(std::move(configuration));
  }
  return configurations;
}

void TManagerServiceLogin::DeclarerProxies() { DeclarerProxy(Creer<TProxyServiceLocal>(IManagerServiceLogin::IID)); }

}  // namespace ql
