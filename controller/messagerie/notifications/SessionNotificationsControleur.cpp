/*
 * Builds a fresh session that carries the controller's right over notifications and makes it
 * current for as long as the object lives. The notification service is meant to be called while
 * that object is in scope.
 */
#include "controller/messagerie/notifications/SessionNotificationsControleur.h"

#include <span>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "framework/invocation/sessions/DroitsApi.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"

namespace ql {

namespace {

// The controller creates and purges any notification; the targets are the
// users' own business.
class TDroitNotificationsControleur : public TImplemente<TDroit, IDroitGestionNotifsApplicatives> {
  QL_CLASSE(TDroitNotificationsControleur, TDroit)

 public:
  bool PeutCreer(std::span<const uint32_t>) override { return true; }
  bool PeutSupprimer(std::span<const uint32_t>) override { return true; }
  bool PeutSupprimerDeGenre() override { return true; }
  bool PeutGererCible(uint32_t) override { return false; }
};

IPtr<TSessionUtilisateur> SessionDroitNotifications() {
  const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
  // The right is filed under its interface identifier, which is how code holding the session can
  // look it up.
  session->AjouterExtension(IDroitGestionNotifsApplicatives::IID, Creer<TDroitNotificationsControleur>());
  return session;
}

}  // namespace

// The session is declared before the slot holder, so it is built first and destroyed last: the
// previous session is back in place before this one is released.
TSessionNotificationsControleur::TSessionNotificationsControleur(const TBaseXiUTI& ABase)
    : FSession(SessionDroitNotifications()),
      FCourante(Interroger<IAccesseurLectureEcritureSessionCourante>(ABase.GetAccesseurSessionCourante()), FSession) {}

}  // namespace ql
