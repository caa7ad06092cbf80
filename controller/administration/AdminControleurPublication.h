// The controller's publication of its user base (see TAdminServeurPublication):
// its journal texts ("Mise en service du contrôleur"...), and its check of
// the connected clients before a stop: only connected data servers refuse
// it (EErreurArretMiseEnServiceClientsConnectesKXControleur, which lists
// every kind connected); the other applications are warned and cut.
//
// Its transitions are noted in order in its call log ("MettreEnService",
// "AccepteArretMiseEnService(3,0)", "ArreterMiseEnService(3,0)"), which a
// test may share to see them among other components' calls. Main thread
// only.
#pragma once

#include <string>
#include <vector>

#include "controller/administration/AdminServeurPublication.h"
#include "controller/journaux/JournalAppels.h"
#include "framework/application/I_InformationApplication.h"

namespace ql {

QL_RESOURCESTRING(AdminControleurPublication_RS_MiseEnService, u"Mise en service du contrôleur")
QL_RESOURCESTRING(AdminControleurPublication_RS_EchecMiseEnService_S,
                  u"Échec lors de la mise en service du contrôleur (%s)")
QL_RESOURCESTRING(AdminControleurPublication_RS_EchecMiseEnServiceInterne_SS,
                  u"Échec lors de la mise en service du contrôleur (%0:s [%1:s])")
QL_RESOURCESTRING(AdminControleurPublication_RS_ArretMiseEnService, u"Arrêt de la mise en service du contrôleur")
QL_RESOURCESTRING(AdminControleurPublication_RS_EchecArretMiseEnService_S,
                  u"Échec lors de l'arrêt de la mise en service du contrôleur (%s)")

class TAdminControleurPublication : public TAdminServeurPublication {
  QL_CLASSE(TAdminControleurPublication, TAdminServeurPublication)

 public:
  // AInformation names the application kinds in the clients-connected
  // error.
  TAdminControleurPublication(IPtr<IInformationApplication> AInformation, IPtr<IInterlocuteur> AInterlocuteur,
                              IPtr<IGestionSessionsUtilisateurs> ASessions, IPtr<IServeur> AServeurTcp,
                              uint16_t APortUdp, IPtr<IStockageParametresConnexionServeur> AStockage,
                              IPtr<IAdminJournalEvenement> AJournal, std::vector<IPtr<IInterface>> AParticipants,
                              IPtr<IGestionDelegationDAuthentification> ADelegation = nullptr,
                              IPtr<IGestionnaireMiseAjourFichiers> AMiseAJourFichiers = nullptr);
  ~TAdminControleurPublication() override;

  void ArreterMiseEnService(const TypeContexteDesactivation& AContexte) override;
  void MettreEnService(const TypeContexteActivation& AContexte) override;
  bool AccepteArretMiseEnService(TypeModeDeconnexionApplicatif AMotif, int32_t AOption) override;

  const std::vector<std::string>& Appels() const { return FAppels.Appels(); }
  TJournalAppels& JournalAppels() { return FAppels; }

 protected:
  void VerifierClientsAvantArret() override;
  String GetTexteMiseEnService() override;
  String GetTexteEchecMiseEnService(const std::exception& AException) override;
  String GetTexteArretMiseEnService() override;
  String GetTexteEchecArretMiseEnService(const std::exception& AException) override;

 private:
  IPtr<IInformationApplication> FInformation;
  TJournalAppels FAppels{"Publication"};
};

}  // namespace ql
