#include "security/ManagerServiceLogin.h"

namespace ql {

void TManagerServiceLogin::AjouterServiceLogin(const IPtr<IServiceLoginConfigurable>& AService) {
  FServicesLogin.push_back(AService);
}

void TManagerServiceLogin::DeclarerProxies() { DeclarerProxy(Creer<TProxyServiceLocal>(IManagerServiceLogin::IID)); }

}  // namespace ql
