/*
 * Looks the configuration up on each call, so no address is cached here.
 */
#include "controller/administration/delegations/ImplAuxSWGestionSamlCastellan.h"

#include "security/delegation/DecorationsParametresDelegation.h"

namespace ql {

String TAuxSWGestionSamlCastellan::GetUrlPubliqueParametres(const TGUID& AIdParametres) {
  const IPtr<IParametresDelegationAuthentification> parametres = FGestionDelegation->GetParametres(daSAML, AIdParametres);
  IPtr<IDecorationParametresAvecUrlDeService> url;
  // A decoration that is found decides alone: its address is returned even when empty, without
  // trying the template.
  if (parametres && Supports<IDecorationParametresAvecUrlDeService>(parametres, url)) return url->GetUrlDeService();
  return FGestionDelegation->GetUrlPubliqueModele(daSAML);
}

}  // namespace ql
