// A WS-Federation delegation configuration: the common configuration, the
// WS-Federation settings record, and what the last reading of the
// provider's federation metadata gave.
#pragma once

#include <vector>

#include "controller/delegation/cadre/I_ParametresDelegationAuthentification.h"
#include "framework/authentification/Type_ParamAuthWsFed.h"
#include "framework/chiffrement/I_Certificat.h"
#include "security/delegation/Type_StatutContactServeur.h"

namespace ql {

struct IParametresDelegationAuthentificationWsFed : virtual IParametresDelegationAuthentification {
  static constexpr TGUID IID = QL_GUID("{67A64576-E12E-4A8C-80A4-8CEE5082A9E3}");

  // A copy of the record.
  virtual TypeParamAuthWsFed GetParamAuthWsFed() = 0;
  // Replaces the record; a new metadata address asks its download.
  virtual void SetParamAuthWsFed(const TypeParamAuthWsFed& AParamAuthWsFed) = 0;
  // The signing certificates of the last reading of the metadata.
  virtual std::vector<IPtr<ICertificat>> GetCertificatsSignature() = 0;
  virtual TypeStatutContactServeur GetStatutMetadata() = 0;
  virtual void Reserve() = 0;
};

}  // namespace ql
