/*
 * Picks the installation addresses by product: one is built at each request by
 * LienTelechargementClient, the other is a constant.
 */
#include "controller/administration/AuxSWUrlTelechargement.h"

#include "framework/application/liens/LiensProduit.h"

namespace ql {

String TAuxSWUrlTelechargement::GetUrlInstallClient(TypeProduitQuorlane AProduit) {
  return AProduit == PQL_KX ? LienTelechargementClient(AProduit, u"sw") : String();
}

String TAuxSWUrlTelechargement::GetUrlInstallClientPreConfigure(TypeProduitQuorlane AProduit) {
  return AProduit == PQL_KX ? String(kUrlInstallClientPreConfigure) : String();
}

}  // namespace ql
