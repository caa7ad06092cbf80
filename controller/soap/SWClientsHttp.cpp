#include "controller/soap/SWClientsHttp.h"

namespace ql {

void TSWClientsHttp::AffecterClassVar(const TDictionnaireExtensions& AExtensions,
                                      TComposantsServicesSoap& AComposants) {
  // A server made without HTTP client sessions serves the port on nothing.
  DefinirClassVar(AComposants, {ComposantOptionnel<ISessionsClientsHttp>(AExtensions)});
}

bool TSWClientsHttp::GetAutoriserAnciennesVersionsTLS() {
  const IPtr<ISessionsClientsHttp>& sessions = Composants().Sessions;
  if (!sessions) return false;
  sessions->VerifierChangementConfig(false);
  return sessions->GetAnciennesVersionsTLS();
}

void TSWClientsHttp::SetAutoriserAnciennesVersionsTLS(bool AAutoriser) {
  if (const IPtr<ISessionsClientsHttp>& sessions = Composants().Sessions) sessions->SetAnciennesVersionsTLS(AAutoriser);
}

}  // namespace ql
