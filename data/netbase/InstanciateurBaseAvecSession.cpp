/*
 * Variant of the base instantiator whose serialization contexts know a session manager. The
 * manager received at construction is kept and handed to each context created, while the
 * information and the observer go on to the base class.
 */
#include "data/netbase/InstanciateurBaseAvecSession.h"

#include <utility>

#include "data/netbase/NetBase.h"
#include "framework/application/I_InformationApplication.h"

namespace ql {

TInstanciateurBaseAvecSession::TInstanciateurBaseAvecSession(IPtr<IInformationApplication> AInformation,
                                                             IPtr<IObservateurInstanciateurBase> AObservateur,
                                                             IPtr<IGestionSessionsUtilisateurs> AGestionSessions,
                                                             IPtr<INotifieurEventImpactantSession> ANotifieurEvents)
    : TCustomInstanciateurBase(std::move(AInformation), std::move(AObservateur)),
      FNotifieurEvents(std::move(ANotifieurEvents)),
      FGestionSessions(std::move(AGestionSessions)) {}

// Each call makes a new context, and all of them share the one FGestionSessions; a null manager
// gives the same context as the base class does.
IPtr<IContexteSerialisation> TInstanciateurBaseAvecSession::CreerContexteSerialisation(TNetBase* ANetBase) {
  return Creer<TContexteSerialisationNetBase>(FGestionSessions, ANetBase);
}

}  // namespace ql
