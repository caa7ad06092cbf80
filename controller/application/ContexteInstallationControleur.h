// What the controller's installers share while the composition root runs
// them: the dictionary they register in, the application's fields they fill,
// the common layer's services, and what one installer makes for those after
// it. The root holds it for the phase only (Initialiser, and the start of
// the run for the installers run before the main loop): a component an
// installer leaves here lives no longer than the phase unless something
// else holds it.
//
// A subsystem joins the controller with one installer and one line in the
// root's table (controller/application/ApplicationCastellan.cpp). The
// installer is a unit Installateur<Subsystem>, in socle/ when the user base
// is built on it, else in acces/: its Installer<Subsystem> creates the
// subsystem's components in their order and registers them in the
// TPorteeEnregistrements it returns (framework/objets/PorteeEnregistrements.h),
// with the steps its stop needs at their places. Copy
// controller/application/socle/InstallateurDeconnexions.
#pragma once

#include <cstdint>

#include "comm/administration/I_MessagesServeur.h"
#include "comm/http/I_SessionsClientsHttp.h"
#include "comm/tcp/ServiceCommVclCS.h"
#include "controller/administration/AdminControleurPublication.h"
#include "controller/application/ComposantsControleur.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/messagerie/I_GestionBaseBBEE.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "controller/journaux/I_GestionRapportErreur.h"
#include "controller/parametres/I_GestionnaireRepertoire.h"
#include "controller/parametres/I_InfosHebergement.h"
#include "controller/journaux/I_JournalChangementsMdP.h"
#include "controller/journaux/I_JournalException.h"
#include "data/sessions/I_GestionDeconnexions.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "data/sessions/I_NotifSession.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Chaine.h"
#include "framework/boucle/I_Attente.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/I_GestionChiffrementAsymSecretChiffrementSymetrique.h"
#include "framework/invocation/I_GestionGlobaleEvenements.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/PorteeEnregistrements.h"
#include "framework/serialisation/resultats/I_RefJsonObject.h"
#include "framework/servicesnt/I_ParametresServiceNT.h"
#include "framework/traces/I_Journal.h"
#include "security/GestionEvenementsLogin.h"

namespace ql {

// The service frame's stop estimate, and the hint of the ordered stop.
inline constexpr uint32_t kEstimationTempsArretControleur = 30000;
// The data folder's folder of the controller's journals.
inline constexpr char16_t kDossierJournaux[] = u"Journaux";
inline constexpr char16_t kExtensionJournaux[] = u".log";
// The options of the periodic journals, in the journal constructor's
// order: lifetime mode, daily, time stamp kind, activation lines, maximum
// size in MiB, option.
struct TypeOptionsJournalPeriodique {
  uint8_t ModeDuree;
  bool Quotidien;
  uint8_t Horodatage;
  bool JournaliserActivation;
  int32_t TailleMaxMo;
  uint8_t Option;
};

struct TContexteInstallationControleur {
  TContexteInstallationControleur(TDictionnaireExtensions& ADictionnaire, TComposantsControleur& AComposants)
      : Dictionnaire(ADictionnaire), Composants(AComposants) {}

  TDictionnaireExtensions& Dictionnaire;
  TComposantsControleur& Composants;

  // The common layer's services, and the journals folder of the data folder.
  IPtr<IInformationApplication> Information;
  IPtr<IDossierSpecial> Dossiers;
  IPtr<IAdminJournalEvenement> JournalAdmin;
  IPtr<IAttente> Attente;
  IPtr<IListePersistanceParametresApplicatif> Persistances;
  IPtr<IGestionGlobaleEvenements> GestionGlobaleEvenements;
  String DossierJournaux;

  // Made by one installer for those after it, in the order they are made.
  IPtr<IJournalException> JournalException;
  IPtr<ISessionsClientsHttp> SessionsHttp;
  IPtr<IParametresServicesNT> ParametresServices;
  // The main settings file, which the controller's settings share.
  IPtr<IPersistanceParametresApplicatif> Persistance;
  IPtr<IGestionnaireRepertoire> Repertoires;
  IPtr<IFabriqueInvocateursInterlocuteurs> FabriqueInvocateurs;
  IPtr<TConnecteurVclCS> Connecteur;
  IPtr<IRefJsonObject> Identification;
  IPtr<IGestionEnvoiMail> EnvoiMail;
  IPtr<IStockagePolitiqueRapportErreur> PolitiqueRapportErreur;
  IPtr<IGestionDeconnexions> Deconnexions;
  IPtr<IInfosHebergement> Hebergement;
  IPtr<IJournalChangementsMdP> JournalChangementsMdP;
  IPtr<TGestionSessionCourante> SessionCourante;
  IPtr<INotifieurEventImpactantSession> NotifieurEvents;
  IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> ChiffrementSecrets;
  IPtr<IGestionSessionsUtilisateurs> Sessions;
  IPtr<TGestionBaseUtilisateurs> BaseUtilisateurs;
  IPtr<IGestionDelegationDAuthentification> Delegation;
  IPtr<TAdminControleurPublication> Publication;
  IPtr<IGestionEvenementsLogin> EvenementsLogin;
  IPtr<INotifieurMessagesServeur> NotifieurMessages;
  IPtr<IConfigurationGestionBaseBBEE> ConfigurationBBEE;
  IPtr<IGestionBaseBBEE> BaseBBEE;
};

// A periodic journal of the journals folder: its files are those of the
// folder ADossier with the journals' extension.
IPtr<ICustomJournal> CreerJournalPeriodique(const TContexteInstallationControleur& AContexte, StringView ANom,
                                            StringView ADossier, const TypeOptionsJournalPeriodique& AOptions);

}  // namespace ql
