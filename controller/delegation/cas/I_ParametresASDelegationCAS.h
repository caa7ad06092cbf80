// The console's read-only views of the CAS delegation: the protocol's
// description and one CAS configuration, as the administration service of
// delegations sends them.
#pragma once

#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/authentification/Type_ParamAuthCas.h"
#include "framework/base/Chaine.h"

namespace ql {

struct IDelegationCASAS : virtual IDelegationAuthentificationAS {
  static constexpr TGUID IID = QL_GUID("{59B59083-82EA-4D74-8C26-5E4B4E2218C6}");
  // The public address template of the CAS protocol.
  virtual String GetUrlPubliqueModele() = 0;
};

struct IParametresASDelegationCAS : virtual IParametresASDelegation {
  static constexpr TGUID IID = QL_GUID("{875427CB-F7A5-4BA6-985C-4F7416C432C6}");
  // A copy of the record.
  virtual TypeParamAuthCas GetParamAuthCas() = 0;
  // The configuration's service address; empty without one.
  virtual String GetUrlService() = 0;
};

}  // namespace ql
