/*
 * Notes each call in the journal before changing the connection flag or answering; ADemarrage
 * alters the recorded text alone, since the answer is whatever FMiseAJourEnCours holds.
 */
#include "controller/ImplClientSvcMajNonGraphique.h"

namespace ql {

TClientSvcMajNonGraphiquePrincipal::TClientSvcMajNonGraphiquePrincipal(IPtr<IInformationApplication> AInformation)
    : TImplemente(true), FInformation(std::move(AInformation)) {}

void TClientSvcMajNonGraphiquePrincipal::Demarrer() {
  FAppels.Noter("Demarrer");
  FConnecte = true;
}

void TClientSvcMajNonGraphiquePrincipal::Arreter() {
  FAppels.Noter("Arreter");
  FConnecte = false;
}

bool TClientSvcMajNonGraphiquePrincipal::MettreAJourPrincipal(bool ADemarrage) {
  FAppels.Noter(ADemarrage ? "MettreAJourPrincipal(1)" : "MettreAJourPrincipal(0)");
  return FMiseAJourEnCours;
}

}  // namespace ql
