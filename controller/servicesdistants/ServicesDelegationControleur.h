// The controller's remote services of the authentication delegations: the
// WS-Federation login, which the login services' manager reports, and the
// asynchronous WS-Federation steps; the CAS login service is
// cas/ServiceLoginCAS.h, the SAML one delegation/ServiceLoginSaml.h, the
// settings of the delegations are served by ServiceParametrageDelegation.h.
// The composition
// root creates each on the controller's interlocutor's service list, with
// the current session.
//
// Until their operations are served, each is a local-only service
// (TServiceLocalSeulement): no remote client reaches a service that would
// not answer it, and a local call is refused.
#pragma once

#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/logins/GestionnairesLoginServeur.h"
#include "controller/servicesdistants/ServiceParametrageDelegation.h"
#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclProxyNotification.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "framework/invocation/services/ServiceLocalSeulement.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_Journal.h"
#include "security/GestionDonneesLogin.h"
#include "security/ManagerServiceLogin.h"
#include "security/login/I_ServicesLogin.h"

namespace ql {

struct IServiceLoginWsFed : virtual IServiceLogin {
  static constexpr TGUID IID = QL_GUID("{B46EADF4-99B7-4D98-A018-185BB0D69FE8}");
};

struct IServiceWsFederationAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6C96F8F0-D340-4C7A-ACA2-3D9E402A897D}");
};

class TServiceLoginWsFed
    : public TServiceLocalSeulement<
          TDependancesService<IPtr<IInterlocuteur>, IPtr<IGestionnaireLoginServeurWsFed>, IPtr<ICustomJournal>,
                              IPtr<IGestionDelegationDAuthentification>>,
          IServiceLoginWsFed, IServiceLoginConfigurable> {
  QL_CLASSE(TServiceLoginWsFed, TServiceInvocableAvecSession)

 public:
  using TServiceLocalSeulement::TServiceLocalSeulement;

  // None until its login manager publishes its delegation parameters.
  TObjetPossede<TConfigurationGestionnaireLogin> GetConfiguration() override { return nullptr; }
};

class TServiceWsFederationAsync
    : public TServiceLocalSeulement<
          TDependancesService<IPtr<IFabriqueInvocateursInterlocuteurs>, IPtr<IGestionDelegationDAuthentification>>,
          IServiceWsFederationAsync> {
  QL_CLASSE(TServiceWsFederationAsync, TServiceInvocableAvecSession)

 public:
  using TServiceLocalSeulement::TServiceLocalSeulement;
};

}  // namespace ql
