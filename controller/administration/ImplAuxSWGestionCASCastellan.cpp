/*
 * Answers with fixed values where the controller holds no data of its own, and asks the delegation
 * holder for a configuration's service address on each call, so nothing is cached here.
 */
#include "controller/administration/ImplAuxSWGestionCASCastellan.h"

#include "security/delegation/DecorationsParametresDelegation.h"

namespace ql {

bool TAuxSWGestionCASCastellan::GetPositionFiltreEspace(int32_t /*AEspace*/, int32_t& APosition) {
  APosition = 1;
  return true;
}

TypeParamAuthCas TAuxSWGestionCASCastellan::GetModeleConfigCAS(const TGUID& /*AIdParametres*/,
                                                               uint32_t /*AIdModele*/) {
  // Not the record's own defaults: a model the controller does not have.
  TypeParamAuthCas vide;
  vide.DirectToutLeTemps = false;
  vide.ConfigStandard = false;
  return vide;
}

String TAuxSWGestionCASCastellan::GetUrlServiceCas(const TGUID& AIdParametres) {
  const IPtr<IParametresDelegationAuthentification> parametres = FGestionDelegation->GetParametres(daCAS, AIdParametres);
  IPtr<IDecorationParametresAvecUrlDeService> url;
  // The decoration's address is returned as it stands, even empty; the template serves only when
  // the configuration or its decoration is absent.
  if (parametres && Supports<IDecorationParametresAvecUrlDeService>(parametres, url)) return url->GetUrlDeService();
  return FGestionDelegation->GetUrlPubliqueModele(daCAS);
}

}  // namespace ql
