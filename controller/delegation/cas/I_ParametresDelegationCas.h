// A CAS delegation configuration: the common configuration and the CAS
// settings record it carries.
#pragma once

#include "controller/delegation/cadre/I_ParametresDelegationAuthentification.h"
#include "framework/authentification/Type_ParamAuthCas.h"

namespace ql {

struct IParametresDelegationAuthentificationCAS : virtual IParametresDelegationAuthentification {
  static constexpr TGUID IID = QL_GUID("{4A32DC48-2D4B-4CAC-8C3D-81F7FF60BBDD}");

  // A copy of the record.
  virtual TypeParamAuthCas GetParamAuthCas() = 0;
  // Replaces the record by a copy of AParamAuthCas.
  virtual void SetParamAuthCas(const TypeParamAuthCas& AParamAuthCas) = 0;
};

}  // namespace ql
