/*
 * Turns the user base manager's creation event into the inherited cache refresh, with one switch,
 * guarded by FAbonne, for both joining and leaving.
 */
#include "controller/logins/AbonneGestionCachesSessions.h"

#include <utility>

#include "controller/gestionbu/EvenementsBaseUtilisateurs.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"

namespace ql {

TAbonneGestionCachesSessionsBaseUTI::TAbonneGestionCachesSessionsBaseUTI(
    IPtr<IGestionNetBaseUtilisateurs> AGestionNetBaseUtilisateurs)
    : FGestionNetBaseUtilisateurs(std::move(AGestionNetBaseUtilisateurs)) {}

// The subscriber is bound to this object, so it must leave before the object goes; by the base
// class destructor, this override is out of reach.
TAbonneGestionCachesSessionsBaseUTI::~TAbonneGestionCachesSessionsBaseUTI() { GererAbonnement(false); }

void TAbonneGestionCachesSessionsBaseUTI::GererAbonnement(bool AAbonner) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (AAbonner == FAbonne || !FGestionNetBaseUtilisateurs) return;
  TGestionnaireInvocateursMultiples* evenements = FGestionNetBaseUtilisateurs->GetGestionnaireEvenements();
  // FAbonne stays unchanged here, so a later call tries again.
  if (evenements == nullptr) return;
  const auto invocateur = evenements->GetInvocateur<TEvenementCreationBaseUtilisateurs>();
  // Rebuilt on each call, not stored: removal relies on it comparing equal to the one added.
  const auto abonne =
      TEvenementCreationBaseUtilisateurs::De<&TAbonneGestionCachesSessionsBaseUTI::SurCreationBaseUtilisateurs>(this);
  if (AAbonner)
    static_cast<void>(invocateur->AjouterAbonne(abonne));  // false only when already there
  else
    static_cast<void>(invocateur->RetirerAbonne(abonne));  // false only when already gone
  FAbonne = AAbonner;
}

void TAbonneGestionCachesSessionsBaseUTI::SurCreationBaseUtilisateurs(TBaseXiUTI*, TNetBase*) {
  QL_VERIFIER_SEQUENCE(FSequence);
  RafraichirCaches();
}

}  // namespace ql
