// The controller's remote login services of the product's own method and of
// the login by token, with their asynchronous companions. The composition
// root creates each on the controller's interlocutor's service list, with the
// current session.
//
// Until their operations are served, each but the asynchronous own-method
// one is a local-only service (TServiceLocalSeulement): no remote client reaches a service that would
// not answer it, and a local call is refused.
#pragma once

#include <cstdint>
#include <tuple>

#include "comm/interlocuteurs/ServiceLoginQuorlaneAsync.h"
#include "controller/logins/GestionnairesLoginServeur.h"
#include "controller/logins/I_MemorisationLoginsServices.h"
#include "framework/base/GUID.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "framework/invocation/services/ServiceLocalSeulement.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_Journal.h"
#include "security/GestionDonneesLogin.h"
#include "security/login/I_ServicesLogin.h"

namespace ql {

struct IServiceLoginQuorlane : virtual IServiceLogin {
  static constexpr TGUID IID = QL_GUID("{D7D5498E-FD74-4D5F-B882-C0DE122FD4F4}");
};

struct IServiceLoginParTokenCastellan : virtual IServiceLogin {
  static constexpr TGUID IID = QL_GUID("{47648FB7-8D98-4DB1-8995-365B70FD9D04}");
};

struct IServiceLoginParTokenCastellanAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{91092440-B0FC-45FD-98D4-171A40A04847}");
};

// The login by the product's own method.
class TServiceLoginQuorlane
    : public TServiceLocalSeulement<TDependancesService<IPtr<IInterlocuteur>, IPtr<IGestionnaireLoginServeurQuorlane>,
                                                        IPtr<ICustomJournal>, IPtr<IMemorisationLoginsServices>>,
                                    IServiceLoginQuorlane> {
  QL_CLASSE(TServiceLoginQuorlane, TServiceInvocableAvecSession)

 public:
  using TServiceLocalSeulement::TServiceLocalSeulement;
};

// The HTTP sessions of users logged in by the product's own method. A session
// is opened and closed through the own-method login service, which serves no
// token yet: a creation reports that service's refusal to the callback (when
// given), and a closing raises it to the caller.
// The multiple invoker: the interlocutor's, which outlives its services.
class TServiceLoginQuorlaneAsyncCastellan : public TServiceLoginQuorlaneAsync {
  QL_CLASSE(TServiceLoginQuorlaneAsyncCastellan, TServiceLoginQuorlaneAsync)

 public:
  // The session accessor the composition root hands every remote service
  // is not used: the session is created for the user named in the call.
  TServiceLoginQuorlaneAsyncCastellan(TListeProxiesServicesInvocables* AListeProxies,
                                      IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                      IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs,
                                      IPtr<TServiceLoginQuorlane> ALoginQuorlane,
                                      TGestionnaireInvocateursMultiplesCS* AInvocateursMultiples);

  void CreerSessionUtilisateurHttp(uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                   TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatut,
                                   TypeProtocoleLogin AProtocole, uint32_t ANumeroSessionHttp,
                                   const TGUID& AIdSessionUtilisateur, const String& ANomEspace,
                                   const IPtr<ICallbackCreationSessionUtilisateurHttp>& ACallback) override;
  void FermerSessionUtilisateurDId(const TGUID& AJetonLogin) override;

 private:
  // Kept for the token operations to come: the own-method login service and
  // the interlocutor's multiple invoker.
  std::tuple<IPtr<TServiceLoginQuorlane>, TGestionnaireInvocateursMultiplesCS*> FDependances;
};

// The login by token; it shares its login data with its asynchronous
// companion.
class TServiceLoginParTokenCastellan
    : public TServiceLocalSeulement<
          TDependancesService<IPtr<IInterlocuteur>, IPtr<IGestionnaireLoginServeurParTokenCastellan>,
                              IPtr<ICustomJournal>, IPtr<IGestionDonneesLogin>>,
          IServiceLoginParTokenCastellan> {
  QL_CLASSE(TServiceLoginParTokenCastellan, TServiceInvocableAvecSession)

 public:
  using TServiceLocalSeulement::TServiceLocalSeulement;
};

class TServiceLoginParTokenCastellanAsync
    : public TServiceLocalSeulement<
          TDependancesService<IPtr<IFabriqueInvocateursInterlocuteurs>, IPtr<IGestionDonneesLogin>>,
          IServiceLoginParTokenCastellanAsync> {
  QL_CLASSE(TServiceLoginParTokenCastellanAsync, TServiceInvocableAvecSession)

 public:
  using TServiceLocalSeulement::TServiceLocalSeulement;
};

}  // namespace ql
