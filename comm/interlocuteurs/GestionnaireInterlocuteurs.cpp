/*
 * Keeps the interlocutors of a process and answers lookups by role mask, scanning one vector from
 * its oldest entry. Publication goes through the same lookup that serves callers, which is what
 * keeps the masks disjoint. Both closing methods work on a local list rather than on the member,
 * since closing runs other code that can come back into the registry.
 */
#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"

#include <exception>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "framework/base/Exception.h"

namespace ql {

namespace {

// A full interlocutor closes (deactivated, annex data dropped); any other
// is deactivated.
void FermerInterlocuteurPublie(const IPtr<IInterlocuteur>& AInterlocuteur) {
  if (auto* interlocuteur = dynamic_cast<TInterlocuteur*>(AInterlocuteur.Get())) {
    interlocuteur->Fermer();
  } else {
    AInterlocuteur->Activer(false);
  }
}

}  // namespace

TGestionnaireInterlocuteurs::~TGestionnaireInterlocuteurs() {
  try {
    FermerTout();
  } catch (...) {
    // A destructor reports nothing: each interlocutor was given its chance.
  }
}

void TGestionnaireInterlocuteurs::Publier(const IPtr<IInterlocuteur>& AInterlocuteur) {
  // With masks 0b0011 and 0b0100 published, 0b0110 meets the first and raises; 0b1000 meets
  // neither and is appended.
  if (Trouver(AInterlocuteur->GetRoles()))
    throw Exception(ChargerChaineRessource(GestionnaireInterlocuteurs_RS_RolePartage));
  FInterlocuteurs.push_back(AInterlocuteur);
}

IPtr<IInterlocuteur> TGestionnaireInterlocuteurs::Trouver(uint32_t ARoles) {
  for (const IPtr<IInterlocuteur>& interlocuteur : FInterlocuteurs) {
    if ((interlocuteur->GetRoles() & ARoles) != 0) return interlocuteur;
  }
  return nullptr;
}

void TGestionnaireInterlocuteurs::FermerTout() {
  const std::vector<IPtr<IInterlocuteur>> interlocuteurs = std::move(FInterlocuteurs);
  // A moved-from vector holds an unspecified value, so this clear is what guarantees an empty
  // registry while the closings run.
  FInterlocuteurs.clear();
  std::exception_ptr premierEchec;
  for (const IPtr<IInterlocuteur>& interlocuteur : interlocuteurs) {
    try {
      FermerInterlocuteurPublie(interlocuteur);
    } catch (...) {
      if (!premierEchec) premierEchec = std::current_exception();
    }
  }
  if (premierEchec) std::rethrow_exception(premierEchec);
}

bool TGestionnaireInterlocuteurs::CouperConnexion(const TGUID& AIdDistant) {
  // A copy: closing a channel tells subscribers, which may publish or close.
  const std::vector<IPtr<IInterlocuteur>> interlocuteurs = FInterlocuteurs;
  for (const IPtr<IInterlocuteur>& interlocuteur : interlocuteurs) {
    const auto* routeur = dynamic_cast<const TInterlocuteur*>(interlocuteur.Get());
    // An entry that is not a TInterlocuteur, or one for which FermerCanalVers answers false, lets
    // the search go on to the next.
    if (routeur != nullptr && routeur->ARoute(AIdDistant) && FermerCanalVers(interlocuteur, AIdDistant)) return true;
  }
  return false;
}

}  // namespace ql
