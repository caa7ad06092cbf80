/*
 * Answers who is calling, from the session or from the request being served.
 * IdInterlocuteurCourant falls back on IdInterlocuteurAppelant, and the session pointer may be nil
 * in all three functions.
 */
#include "controller/servicesuti/serveurs/AppelantServeursUTI.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/logins/QuiUTI.h"
#include "data/bases/BaseXi.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"

namespace ql {

TGUID IdInterlocuteurAppelant(const IPtr<ISessionUtilisateur>& ASession) {
  return ASession ? ASession->GetIdInterlocuteur() : TGUID{};
}

TGUID IdInterlocuteurCourant(const TBaseXi& ABase, const IPtr<ISessionUtilisateur>& ASession) {
  if (const IPtr<IInterlocuteur>& interlocuteur = ABase.GetFournisseurServices()) {
    const TGUID appelant = interlocuteur->GetIdAppelant();
    // An empty caller id means that no remote request is being served, so the session decides.
    if (!appelant.EstNul()) return appelant;
  }
  return IdInterlocuteurAppelant(ASession);
}

bool TryGetUtilisateurAppelant(const IPtr<ISessionUtilisateur>& ASession, const TBaseXiUTI& ABase,
                               uint32_t& ANumero) {
  ANumero = 0;
  // The cast gives nil both without a session and for an acting party of another kind; ANumero is
  // then still 0.
  auto* qui = dynamic_cast<TQuiUTI*>(ASession ? ASession->GetQui() : nullptr);
  if (qui == nullptr) return false;
  ANumero = ABase.GetTable<TXiUtilisateur>()->ChercherNumeroParIdent(qui->GetIdentUtilisateur());
  return true;
}

}  // namespace ql
