/*
 * Gives feedback during a batch of remote calls through a wait created at the start but shown only
 * if the batch lasts. ActiverSupervision opens it through Debut, idle ticks run Verifier, and
 * DesactiverSupervision closes it through Fin. FProgression is set in Debut and cleared in Fin,
 * and Verifier does nothing while it is null.
 */
#include "gui/patience/PatienceInterlocuteur.h"

#include "gui/controles/EcranQL.h"
#include "gui/patience/QLFichePatience.h"
#include "gui/patience/QLMerePatience.h"

namespace ql {

TPatienceInterlocuteur::TPatienceInterlocuteur(bool AAvecInterruption, IPtr<IHorlogeTicks> AHorloge)
    : FAvecInterruption(AAvecInterruption), FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))) {
  FFabrique = CreerFabriqueProgressionPatience(true, FHorloge);
}

void TPatienceInterlocuteur::ActiverSupervision() {
  TGestionAttenteMaxInterlocuteur::ActiverSupervision();
  Debut();
}

void TPatienceInterlocuteur::DesactiverSupervision() {
  TGestionAttenteMaxInterlocuteur::DesactiverSupervision();
  Fin();
}

void TPatienceInterlocuteur::Debut() {
  // A batch begun at tick 10000 gets the deadline 13000, and Verifier may show the window from
  // 13000 itself.
  FEcheance = FHorloge->GetTickCountMs() + kDelaiAffichagePatienceMs;
  TQLPatienceOptions options{QLPOInfinie};
  if (FAvecInterruption) options.Inclure(QLPOAvecInterruption);
  // No caption: the window says "Traitement en cours...".
  FProgression = FFabrique->CreerProgression(options, ChargerChaineRessource(QLMerePatience_RS_TraitementEnCours));
  SetCurseurEcran(crHourGlass);
}

void TPatienceInterlocuteur::Fin() {
  SetCurseurEcran(crDefault);
  FProgression = nullptr;
}

void TPatienceInterlocuteur::Verifier() {
  if (!FProgression) return;
  if (FProgression->Interruption()) {
    InterrompreTout(ChargerChaineRessource(PatienceInterlocuteur_RS_AppelInterrompu));
    return;
  }
  if (!FProgression->EstAffichee() && FHorloge->GetTickCountMs() >= FEcheance && PeutAfficher()) {
    FProgression->Afficher();
  }
}

}  // namespace ql
