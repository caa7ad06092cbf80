// The session the controller's own work on application notifications runs
// under: no request is being served on a timer, so the work makes current,
// for its duration, a session holding the controller's own right over
// notifications (create and delete any, manage no target), and puts the
// previous session back afterwards.
//
//   const TSessionNotificationsControleur session(*baseUTI);
//   GetServiceNotificationApplicative(*baseUTI)->Creer(...);
#pragma once

#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"

namespace ql {

class TBaseXiUTI;

class TSessionNotificationsControleur {
 public:
  // Nothing is made current when the base's session slot cannot be written.
  explicit TSessionNotificationsControleur(const TBaseXiUTI& ABase);
  TSessionNotificationsControleur(const TSessionNotificationsControleur&) = delete;
  TSessionNotificationsControleur& operator=(const TSessionNotificationsControleur&) = delete;

 private:
  IPtr<TSessionUtilisateur> FSession;
  TSessionCouranteTemporaire FCourante;
};

}  // namespace ql
