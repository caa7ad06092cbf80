// TSWClientsHttp: the service class of the SOAP port ClientsHttp
// (comm/http/I_SWClientsHttp.h), over the program's HTTP client sessions.
// Each operation first takes the changes made since (the settings file
// rewritten by another process, say); a server without the sessions answers
// "Action non supportée".
#pragma once

#include "comm/http/I_SWClientsHttp.h"
#include "comm/http/I_SessionsClientsHttp.h"
#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "controller/soap/SWInvokableClass.h"

namespace ql {

QL_DROITS_SERVICE_INVOCABLE(ISWClientsHttp,
    (GetAutoriserAnciennesVersionsTLS, DroitNiveau(nasSuperAdministrateur)),
    (SetAutoriserAnciennesVersionsTLS, DroitNiveau(nasSuperAdministrateur)))

struct TComposantsSWClientsHttp {
  IPtr<ISessionsClientsHttp> Sessions;
};

class TSWClientsHttp final
    : public TImplemente<TSWInvokableClassAvec<TSWClientsHttp, TComposantsSWClientsHttp>, ISWClientsHttp> {
  QL_CLASSE(TSWClientsHttp, TSWInvokableClass)

 public:
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  // ISWClientsHttp
  bool GetAutoriserAnciennesVersionsTLS() override;
  void SetAutoriserAnciennesVersionsTLS(bool AAutoriser) override;
};

}  // namespace ql
