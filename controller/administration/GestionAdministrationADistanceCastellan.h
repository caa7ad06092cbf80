// The controller's remote-administration manager: the general manager, given
// what the controller's remote administration works with. Its pipe's
// interlocutor is linked with the controller's main interlocutor (roles 8,
// "Interlocuteur non trouvé." without one); it adds the controller's console
// services after the general ones and declares the server messages and the
// delegation checks' notifications after the general ones.
#pragma once

#include "comm/administration/I_MessagesServeur.h"
#include "comm/http/I_SessionsClientsHttp.h"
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
  // The console services and declarations the subsystems supply.
  TEmplacementsAdministrationADistance Emplacements;
  // The pipe watcher's clock (the system's when nil).
  IPtr<IHorlogeTicks> Horloge;
  // The controller's main interlocutor (roles 8), linked with the pipe's.
  IPtr<IInterlocuteur> InterlocuteurPrincipal;
  // Answers the rights the console services declare (nil: their declared
  // operations are refused).
  IPtr<IVerificateurDroitsOperations> VerificateurDroits;
};

class TGestionAdministrationADistanceCastellan : public TGestionAdministrationADistance {
  QL_CLASSE(TGestionAdministrationADistanceCastellan, TGestionAdministrationADistance)

 public:
  // The role bit of the controller's main interlocutor.
  static constexpr uint32_t kRolesInterlocuteurPrincipal = 8;

  // The services and declarations are made before it returns; raises
  // "Interlocuteur non trouvé." without a main interlocutor.
  TGestionAdministrationADistanceCastellan(IPtr<IInformationApplication> AInformation, IPtr<IAttente> AAttente,
                                           IPtr<IDossierSpecial> ADossierSpecial,
                                           IPtr<IPersistanceParametresApplicatif> APersistance,
                                           IPtr<IParametresServicesNT> AParametresServicesNT, String AIDComposant,
                                           IPtr<ISessionsClientsHttp> ASessionsHttp,
                                           IPtr<IRefJsonObject> AInfoProtection,
                                           TypeCollaborateursAdministrationADistanceCastellan ACollaborateurs);

  const TypeCollaborateursAdministrationADistanceCastellan& Collaborateurs() const { return FCollaborateurs; }
  const IPtr<ISessionsClientsHttp>& GetSessionsHttp() const { return FSessionsHttp; }

 protected:
  void CreerServices(TListeProxiesServicesInvocables& AServices) override;
  void DeclarerNotifications(TGestionnaireInvocateursMultiplesCS& AGestionnaire,
                             const IPtr<IInvocateurService>& AInvocateur) override;

 private:
  const TypeCollaborateursAdministrationADistanceCastellan FCollaborateurs;
  const IPtr<ISessionsClientsHttp> FSessionsHttp;
};

}  // namespace ql
