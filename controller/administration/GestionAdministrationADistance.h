// The remote-administration manager of a server, the end point of its
// administration consoles:
// - a named-pipe interlocutor (roles 256), always present, through which a
//   console of the same machine reaches the server; the pipe is
//   "\\.\pipe\Quorlane\<PRODUCT>\<KIND>\<country>\<service identifier>",
//   a local socket readable by the service's account and group only;
// - an optional TCP interlocutor (roles 512) whose listener accepts only the
//   peers of a list of authorised IPv4 blocks (an empty list refuses all);
// - the console services made on the pipe interlocutor's service list and
//   the notifications declared for its consoles, each through a
//   registration slot (TEmplacementsAdministrationADistance) that the
//   composition root fills: an empty slot is skipped;
// - the journal of the pipe's connections ("Journaux/CommunicationAdmin");
// - the server's entry in the machine-wide list of administrable servers,
//   and the start announcement to the consoles of the machine;
// - a main-loop watcher that re-arms the pipe at most every 4000 ms.
// Main thread only: the composition root, the run and the console services
// call it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/administration/I_GestionAdministrationADistance.h"
#include "comm/administration/I_MessagesServeur.h"
#include "comm/blacklistage/FiltreSocketsParAdresseIp.h"
#include "controller/journaux/JournalAppels.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/application/I_ClientSvcMaj.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_Version.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/I_Attente.h"
#include "framework/boucle/I_GestionTraitementDiffere.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/configuration/PersistanceInfosServeursAdministres.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/resultats/I_RefJsonObject.h"
#include "framework/servicesnt/I_ParametresServiceNT.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/blacklistage/BlacklistageAdminServeur.h"

namespace ql {

QL_RESOURCESTRING(GestionAdministrationADistance_RS_EchecLancement, u"Echec lancement administration à distance")
QL_RESOURCESTRING(GestionAdministrationADistance_RS_ErreurActivationTcp_S,
                  u"Erreur lors de l'activation de l'administration à distance : %s")
QL_RESOURCESTRING(GestionAdministrationADistance_RS_ParametresNonEcrits,
                  u"Paramètres d'administration à distance non enregistrés")
QL_RESOURCESTRING(GestionAdministrationADistance_RS_JournalImpossible_S, u"Journal des opérations inaccessible : %s")
QL_RESOURCESTRING(GestionAdministrationADistance_RS_ConnexionEtablie_X, u"Connexion établie (rôles 0x%x)")
QL_RESOURCESTRING(GestionAdministrationADistance_RS_ConnexionRompue_X, u"Connexion rompue (rôles 0x%x)")
QL_RESOURCESTRING(GestionAdministrationADistance_RS_Trace_S, u"trace : %s")
QL_RESOURCESTRING(GestionAdministrationADistance_RS_Erreur_SX, u"Erreur : %s (rôles 0x%x)")

class TGestionAdministrationADistance;
class TListeProxiesServicesInvocables;

// Makes one console service on the pipe interlocutor's service list (which
// holds it).
using TCreationServiceConsole =
    std::function<void(TListeProxiesServicesInvocables& AServices, TGestionAdministrationADistance& AGestion)>;
// Declares notification proxies for the consoles of one interlocutor.
using TDeclarationNotificationsConsoles =
    std::function<void(TGestionnaireInvocateursMultiplesCS& AGestionnaire, const IPtr<IInvocateurService>& AInvocateur)>;
// Makes the relay of the update-service client's events and subscribes it;
// answers what unsubscribes it (may be empty).
using TRelaisClientSvcMajConsoles =
    std::function<std::function<void()>(TGestionAdministrationADistance& AGestion, const IPtr<IClientSvcMaj>& AClient)>;

// The registration slots, in the order the manager runs them: the services
// of CreerServices, then the declarations of DeclarerNotifications. The
// subsystems that own a service fill its slot; an empty one is skipped.
struct TEmplacementsAdministrationADistance {
  // The general manager's services.
  TCreationServiceConsole AdministrationApplicatifServeur;
  TCreationServiceConsole GestionUtilisateurs;
  TCreationServiceConsole SystemeFichiers;
  TCreationServiceConsole AdministrationDistance;
  // The controller's services.
  TCreationServiceConsole Authentification;
  TCreationServiceConsole AuthentificationAsync;
  TCreationServiceConsole PublicationServeurLicences;
  TCreationServiceConsole GestionDelegationsAuthentifications;
  TCreationServiceConsole IntegrationWsFed;
  TCreationServiceConsole IntegrationSaml;
  TCreationServiceConsole ImportUtilisateurs;
  TCreationServiceConsole ConfigMaj;
  TCreationServiceConsole ConfigBEE;
  TCreationServiceConsole OptionsDynamiquesServeur;
  // The general manager's first declaration: the update service's events.
  TDeclarationNotificationsConsoles NotificationsMiseAJour;
  // The controller's declaration after the server messages.
  TDeclarationNotificationsConsoles NotificationsIntegrationWsFed;
  // The relay of the update-service client's events (with a client only).
  TRelaisClientSvcMajConsoles RelaisClientSvcMaj;
};

// What the manager works with, kept for its life.
struct TypeDependancesAdministrationADistance {
  IPtr<IInformationApplication> Information;
  IPtr<IAttente> Attente;
  IPtr<IDossierSpecial> DossierSpecial;
  // The settings file of the node "PARAMETRESADMINISTRATIONADISTANCE".
  IPtr<IPersistanceParametresApplicatif> Persistance;
  // The service's identifier (pipe name, list entry), title and description.
  IPtr<IParametresServicesNT> ParametresServicesNT;
  // One of the product's component identifiers ("ADMINCONTROLEUR"), never
  // outside text: the list's folder and the consoles' pipe names.
  String IDComposant;
  // The identification record the interlocutors send to their peers.
  IPtr<IRefJsonObject> Description;
  // Optional from here on.
  IPtr<IAdminJournalEvenement> JournalAdmin;
  // The caller's session of every call (annex data).
  IPtr<IGestionSessionsUtilisateurs> Sessions;
  // Runs the end of the announcement links (a queue of the announcement's
  // own when nil).
  IPtr<IGestionTraitementDiffere> TraitementDiffere;
  IPtr<IClientSvcMaj> ClientSvcMaj;
  IPtr<INotifieurMessagesServeur> NotifieurMessages;
  // The pipe watcher's clock (the system's when nil).
  IPtr<IHorlogeTicks> Horloge;
  // Answers the rights the console services declare, set on the pipe's
  // service list before they are made (nil: their declared operations are
  // refused).
  IPtr<IVerificateurDroitsOperations> VerificateurDroits;
  TEmplacementsAdministrationADistance Emplacements;
};

class TServiceSurveillanceTubeNommeServeur;
class TAnnonceDemarrageConsoles;
class TRenvoiGestionAdministrationADistance;

class TGestionAdministrationADistance : public TImplemente<TObjetInterfacable, IGestionAdministrationADistance> {
  QL_CLASSE(TGestionAdministrationADistance, TObjetInterfacable)

 public:
  static constexpr uint32_t kRolesTubeNomme = 256;
  static constexpr uint32_t kRolesTcp = 512;
  static constexpr uint32_t kRolesLienConsole = 2048;
  static constexpr uint32_t kTypeClientInvocateurs = 2048;
  static constexpr int32_t kVersionEchanges = 17;
  // The option of Activer that the application passes early in its run.
  static constexpr int32_t kActivationInscription = kActivationAdministrationInscription;
  static constexpr char16_t kComposantConsole[] = u"ADMINCONTROLEUR";

  // Builds the pipe end point and its interlocutor (raises when the pipe
  // is served already), loads the settings, builds the TCP interlocutor
  // without activating it when TCP is on. Nothing listens before Activer.
  explicit TGestionAdministrationADistance(TypeDependancesAdministrationADistance ADependances);
  ~TGestionAdministrationADistance() override;

  // The console services and the notification declarations; the flavour's
  // constructor calls it once built (the flavours' overrides run then).
  void Initialiser();

  // ---- IGestionAdministrationADistance
  void Activer(int32_t AOptions) override;
  void Desactiver() override;
  void MettreAJourVersionInstallation() override;
  void SetParametresTcp(bool AActif, const String& AAdresseEcoute, uint16_t APort) override;
  void AffecterBlocsIpAutorisees(const std::vector<TypeBlocIp>& ABlocs) override;
  void GetParametresTcp(bool& AActif, String& AAdresseEcoute, uint16_t& APort, std::vector<TypeBlocIp>& ABlocs,
                        String& ADerniereErreurTcp) override;
  void InitialiserParametresTcp() override;
  void SetPortTcpParDefaut(uint16_t APort) override;
  void AffecterLibelles(const String& ANom, const String& ADescriptif) override;
  IPtr<IInterlocuteur> GetInterlocuteurTubeNomme() override;
  void Liberer() override;

  // Records AVersion as the installed version of the executable
  // AExecutable in the list. Raises when the list cannot be read or written.
  void MettreAJourVersionInstallation(const String& AExecutable, const TypeVersion& AVersion);
  // The same without a manager (the hosted installation, while the service
  // may be running).
  static void MettreAJourVersionInstallation(const IPtr<IInformationApplication>& AInformation,
                                             const IPtr<IDossierSpecial>& ADossierSpecial, StringView AIDComposant,
                                             const String& AExecutable, const TypeVersion& AVersion);
  // The list, made at first use (its folder and lock file then). Raises when
  // they cannot be made.
  TPersistanceInfosServeursAdministres& ListeServeursAdministres();

  // "\\.\pipe\Quorlane\<product in capitals>\<kind>\<country>\<service>".
  static String NomTube(IInformationApplication& AInformation, StringView AIdentifiantService);
  // The declaration pipe of the console of AVersion.
  static String NomTubeConsole(IInformationApplication& AInformation, const TypeVersion& AVersion);
  // "title", "title (name)", "title (name - description)".
  static String DescriptionService(StringView ATitre, StringView ANom, StringView ADescription);

  const String& GetNomTube() const { return FNomTube; }
  const String& GetNom() const { return FNom; }
  const String& GetDescriptif() const { return FDescriptif; }
  uint16_t GetPortTcpParDefaut() const { return FPortTcpParDefaut; }
  const TypeVersion& GetAncienneVersion() const { return FAncienneVersion; }
  // The TCP interlocutor (nil while TCP is off) and its listener.
  IPtr<IInterlocuteur> GetInterlocuteurTcp() const;
  platform::TAdresseSocket AdresseEcouteTcp() const;
  const IPtr<TBlacklistageAdminServeur>& GetBlacklistage() const { return FBlacklistage; }
  const TypeDependancesAdministrationADistance& Dependances() const { return FDependances; }
  IPtr<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() const;
  // What the console services hold: the manager's operations while it has
  // not been released, nothing afterwards (they never keep it alive).
  IPtr<IGestionAdministrationADistance> GetRenvoi() const;
  const IPtr<TServiceSurveillanceTubeNommeServeur>& GetSurveillanceTube() const { return FSurveillance; }
  // The announcement of the start to the consoles (nil before Activer asks
  // for it): the pipes told, in order, and whether every link has ended.
  const IPtr<TAnnonceDemarrageConsoles>& GetAnnonce() const { return FAnnonce; }

  // Calls AAppel on the multicast of I to the consoles of the pipe, and with
  // AAvecTcp of the TCP listener too; reaches nobody where I is not declared
  // or no console is connected.
  template <class I, class F>
  void NotifierConsoles(bool AAvecTcp, F&& AAppel) {
    NotifierConsolesDe<I>(FInterlocuteurTube, AAppel);
    if (AAvecTcp && FInterlocuteurTcp) NotifierConsolesDe<I>(FInterlocuteurTcp, AAppel);
  }

  // The start-up steps and the stop, recorded in order ("Activer(1)",
  // "Liberer").
  const std::vector<std::string>& Appels() const { return FAppels.Appels(); }
  TJournalAppels& JournalAppels() { return FAppels; }

 protected:
  // The console services on the pipe interlocutor's list, then the
  // notification declarations on an interlocutor's multicast manager.
  virtual void CreerServices(TListeProxiesServicesInvocables& AServices);
  virtual void DeclarerNotifications(TGestionnaireInvocateursMultiplesCS& AGestionnaire,
                                     const IPtr<IInvocateurService>& AInvocateur);
  static void Lancer(const TCreationServiceConsole& AEmplacement, TListeProxiesServicesInvocables& AServices,
                     TGestionAdministrationADistance& AGestion);
  static void Lancer(const TDeclarationNotificationsConsoles& AEmplacement,
                     TGestionnaireInvocateursMultiplesCS& AGestionnaire, const IPtr<IInvocateurService>& AInvocateur);

 private:
  template <class I, class F>
  static void NotifierConsolesDe(const IPtr<IInterlocuteur>& AInterlocuteur, F& AAppel) {
    TGestionnaireInvocateursMultiplesCS* gestionnaire = AInterlocuteur ? AInterlocuteur->GetNotificationsCS() : nullptr;
    if (gestionnaire == nullptr) return;
    if (const IPtr<I> diffusion = gestionnaire->GetInvocateur<I>()->template InvocateurDe<I>()) AAppel(*diffusion);
  }

  void Enregistrer();
  void Charger();
  void MettreAJourDescriptionService();
  void ActiverTcp(bool AActif, bool AActiverMaintenant);
  void ActiverInterlocuteurTcp();
  void FermerTcp();
  void DeclarerNotificationsDe(const IPtr<IInterlocuteur>& AInterlocuteur);
  void Inscrire();
  void AnnoncerDemarrage();
  void Journaliser(StringView ACategorie, int32_t AStatut, StringView AMessage);
  void LibererTout();
  TypeInfosServeurAdministre InfosServeurCourant();

  TypeDependancesAdministrationADistance FDependances;
  String FNomTube;
  TGUID FIdInterlocuteurs{};
  IPtr<IFabriqueInvocateursInterlocuteurs> FFabrique;
  IPtr<IInterlocuteur> FInterlocuteurTube;
  IPtr<IInterlocuteur> FInterlocuteurTcp;
  std::vector<IPtr<IInvocateurService>> FInvocateursNotification;
  IPtr<TFiltreSocketsParAdresseIp> FFiltre;
  IPtr<IInterface> FAbonneJournal;
  IPtr<IInterface> FRelaisMessages;
  std::function<void()> FDesabonnerRelaisMaj;
  IPtr<TServiceSurveillanceTubeNommeServeur> FSurveillance;
  IPtr<TAnnonceDemarrageConsoles> FAnnonce;
  IPtr<TBlacklistageAdminServeur> FBlacklistage;
  IPtr<TRenvoiGestionAdministrationADistance> FRenvoi;
  String FNom;
  String FDescriptif;
  bool FTcpActif = false;
  String FAdresseEcoute;
  uint16_t FPortTcp = 0;
  uint16_t FPortTcpParDefaut = 0;
  std::vector<TypeBlocIp> FBlocsIpAutorisees;
  String FDerniereErreurTcp;
  TypeVersion FAncienneVersion;
  bool FLibere = false;
  std::unique_ptr<TPersistanceInfosServeursAdministres> FListeServeurs;
  TJournalAppels FAppels{"AdministrationADistance"};
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
