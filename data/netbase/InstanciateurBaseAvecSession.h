// The instantiator of bases read and changed on behalf of a session: their
// NetBase's serialization context carries the session manager, and the
// bases follow the events that impact sessions.
#pragma once

#include "data/netbase/InstanciateurBase.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "data/sessions/I_NotifSession.h"

namespace ql {

class TInstanciateurBaseAvecSession : public TCustomInstanciateurBase {
  QL_CLASSE(TInstanciateurBaseAvecSession, TCustomInstanciateurBase)

 public:
  TInstanciateurBaseAvecSession(IPtr<IInformationApplication> AInformation,
                                IPtr<IObservateurInstanciateurBase> AObservateur,
                                IPtr<IGestionSessionsUtilisateurs> AGestionSessions,
                                IPtr<INotifieurEventImpactantSession> ANotifieurEvents);

  // A context carrying the session manager.
  IPtr<IContexteSerialisation> CreerContexteSerialisation(TNetBase* ANetBase) override;

  const IPtr<INotifieurEventImpactantSession>& GetNotifieurEvents() const { return FNotifieurEvents; }
  const IPtr<IGestionSessionsUtilisateurs>& GetGestionSessions() const { return FGestionSessions; }

 private:
  IPtr<INotifieurEventImpactantSession> FNotifieurEvents;
  IPtr<IGestionSessionsUtilisateurs> FGestionSessions;
};

}  // namespace ql
