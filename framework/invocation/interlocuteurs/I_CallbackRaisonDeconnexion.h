// The callback through which a client-side component is told why the server
// ended its connection.
#pragma once

#include "framework/base/GUID.h"
#include "framework/invocation/interlocuteurs/Type_ModeDeconnexionApplicatif.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ICallbackRaisonDeconnexion : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{46F9390B-08DF-4A71-9C63-614D06D18A59}");

  virtual void SurDeconnexionParLeServeur(TypeModeDeconnexionApplicatif AMode) = 0;
};
// Implemented by the client side.
QL_SERVICE_INVOCABLE(ICallbackRaisonDeconnexion, (SurDeconnexionParLeServeur, "AMode"))

}  // namespace ql
