// The access check of the SOAP operations: the SOAP request handler is
// open to every request (some operations run before any session exists),
// so each call asks it, once the action is known and before the run time
// is reached.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

class TEchangeConnexionHttp;

struct IControleAccesSoap : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B2D75E19-6A04-4C8B-9F31-0E6D4A28C7B5}");

  // Whether the operation of AAction may run for the request, under the
  // session current while the handler runs (the one the request names,
  // none otherwise). False with the refusal's message in AMessage.
  [[nodiscard]] virtual bool AutoriserAction(TEchangeConnexionHttp& AEchange, const String& AAction,
                                             String& AMessage) = 0;
};

}  // namespace ql
