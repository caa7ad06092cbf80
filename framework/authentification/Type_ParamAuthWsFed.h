// The settings of one WS-Federation delegation, as the delegation-settings
// service carries them. The leading fields, in their stored order; the claim
// names, claims and group filters follow them.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

struct TypeParamAuthWsFed {
  // Read from older settings only.
  String FEmpreinteSHA1Chiffrement;
  String FEntityId;
  // A user not yet known by the identifier is looked up by name.
  bool RechercheParIdentite = false;
  bool LoginDirect = false;
  bool DirectToutLeTemps = false;
  bool DirectPasDeReponse = false;
  bool AccesInviteSansWsFed = false;
};
QL_ARTICLE(TypeParamAuthWsFed, FEmpreinteSHA1Chiffrement, FEntityId, RechercheParIdentite, LoginDirect,
           DirectToutLeTemps, DirectPasDeReponse, AccesInviteSansWsFed)

}  // namespace ql
