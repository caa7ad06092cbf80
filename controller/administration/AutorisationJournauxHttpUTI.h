// TAutorisationJournauxHttpUTI: who may see the journal pages of the
// controller's HTTP servers, which show and erase every journal: a super
// administrator of the user base, or the administrator of the first
// connection as long as the current base has no valid super administrator
// (one holding a password). Any other session (a potential administrator,
// a user, the application, the anonymous administrator) and no session at
// all are refused. The question is asked while the request's session is
// current (the impersonation made it so) and reads the base at that moment.
//
//   auto page = std::make_unique<TTraitementRequeteConsultationJournalHttp>(
//       Creer<TAutorisationJournauxHttpUTI>(sessions, gestionBase));
//
// Main thread only, as the sessions and the user base.
#pragma once

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"
#include "web/http/journaux/I_AutorisationJournauxHttp.h"

namespace ql {

class TAutorisationJournauxHttpUTI : public TImplemente<TObjetInterfacable, IAutorisationJournauxHttp> {
  QL_CLASSE(TAutorisationJournauxHttpUTI, TObjetInterfacable)

 public:
  TAutorisationJournauxHttpUTI(IPtr<IGestionSessionsUtilisateurs> ASessions,
                               IPtr<IGestionBaseUtilisateurs> AGestionBase);

  [[nodiscard]] bool SessionCouranteAutorisee() override;

 private:
  IPtr<IGestionSessionsUtilisateurs> FSessions;
  IPtr<IGestionBaseUtilisateurs> FGestionBase;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
