// A server-side SAML parameter set: the settings of the delegation and what
// the identity provider's metadata told. The console-side description
// (TParametresASDelegationSaml) reads it; the controller's configuration
// implements it.
#pragma once

#include <vector>

#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/base/Chaine.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/Interface.h"
#include "security/delegation/Type_StatutContactServeur.h"

namespace ql {

struct IParametresDelegationAuthentificationSaml : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{BF9A3C55-7D9B-4C85-B29F-E9BAF786ED86}");
  // The signing certificates read from the metadata.
  virtual std::vector<IPtr<ICertificat>> GetCertificatsSignature() = 0;
  virtual TypeStatutContactServeur GetStatutMetadata() = 0;
  // The login address read from the metadata.
  virtual String GetUrlLogin() = 0;
  // The claims the metadata announce.
  virtual std::vector<TypeClaim> GetClaims() = 0;
  virtual bool GetLoginDirect() = 0;
  virtual void SetLoginDirect(bool AValeur) = 0;
  virtual bool GetLoginDirectToutLeTemps() = 0;
  virtual void SetLoginDirectToutLeTemps(bool AValeur) = 0;
  virtual bool GetLoginDirectPasDeReponse() = 0;
  virtual void SetLoginDirectPasDeReponse(bool AValeur) = 0;
  // The key of the identity vector that identifies the user.
  virtual String GetIdentifiantUnique() = 0;
  virtual void SetIdentifiantUnique(StringView AValeur) = 0;
  virtual String GetUrlMetadataServeur() = 0;
  // Changes the metadata address; the implementation may refuse an address
  // it does not fetch (it raises then, changing nothing).
  virtual void SetUrlMetadataServeur(StringView AUrl) = 0;
};

}  // namespace ql
