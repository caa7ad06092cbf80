/*
 * Runs a communication service on top of a network communicant. Start, stop, send and close
 * requests go straight down to the communicant, and what it reports comes back as actions queued
 * in FPile. TraiterActionsEmpilees later plays those actions on the internal subscriber, then
 * brings the service's activity in line with the communicant's. The pile has no lock, so the
 * overridden methods check with FSequence that they run on one sequence.
 */
#include "comm/tcp/ServiceCommVclCS.h"

#include <utility>

#include "comm/transport/FormatEchangeIntermediaire.h"
#include "comm/transport/PileActionsAbonneCommunication.h"

namespace ql {

TServiceCommVclCS::TServiceCommVclCS(IPtr<ICommuniquantReseau> ACommuniquant, IPtr<IAttente> AAttente)
    : TServiceCommunication(std::move(AAttente)), FCommuniquant(std::move(ACommuniquant)) {
  // A communicant already on counts as this service's activity.
  if (FCommuniquant->EstActif()) AbonneInterne().TraiterActivation();
  FCommuniquant->SetAbonne(Creer<TProxyAbonneCommunication>(RecepteurActions()));
}

// The communicant is shared and may outlive this service, so it must drop the proxy that leads
// back here.
TServiceCommVclCS::~TServiceCommVclCS() { FCommuniquant->SetAbonne(nullptr); }

void TServiceCommVclCS::DemarrerThread() {
  QL_VERIFIER_SEQUENCE(FSequence);
  TServiceCommunication::DemarrerThread();
  FCommuniquant->SetActif(true);
}

// The flag is ignored. This only switches the communicant off; TraiterActionsEmpilees calls
// TerminerThread once it sees it inactive.
void TServiceCommVclCS::DemanderArretThread(bool) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FCommuniquant->SetActif(false);
}

void TServiceCommVclCS::DemanderEnvoiDonneesThread(uint64_t ACanal, std::vector<uint8_t>& ADonnees,
                                                   int32_t AIdEchange) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FCommuniquant->EnvoyerDonnees(static_cast<int32_t>(ACanal), ADonnees, AIdEchange);
}

void TServiceCommVclCS::DemanderFermetureCanalThread(uint64_t ACanal, const String& ARaison, int32_t AGravite) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FCommuniquant->FermerCanal(static_cast<int32_t>(ACanal), ARaison, AGravite);
}

void TServiceCommVclCS::EmpilerActionAbonne(std::unique_ptr<TActionAbonneCommunication> AAction) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FPile.Empiler(std::move(AAction));
}

void TServiceCommVclCS::TraiterActionsEmpilees() {
  QL_VERIFIER_SEQUENCE(FSequence);
  std::unique_ptr<TObjetEmpilable> action;
  while (FPile.TryDepiler(action)) {
    static_cast<TActionAbonneCommunication&>(*action).Executer(AbonneInterne());
    action.reset();
  }
  // The communicant's state wins over what the notifications said.
  const bool actif = FCommuniquant->EstActif();
  // Catches a change of state that no played action has reflected, in either direction; when both
  // sides agree nothing is called.
  if (actif && !GetActifCommunication())
    AbonneInterne().TraiterActivation();
  else if (!actif && GetActifCommunication())
    TerminerThread();
}

// Actions still waiting in the pile count as work, even when the base class has none.
bool TServiceCommVclCS::ExisteTraitementEnCours() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return TServiceCommunication::ExisteTraitementEnCours() || !FPile.EstVide();
}

TConnecteurVclCS::TConnecteurVclCS(IPtr<ICommuniquantReseau> ACommuniquant, IPtr<IAttente> AAttente,
                                   IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs)
    : TConnecteurServiceCommunication(std::move(AFabriqueInvocateurs), kVersionPaquetIntermediaire) {
  InstallerService(Creer<TServiceCommVclCS>(std::move(ACommuniquant), std::move(AAttente)));
}

}  // namespace ql
