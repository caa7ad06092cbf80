// The settings of one CAS delegation, as the delegation-settings service
// carries them. The leading fields, in their stored order; the attribute
// names, profile filters and mailed errors follow them.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

struct TypeParamAuthCas {
  // The ENT configuration model the settings come from (0: none).
  uint32_t IDModeleConfig = 0;
  bool ModelePersonnalisee = false;
  bool LoginDirect = false;
  bool AccesInviteSansCAS = false;
  bool DirectToutLeTemps = true;
  bool DirectPasDeReponse = false;
  // Every CAS address derives from UrlServeurCas; otherwise the login and
  // validation addresses are used as entered.
  bool ConfigStandard = true;
  String UrlServeurCas;
  String UrlLoginCas;
  String UrlValidationCas;
};
QL_ARTICLE(TypeParamAuthCas, IDModeleConfig, ModelePersonnalisee, LoginDirect, AccesInviteSansCAS,
           DirectToutLeTemps, DirectPasDeReponse, ConfigStandard, UrlServeurCas, UrlLoginCas, UrlValidationCas)

}  // namespace ql
