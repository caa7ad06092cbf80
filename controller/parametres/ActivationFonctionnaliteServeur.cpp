#include "controller/parametres/ActivationFonctionnaliteServeur.h"

namespace ql {

TActivationFonctionnaliteServeur::TActivationFonctionnaliteServeur(
    IPtr<IPersistanceParametresApplicatif> APersistance, TGestionnaireInvocateursMultiplesCS* AInvocateurMultiple)
    : TImplemente(true), FPersistance(std::move(APersistance)), FInvocateurMultiple(AInvocateurMultiple) {}

void TActivationFonctionnaliteServeur::SetActivation(StringView AIdentifiant, bool AActif) {
  if (AActif)
    FActives.emplace(AIdentifiant);
  else if (const auto trouve = FActives.find(AIdentifiant); trouve != FActives.end())
    FActives.erase(trouve);
}

bool TActivationFonctionnaliteServeur::GetActivation(StringView AIdentifiant) {
  return FActives.find(AIdentifiant) != FActives.end();
}

}  // namespace ql
