#include "controller/administration/AdminControleurPublication.h"

#include "framework/base/Exception.h"

namespace ql {

TAdminControleurPublication::TAdminControleurPublication(
    IPtr<IInformationApplication> AInformation, IPtr<IInterlocuteur> AInterlocuteur,
    IPtr<IGestionSessionsUtilisateurs> ASessions, IPtr<IServeur> AServeurTcp, uint16_t APortUdp,
    IPtr<IStockageParametresConnexionServeur> AStockage, IPtr<IAdminJournalEvenement> AJournal,
    std::vector<IPtr<IInterface>> AParticipants)
    : TImplemente(true),
      FInformation(std::move(AInformation)),
      FInterlocuteur(std::move(AInterlocuteur)),
      FSessions(std::move(ASessions)),
      FServeurTcp(std::move(AServeurTcp)),
      FPortUdp(APortUdp),
      FStockage(std::move(AStockage)),
      FJournal(std::move(AJournal)),
      FParticipants(std::move(AParticipants)) {}

void TAdminControleurPublication::ArreterMiseEnService(const TypeContexteDesactivation& AContexte) {
  FAppels.Noter("ArreterMiseEnService(" + std::to_string(static_cast<int>(AContexte.Motif)) + "," +
                    std::to_string(AContexte.VerifierClients ? 1 : 0) + ")");
  FEnService = false;
  FAbonnes->InvocateurDe<IAbonneGestionPublication>()->SurChangementPublication(false);
}

void TAdminControleurPublication::MettreEnService(const TypeContexteActivation&) {
  FAppels.Noter("MettreEnService");
  FAbonnes->InvocateurDe<IAbonneGestionPublication>()->SurPreMiseEnService();
  if (!FEchecMiseEnService.empty()) throw Exception(FEchecMiseEnService);
  FEnService = true;
  FAbonnes->InvocateurDe<IAbonneGestionPublication>()->SurChangementPublication(true);
}

bool TAdminControleurPublication::AccepteArretMiseEnService(TypeModeDeconnexionApplicatif AMotif, int32_t AOption) {
  FAppels.Noter("AccepteArretMiseEnService(" + std::to_string(static_cast<int>(AMotif)) + "," +
                    std::to_string(AOption) + ")");
  return FEnService;
}

}  // namespace ql
