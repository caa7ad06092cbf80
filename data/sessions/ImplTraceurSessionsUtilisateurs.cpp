/*
 * Turns session events into text lines kept in memory in the order of the calls. Each tracing
 * method formats its own line and hands it to Ajouter, the one place that tests the active flag
 * and appends. Deactivating the tracer keeps the lines already recorded.
 */
#include "data/sessions/ImplTraceurSessionsUtilisateurs.h"

#include <utility>

#include "framework/base/Format.h"

namespace ql {

namespace {

// The identifier of a session that may be nil or already invalid.
String IdentifiantSessionTrace(const IPtr<ISessionUtilisateur>& ASession) {
  // Nil is tested before any call on the session, and an invalid session is not asked for its
  // identifier.
  if (!ASession) return u"nil";
  if (ASession->EstInvalide()) return u"invalide";
  return ASession->GetIdSession().EnTexte();
}

}  // namespace

void TTraceurSessionsUtilisateurs::Ajouter(String ALigne) {
  // The line arrives already formatted; an inactive tracer drops it here.
  if (FActif) FLignes.push_back(std::move(ALigne));
}

void TTraceurSessionsUtilisateurs::TracerCreation(const TGUID& AIdSession, TypeGenreSession AGenre) {
  // The kind is written as its enumeration number, not its name.
  Ajouter(Format(u"Creation %s %d", AIdSession.EnTexte(), static_cast<int32_t>(AGenre)));
}

void TTraceurSessionsUtilisateurs::TracerRemplisseursEnAttente(const TGUID& AIdSession, bool AApresCreation,
                                                               int32_t ANombre) {
  // With two fillers waiting after creation, the line reads "EnAttente <id> creation 2".
  Ajouter(Format(u"EnAttente %s %s %d", AIdSession.EnTexte(), String(AApresCreation ? u"creation" : u"completion"),
                 ANombre));
}

void TTraceurSessionsUtilisateurs::TracerInvalidation(const TGUID& AIdSession, int32_t AValeur1, int32_t AValeur2) {
  // Both values follow the identifier as given: 3 and 0 end the line with "3 0".
  Ajouter(Format(u"Invalidation %s %d %d", AIdSession.EnTexte(), AValeur1, AValeur2));
}

void TTraceurSessionsUtilisateurs::TracerDestruction(const TGUID& AIdSession) {
  Ajouter(u"Destruction " + AIdSession.EnTexte());
}

void TTraceurSessionsUtilisateurs::TracerSessionClientLocale(const TGUID& AIdSession) {
  Ajouter(u"ClientLocal " + AIdSession.EnTexte());
}

void TTraceurSessionsUtilisateurs::TracerChangementSessionCourante(const IPtr<ISessionUtilisateur>& APrecedente,
                                                                   const IPtr<ISessionUtilisateur>& ANouvelle,
                                                                   int32_t ANiveau) {
  // Going from no session to a valid one at level 0 gives "Changement nil <id> 0".
  Ajouter(Format(u"Changement %s %s %d", IdentifiantSessionTrace(APrecedente), IdentifiantSessionTrace(ANouvelle),
                 ANiveau));
}

}  // namespace ql
