#include "controller/soap/SWClientsHttp.h"

namespace ql {

void TSWClientsHttp::AffecterClassVar(const TDictionnaireExtensions& AExtensions,
                                      TComposantsServicesSoap& AComposants) {
  DefinirClassVar(AComposants, {ComposantRequis<ISessionsClientsHttp>(AExtensions)});
}

bool TSWClientsHttp::GetAutoriserAnciennesVersionsTLS() {
  ISessionsClientsHttp& sessions = *Composants().Sessions;
  sessions.VerifierChangementConfig(false);
  return sessions.GetAnciennesVersionsTLS();
}

void TSWClientsHttp::SetAutoriserAnciennesVersionsTLS(bool AAutoriser) {
  Composants().Sessions->SetAnciennesVersionsTLS(AAutoriser);
}

}  // namespace ql
