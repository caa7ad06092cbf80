#include "controller/miseajour/ImplClientSvcMajNonGraphique.h"

namespace ql {

TClientSvcMajNonGraphiquePrincipal::TClientSvcMajNonGraphiquePrincipal(IPtr<TClientBasNiveauSvcMaj> AClientBasNiveau)
    : TImplemente(true), FClientBasNiveau(std::move(AClientBasNiveau)) {}

void TClientSvcMajNonGraphiquePrincipal::Demarrer() {
  FAppels.Noter("Demarrer");
  FClientBasNiveau->Demarrer();
}

void TClientSvcMajNonGraphiquePrincipal::Arreter() {
  FAppels.Noter("Arreter");
  FClientBasNiveau->Arreter();
}

bool TClientSvcMajNonGraphiquePrincipal::MettreAJourPrincipal(bool ADemarrage) {
  FAppels.Noter(ADemarrage ? "MettreAJourPrincipal(1)" : "MettreAJourPrincipal(0)");
  return FMiseAJourEnCours;
}

}  // namespace ql
