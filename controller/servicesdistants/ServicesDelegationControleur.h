// The controller's remote services of the authentication delegations: the
// delegated logins (WS-Federation, SAML), which the login services'
// manager reports and the asynchronous WS-Federation steps; the CAS login
// service is ServiceLoginCAS.h, the settings of the delegations are served
// by ServiceParametrageDelegation.h. The composition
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

struct IServiceLoginSaml : virtual IServiceLogin {
  static constexpr TGUID IID = QL_GUID("{04B92676-3A54-45AF-BB93-2CEF6BB4EA08}");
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

// Its remote operations are not served yet; the login services' manager
// already reads its configuration.
class TServiceLoginSaml
    : public TServiceLocalSeulement<
          TDependancesService<IPtr<IInterlocuteur>, IPtr<IGestionnaireLoginServeurSaml>,
                              IPtr<IGestionDelegationDAuthentification>, IPtr<ICustomJournal>>,
          IServiceLoginSaml, IServiceLoginConfigurable> {
  QL_CLASSE(TServiceLoginSaml, TServiceInvocableAvecSession)

 public:
  TServiceLoginSaml(TListeProxiesServicesInvocables* AListeProxies,
                    IPtr<IAccesseurLectureSessionCourante> AFournisseurSession, IPtr<IInterlocuteur> AInterlocuteur,
                    IPtr<IGestionnaireLoginServeurSaml> AGestionnaireLogin,
                    IPtr<IGestionDelegationDAuthentification> ADelegation, IPtr<ICustomJournal> AJournal)
      : TServiceLocalSeulement(AListeProxies, std::move(AFournisseurSession), std::move(AInterlocuteur),
                               std::move(AGestionnaireLogin), ADelegation, std::move(AJournal)),
        FDelegation(std::move(ADelegation)) {}

  // One entry per heavy-client SAML delegation whose configuration is
  // active: the login URL with a new request, the host of the service URL,
  // the alternative login (ac_Jamais without direct login, ac_ToutLeTemps
  // when always, else ac_PasDeReponse), the configuration's Id and login
  // modes. None without such a delegation.
  TObjetPossede<TConfigurationGestionnaireLogin> GetConfiguration() override;

 private:
  IPtr<IGestionDelegationDAuthentification> FDelegation;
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
