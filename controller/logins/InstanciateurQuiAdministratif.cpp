/*
 * Recognises the sessions of user-base accounts, builds their who-object and fills them with
 * rights. The instantiator makes a TQuiUTI; the fillers later find it again through
 * ASession->GetQui() and attach one extension per right, each under its interface's IID.
 * ConcerneSession and PeutRemplir are the two conditions for RemplirSession: the right kind of
 * who-object, and an open user base. The KX filler extends its parent's work instead of replacing
 * it.
 */
#include "controller/logins/InstanciateurQuiAdministratif.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/logins/DroitsAdministratifsUTI.h"
#include "controller/logins/QuiUTI.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "framework/base/Exception.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "security/droits/DroitsAdministrationServeur.h"

namespace ql {

bool TInstanciateurQuiAdministratif::AccepteSession(TypeGenreSession AGenre, const TGUID&, uint8_t AGenreUtilisateur,
                                                    int32_t AIdentUtilisateur) {
  // The session's GUID plays no part: kind of session, kind of user and identifier decide alone.
  return SessionUtilisateurBase(AGenre, AGenreUtilisateur, AIdentUtilisateur);
}

std::unique_ptr<TQui> TInstanciateurQuiAdministratif::CreerQui(TypeGenreSession, const TGUID&, uint8_t,
                                                               int32_t AIdentUtilisateur, uint32_t) {
  return std::make_unique<TQuiUTI>(FGestion, AIdentUtilisateur);
}

// ---- TRemplisseurSessionAdministratifBaseUTI

TQuiUTI& TRemplisseurSessionAdministratifBaseUTI::QuiUTI(const IPtr<ISessionUtilisateur>& ASession) {
  // The cast result is tested before the dereference because GetQui() may return another kind of
  // TQui, or null, which dynamic_cast passes through as null.
  auto* qui = dynamic_cast<TQuiUTI*>(ASession->GetQui());
  if (qui == nullptr) LeverErreurTranstypage();
  return *qui;
}

// A session without a who-object also gives false, since dynamic_cast of a null pointer is null;
// unlike QuiUTI, nothing is raised.
bool TRemplisseurSessionAdministratifBaseUTI::ConcerneSession(const IPtr<ISessionUtilisateur>& ASession) {
  return dynamic_cast<TQuiUTI*>(ASession->GetQui()) != nullptr;
}

// Depends on the user base alone, not on the session: a null manager, a missing base or a closed
// one all give false.
bool TRemplisseurSessionAdministratifBaseUTI::PeutRemplir(const IPtr<ISessionUtilisateur>&) {
  const TBaseXiUTI* const base = FGestion ? FGestion->GetBase() : nullptr;
  return base != nullptr && base->GetOuverte();
}

void TRemplisseurSessionAdministratifBaseUTI::RemplirSession(const IPtr<ISessionUtilisateur>& ASession) {
  TQuiUTI& qui = QuiUTI(ASession);
  ASession->AjouterExtension(IDroitsAdministration::IID,
                             Creer<TDroitsAdministrationAdministratifConnecte>(FGestion, &qui));
  // For other users the extension is not added at all, rather than added with a refusing answer.
  if (qui.EstSuperAdministrateur())
    ASession->AjouterExtension(IDroitAdministrationServeur::IID,
                               Creer<TDroitAdministrationServeurSuperAdministrateurUTI>(FGestion, &qui));
  ASession->AjouterExtension(IDroitBEE::IID, Creer<TDroitBEE>());
  IPtr<IQuiUtilisateurUTI> utilisateur;
  static_cast<void>(Supports<IQuiUtilisateurUTI>(&qui, utilisateur));  // a TQuiUTI always answers it
  ASession->AjouterExtension(IDroitGestionNotifsApplicatives::IID,
                             Creer<TDroitGestionNotifsApplicativesAdministratif>(FGestion, std::move(utilisateur)));
}

// ---- TRemplisseurSessionAdministratifBaseUTIKX

void TRemplisseurSessionAdministratifBaseUTIKX::RemplirSession(const IPtr<ISessionUtilisateur>& ASession) {
  // The parent runs first, so its extensions precede the ones below, and a who-object of the wrong
  // type raises before anything is attached.
  TRemplisseurSessionAdministratifBaseUTI::RemplirSession(ASession);
  TQuiUTI& qui = QuiUTI(ASession);
  const IPtr<IGestionBaseUtilisateurs>& gestion = GetGestion();
  ASession->AjouterExtension(IDroitGestionServeur::IID, Creer<TDroitGestionServeurAdministratifKX>(gestion, &qui));
  ASession->AjouterExtension(IDroitGestionSecuriteUTI::IID,
                             Creer<TDroitGestionSecuriteUTIAdministratifKX>(gestion, &qui));
  if (qui.EstAdminBasePotentiel())
    ASession->AjouterExtension(IDroitAdministrationUtilisateurs::IID, Creer<TDroitAdministrationUtilisateurs>());
  ASession->AjouterExtension(IDroitsAdministrationMetier::IID,
                             Creer<TDroitsAdministrationMetierAdministratifKX>(gestion, &qui));
  ASession->AjouterExtension(IDroitHebergement::IID, Creer<TDroitHebergementAdministratif>(gestion, &qui, 0));
}

}  // namespace ql
