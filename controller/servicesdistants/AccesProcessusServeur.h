// Who may call the services that hand a whole user base or an
// application's data keys to their caller: only the product's server
// processes and the administration console's administrators get them. Those
// operations declare the level nasProcessusServeur, which the serving list's
// verifier answers with AccesProcessusServeurAutorise.
//
// Accepted:
// - the application's own session (applicative kind);
// - a session of an executable client of a server kind (data server, relay,
//   HTTP server, web service, data-exchange client) whose user is a
//   super-administrator or administers a data server;
// - the administration console's session (KAP_AdminControleur) of a
//   super-administrator or a potential administrator of the user base.
// Everything else, no session included, raises EExceptionDroitsInsuffisants
// "Droits insuffisants". Each question reads the user base at that moment.
//
// The other privileged callers of the login services, each a level of the
// rights those services declare (controller/servicesdistants/droits/NiveauAccesControleur.h):
// - the HTTP server's service login (EstSessionServiceServeurHttp);
// - a server process logged in as a super-administrator of the loaded base
//   (EstSessionServeurSuperAdministrateur);
// - a super-administrator who finished proving who they are: valid, its
//   account securing complete (EstSessionSuperAdministrateurValide).
// Main thread only, as the user base.
#pragma once

#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/objets/Interface.h"

namespace ql {

// The client kinds of the product's server processes.
[[nodiscard]] bool EstGenreProcessusServeur(TypeGenreApplicationQuorlane AGenre);

// Whether ASession is accepted; false for none.
[[nodiscard]] bool AccesProcessusServeurAutorise(const IPtr<ISessionUtilisateur>& ASession);
void VerifierAccesProcessusServeur(const IPtr<ISessionUtilisateur>& ASession);

// A valid session of an executable client of the HTTP server kind whose
// user is the super-administrator, as the memorised service logins log in.
// The client kind alone is the client's own claim: the right comes from the
// user.
[[nodiscard]] bool EstSessionServiceServeurHttp(const IPtr<ISessionUtilisateur>& ASession);
// A session of an executable client (of any kind: the service decides what
// each kind may do) whose user is a super-administrator of a loaded base.
[[nodiscard]] bool EstSessionServeurSuperAdministrateur(const IPtr<ISessionUtilisateur>& ASession);
// A session whose user is one of the base's valid super-administrators
// (holding the function, a password, a connection not forbidden) and whose
// account securing, when the session has one, is complete.
[[nodiscard]] bool EstSessionSuperAdministrateurValide(const IPtr<ISessionUtilisateur>& ASession);

}  // namespace ql
