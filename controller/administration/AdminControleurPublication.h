// The controller's publication administration. For now it holds what it will
// publish the user base with (the interlocutor, the sessions, the TCP server,
// the announcement port, the connection settings, the journal and the checks
// run before putting the base into service) and only keeps the state: putting
// into service never switches the TCP server on, which waits for
// authenticated sessions. Its participants are asked before the base is put
// into service (the first exception stops it) and told each change. Tests choose the failure of putting into service
// and read the calls in order.
#pragma once

#include <string>
#include <vector>

#include "comm/tcp/I_Serveur.h"
#include "controller/administration/I_AdministrationGestionPublication.h"
#include "controller/parametres/I_StockageParametresConnexionServeur.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "controller/journaux/JournalAppels.h"
#include "data/administration/I_AbonneGestionPublication.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TAdminControleurPublication : public TImplemente<TObjetInterfacable, IAdministrationGestionPublication> {
  QL_CLASSE(TAdminControleurPublication, TObjetInterfacable)

 public:
  TAdminControleurPublication(IPtr<IInformationApplication> AInformation, IPtr<IInterlocuteur> AInterlocuteur,
                              IPtr<IGestionSessionsUtilisateurs> ASessions, IPtr<IServeur> AServeurTcp,
                              uint16_t APortUdp, IPtr<IStockageParametresConnexionServeur> AStockage,
                              IPtr<IAdminJournalEvenement> AJournal, std::vector<IPtr<IInterface>> AParticipants);

  bool EstEnService() override { return FEnService; }
  void ArreterMiseEnService(const TypeContexteDesactivation& AContexte) override;
  void MettreEnService(const TypeContexteActivation& AContexte) override;
  bool AccepteArretMiseEnService(TypeModeDeconnexionApplicatif AMotif, int32_t AOption) override;

  // A non-empty message makes MettreEnService raise it.
  void SetEchecMiseEnService(String AMessage) { FEchecMiseEnService = std::move(AMessage); }
  // "MettreEnService", "AccepteArretMiseEnService(3,0)", "ArreterMiseEnService(3,0)"... in the order called.
  const std::vector<std::string>& Appels() const { return FAppels.Appels(); }
  TJournalAppels& JournalAppels() { return FAppels; }
  uint16_t GetPortUdp() const { return FPortUdp; }
  // The participants' list (IAbonneGestionPublication).
  const IPtr<IInvocateurMultipleInterface>& GetAbonnes() const { return FAbonnes; }
  // The checks run before putting the user base into service, as given.
  const std::vector<IPtr<IInterface>>& GetParticipants() const { return FParticipants; }

 private:
  IPtr<IInformationApplication> FInformation;
  IPtr<IInterlocuteur> FInterlocuteur;
  IPtr<IGestionSessionsUtilisateurs> FSessions;
  IPtr<IServeur> FServeurTcp;
  uint16_t FPortUdp;
  IPtr<IStockageParametresConnexionServeur> FStockage;
  IPtr<IAdminJournalEvenement> FJournal;
  std::vector<IPtr<IInterface>> FParticipants;
  const IPtr<IInvocateurMultipleInterface> FAbonnes = ListeAbonnesGestionPublication();
  bool FEnService = false;
  String FEchecMiseEnService;
  TJournalAppels FAppels{"Publication"};
};

}  // namespace ql
