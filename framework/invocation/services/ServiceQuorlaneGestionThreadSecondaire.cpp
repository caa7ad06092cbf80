#include "framework/invocation/services/ServiceQuorlaneGestionThreadSecondaire.h"

#include "framework/boucle/BouclePrincipale.h"

namespace ql {

void TServiceTraitementLongBloquantThreadSecondaire::SetActif(bool AActif) {
  if (AActif || !Thread) return;
  if (TBouclePrincipale::EstThreadPrincipal()) {
    // The thread's end wakes the loop: no wake-up is lost. Work of the loop
    // that raises leaves here with the thread still assigned.
    while (!Thread->EstTermine()) TBouclePrincipale::ExecuterTour(-1);
  }
  Thread.reset();
}

bool TServiceTraitementLongBloquantThreadSecondaire::Executer() {
  if (!Thread || !Thread->EstTermine()) return true;
  // Leaving the services may drop their reference to this object.
  const IPtr<IServiceQuorlane> garde(this);
  TServicesApplication::Enlever(garde);
  // The treatment is over: the join itself happens when the thread is freed.
  try {
    TraitementTermine();
  } catch (...) {
    Thread.reset();
    throw;
  }
  Thread.reset();
  ApresTraitementTermine();
  return true;
}

bool TServiceTraitementLongBloquantThreadSecondaire::Entrer() {
  if (NombreEntrees != 0) return false;
  NombreEntrees = 1;
  return true;
}

void TServiceTraitementLongBloquantThreadSecondaire::Sortir() {
  --NombreEntrees;
}

void TServiceTraitementLongBloquantThreadSecondaire::Inscrire() {
  TServicesApplication::Ajouter(IPtr<IServiceQuorlane>(this), dsiIdle, psiIndifferent, true);
}

}  // namespace ql
