#include "controller/messagerie/notifications/SessionNotificationsControleur.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/logins/DroitsApplicationUTI.h"

namespace ql {

namespace {

IPtr<TSessionUtilisateur> SessionDroitNotifications() {
  const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
  session->AjouterExtension(IDroitGestionNotifsApplicatives::IID, Creer<TDroitGestionNotifsApplicativesApplication>());
  return session;
}

}  // namespace

TSessionNotificationsControleur::TSessionNotificationsControleur(const TBaseXiUTI& ABase)
    : FSession(SessionDroitNotifications()),
      FCourante(Interroger<IAccesseurLectureEcritureSessionCourante>(ABase.GetAccesseurSessionCourante()), FSession) {}

}  // namespace ql
