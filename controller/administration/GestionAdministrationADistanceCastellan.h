// The controller's remote-administration manager: the manager of the hosted
// installation, given what the controller's remote administration works
// with. For now it only holds those components; its start-up steps, stop and
// default port are the base's.
#pragma once

#include "comm/administration/I_MessagesServeur.h"
#include "controller/administration/GestionAdministrationADistance.h"
#include "controller/administration/I_AdministrationGestionPublication.h"
#include "controller/administration/I_GestionParametresServiceWebAdmin.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/journaux/I_GestionRapportErreur.h"
#include "controller/messagerie/I_GestionBaseBBEE.h"
#include "controller/messagerie/I_GestionProfilsMessagerie.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/application/I_ClientSvcMaj.h"
#include "framework/boucle/I_GestionTraitementDiffere.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"

namespace ql {

// What the controller's remote administration works with, beside the
// base's inputs.
struct TypeCollaborateursAdministrationADistanceCastellan {
  IPtr<IAdminJournalEvenement> JournalAdmin;
  IPtr<IPersistanceParametresApplicatif> PersistanceSociete;
  IPtr<IClientSvcMaj> ClientSvcMaj;
  IPtr<IAdministrationGestionPublication> AdministrationPublication;
  IPtr<IGestionProfilsMessagerie> ProfilsMessagerie;
  IPtr<INotifieurMessagesServeur> NotifieurMessages;
  IPtr<IStockagePolitiqueRapportErreur> PolitiqueRapportErreur;
  IPtr<IGestionTraitementDiffere> TraitementDiffere;
  IPtr<IGestionBaseUtilisateurs> BaseUtilisateurs;
  IPtr<IGestionNetBaseUtilisateurs> NetBaseUtilisateurs;
  IPtr<IGestionParametresServiceWebAdmin> ParametresServiceWebAdmin;
  IPtr<IGestionBaseBBEE> BaseBBEE;
  IPtr<IConfigurationGestionBaseBBEE> ConfigurationBaseBBEE;
  IPtr<IGestionDelegationDAuthentification> Delegation;
  IPtr<IAccesseurLectureSessionCourante> SessionCourante;
  IPtr<IGestionSessionsUtilisateurs> Sessions;
  IPtr<IGestionnaireMiseAjourFichiers> MiseAJourFichiers;
};

class TGestionAdministrationADistanceCastellan : public TGestionAdministrationADistance {
  QL_CLASSE(TGestionAdministrationADistanceCastellan, TGestionAdministrationADistance)

 public:
  TGestionAdministrationADistanceCastellan(IPtr<IInformationApplication> AInformation, IPtr<IAttente> AAttente,
                                           IPtr<IDossierSpecial> ADossierSpecial,
                                           IPtr<IPersistanceParametresApplicatif> APersistance,
                                           IPtr<IParametresServicesNT> AParametresServicesNT, String AIDComposant,
                                           IPtr<ISessionsClientsHttp> ASessionsHttp,
                                           IPtr<IRefJsonObject> AInfoProtection,
                                           TypeCollaborateursAdministrationADistanceCastellan ACollaborateurs)
      : TGestionAdministrationADistance(std::move(AInformation), std::move(AAttente), nullptr,
                                        std::move(ADossierSpecial), std::move(APersistance),
                                        std::move(AParametresServicesNT), std::move(AIDComposant),
                                        std::move(ASessionsHttp), std::move(AInfoProtection)),
        FCollaborateurs(std::move(ACollaborateurs)) {}

  const TypeCollaborateursAdministrationADistanceCastellan& Collaborateurs() const { return FCollaborateurs; }

 private:
  const TypeCollaborateursAdministrationADistanceCastellan FCollaborateurs;
};

}  // namespace ql
