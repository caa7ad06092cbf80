// The translation block of the console's security page: its two
// explanatory texts, written for every page.
#pragma once

#include "framework/base/ChaineRessource.h"
#include "web/traductions/TraductionHttp.h"

namespace ql {

QL_RESOURCESTRING(BlocTraductionHttpAdminSecurite_RS_viderBlackList,
                  u"Une adresse IP est considérée comme suspecte lorsque trop de tentatives de connexion "
                  u"infructueuses en proviennent dans un court délai : elle est alors bloquée. Vider la liste "
                  u"débloque toutes les adresses suspectes.")
QL_RESOURCESTRING(BlocTraductionHttpAdminSecurite_RS_fermerClient,
                  u"Pour que le déblocage prenne effet, l'utilisateur doit fermer puis relancer son application "
                  u"cliente.")

class TBlocTraductionHttpAdminSecurite : public TBlocTraductionHttp {
 protected:
  void ConstruireTraductions() override;
};

}  // namespace ql
