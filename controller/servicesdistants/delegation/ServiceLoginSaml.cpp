#include "controller/servicesdistants/ServicesDelegationControleur.h"

#include "controller/delegation/saml/DelegationAuthentificationSaml.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "security/login/ConfigurationGestionnaireLogin.h"

namespace ql {

TObjetPossede<TConfigurationGestionnaireLogin> TServiceLoginSaml::GetConfiguration() {
  if (!FDelegation) return nullptr;
  const TListeDelegations delegations = FDelegation->GetDelegations(dcLourd, TypeProtocolesDelegation{daSAML});
  if (delegations.empty()) return nullptr;
  TObjetPossede<TConfigurationGestionnaireLoginSaml> configuration =
      CreerPossede<TConfigurationGestionnaireLoginSaml>(false);
  for (const IPtr<IDelegationAuthentification>& delegation : delegations) {
    const auto saml = Interroger<IDelegationAuthentificationSaml>(delegation);
    if (!saml) continue;
    const IPtr<IParametresDelegationAuthentification> parametres = FDelegation->GetParametres(daSAML, saml->GetId());
    if (!parametres || !parametres->GetActif()) continue;
    TypeUrlDecomposee service;
    String domaine;
    if (service.TrySetUrlComplete(saml->GetUrlService())) domaine = service.NomServeur;
    const TypeAuthentificationControleur alternatif = !saml->GetLoginDirect()           ? ac_Jamais
                                                      : saml->GetLoginDirectToutLeTemps() ? ac_ToutLeTemps
                                                                                          : ac_PasDeReponse;
    configuration->Ajouter(saml->GetUrlRedirection(u""), domaine, alternatif, saml->GetId(),
                           parametres->GetModesDeLogin());
  }
  return configuration;
}

}  // namespace ql
