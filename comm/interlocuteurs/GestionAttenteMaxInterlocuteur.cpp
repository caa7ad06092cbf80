/*
 * Keeps the list of exchanges that blocking calls are waiting for and ties the idle service to it.
 * Ajouter switches the service on with the first exchange and Retirer switches it off with the
 * last. In between, the service calls the derived class's TickInactivite, which may call
 * InterrompreTout. FInterruptionEnCours then stays set until the list has emptied, so the
 * interrupted calls must all withdraw before new ones are accepted.
 */
#include "comm/interlocuteurs/GestionAttenteMaxInterlocuteur.h"

#include <algorithm>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "framework/boucle/ServicesApplication.h"

namespace ql {

TInfoEchangeInterlocuteur::TInfoEchangeInterlocuteur(IPtr<IInterlocuteur> AInterlocuteur, const TGUID& AIdSource,
                                                     const TGUID& AIdCible, int32_t ANumero, uint32_t AFlags)
    : TImplemente(true),
      FInterlocuteur(std::move(AInterlocuteur)),
      FIdSource(AIdSource),
      FIdCible(AIdCible),
      FNumero(ANumero),
      FFlags(AFlags) {}

// Hands the stored source, target, number and flags back to the interlocutor, which needs them to
// find the wait to end.
void TInfoEchangeInterlocuteur::Interrompre(const String& AMessage) {
  InterlocuteurRouteur(FInterlocuteur).InterrompreAttente(FIdSource, FIdCible, FNumero, FFlags, AMessage);
}

// The idle-time service of a supervisor: runs its check at each idle round
// while switched on. The supervisor owns it and clears the back reference
// before it goes.
class TServiceAttenteMaxInterlocuteur : public TServiceQuorlaneNonReentrant {
  QL_CLASSE(TServiceAttenteMaxInterlocuteur, TServiceQuorlaneNonReentrant)

 public:
  explicit TServiceAttenteMaxInterlocuteur(TGestionAttenteMaxInterlocuteur* AGestion) : FGestion(AGestion) {}

  bool Executer() override {
    if (FGestion != nullptr) FGestion->TickInactivite();
    return true;
  }
  void Detacher() { FGestion = nullptr; }

 private:
  // Not owned; null once the supervisor has detached itself, after which Executer does nothing.
  TGestionAttenteMaxInterlocuteur* FGestion;
};

TGestionAttenteMaxInterlocuteur::TGestionAttenteMaxInterlocuteur()
    : TImplemente(true), FService(Creer<TServiceAttenteMaxInterlocuteur>(this)) {
  // Added switched off: with no exchange registered there is nothing to check.
  TServicesApplication::Ajouter(FService, dsiIdle, psiIndifferent, false);
}

// The service is counted by reference and may outlive this object while someone still holds it.
// Detacher clears its raw pointer so that a late Executer cannot reach a destroyed supervisor.
TGestionAttenteMaxInterlocuteur::~TGestionAttenteMaxInterlocuteur() {
  FService->SetActif(false);
  FService->Detacher();
  TServicesApplication::Enlever(FService);
}

bool TGestionAttenteMaxInterlocuteur::SupervisionActive() const {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FService->GetActif();
}

void TGestionAttenteMaxInterlocuteur::Ajouter(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdSource,
                                              const TGUID& AIdCible, int32_t ANumero, uint32_t AFlags) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // A call added now would miss the interruption, since InterrompreTout works on a copy of the
  // list taken at its start.
  if (FInterruptionEnCours)
    throw Exception(ChargerChaineRessource(GestionAttenteMaxInterlocuteur_RS_InterruptionEnCours));
  FEchanges.push_back(Creer<TInfoEchangeInterlocuteur>(AInterlocuteur, AIdSource, AIdCible, ANumero, AFlags));
  // Tests for exactly one, so the service is switched on at the passage from empty to non-empty
  // and not again for later exchanges.
  if (FEchanges.size() == 1) ActiverSupervision();
}

// Both the object and the number must match. If the same pair was registered twice, one call
// removes one of them, so each Ajouter needs its own Retirer.
void TGestionAttenteMaxInterlocuteur::Retirer(const IPtr<IInterlocuteur>& AInterlocuteur, int32_t ANumero) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto position = std::find_if(FEchanges.begin(), FEchanges.end(), [&](const auto& AEchange) {
    return AEchange->GetInterlocuteur().Get() == AInterlocuteur.Get() && AEchange->GetNumero() == ANumero;
  });
  if (position == FEchanges.end()) return;
  FEchanges.erase(position);
  if (FEchanges.empty()) DesactiverSupervision();
}

void TGestionAttenteMaxInterlocuteur::InterrompreTout(const String& AMessage) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FInterruptionEnCours) return;
  // Set before the loop, so that a nested InterrompreTout returns at once and Ajouter refuses new
  // exchanges while waits are being ended.
  FInterruptionEnCours = true;
  // A copy: each interruption ends a wait, whose caller removes its exchange.
  const std::vector<IPtr<IInfoEchangeInterlocuteur>> echanges = FEchanges;
  for (const IPtr<IInfoEchangeInterlocuteur>& echange : echanges) {
    try {
      echange->Interrompre(AMessage);
    } catch (const Exception&) {
      // A closed interlocutor has ended its waits already; the others are
      // interrupted all the same.
    }
  }
}

void TGestionAttenteMaxInterlocuteur::ActiverSupervision() { FService->SetActif(true); }

// Reached from Retirer when the list empties. With three interrupted exchanges, the first two
// removals leave the flag set and the third clears it. An override must call this one, or Ajouter
// would go on raising after an interruption.
void TGestionAttenteMaxInterlocuteur::DesactiverSupervision() {
  FService->SetActif(false);
  FInterruptionEnCours = false;
}

}  // namespace ql
