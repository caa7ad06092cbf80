#include "controller/soap/SWClientsHttp.h"

#include "controller/soap/parametres/ComposantParametres.h"

namespace ql {

QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWClientsHttp)

void TSWClientsHttp::AffecterClassVar(const TDictionnaireExtensions& AExtensions,
                                      TComposantsServicesSoap& AComposants) {
  // A server made without HTTP client sessions serves the port with a fault.
  DefinirClassVar(AComposants, {ComposantOptionnel<ISessionsClientsHttp>(AExtensions)});
}

bool TSWClientsHttp::GetAutoriserAnciennesVersionsTLS() {
  ISessionsClientsHttp& sessions = ComposantOuActionNonSupportee(Composants().Sessions);
  sessions.VerifierChangementConfig(false);
  return sessions.GetAnciennesVersionsTLS();
}

void TSWClientsHttp::SetAutoriserAnciennesVersionsTLS(bool AAutoriser) {
  ISessionsClientsHttp& sessions = ComposantOuActionNonSupportee(Composants().Sessions);
  // The file rewritten meanwhile is taken first, so that the switch is
  // written over the settings in force.
  sessions.VerifierChangementConfig(false);
  sessions.SetAnciennesVersionsTLS(AAutoriser);
}

}  // namespace ql
