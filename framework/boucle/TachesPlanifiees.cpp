#include "framework/boucle/TachesPlanifiees.h"

#include <algorithm>
#include <utility>

#include "framework/boucle/BouclePrincipale.h"

namespace ql {

// ---------------------------------------------------------------------------
// TServiceTachesPlanifiees

void TServiceTachesPlanifiees::Ajouter(const IPtr<ITachePlanifieeMin>& ATache) { FTaches.push_back(ATache); }

void TServiceTachesPlanifiees::Enlever(const IPtr<ITachePlanifieeMin>& ATache) {
  auto position = std::find(FTaches.begin(), FTaches.end(), ATache);
  if (position != FTaches.end()) FTaches.erase(position);
}

bool TServiceTachesPlanifiees::Executer() {
  if (FTaches.empty()) return true;
  // A copy: a task may add or remove tasks (itself included) while it runs;
  // the round goes on with the tasks it began with.
  const std::vector<IPtr<ITachePlanifieeMin>> taches = FTaches;
  for (const IPtr<ITachePlanifieeMin>& tache : taches) {
    try {
      tache->Executer();
    } catch (...) {
      // A failing task must not deprive the following ones of their turn.
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// TServicesTachesPlanifiees

TServicesTachesPlanifiees::TServicesTachesPlanifiees() {
  try {
    for (TypeDeclenchementServiceQuorlane declenchement : {dsiBouclePrincApp, dsiIdle}) {
      FServices[declenchement] = Creer<TServiceTachesPlanifiees>();
      TServicesApplication::Ajouter(FServices[declenchement], declenchement, psiIndifferent, true);
    }
  } catch (...) {
    EnleverServices();
    throw;
  }
}

TServicesTachesPlanifiees::~TServicesTachesPlanifiees() { EnleverServices(); }

void TServicesTachesPlanifiees::EnleverServices() noexcept {
  for (IPtr<IServiceTachesPlanifiees>& service : FServices)
    if (service) TServicesApplication::Enlever(std::exchange(service, nullptr));
}

void TServicesTachesPlanifiees::Ajouter(const IPtr<ITachePlanifieeMin>& ATache,
                                        TypeDeclenchementServiceQuorlane ADeclenchement) {
  FServices[ADeclenchement]->Ajouter(ATache);
}

void TServicesTachesPlanifiees::Enlever(const IPtr<ITachePlanifieeMin>& ATache,
                                        TypeDeclenchementServiceQuorlane ADeclenchement) {
  FServices[ADeclenchement]->Enlever(ATache);
}

// ---------------------------------------------------------------------------
// TSingletonTachesPlanifiees

void TSingletonTachesPlanifiees::Ajouter(const IPtr<ITachePlanifieeMin>& ATache,
                                         TypeDeclenchementServiceQuorlane ADeclenchement) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  if (!FServices) {
    FServices = std::make_unique<TServicesTachesPlanifiees>();
    // After the application services registered themselves: finalised first,
    // while they still hold the two services.
    Recenser<TSingletonTachesPlanifiees>(cfFinalisationPrecoce);
  }
  FServices->Ajouter(ATache, ADeclenchement);
}

void TSingletonTachesPlanifiees::Enlever(const IPtr<ITachePlanifieeMin>& ATache,
                                         TypeDeclenchementServiceQuorlane ADeclenchement) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  if (FServices) FServices->Enlever(ATache, ADeclenchement);
}

void TSingletonTachesPlanifiees::Finaliser() {
  // Moved out first: releasing a task may come back here.
  std::unique_ptr<TServicesTachesPlanifiees> services = std::move(FServices);
}

}  // namespace ql
