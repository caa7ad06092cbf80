#include "controller/administration/AdminControleurPublication.h"

#include "framework/base/Exception.h"
#include "framework/reseau/UtilitairesWinsock.h"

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
      FSignalement(TParamSignalementUdp::CreateStd(APortUdp)),
      FStockage(std::move(AStockage)),
      FJournal(std::move(AJournal)),
      FParticipants(std::move(AParticipants)) {
  if (FServeurTcp) {
    FPortTcpInitial = FServeurTcp->GetPortLocal();
    FAdresseEcouteInitiale = FServeurTcp->GetAdresseLocale();
  }
}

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

void TAdminControleurPublication::Enregistrer() {
  if (FStockage && FServeurTcp) FStockage->EcrireParametresConnexion(*FServeurTcp, &FSignalement);
}

void TAdminControleurPublication::InitialiserParametres() {
  QL_VERIFIER_SEQUENCE(FSequence);
  FSignalement = TParamSignalementUdp::CreateStd(FPortUdp);
  if (FServeurTcp) {
    FServeurTcp->SetPortLocal(FPortTcpInitial);
    FServeurTcp->SetAdresseLocale(FAdresseEcouteInitiale);
  }
  Enregistrer();
}

bool TAdminControleurPublication::GetActiverUDP() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FSignalement.AuMoinsUnProtocoleActif();
}

void TAdminControleurPublication::SetActiverUDP(bool AActiver) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FSignalement.FEcouterIpV4 = AActiver;
  FSignalement.FEcouterIpV6 = AActiver;
  Enregistrer();
}

uint16_t TAdminControleurPublication::GetPortUDP() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FSignalement.FPortUdp;
}

void TAdminControleurPublication::SetPortUDP(uint16_t APortUDP) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FSignalement.FPortUdp = APortUDP;
  Enregistrer();
}

platform::TAdresseSocket TAdminControleurPublication::GetAdresseGroupeMulticastIPV4() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FSignalement.FAdresseGroupeMulticastV4;
}

void TAdminControleurPublication::SetAdresseGroupeMulticastIPV4(const platform::TAdresseSocket& AAdresse) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FSignalement.FAdresseGroupeMulticastV4 = VerifierFamilleIPv4(AAdresse);
  Enregistrer();
}

uint16_t TAdminControleurPublication::GetPortTCP() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FServeurTcp ? FServeurTcp->GetPortLocal() : 0;
}

void TAdminControleurPublication::SetPortTCP(uint16_t APortTCP) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FServeurTcp) FServeurTcp->SetPortLocal(APortTCP);
  Enregistrer();
}

String TAdminControleurPublication::GetAdresseEcoute() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FServeurTcp ? FServeurTcp->GetAdresseLocale() : String();
}

void TAdminControleurPublication::SetAdresseEcoute(const String& AAdresseEcoute) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FServeurTcp) FServeurTcp->SetAdresseLocale(AAdresseEcoute);
  Enregistrer();
}

}  // namespace ql
