// The low-level client of the machine's update service. It reaches the
// service over the pipe "\\.\pipe\Quorlane\ServiceMiseAJour\v1.0" with the
// program's remote-invocation protocol, offers it INotifClientSvcMaj and
// IServiceClientSvcMaj on the same interlocutor, and calls its
// IServiceSvcMaj (and IServiceSvcMajMajeure when the service has it). The
// link is ready once the service has called PretAServir. The pipe layer
// only connects to a server of the account that owns the runtime folder,
// so whatever the service asks (GetInfoMaj, ArretPourMaj) comes from that
// account.
//
// Everything runs on the main thread: the waits for the service's answers
// pump the main loop, where its calls arrive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "comm/http/I_AbonneChangementConfigClientsHttp.h"
#include "comm/http/I_SessionsClientsHttp.h"
#include "comm/interlocuteurs/GestionAttenteMaxInterlocuteur.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/transport/PointDAttacheTubesNommes.h"
#include "controller/miseajour/IntfSvcMaj.h"
#include "controller/miseajour/NotificateurMajProgrammee.h"
#include "framework/application/I_ClientSvcMaj.h"
#include "framework/application/Type_ParamClientSvcMaj.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Classe.h"
#include "framework/boucle/I_Attente.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/invocation/interlocuteurs/AbonneInterlocuteurSansEffet.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/servicesnt/I_ParametresServiceNT.h"
#include "framework/valeurs/HorlogeTicks.h"

namespace ql {

QL_RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_ConnexionNonEtablie,
                  u"La connexion avec le service de mise à jour n'est pas établie.")
QL_RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_ServiceObsolete,
                  u"Le service de mise à jour est obsolète et ne permet pas des mises à jour majeures.")
QL_RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_EcritureImpossible,
                  u"Le service de mise à jour ne parvient pas à écrire dans le dossier %s.")
QL_RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_TubeAutreCompte_S,
                  u"Le tube du service de mise à jour (%s) est servi par un autre compte : aucun lien n'est établi.")

// The update service's pipe.
inline constexpr char16_t kTubeServiceMaj[] = u"\\\\.\\pipe\\Quorlane\\ServiceMiseAJour\\v1.0";
// How long AttendreConnexion waits for PretAServir.
inline constexpr int64_t kDelaiAttentePretAServirMs = 3000;
// The interval between two connection attempts.
inline constexpr int64_t kDelaiReconnexionSvcMajMs = 30000;

class TClientBasNiveauSvcMaj;

// How the client sees its surroundings; each may be replaced by a test.
struct TEnvironnementClientSvcMaj {
  // The pipe of the update service.
  String Tube = kTubeServiceMaj;
  IPtr<IHorlogeTicks> Horloge;  // nil: the system's
  // The wall clock of the scheduled updates (empty: the system's).
  THorlogeUtc HorlogeUtc;
  // The program was first launched from a remote disk: the remote
  // executable (UNC form) and that launch's command line; empty when not.
  std::function<bool(String& AExecutable, String& ALigne)> LanceADistance;
  // The real right to write into a folder.
  std::function<bool(const String& ADossier)> DroitEcrire;
  // Asks the program's main loop to end.
  std::function<void()> TerminerApplication;
  // Writes an error of the security category to the operations journal
  // (empty: the journal registered as IAdminJournalEvenement, if any).
  std::function<void(const String& AMessage)> JournaliserSecurite;
};

// Connection and disconnection of the link.
class TAbonneSvcMaj final : public TAbonneInterlocuteurSansEffet {
  QL_CLASSE(TAbonneSvcMaj, TAbonneInterlocuteurSansEffet)

 public:
  explicit TAbonneSvcMaj(TClientBasNiveauSvcMaj* AClient) : FClient(AClient) {}
  void Oublier() { FClient = nullptr; }
  void SurConnexion(const IPtr<IInterlocuteur>& AInterlocuteur) override;
  void SurDeconnexion(const IPtr<IInterlocuteur>& AInterlocuteur) override;
  void SurErreur(const IPtr<IInterlocuteur>& AInterlocuteur, const String& AMessage, bool AGrave) override;

 private:
  TClientBasNiveauSvcMaj* FClient;
};

// The end of the wait for PretAServir: the client is ready, the link failed
// or closed, the wait object is interrupted, or the deadline has passed.
class TConditionAttenteSvcMajPretAServir final
    : public TImplemente<TAbonneInterlocuteurSansEffet, IConditionFinDAttente> {
  QL_CLASSE(TConditionAttenteSvcMajPretAServir, TAbonneInterlocuteurSansEffet)

 public:
  TConditionAttenteSvcMajPretAServir(TClientBasNiveauSvcMaj& AClient, IPtr<IHorlogeTicks> AHorloge);
  bool EstAtteinte(bool AForcer, bool AApresTraitement) override;
  void SurDeconnexion(const IPtr<IInterlocuteur>&) override { FFini = true; }
  void SurErreur(const IPtr<IInterlocuteur>&, const String&, bool) override { FFini = true; }

 private:
  TClientBasNiveauSvcMaj& FClient;
  IPtr<IHorlogeTicks> FHorloge;
  int64_t FEcheance;
  bool FFini = false;
};

// What the update service tells the program.
class TNotifClientSvcMaj final : public TImplemente<TServiceInvocable, INotifClientSvcMaj> {
  QL_CLASSE(TNotifClientSvcMaj, TServiceInvocable)

 public:
  TNotifClientSvcMaj(TListeProxiesServicesInvocables* AListe, TClientBasNiveauSvcMaj* AClient)
      : TImplemente(AListe), FClient(AClient) {}
  void Oublier() { FClient = nullptr; }
  void PretAServir() override;
  void NouvelleVersionDisponible(const TypeVersionV1& AVersion) override;
  void ProgressionTelechargement(int32_t ATelecharge, int32_t ATailleTotale) override;

 protected:
  void DeclarerProxies() override { DeclarerProxy(CreerProxyNotifClientSvcMaj()); }

 private:
  TClientBasNiveauSvcMaj* FClient;
};

// What the update service asks the program.
class TServiceClientSvcMaj final : public TImplemente<TServiceInvocable, IServiceClientSvcMaj> {
  QL_CLASSE(TServiceClientSvcMaj, TServiceInvocable)

 public:
  TServiceClientSvcMaj(TListeProxiesServicesInvocables* AListe, TClientBasNiveauSvcMaj* AClient)
      : TImplemente(AListe), FClient(AClient) {}
  void Oublier() { FClient = nullptr; }
  TypeInfoMajSvcMaj GetInfoMaj() override;
  bool ArretPossiblePourMaj(String& ARaisonRefus) override;
  void ArretPourMaj(bool& ARelancer) override;

 protected:
  void DeclarerProxies() override { DeclarerProxy(CreerProxyServiceClientSvcMaj()); }

 private:
  TClientBasNiveauSvcMaj& Client();
  TClientBasNiveauSvcMaj* FClient;
};

// Run at idle time: every kDelaiReconnexionSvcMajMs, asks the link to
// connect again while it is down.
class TServiceReconnexionServeurSvcMaj final : public TServiceQuorlaneNonReentrant {
  QL_CLASSE(TServiceReconnexionServeurSvcMaj, TServiceQuorlaneNonReentrant)

 public:
  TServiceReconnexionServeurSvcMaj(TClientBasNiveauSvcMaj* AClient, IPtr<IHorlogeTicks> AHorloge);
  void Oublier() { FClient = nullptr; }
  bool Executer() override;

 private:
  TClientBasNiveauSvcMaj* FClient;
  IPtr<IHorlogeTicks> FHorloge;
  int64_t FProchaineTentative;
};

// Forwards a change of the HTTP client settings to the update service.
class TAbonneChangementConfigHttpClientSvcMaj final
    : public TImplemente<TObjetInterfacable, IAbonneChangementConfigClientsHttp> {
  QL_CLASSE(TAbonneChangementConfigHttpClientSvcMaj, TObjetInterfacable)

 public:
  explicit TAbonneChangementConfigHttpClientSvcMaj(TClientBasNiveauSvcMaj* AClient)
      : TImplemente(true), FClient(AClient) {}
  void Oublier() { FClient = nullptr; }
  void SurChangementConfig() override;

 private:
  TClientBasNiveauSvcMaj* FClient;
};

class TClientBasNiveauSvcMaj : public TImplemente<TObjetInterfacable, IClientBasNiveauSvcMaj> {
  QL_CLASSE(TClientBasNiveauSvcMaj, TObjetInterfacable)

 public:
  // AParametresServices: where the Windows service's name comes from;
  // AGestionAttenteMax supervises the exchanges with the update service.
  // Loads the settings (writing them when absent) and builds the link; no
  // connection is attempted here.
  TClientBasNiveauSvcMaj(IPtr<IInformationApplication> AInformation, IPtr<IAttente> AAttente,
                         IPtr<IPersistanceParametresApplicatif> APersistance,
                         IPtr<ISessionsClientsHttp> ASessionsHttp, const TypeParamClientSvcMaj& AParam,
                         IPtr<IParametresServicesNT> AParametresServices,
                         IPtr<IGestionAttenteMaxInterlocuteur> AGestionAttenteMax,
                         TEnvironnementClientSvcMaj AEnvironnement = {});
  ~TClientBasNiveauSvcMaj() override;

  IPtr<IInformationApplication> GetInformationApplication() override { return FInformation; }
  TypeParamClientSvcMaj GetParam() override { return FParam; }
  // Saves the settings; a change of the effective options or hour is then
  // passed to the ready service (after the caller's handler) and the
  // schedule looked at again.
  void SetParam(const TypeParamClientSvcMaj& AParam) override;
  bool EstConnecte() override { return FPret; }
  // The command line holds the switch "maj".
  bool EstLanceEnModeMaj() override { return FLanceEnModeMaj; }
  TypeVersion GetMeilleureVersion() override { return FMeilleureVersion; }
  void SetMeilleureVersion(const TypeVersion& AVersion) override;
  bool GetNotificationMajProgrammee() override { return FNotificationMajProgrammee; }
  void SetNotificationMajProgrammee(bool AActive) override;
  bool GetArretPourMajDemande() override { return FArretPourMajAccepte; }
  TypeVersion ChercherDerniereVersion(bool AForcerInterrogation) override;
  bool VersionDisponible(const TypeVersion& AVersion) override;
  void TelechargerVersion(const TypeVersion& AVersion) override;
  int32_t NombreAutresClientsDeMemeExecutable() override;
  void InstallerVersion(const TypeVersion& AVersion) override;
  bool ServiceTelechargementAccessible() override;
  bool DroitDEcrireDans(const String& ADossier) override;
  String GetJournal(std::span<const String> ACategories, int32_t AIndiceJournal) override;
  bool InstallerVersionAEchoue(const TypeVersion& AVersion, int32_t AIntervalle) override;
  String LaVersionEstInstallee(const TypeVersion& AVersion) override;
  String InstallerVersionMajeure(const TypeVersion& AVersion) override;
  // Asked by the program itself.
  bool ArretPossiblePourMaj(String& ARaison) override { return ArretPossible(false, ARaison); }
  void Demarrer() override;
  void Arreter() override;
  void AttendreConnexion() override;
  void AjouterAbonne(const IPtr<IAbonneClientSvcMaj>& AAbonne) override;
  void EnleverAbonne(const IPtr<IAbonneClientSvcMaj>& AAbonne) override;
  bool MajProgrammee(TypeProduitQuorlane& AProduit, TypeGenreApplicationQuorlane& AGenreApp, TypeVersion& AVersion,
                     int32_t& ANbSecondesAvantMaj, TypeNatureDelaiAvantMaj& ANatureDelai) override;

  // ---- From the link's companions
  void SurConnexionLien();
  void SurDeconnexionLien();
  // A connection attempt failed: a pipe served by another account is
  // journalled once, until a link is made again.
  void SurErreurLien();
  // The service declared itself ready: the link is ready once its services
  // are known.
  void SurPretAServir();
  TypeInfoMajSvcMaj GetInfoMaj();
  // Asked by the update service: a refusal cancels the scheduled update.
  bool ArretPossiblePourMajDemande(String& ARaison);
  void ArretPourMaj(bool& ARelancer);
  void SurChangementConfigHttp();
  // Asks the connector to connect while the link is down.
  void Connecter();

  // ---- Decisions of the variants
  virtual void SurNouvelleVersionDisponible(const TypeVersion& AVersion);
  virtual void SurProgressionTelechargement(int32_t, int32_t) {}
  // Whether the program may stop for an update; ADemandeParService: the
  // update service asks.
  virtual bool ArretPossible(bool ADemandeParService, String& ARaison);

 private:
  // Loads the peer's proxies and takes the update service's two services.
  void ChargerServices();
  // Ready once the service has declared itself ready and its services are
  // known, in whichever order the two come.
  void ConclurePret();
  void ChargerParametres(const TypeParamClientSvcMaj& ADefaut);
  void EnregistrerParametres();
  void RemplirInfoMaj();
  // Puts the effective options and hour in the record; true when they
  // changed.
  bool RafraichirInfoMaj();
  // Tells the notifier the next update when the settings, the best version
  // and the notification flag call for one; cancels it otherwise.
  void ReevaluerProgrammation();
  IServiceSvcMaj& Service();
  IServiceSvcMajMajeure& ServiceMajeure();
  // Calls the ready service once the current handler has returned, so
  // that a request changing the settings (a SOAP call) never waits on the
  // service; the call is dropped when the link is lost meanwhile.
  void AppelerServiceApres(std::function<void(IServiceSvcMaj&)> AAppel);

  IPtr<IInformationApplication> FInformation;
  IPtr<IAttente> FAttente;
  IPtr<IPersistanceParametresApplicatif> FPersistance;
  IPtr<ISessionsClientsHttp> FSessionsHttp;
  TypeParamClientSvcMaj FParam;
  IPtr<IParametresServicesNT> FParametresServices;
  IPtr<IGestionAttenteMaxInterlocuteur> FGestionAttenteMax;
  TEnvironnementClientSvcMaj FEnvironnement;
  uint32_t FIdProcessus = 0;
  const bool FLanceEnModeMaj;
  TypeInfoMajSvcMaj FInfoMaj;
  std::vector<String> FIdsProduit;
  String FMeilleurIdProduit;
  IPtr<TPointDAttacheClientTubeNomme> FPointDAttache;
  IPtr<TInterlocuteurServiceCommunication> FInterlocuteur;
  IPtr<TAbonneSvcMaj> FAbonne;
  IPtr<TNotifClientSvcMaj> FNotif;
  IPtr<TServiceClientSvcMaj> FServiceClient;
  IPtr<IServiceSvcMaj> FServiceMaj;
  IPtr<IServiceSvcMajMajeure> FServiceMajeure;
  bool FPret = false;
  // PretAServir was heard on the current link (it may come while the
  // services are still loading, served within that loading's call).
  bool FPretAServirRecu = false;
  bool FArretPourMajAccepte = false;
  bool FRefusAutreCompteJournalise = false;
  IPtr<TAbonneChangementConfigHttpClientSvcMaj> FAbonneHttp;
  TypeVersion FMeilleureVersion;
  bool FMeilleureVersionDisponible = false;
  // The subscribers, told in turn; one failing does not keep the others
  // from hearing.
  TGestionnaireInvocateursMultiples FGestionnaireAbonnes{geiPoursuivre};
  IPtr<IInvocateurMultipleInterface> FAbonnes;
  std::unique_ptr<TNotificateurMajProgrammee> FNotificateur;
  IPtr<TServiceReconnexionServeurSvcMaj> FReconnexion;
  bool FNotificationMajProgrammee = false;
  bool FArrete = false;
};

// The controller's variant: its exchanges are supervised by a time-out of
// its own.
class TClientBasNiveauSvcMajNonGraphique : public TClientBasNiveauSvcMaj {
  QL_CLASSE(TClientBasNiveauSvcMajNonGraphique, TClientBasNiveauSvcMaj)

 public:
  TClientBasNiveauSvcMajNonGraphique(IPtr<IInformationApplication> AInformation, IPtr<IAttente> AAttente,
                                     IPtr<IPersistanceParametresApplicatif> APersistance,
                                     IPtr<ISessionsClientsHttp> ASessionsHttp, const TypeParamClientSvcMaj& AParam,
                                     IPtr<IParametresServicesNT> AParametresServices,
                                     TEnvironnementClientSvcMaj AEnvironnement = {});
};

}  // namespace ql
