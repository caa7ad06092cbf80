/*
 * Decides which who-object a console session receives and which rights are then attached to it. A
 * creator first accepts the session from its kind, its third access byte and its user identifier,
 * then makes the who-object; a filler later recognises that who-object by its class and adds the
 * extensions. The reserved identifiers and the users of the base follow separate paths that do not
 * overlap. For the users of the base, creator and filler hold a user-base manager, and filling
 * waits until its base is open.
 */
#include "controller/logins/RemplisseursSessionConsole.h"

#include <utility>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/logins/DroitsAdministratifsUTI.h"
#include "controller/logins/QuiUTI.h"
#include "security/droits/DroitsAdministrationServeur.h"

namespace ql {

namespace {

// Executable and HTTP clients whose third access byte is 0.
bool SessionAdministrableConsole(TypeGenreSession AGenre, uint8_t AGenreUtilisateur) {
  return (AGenre == gsClientExecutable || AGenre == gsClientHttp) && AGenreUtilisateur == 0;
}

}  // namespace

bool SessionUtilisateurBase(TypeGenreSession AGenre, uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur) {
  // Leaving out -2 and -1 keeps this test disjoint from those of the reserved creators, so the
  // order in which the creators are registered does not matter for these sessions. An HTTP client
  // of kind 0 with identifier 42 passes; with -1 it does not.
  return SessionAdministrableConsole(AGenre, AGenreUtilisateur) && AIdentUtilisateur != kIdentAdminServeurAnonyme &&
         AIdentUtilisateur != kIdentAdminServeurPremiereConnexion;
}

bool TInstanciateurQuiAdminServeurReserve::AccepteSession(TypeGenreSession AGenre, const TGUID&,
                                                          uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur) {
  return SessionAdministrableConsole(AGenre, AGenreUtilisateur) && AIdentUtilisateur == FIdent;
}

std::unique_ptr<TQui> TInstanciateurQuiAdminServeurReserve::CreerQui(TypeGenreSession, const TGUID&, uint8_t,
                                                                    int32_t AIdentUtilisateur, uint32_t) {
  // The who-object keeps the identifier unsigned: -2 becomes 4294967294 and -1 becomes 4294967295.
  return std::make_unique<TQuiAdminServeur>(static_cast<uint32_t>(AIdentUtilisateur));
}

bool TRemplisseurSessionAdminServeurReserve::ConcerneSession(const IPtr<ISessionUtilisateur>& ASession) {
  auto* qui = dynamic_cast<TQuiAdminServeur*>(ASession->GetQui());
  // The class is not enough, since the anonymous administrator and the one of the first connection
  // are both TQuiAdminServeur: without the identifier, each filler would also add its right to the
  // other's session. FIdent takes the same cast as in CreerQui so that the two values compare
  // equal.
  return qui != nullptr && qui->GetIdentUtilisateur() == static_cast<uint32_t>(FIdent);
}

void TRemplisseurSessionAdminServeurReserve::RemplirSession(const IPtr<ISessionUtilisateur>& ASession) {
  ASession->AjouterExtension(IDroitAdministrationServeur::IID, Creer<TDroitAdministrationServeur>(FValeur));
}

TInstanciateurQuiAdministratifASUTI::TInstanciateurQuiAdministratifASUTI(IPtr<IGestionBaseUtilisateurs> AGestion)
    : TImplemente(true), FGestion(std::move(AGestion)) {}

bool TInstanciateurQuiAdministratifASUTI::AccepteSession(TypeGenreSession AGenre, const TGUID&,
                                                         uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur) {
  return SessionUtilisateurBase(AGenre, AGenreUtilisateur, AIdentUtilisateur);
}

std::unique_ptr<TQui> TInstanciateurQuiAdministratifASUTI::CreerQui(TypeGenreSession, const TGUID&, uint8_t,
                                                                   int32_t AIdentUtilisateur, uint32_t) {
  return std::make_unique<TQuiAdminServeurUTI>(FGestion, AIdentUtilisateur);
}

TRemplisseurSessionAdministratifASUTI::TRemplisseurSessionAdministratifASUTI(IPtr<IGestionBaseUtilisateurs> AGestion)
    : TImplemente(true), FGestion(std::move(AGestion)) {}

bool TRemplisseurSessionAdministratifASUTI::ConcerneSession(const IPtr<ISessionUtilisateur>& ASession) {
  // Tests TQuiAdminServeurUTI rather than its parent, so a plain TQuiUTI is not filled here.
  return dynamic_cast<TQuiAdminServeurUTI*>(ASession->GetQui()) != nullptr;
}

bool TRemplisseurSessionAdministratifASUTI::PeutRemplir(const IPtr<ISessionUtilisateur>&) {
  // The base is asked of the manager at each call, because it can be absent or closed now and open
  // later.
  const TBaseXiUTI* base = FGestion->GetBase();
  return base != nullptr && base->GetOuverte();
}

void TRemplisseurSessionAdministratifASUTI::RemplirSession(const IPtr<ISessionUtilisateur>& ASession) {
  // The unchecked cast relies on ConcerneSession having accepted this session; with another
  // who-object the behaviour would be undefined.
  auto* qui = static_cast<TQuiAdminServeurUTI*>(ASession->GetQui());
  ASession->AjouterExtension(IDroitGestionServeur::IID, Creer<TDroitGestionServeurAdministratifKX>(FGestion, qui));
  const TBaseXiUTI* base = FGestion->GetBase();
  // The right is decided from the users table at the moment of filling. Without a base the session
  // keeps the server-management right alone.
  if (base != nullptr && base->GetTable<TXiUtilisateur>()->EstSuperAdministrateurParNumero(qui->GetNumeroUtilisateur())) {
    ASession->AjouterExtension(IDroitAdministrationServeur::IID,
                               Creer<TDroitAdministrationServeurSuperAdministrateurUTI>(FGestion, qui));
  }
}

void TRemplisseurSessionAdministratifASUTIKX::RemplirSession(const IPtr<ISessionUtilisateur>& ASession) {
  TRemplisseurSessionAdministratifASUTI::RemplirSession(ASession);
  auto* qui = static_cast<TQuiAdminServeurUTI*>(ASession->GetQui());
  ASession->AjouterExtension(IDroitGestionSecuriteUTI::IID,
                             Creer<TDroitGestionSecuriteUTIAdministratifKX>(GetGestion(), qui));
  // EstAdminBasePotentiel is false when the user cannot be found, so the users' administration is
  // then simply not attached, while the rights below still are.
  if (qui->EstAdminBasePotentiel()) {
    ASession->AjouterExtension(IDroitAdministrationUtilisateurs::IID,
                               Creer<TDroitAdministrationUtilisateurs>());
  }
  ASession->AjouterExtension(IDroitsAdministrationMetier::IID,
                             Creer<TDroitsAdministrationMetierAdministratifKX>(GetGestion(), qui));
  ASession->AjouterExtension(IDroitHebergement::IID, Creer<TDroitHebergementAdministratif>(GetGestion(), qui, 0));
}

}  // namespace ql
