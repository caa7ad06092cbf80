// A server-side SAML parameter set, as its console description
// (TParametresASDelegationSaml) reads it: the settings and what the
// identity provider's metadata told. Implemented by the delegation layer.
#pragma once

#include <vector>

#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "security/delegation/Type_StatutContactServeur.h"

namespace ql {

struct IParametresDelegationAuthentificationSaml : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{BF9A3C55-7D9B-4C85-B29F-E9BAF786ED86}");
  virtual TypeStatutContactServeur GetStatutContactServeur() = 0;
  // The login address read from the metadata.
  virtual String GetUrlLogin() = 0;
  // The claims the metadata announce.
  virtual std::vector<TypeClaim> GetClaims() = 0;
  virtual bool GetLoginDirect() = 0;
  virtual bool GetLoginDirectToutLeTemps() = 0;
  virtual bool GetLoginDirectPasDeReponse() = 0;
  virtual String GetIdentifiantUnique() = 0;
  virtual String GetURLMetadataServeur() = 0;
};

}  // namespace ql
