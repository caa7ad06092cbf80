// A service whose operations are not served yet: it declares only a local
// proxy (TProxyServiceLocal), so that no remote client reaches a service that
// would not answer it, and a local call is refused. It keeps what the
// composition root hands it (TDependancesService, in the order its
// constructor takes them), for the operations to come.
//
//   class TServiceProfils
//       : public TServiceLocalSeulement<TDependancesService<IPtr<IGestionProfils>>, IServiceProfils> {
//     QL_CLASSE(TServiceProfils, TServiceInvocableAvecSession)
//
//    public:
//     using TServiceLocalSeulement::TServiceLocalSeulement;
//   };
//   CreerService<TServiceProfils>(services, sessionCourante, gestionProfils);
//
// Further interfaces follow the served one (a login service that the login
// services' manager configures adds IServiceLoginConfigurable).
#pragma once

#include <tuple>
#include <utility>

#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// What a local-only service is created with, after its list and its session.
template <class... TDependances>
struct TDependancesService {};

template <class TDependances, class IService, class... IAutres>
class TServiceLocalSeulement;

template <class... TDependances, class IService, class... IAutres>
class TServiceLocalSeulement<TDependancesService<TDependances...>, IService, IAutres...>
    : public TImplemente<TServiceInvocableAvecSession, IService, IAutres...> {
 public:
  TServiceLocalSeulement(TListeProxiesServicesInvocables* AListeProxies,
                         IPtr<IAccesseurLectureSessionCourante> AFournisseurSession, TDependances... ADependances)
      : TImplemente<TServiceInvocableAvecSession, IService, IAutres...>(AListeProxies, std::move(AFournisseurSession)),
        FDependances(std::move(ADependances)...) {}

 protected:
  void DeclarerProxies() override { this->DeclarerProxy(Creer<TProxyServiceLocal>(IService::IID)); }

 private:
  std::tuple<TDependances...> FDependances;
};

}  // namespace ql
