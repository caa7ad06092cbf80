/*
 * Loads two resource strings each time ConstruireTraductions runs and registers them under fixed
 * pageSecurite keys, with no test of the page's files.
 */
#include "web/traductions/BlocTraductionHttpAdminSecurite.h"

namespace ql {

void TBlocTraductionHttpAdminSecurite::ConstruireTraductions() {
  AjouterTraduction(u"pageSecurite.viderBlackList",
                    ChargerChaineRessource(BlocTraductionHttpAdminSecurite_RS_viderBlackList));
  AjouterTraduction(u"pageSecurite.fermerClient",
                    ChargerChaineRessource(BlocTraductionHttpAdminSecurite_RS_fermerClient));
}

}  // namespace ql
