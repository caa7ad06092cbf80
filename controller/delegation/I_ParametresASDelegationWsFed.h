// The console's read-only views of the WS-Federation delegation: the
// protocol's description and one WS-Federation configuration, as the
// administration service of delegations sends them.
#pragma once

#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/authentification/Type_ParamAuthWsFed.h"
#include "framework/base/Chaine.h"
#include "security/delegation/Type_StatutContactServeur.h"

namespace ql {

struct IDelegationWsFedAS : virtual IDelegationAuthentificationAS {
  static constexpr TGUID IID = QL_GUID("{3B03E9BC-4CA0-4C9D-A662-877DE911F800}");
  // The public address template of the WS-Federation protocol.
  virtual String GetUrlPubliqueModele() = 0;
};

struct IParametresASDelegationWsFed : virtual IParametresASDelegation {
  static constexpr TGUID IID = QL_GUID("{D742020F-B682-4245-89C9-2DA1068E5A22}");
  // A copy of the record, with the sign-in address and the offered claims.
  virtual TypeParamAuthWsFed GetParamAuthWsFed() = 0;
  virtual String GetUrlDeService() = 0;
  virtual TypeStatutContactServeur GetStatutMetadata() = 0;
  // Never set by the controller: the console decides what it shows.
  virtual bool GetIndicateur() = 0;
};

}  // namespace ql
