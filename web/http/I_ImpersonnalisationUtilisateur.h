// IImpersonnalisationUtilisateur: runs a request's handler under the
// administration session the request names. The request pipeline calls
// Impersonnaliser before the handler and Desimpersonnaliser after it, also
// when the handler raised; the object in between holds the context to
// restore, opaque to the HTTP layer.
#pragma once

#include <memory>

#include "framework/base/Classe.h"
#include "framework/objets/Interface.h"

namespace ql {

class TEchangeServeurHttp;

struct IImpersonnalisationUtilisateur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2397A58F-D93A-4FB4-BAD9-C161F3942C88}");

  // Makes the session named by the request current. The saved context when
  // the request now runs under that session; nil when it runs under none
  // (no session named, unknown, or not an administration session).
  [[nodiscard]] virtual std::unique_ptr<TObject> Impersonnaliser(TEchangeServeurHttp& AEchange) = 0;
  // Gives back the context Impersonnaliser saved and frees it; AContexte is
  // nil afterwards, also when the restoration raised.
  virtual void Desimpersonnaliser(std::unique_ptr<TObject>& AContexte) = 0;
};

}  // namespace ql
