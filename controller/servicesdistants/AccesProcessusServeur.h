// The check made first by the services that hand a whole user base or an
// application's data keys to their caller: only the product's server
// processes and the administration console's administrators get them.
//
//   VerifierAccesProcessusServeur(GetSession());  // "Droits insuffisants" otherwise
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

}  // namespace ql
