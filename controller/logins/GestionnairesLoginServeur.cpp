#include "controller/logins/GestionnairesLoginServeur.h"

#include <utility>

namespace ql {

TInterventionAutoriseLoginKX::TInterventionAutoriseLoginKX(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                                           IPtr<IInfosHebergement> AInfosHebergement)
    : TImplemente(true), FGestionBaseUTI(std::move(AGestionBaseUTI)), FInfosHebergement(std::move(AInfosHebergement)) {}

TGestionnaireLoginServeur::TGestionnaireLoginServeur(IPtr<IGestionCallbackPasserellesLogin> ACallbacksPasserelles,
                                                     IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                                     IPtr<IGestionEvenementsLogin> AGestionEvenementsLogin,
                                                     IPtr<ICustomJournal> AJournal,
                                                     IPtr<IGestionSessionsUtilisateurs> ASessions)
    : TImplemente(true),
      FCallbacksPasserelles(std::move(ACallbacksPasserelles)),
      FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FGestionEvenementsLogin(std::move(AGestionEvenementsLogin)),
      FJournal(std::move(AJournal)),
      FSessions(std::move(ASessions)) {}

void TGestionnaireLoginServeur::AjouterLogueur(std::unique_ptr<TLogueurComplet> ALogueur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FLogueurs.push_back(std::move(ALogueur));
}

void TGestionnaireLoginServeur::SetInterventionAutoriseLogin(IPtr<IInterventionAutoriseLogin> AIntervention) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FInterventionAutoriseLogin = std::move(AIntervention);
}

TGestionnaireLoginServeurCAS::TGestionnaireLoginServeurCAS(
    IPtr<IInterlocuteur> AInterlocuteur, IPtr<IGestionCallbackPasserellesLogin> ACallbacksPasserelles,
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IGestionEvenementsLogin> AGestionEvenementsLogin,
    IPtr<ICustomJournal> AJournal, IPtr<IGestionDelegationDAuthentification> ADelegation,
    IPtr<IGestionSessionsUtilisateurs> ASessions, IPtr<IGestionDonneesLogin> ADonneesLogin)
    : TGestionnaireLoginServeurDelegue(std::move(ACallbacksPasserelles), std::move(AGestionBaseUTI),
                                       std::move(AGestionEvenementsLogin), std::move(AJournal), std::move(ADelegation),
                                       std::move(ASessions)),
      FInterlocuteur(std::move(AInterlocuteur)),
      FDonneesLogin(std::move(ADonneesLogin)) {}

}  // namespace ql
