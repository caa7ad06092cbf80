// What travels with every remote call to the user base's services and what
// describes a connected user: the annex data of those calls (the caller's
// interface languages, then its session, then, when asked, the one the
// sessions manager's current-session accessor offers), the lookup of the
// account-securing service in an extension dictionary, the disconnection of
// a session by the server, and the record of a user restored from a session
// for impersonation.
#pragma once

#include <cstdint>

#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/base/Classe.h"
#include "framework/base/GUID.h"
#include "framework/invocation/I_GestionDonneesAnnexes.h"
#include "framework/invocation/interlocuteurs/Type_ModeDeconnexionApplicatif.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "security/securisationcompte/I_GestionSecurisationCompteServeur.h"

namespace ql {

// The annex data of the user base's services over ASessions (nil: the
// process's sessions manager), composed in this order: languages, session
// (which checks that the session's account has authenticated), and with
// AAvecTroisieme the current-session accessor of the manager when it offers
// annex data. Raises as GetGestionSessionsUtilisateurs without manager.
[[nodiscard]] IPtr<IGestionDonneesAnnexes> CreerGestionDonneesAnnexesBaseUTI(
    bool AAvecTroisieme, IPtr<IGestionSessionsUtilisateurs> ASessions = nullptr);

// The account-securing service of ADictionnaire; false when absent.
[[nodiscard]] bool TryGetGestionSecurisationCompteServeur(const TDictionnaireExtensions& ADictionnaire,
                                                          IPtr<IGestionSecurisationCompteServeur>& AGestion);

// Disconnects the client of the session AIdSession of ASessions, which
// refuses the null identifier; an unknown session: nothing. The client's
// disconnection callback, when the session holds one, is told ARaison first
// (a client that cannot hear it is cut all the same); then AInterlocuteurs
// cuts the connection at the end of the route to the session's
// interlocutor. Main thread: the callback is a remote call, which runs the
// loop while it waits.
void DeconnecterSession(IGestionnaireInterlocuteurs& AInterlocuteurs, IGestionSessionsUtilisateurs& ASessions,
                        const TGUID& AIdSession, TypeModeDeconnexionApplicatif ARaison);

// The session a connected user was restored from, and at which level of
// impersonation.
struct TypeContexteRestaurationSession {
  TGUID IdSession;
  int32_t NiveauImpersonnalisation = 0;
};

class TInfosUtilisateurConnecte : public TObject {
  QL_CLASSE(TInfosUtilisateurConnecte, TObject)

 public:
  explicit TInfosUtilisateurConnecte(const TypeContexteRestaurationSession& AContexte) : FContexteSession(AContexte) {}

  const TypeContexteRestaurationSession& GetContexteSession() const { return FContexteSession; }

 private:
  TypeContexteRestaurationSession FContexteSession;
};

}  // namespace ql
