// The remote service through which a login gateway (a product server that
// relays the logins of its own clients) announces itself and hands the
// controller the callback through which the login managers report the
// progress of the logins it relays.
#pragma once

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/GUID.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/objets/Interface.h"
#include "security/GestionCallbackPasserellesLogin.h"

namespace ql {

struct IServiceSignalementCallbackPasserelle : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{925AF087-42EB-4B92-91B0-DF43E91A7E08}");

  // Registers ACallbackLogin as the callback of the gateway
  // AIdentifiantPasserelle and marks the caller's client as that gateway.
  virtual void SignalerNouvellePasserelleLogin(const TGUID& AIdentifiantPasserelle,
                                               const IPtr<ICallbackPasserelleLogin>& ACallbackLogin) = 0;
};
QL_SERVICE_INVOCABLE(IServiceSignalementCallbackPasserelle,
                     (SignalerNouvellePasserelleLogin, "AIdentifiantPasserelle, ACallbackLogin"))
// The right each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h), checked
// by the serving list before the call runs; an operation missing here is
// refused. Only a server process announces a gateway (AccesProcessusServeur.h).
QL_DROITS_SERVICE_INVOCABLE(IServiceSignalementCallbackPasserelle,
    (SignalerNouvellePasserelleLogin, DroitNiveau(nasProcessusServeur)))

// The option word of the callback interface's description.
inline constexpr uint32_t kOptionsCallbackPasserelleLogin = 0x800000;

// The service's description: ACallbackLogin travels as a callback over the
// caller's own connection, its invokers made by AFabrique.
[[nodiscard]] IPtr<TInfoServiceInvocable> InfoServiceSignalementCallbackPasserelle(
    const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique);

}  // namespace ql
