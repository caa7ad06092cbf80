// What travels with every remote call to the user base's services and what
// describes a connected user: the annex data of those calls (the caller's
// interface languages, then its session, then, when asked, the one the
// sessions manager's current-session accessor offers), the lookup of the
// account-securing service in an extension dictionary, and the record of a
// user restored from a session for impersonation.
#pragma once

#include <cstdint>

#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/base/Classe.h"
#include "framework/base/GUID.h"
#include "framework/invocation/I_GestionDonneesAnnexes.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "security/I_GestionSecurisationCompteServeur.h"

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
