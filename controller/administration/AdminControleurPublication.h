// The controller's publication administration. For now it holds what it will
// publish the user base with (the interlocutor, the sessions, the TCP server,
// the announcement port, the connection settings, the journal and the checks
// run before putting the base into service) and only keeps the state: putting
// into service never switches the TCP server on, which waits for
// authenticated sessions. Its participants are asked before the base is put
// into service (the first exception stops it) and told each change. Tests choose the failure of putting into service
// and read the calls in order.
//
// The publication settings live in the TCP server (port, listen address) and
// in the announcement settings it keeps (made from the announcement port it
// is given); each setter changes them, then writes them all through the
// connection settings store (when it has one). Their initial values are the
// TCP server's port and address when the administration is made and the
// standard announcement of the given port. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "comm/signalement/ParamSignalementUdp.h"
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
#include "platform/boucle/VerificateurSequence.h"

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

  void InitialiserParametres() override;
  bool GetActiverUDP() override;
  void SetActiverUDP(bool AActiver) override;
  uint16_t GetPortUDP() override;
  void SetPortUDP(uint16_t APortUDP) override;
  platform::TAdresseSocket GetAdresseGroupeMulticastIPV4() override;
  void SetAdresseGroupeMulticastIPV4(const platform::TAdresseSocket& AAdresse) override;
  uint16_t GetPortTCP() override;
  void SetPortTCP(uint16_t APortTCP) override;
  String GetAdresseEcoute() override;
  void SetAdresseEcoute(const String& AAdresseEcoute) override;

  // A non-empty message makes MettreEnService raise it.
  void SetEchecMiseEnService(String AMessage) { FEchecMiseEnService = std::move(AMessage); }
  // "MettreEnService", "AccepteArretMiseEnService(3,0)", "ArreterMiseEnService(3,0)"... in the order called.
  const std::vector<std::string>& Appels() const { return FAppels.Appels(); }
  TJournalAppels& JournalAppels() { return FAppels; }
  const TParamSignalementUdp& GetParamSignalement() const { return FSignalement; }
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
  TParamSignalementUdp FSignalement;
  // The TCP server's settings when the administration was made.
  uint16_t FPortTcpInitial = 0;
  String FAdresseEcouteInitiale;
  // Writes the TCP server's and the announcement's settings.
  void Enregistrer();

  IPtr<IStockageParametresConnexionServeur> FStockage;
  IPtr<IAdminJournalEvenement> FJournal;
  std::vector<IPtr<IInterface>> FParticipants;
  const IPtr<IInvocateurMultipleInterface> FAbonnes = ListeAbonnesGestionPublication();
  bool FEnService = false;
  String FEchecMiseEnService;
  TJournalAppels FAppels{"Publication"};
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
