// The base of the asynchronous own-method login service: it declares
// IServiceLoginQuorlaneAsync to every client kind, its callback parameter
// travelling as a callback whose invokers the given factory makes, so that
// the caller hears the failure of a session creation. The operations are the
// subclass's (the controller's).
#pragma once

#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/login/I_ServicesLogin.h"

namespace ql {

// The description of IServiceLoginQuorlaneAsync with its callback parameter
// ACallback; AFabrique makes the callback invokers on the serving side (nil:
// the connection's own).
[[nodiscard]] IPtr<TInfoServiceInvocable> InfoServiceLoginQuorlaneAsync(
    const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique);

class TServiceLoginQuorlaneAsync : public TImplemente<TServiceInvocable, IServiceLoginQuorlaneAsync> {
  QL_CLASSE(TServiceLoginQuorlaneAsync, TServiceInvocable)

 public:
  TServiceLoginQuorlaneAsync(TListeProxiesServicesInvocables* AListeProxies,
                             IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs);

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IFabriqueInvocateursInterlocuteurs> FFabriqueInvocateurs;
};

}  // namespace ql
