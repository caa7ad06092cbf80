/*
 * Decides whether a session may act, from up to three things: the session's kind, the client kind
 * held in its extensions, and the rights of the user behind it. The predicates answer false as
 * soon as a required piece is absent, which also protects the pointers used further on.
 * VerifierAccesProcessusServeur turns the answer of AccesProcessusServeurAutorise into a check by
 * handing it to VerifierDroit.
 */
#include "controller/servicesdistants/AccesProcessusServeur.h"

#include <algorithm>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/logins/QuiUTI.h"
#include "data/sessions/InformationsSession.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "security/securisationcompte/I_GestionSecurisationCompteServeur.h"

namespace ql {

namespace {

// A super-administrator, or a user whose profile on some data server is
// GA_Admin (the SPR user too).
bool AccesProcessusServeurAdministreServeur(TQuiUTI& AQui) {
  // A super-administrator passes here without needing a user number or a base.
  if (AQui.EstSuperAdministrateur()) return true;
  const uint32_t numero = AQui.GetNumeroUtilisateur();
  TBaseXiUTI* const base = AQui.GetBase();
  // The order matters: the table is reached only once the base is known to exist, and number 0
  // counts as no user.
  return numero != 0 && base != nullptr &&
         base->GetTable<TXiAffectationUtilisateur>()->AUneAutorisationParmi(numero, {GA_Admin});
}

}  // namespace

bool EstGenreProcessusServeur(TypeGenreApplicationQuorlane AGenre) {
  switch (AGenre) {
    case KAP_ServeurDonnees:
    case KAP_Relais:
    case KAP_ServeurHttp:
    case KAP_ServiceWeb:
    case KAP_ClientEchangeData:
      return true;
    // A kind not listed above is refused, so a new server kind gets no access until it is added
    // here.
    default:
      return false;
  }
}

bool AccesProcessusServeurAutorise(const IPtr<ISessionUtilisateur>& ASession) {
  if (!ASession || ASession->EstInvalide()) return false;
  const TypeGenreSession genreSession = ASession->GetGenre();
  // Accepted before the extensions and the user are looked at, so an applicative session needs
  // neither.
  if (genreSession == gsApplicative) return true;
  if (genreSession != gsClientExecutable) return false;
  IPtr<IInformationsSessionClientExecutable> informations;
  if (!ASession->GetExtensions().TryGet<IInformationsSessionClientExecutable>(informations)) return false;
  // The cast gives null both for a session without a user and for a user of another class; either
  // is refused.
  auto* const qui = dynamic_cast<TQuiUTI*>(ASession->GetQui());
  if (qui == nullptr) return false;
  const TypeGenreApplicationQuorlane genre = informations->GetGenreApplication();
  // The client kind picks the rule: a user whose only right is GA_Admin on a data server passes
  // under KAP_Relais, but under KAP_AdminControleur must also be a potential administrator of the
  // base.
  if (EstGenreProcessusServeur(genre)) return AccesProcessusServeurAdministreServeur(*qui);
  if (genre == KAP_AdminControleur) return qui->EstSuperAdministrateur() || qui->EstAdminBasePotentiel();
  return false;
}

void VerifierAccesProcessusServeur(const IPtr<ISessionUtilisateur>& ASession) {
  TServiceInvocableAvecSession::VerifierDroit(AccesProcessusServeurAutorise(ASession));
}

bool EstSessionServiceServeurHttp(const IPtr<ISessionUtilisateur>& ASession) {
  if (!ASession || ASession->EstInvalide() || ASession->GetGenre() != gsClientExecutable) return false;
  IPtr<IInformationsSessionClientExecutable> informations;
  if (!ASession->GetExtensions().TryGet<IInformationsSessionClientExecutable>(informations) ||
      informations->GetGenreApplication() != KAP_ServeurHttp)
    return false;
  auto* const qui = dynamic_cast<TQuiUTI*>(ASession->GetQui());
  return qui != nullptr && qui->EstSuperAdministrateur();
}

bool EstSessionServeurSuperAdministrateur(const IPtr<ISessionUtilisateur>& ASession) {
  if (!ASession) return false;
  IPtr<IInformationsSessionClientExecutable> informations;
  auto* const qui = dynamic_cast<TQuiUTI*>(ASession->GetQui());
  // The extension only has to be present: the client kind it carries is not read.
  return qui != nullptr && qui->EstSuperAdministrateur() && qui->GetBase() != nullptr &&
         ASession->GetExtensions().TryGet<IInformationsSessionClientExecutable>(informations);
}

bool EstSessionSuperAdministrateurValide(const IPtr<ISessionUtilisateur>& ASession) {
  if (!ASession) return false;
  auto* const qui = dynamic_cast<TQuiUTI*>(ASession->GetQui());
  TBaseXiUTI* const base = qui != nullptr ? qui->GetBase() : nullptr;
  // The number stays 0 when the user or the base is missing, so the single test below covers these
  // cases and guarantees a non-null base afterwards.
  const uint32_t numero = base != nullptr ? qui->GetNumeroUtilisateur() : 0;
  if (numero == 0) return false;
  const std::vector<uint32_t> valides = base->GetTable<TXiUtilisateur>()->GetSuperAdministrateursValides();
  if (std::find(valides.begin(), valides.end(), numero) == valides.end()) return false;
  // A session still held at its account-securing step has not finished
  // proving who it is.
  IPtr<IGestionSecurisationCompteServeur> securisation;
  return !ASession->GetExtensions().TryGet<IGestionSecurisationCompteServeur>(securisation) ||
         securisation->EstValide();
}

}  // namespace ql
