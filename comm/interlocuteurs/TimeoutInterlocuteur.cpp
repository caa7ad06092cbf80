/*
 * Interrupts an interlocutor's waits once a maximum duration has passed: activation sets a
 * deadline, and each inactivity tick compares the clock with it.
 */
#include "comm/interlocuteurs/TimeoutInterlocuteur.h"

#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql {

TTimeoutInterlocuteur::TTimeoutInterlocuteur(IPtr<IHorlogeTicks> AHorloge)
    : TTimeoutInterlocuteur(OptionsLibrairies().Interlocuteur.DelaiAttenteMax, std::move(AHorloge)) {}

TTimeoutInterlocuteur::TTimeoutInterlocuteur(int32_t ADelaiMax, IPtr<IHorlogeTicks> AHorloge)
    : FDelaiMax(ADelaiMax), FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))) {}

void TTimeoutInterlocuteur::ActiverSupervision() {
  TGestionAttenteMaxInterlocuteur::ActiverSupervision();
  // A negative option is taken as no limit, as 0 is.
  FEcheance = FDelaiMax > 0 ? FHorloge->GetTickCountMs() + FDelaiMax : kAucuneEcheance;
}

// The comparison is strict: with a limit of 5000 activated at tick 1000, the deadline is 6000 and
// the interruption comes from 6001 on.
void TTimeoutInterlocuteur::TickInactivite() {
  if (FEcheance != kAucuneEcheance && FHorloge->GetTickCountMs() > FEcheance)
    InterrompreTout(ChargerChaineRessource(TimeoutInterlocuteur_RS_DureeMaximaleDepassee));
}

}  // namespace ql
