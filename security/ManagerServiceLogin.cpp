/*
 * Tells clients which delegated logins exist by asking the registered services for their
 * configuration at the time of the call; nothing is cached. Both queries walk the same list in the
 * order of addition, and DeclarerProxies publishes them. Configurations leave as raw pointers that
 * the caller frees.
 */
#include "security/ManagerServiceLogin.h"

#include <utility>

#include "framework/base/Exception.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "security/login/I_ServicesLogin.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IManagerServiceLogin)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IManagerServiceLogin)

void TManagerServiceLogin::AjouterServiceLogin(const IPtr<IServiceLoginConfigurable>& AService) {
  FServicesLogin.push_back(AService);
}

TConfigurationGestionnaireLogin* TManagerServiceLogin::VerifierCas() {
  for (const IPtr<IServiceLoginConfigurable>& service : FServicesLogin) {
    // The first match ends the search even when its configuration is nil. release() gives up
    // ownership because the interface returns a raw pointer.
    if (Supports<IServiceLoginCAS>(service)) return service->GetConfiguration().release();
  }
  return nullptr;
}

TListeConfigurationsLogin TManagerServiceLogin::RecupererConfigurations() {
  // Held owned until all are gathered, so that nothing leaks when a later
  // step fails.
  std::vector<TObjetPossede<TConfigurationGestionnaireLogin>> configurations;
  // With three services of which the second raises, the answer holds the first and third
  // configurations, in that order.
  for (const IPtr<IServiceLoginConfigurable>& service : FServicesLogin) {
    TObjetPossede<TConfigurationGestionnaireLogin> configuration;
    try {
      configuration = service->GetConfiguration();
    } catch (const Exception&) {
      // A service that cannot say its configuration offers none: the others
      // are still answered.
      continue;
    }
    if (configuration) configurations.push_back(std::move(configuration));
  }
  TListeConfigurationsLogin resultat;
  // Room for all is reserved before any release(), so push_back below cannot reallocate, and so
  // cannot throw while a pointer has no owner.
  resultat.reserve(configurations.size());
  for (TObjetPossede<TConfigurationGestionnaireLogin>& configuration : configurations)
    resultat.push_back(configuration.release());
  return resultat;
}

void TManagerServiceLogin::DeclarerProxies() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IManagerServiceLogin>();
  // The word is set method by method, by name: a method added to the interface needs its own line
  // here.
  info->MethodeParNom(u"VerifierCas")->AutorisationsSpeciales = kAutorisationsManagerServiceLogin;
  info->MethodeParNom(u"RecupererConfigurations")->AutorisationsSpeciales = kAutorisationsManagerServiceLogin;
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTousTypesClients, false));
}

}  // namespace ql
