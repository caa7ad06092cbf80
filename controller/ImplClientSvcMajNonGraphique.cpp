#include "controller/ImplClientSvcMajNonGraphique.h"

namespace ql {

TClientSvcMajNonGraphiquePrincipal::TClientSvcMajNonGraphiquePrincipal(IPtr<IInformationApplication> AInformation)
    : TImplemente(true), FInformation(std::move(AInformation)) {}

void TClientSvcMajNonGraphiquePrincipal::Demarrer() {
  FAppels.push_back("Demarrer");
  FConnecte = true;
}

void TClientSvcMajNonGraphiquePrincipal::Arreter() {
  FAppels.push_back("Arreter");
  FConnecte = false;
}

bool TClientSvcMajNonGraphiquePrincipal::MettreAJourPrincipal(bool ADemarrage) {
  FAppels.push_back(ADemarrage ? "MettreAJourPrincipal(1)" : "MettreAJourPrincipal(0)");
  return FMiseAJourEnCours;
}

}  // namespace ql
