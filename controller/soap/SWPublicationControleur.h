// TSWPublicationControleur: the service class of the SOAP port
// PublicationControleur (I_SWPublicationControleur.h). One object per call;
// every operation works on the controller's publication object
// (IAdministrationGestionPublication), whose transitions journal their own
// entries; the port adds the faults its clients tell apart and the entries
// of its own failures.
//
// Changing the publication settings while in service takes the base out of
// service without warning the clients, saves the new values and puts it
// into service again (on the new TCP port); equal values change nothing.
#pragma once

#include "controller/administration/I_AdministrationGestionPublication.h"
#include "controller/parametres/I_ParametresConnexionClientRiche.h"
#include "controller/soap/I_SWPublicationControleur.h"
#include "controller/soap/SWInvokableClass.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql {

QL_RESOURCESTRING(SWPublicationControleur_RS_EchecArret, u"Échec lors de l'arrêt de la mise en service")

// The components of the port's class: the journal required; the
// publication object may be missing from an administration server made
// without one (every call but SetInfosConnexionExterneClientLourd then
// answers "Extension non recensée %s", the registration goes on); the heavy
// clients' connection settings are optional (nil when the controller has
// none).
struct TComposantsSWPublicationControleur {
  IPtr<IAdminJournalEvenement> AdminJournalEvenement;
  IPtr<IAdministrationGestionPublication> AdministrationGestionPublication;
  IPtr<IParametresConnexionClientRiche> ParametresConnexionClientRiche;
};

class TSWPublicationControleur final
    : public TImplemente<TSWInvokableClassAvec<TSWPublicationControleur, TComposantsSWPublicationControleur>,
                         ISWPublicationControleur> {
  QL_CLASSE(TSWPublicationControleur, TSWInvokableClass)

 public:
  // Main thread, while no call runs; a missing journal raises "Extension
  // non recensée %s".
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  // ISWPublicationControleur
  bool EstEnService() override;
  // Without ForcerArret the connected data servers refuse the stop
  // (REDesactivationImpossibleClientsConnectes, nothing journalled here);
  // connected applications are warned (MDA_ArretFonctionServeur). Any other
  // failure is journalled ("HIST", then "TRACE" with its message) and
  // passed on.
  void ArreterMiseEnService(TContexteArretMiseEnService* AContexte) override;
  // Every check option off. A failure is journalled ("HIST"); the missing
  // super-administrator password becomes
  // REMiseEnServiceImpossibleMdpSPRNonValide.
  void MettreEnService() override;
  void InitialiserParametres() override;
  TInfosPublication* GetParametresPublication() override;
  // A failure of the stop, the saves or the restart passes unchanged; a
  // failed restart leaves the base out of service with the new values
  // saved.
  void SetParametresPublication(TInfosPublication* AParam) override;
  // Designation, external address, then external port, each saved at once;
  // nothing without the settings component.
  void SetInfosConnexionExterneClientLourd(TInfosConnexionExterneClientLourd* AParametres) override;

 private:
  // Raises "Extension non recensée %s" without one.
  IAdministrationGestionPublication& Publication() const;
  void Journaliser(StringView ACategorie, StringView ATexte) const;
};

}  // namespace ql
