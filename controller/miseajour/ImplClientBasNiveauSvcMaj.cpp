/*
 * Links an application to the update service over a named pipe and carries requests and notices
 * between them. Demarrer registers a periodic reconnection and waits for the link; ChargerServices
 * then finds the service's proxies, and the client is ready once it has both a proxy and the
 * PretAServir notice, in either order. Requests go through Service(), which raises until then.
 * Small helper objects receive link events and remote calls and forward them to the client through
 * a pointer they test for null. Arreter sets FArrete, which is final: later connections, callbacks
 * and posted calls return at once.
 */
#include "controller/miseajour/ImplClientBasNiveauSvcMaj.h"

#include <algorithm>
#include <utility>

#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/TimeoutInterlocuteur.h"
#include "comm/transport/PointDAttacheTubesNommes.h"
#include "framework/application/InformationApplication.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/serialisation/Serialisation.h"
#include "framework/systeme/LancementADistance.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/systeme/QLFile.h"
#include "framework/systeme/QLPath.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

// The exchange flags of the link's invokers and the connector's exchange
// format.
constexpr uint32_t kDrapeauxEchangesSvcMaj = 32;
constexpr int32_t kVersionEchangesSvcMaj = 3;
// Message read mode on the pipe.
constexpr uint32_t kModeTubeSvcMaj = kPipeReadModeMessage;

TypeVersion VersionDepuisLien(const TypeVersionV1& AOctets) { return TypeVersion::DepuisOctets(AOctets); }

}  // namespace

// ---- TAbonneSvcMaj

void TAbonneSvcMaj::SurConnexion(const IPtr<IInterlocuteur>&) {
  // The link may outlive the client, so the pointer is tested at each event and an event that
  // comes too late is dropped. The other helpers follow the same rule.
  if (FClient != nullptr) FClient->SurConnexionLien();
}

void TAbonneSvcMaj::SurDeconnexion(const IPtr<IInterlocuteur>&) {
  if (FClient != nullptr) FClient->SurDeconnexionLien();
}

void TAbonneSvcMaj::SurErreur(const IPtr<IInterlocuteur>&, const String&, bool) {
  if (FClient != nullptr) FClient->SurErreurLien();
}

// ---- TConditionAttenteSvcMajPretAServir

TConditionAttenteSvcMajPretAServir::TConditionAttenteSvcMajPretAServir(TClientBasNiveauSvcMaj& AClient,
                                                                       IPtr<IHorlogeTicks> AHorloge)
    : FClient(AClient),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))),
      FEcheance(FHorloge->GetTickCountMs() + kDelaiAttentePretAServirMs) {}

// Ends the wait on whichever comes first: a forced end, FFini, an established connection or the
// deadline. Reaching the deadline is not an error here, so the caller learns nothing about the
// connection from the end of the wait.
bool TConditionAttenteSvcMajPretAServir::EstAtteinte(bool AForcer, bool) {
  return AForcer || FFini || FClient.EstConnecte() || FHorloge->GetTickCountMs() >= FEcheance;
}

// ---- TNotifClientSvcMaj

void TNotifClientSvcMaj::PretAServir() {
  if (FClient != nullptr) FClient->SurPretAServir();
}

void TNotifClientSvcMaj::NouvelleVersionDisponible(const TypeVersionV1& AVersion) {
  if (FClient != nullptr) FClient->SurNouvelleVersionDisponible(VersionDepuisLien(AVersion));
}

void TNotifClientSvcMaj::ProgressionTelechargement(int32_t ATelecharge, int32_t ATailleTotale) {
  if (FClient != nullptr) FClient->SurProgressionTelechargement(ATelecharge, ATailleTotale);
}

// ---- TServiceClientSvcMaj

TClientBasNiveauSvcMaj& TServiceClientSvcMaj::Client() {
  // The remote caller expects an answer, so a client that has gone is reported by an exception,
  // where the notifications above are simply ignored.
  if (FClient == nullptr) throw EAbort(ChargerChaineRessource(ImplClientBasNiveauSvcMaj_RS_ConnexionNonEtablie));
  return *FClient;
}

TypeInfoMajSvcMaj TServiceClientSvcMaj::GetInfoMaj() { return Client().GetInfoMaj(); }

bool TServiceClientSvcMaj::ArretPossiblePourMaj(String& ARaisonRefus) {
  return Client().ArretPossiblePourMajDemande(ARaisonRefus);
}

void TServiceClientSvcMaj::ArretPourMaj(bool& ARelancer) { Client().ArretPourMaj(ARelancer); }

// ---- TServiceReconnexionServeurSvcMaj

TServiceReconnexionServeurSvcMaj::TServiceReconnexionServeurSvcMaj(TClientBasNiveauSvcMaj* AClient,
                                                                   IPtr<IHorlogeTicks> AHorloge)
    : FClient(AClient),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))),
      FProchaineTentative(FHorloge->GetTickCountMs() + kDelaiReconnexionSvcMajMs) {}

bool TServiceReconnexionServeurSvcMaj::Executer() {
  const int64_t maintenant = FHorloge->GetTickCountMs();
  if (FClient == nullptr || maintenant < FProchaineTentative) return true;
  // The next attempt is counted from now and set before connecting, so a failure also waits the
  // full delay. An attempt due at 10000 but run at 10400 puts the next at 10400 plus the delay;
  // missed turns are not caught up in a burst.
  FProchaineTentative = maintenant + kDelaiReconnexionSvcMajMs;
  try {
    FClient->Connecter();
  } catch (const std::exception&) {
    // The next attempt comes at its time.
  }
  // True is returned on every path, including after a failed attempt or once the client has gone.
  return true;
}

// ---- TAbonneChangementConfigHttpClientSvcMaj

void TAbonneChangementConfigHttpClientSvcMaj::SurChangementConfig() {
  if (FClient != nullptr) FClient->SurChangementConfigHttp();
}

// ---- TClientBasNiveauSvcMaj

TClientBasNiveauSvcMaj::TClientBasNiveauSvcMaj(IPtr<IInformationApplication> AInformation, IPtr<IAttente> AAttente,
                                               IPtr<IPersistanceParametresApplicatif> APersistance,
                                               IPtr<ISessionsClientsHttp> ASessionsHttp,
                                               const TypeParamClientSvcMaj& AParam,
                                               IPtr<IParametresServicesNT> AParametresServices,
                                               IPtr<IGestionAttenteMaxInterlocuteur> AGestionAttenteMax,
                                               TEnvironnementClientSvcMaj AEnvironnement)
    : TImplemente(true),
      FInformation(std::move(AInformation)),
      FAttente(std::move(AAttente)),
      FPersistance(std::move(APersistance)),
      FSessionsHttp(std::move(ASessionsHttp)),
      FParametresServices(std::move(AParametresServices)),
      FGestionAttenteMax(std::move(AGestionAttenteMax)),
      FEnvironnement(std::move(AEnvironnement)),
      FIdProcessus(platform::IdentifiantProcessusCourant()),
      FLanceEnModeMaj(TLigneDeCommande::ParametrePresent(kParametreMaj)) {
    // Only the hooks the caller left empty get a default. This must come before ChargerParametres
    // and RemplirInfoMaj, which call LanceADistance, and the former DroitEcrire as well.
    if (!FEnvironnement.LanceADistance) {
    FEnvironnement.LanceADistance = [](String& AExecutable, String& ALigne) {
      if (!TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant()) return false;
      AExecutable = TSingletonLancementADistance::ExeOriginalDistant();
      ALigne = TSingletonLancementADistance::LigneDeCommandeOriginale();
      return true;
    };
  }
  if (!FEnvironnement.DroitEcrire)
    FEnvironnement.DroitEcrire = [](const String& ADossier) { return TFile::DroitReelDEcrireDansRepertoire(ADossier); };
  if (!FEnvironnement.TerminerApplication) FEnvironnement.TerminerApplication = [] { DemanderFinBoucleApplication(); };
  if (!FEnvironnement.JournaliserSecurite) {
    FEnvironnement.JournaliserSecurite = [](const String& AMessage) {
      // The journal is looked up at each message rather than held, as it may not be registered.
      // Without one the message is dropped.
      const IPtr<IAdminJournalEvenement> journal =
          TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IAdminJournalEvenement>(true);
      if (journal) journal->AjouterEvenement({String(kCategorieJournalSecurite)}, kStatutJournalErreur, AMessage);
    };
  }
  // The settings are loaded before the record is filled, because RemplirInfoMaj ends by copying
  // the update options and hour from FParam.
  ChargerParametres(AParam);
  RemplirInfoMaj();

  const IPtr<IFabriqueInvocateursInterlocuteurs> fabrique =
      Creer<TFabriqueInvocateursInterlocuteurs>(kDrapeauxEchangesSvcMaj, FAttente, FGestionAttenteMax);
  FPointDAttache = Creer<TPointDAttacheClientTubeNomme>(FEnvironnement.Tube, kGenericReadWrite, kModeTubeSvcMaj);
  FInterlocuteur = Creer<TInterlocuteurServiceCommunication>(
      0,
      Creer<TConnecteurPointDAttache>(IPtr<IPointDAttacheCanauxCommunication>(FPointDAttache), FAttente, fabrique,
                                      kVersionEchangesSvcMaj),
      nullptr, false,
      std::nullopt, TFSSerialisationGeneriqueV1::Classe());
  FAbonne = Creer<TAbonneSvcMaj>(this);
  FInterlocuteur->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(FAbonne));
  // The update service is served as the link's one kind of client.
  FInterlocuteur->SetTypeClientCanaux(kTypesClientsSvcMaj);
  // The notification and service objects are published on the link during construction, before any
  // connection is asked, so that the update service finds them as soon as the link forms. Like
  // FAbonne, they hold a bare pointer to this client, hence the Oublier calls in Arreter.
  FNotif = CreerService<TNotifClientSvcMaj>(FInterlocuteur->GetServices(), this);
  FServiceClient = CreerService<TServiceClientSvcMaj>(FInterlocuteur->GetServices(), this);
  FAbonneHttp = Creer<TAbonneChangementConfigHttpClientSvcMaj>(this);
  if (FSessionsHttp) FSessionsHttp->AbonnerChangementConfig(IPtr<IAbonneChangementConfigClientsHttp>(FAbonneHttp));
  // The notifier announces through the subscriber list, so the list's invoker is obtained first.
  FAbonnes = FGestionnaireAbonnes.GetInvocateur<IAbonneClientSvcMaj>();
  FNotificateur = std::make_unique<TNotificateurMajProgrammee>(FAbonnes->InvocateurDe<IAbonneClientSvcMaj>(),
                                                               FEnvironnement.Horloge, FEnvironnement.HorlogeUtc);
}

TClientBasNiveauSvcMaj::~TClientBasNiveauSvcMaj() {
  try {
    // An exception leaving a destructor would end the process, so whatever Arreter raises is
    // swallowed.
    Arreter();
  } catch (...) {
    // The application services may already be gone at the end of the process.
  }
}

// Takes the defaults given, then what was saved in place of them. Without persistence the defaults
// stay as they are. When nothing could be read, as on a first run, the defaults are adjusted and
// written, so that the next start finds them.
void TClientBasNiveauSvcMaj::ChargerParametres(const TypeParamClientSvcMaj& ADefaut) {
  FParam = ADefaut;
  if (!FPersistance) return;
  if (FParam.DeserialiserDepuisXml(FPersistance->GetNodeRoot())) return;
  String executable;
  String ligne;
  // A program started from a remote disk, whose folder this user cannot write to, could not be
  // updated by this session; automatic and start-up updates are therefore turned off in the first
  // saved settings. Settings already saved are not altered this way.
  if (FEnvironnement.LanceADistance(executable, ligne) && !FEnvironnement.DroitEcrire(TPath::DossierDe(executable))) {
    FParam.OptionsMaj.Exclure(osmMajAutomatique);
    FParam.MajDemarrage = false;
  }
  EnregistrerParametres();
}

void TClientBasNiveauSvcMaj::EnregistrerParametres() {
  if (!FPersistance) return;
  FParam.SerialiserDansXml(FPersistance->GetNodeRoot());
  // A file that cannot be written keeps the settings in memory; the next
  // save tries again.
  static_cast<void>(FPersistance->EcrireFichier());
}

// Builds the record by which the service identifies this process. Without application information
// the product fields keep their initial values, and the identifiers used for major versions stay
// empty.
void TClientBasNiveauSvcMaj::RemplirInfoMaj() {
  FInfoMaj.IdProcessus = FIdProcessus;
  if (FInformation) {
    IInformationApplication& information = *FInformation;
    const String code = CodeProduitQuorlane(information.Produit());
    FInfoMaj.NomProduit = NomProduitSvcMaj(information.Produit(), information.Plateforme());
    FInfoMaj.NomComposant = NomComposantSvcMaj(information.GenreApplication());
    FInfoMaj.PaysDistrib = CodePaysDistribution(information.Pays());
    FInfoMaj.NomCommercial = information.NomApplication(4, 2);
    FInfoMaj.Version = information.GetVersion().EnOctets();
    // The product is known under its bare code and under the code with each of two platform
    // suffixes, so that LaVersionEstInstallee can ask about all three at once.
    FIdsProduit = {code, code + SuffixePlateformeSvcMaj(win64), code + SuffixePlateformeSvcMaj(osx64)};
    FMeilleurIdProduit = FInfoMaj.NomProduit;
  }
  String executable;
  String ligne;
  // For a program started from a remote disk, the record carries the original executable and
  // command line instead of those of the running process. InstallerVersion later derives the
  // folder to check from this name.
  if (FEnvironnement.LanceADistance(executable, ligne)) {
    FInfoMaj.NomExecutable = std::move(executable);
    FInfoMaj.LigneDeCommande = std::move(ligne);
  } else {
    FInfoMaj.NomExecutable = Utf8VersString(platform::CheminExecutable());
    String commande;
    // The bound is inclusive because index 0 counts as well: with ParamCount at 2, items 0, 1 and
    // 2 are joined by two spaces.
    for (int32_t i = 0; i <= TLigneDeCommande::ParamCount(); ++i) {
      if (i > 0) commande += u' ';
      commande += TLigneDeCommande::ParamStr(i);
    }
    FInfoMaj.LigneDeCommande = std::move(commande);
  }
  FInfoMaj.CheminDemarrage = Utf8VersString(platform::DossierCourant());
  if (FParametresServices) FInfoMaj.NomServiceNT = FParametresServices->GetIdentifiant();
  RafraichirInfoMaj();
}

// Copies the update options and hour into the record and tells whether they changed. Without
// osmMajAutomatique the record shows no option and hour 0, whatever FParam holds: changing the
// hour from 3 to 5 while automatic updates are off is no change for the service.
bool TClientBasNiveauSvcMaj::RafraichirInfoMaj() {
  const bool automatique = FParam.OptionsMaj.Contient(osmMajAutomatique);
  const TypeOptionsSvcMaj options = automatique ? FParam.OptionsMaj : TypeOptionsSvcMaj();
  const int32_t heure = automatique ? FParam.HeureMaj : 0;
  const bool change = !(options == FInfoMaj.OptionsMaj) || heure != FInfoMaj.HeureMaj;
  FInfoMaj.OptionsMaj = options;
  FInfoMaj.HeureMaj = heure;
  return change;
}

TypeInfoMajSvcMaj TClientBasNiveauSvcMaj::GetInfoMaj() {
  // Refreshed at each request, so the service reads the record in line with the current settings.
  RafraichirInfoMaj();
  return FInfoMaj;
}

void TClientBasNiveauSvcMaj::SetParam(const TypeParamClientSvcMaj& AParam) {
  FParam = AParam;
  EnregistrerParametres();
  // The settings are saved in every case, but the service is told and the schedule reviewed only
  // when the visible options or hour differ.
  if (!RafraichirInfoMaj()) return;
  if (FPret) {
    // The values are captured now, so the posted call sends the options of this change even if the
    // settings change again before it runs. When the link is not ready nothing is sent, since the
    // service reads the record through GetInfoMaj.
    AppelerServiceApres([id = FIdProcessus, options = FInfoMaj.OptionsMaj, heure = FInfoMaj.HeureMaj](
                            IServiceSvcMaj& AService) { AService.ChangerOptionsMaj(id, options, heure); });
  }
  ReevaluerProgrammation();
}

void TClientBasNiveauSvcMaj::SetMeilleureVersion(const TypeVersion& AVersion) {
  // Setting the same version again keeps what is known of its availability. A different one starts
  // as not available until the service says otherwise.
  if (TypeVersion::Comparer(AVersion, FMeilleureVersion) == 0) return;
  FMeilleureVersion = AVersion;
  FMeilleureVersionDisponible = false;
}

void TClientBasNiveauSvcMaj::SetNotificationMajProgrammee(bool AActive) {
  FNotificationMajProgrammee = AActive;
  ReevaluerProgrammation();
}

// Brings the notifier in line with the present state, and is called after each change that may
// matter. An update is announced only if notification is on, the best version is available (or
// simulated so), and both automatic update and fixed hour are chosen. When one of these fails, an
// earlier announcement is cancelled.
void TClientBasNiveauSvcMaj::ReevaluerProgrammation() {
  // The notifier is gone once Arreter has run, and late calls end here.
  if (!FNotificateur) return;
  const bool disponible = FMeilleureVersionDisponible || OptionsCommunProduits().SimulerMajDisponible;
  if (FNotificationMajProgrammee && disponible && FParam.OptionsMaj.Contient(osmMajAutomatique) &&
      FParam.OptionsMaj.Contient(osmMajHeureFixe)) {
    FNotificateur->SetProchaineMaj(FInformation->Produit(), FInformation->GenreApplication(), FMeilleureVersion,
                                   FParam.HeureMaj);
  } else {
    FNotificateur->AnnulerMaj();
  }
}

// Returns false when nothing is scheduled, in which case the output parameters are left untouched.
bool TClientBasNiveauSvcMaj::MajProgrammee(TypeProduitQuorlane& AProduit, TypeGenreApplicationQuorlane& AGenreApp,
                                           TypeVersion& AVersion, int32_t& ANbSecondesAvantMaj,
                                           TypeNatureDelaiAvantMaj& ANatureDelai) {
  TMajProgrammee maj;
  if (!FNotificateur || !FNotificateur->MajProgrammee(maj)) return false;
  AProduit = maj.Produit;
  AGenreApp = maj.GenreApp;
  AVersion = maj.Version;
  ANbSecondesAvantMaj = maj.NbSecondesAvantMaj;
  ANatureDelai = maj.NatureDelai;
  return true;
}

// The gate for requests to the service: it raises EAbort until the proxy is loaded and the service
// has said it is ready. The reference depends on FServiceMaj, which a disconnection releases, so
// callers use it within one method and do not store it.
IServiceSvcMaj& TClientBasNiveauSvcMaj::Service() {
  if (!FPret || !FServiceMaj)
    throw EAbort(ChargerChaineRessource(ImplClientBasNiveauSvcMaj_RS_ConnexionNonEtablie));
  return *FServiceMaj;
}

IServiceSvcMajMajeure& TClientBasNiveauSvcMaj::ServiceMajeure() {
  // Called for its check alone, so that a missing connection is reported as such and not as an
  // obsolete service. A connected service that does not offer the major-version interface raises
  // the second error.
  Service();
  if (!FServiceMajeure) throw EAbort(ChargerChaineRessource(ImplClientBasNiveauSvcMaj_RS_ServiceObsolete));
  return *FServiceMajeure;
}

TypeVersion TClientBasNiveauSvcMaj::ChercherDerniereVersion(bool AForcerInterrogation) {
  TypeVersionV1 octets;
  Service().ChercherDerniereVersionEx(FIdProcessus, AForcerInterrogation, octets);
  return VersionDepuisLien(octets);
}

bool TClientBasNiveauSvcMaj::VersionDisponible(const TypeVersion& AVersion) {
  const bool disponible = Service().VersionDisponible(FIdProcessus, AVersion.EnOctets());
  // The answer is remembered only when it concerns the best version, the one the schedule is
  // about. A question about another version leaves the flag alone.
  if (TypeVersion::Comparer(AVersion, FMeilleureVersion) == 0) FMeilleureVersionDisponible = disponible;
  return disponible;
}

void TClientBasNiveauSvcMaj::TelechargerVersion(const TypeVersion& AVersion) {
  Service().TelechargerVersion(FIdProcessus, AVersion.EnOctets());
}

int32_t TClientBasNiveauSvcMaj::NombreAutresClientsDeMemeExecutable() {
  return Service().NombreAutresClientsDeMemeExecutable(FIdProcessus);
}

void TClientBasNiveauSvcMaj::InstallerVersion(const TypeVersion& AVersion) {
  IServiceSvcMaj& service = Service();
  const String dossier = TPath::DossierDe(FInfoMaj.NomExecutable);
  // The right is asked of the service, since it is the service that will write and its rights may
  // differ from those of this process. A refusal raises before the installation is requested and
  // names the folder.
  if (!service.DroitDEcrireDans(dossier))
    throw Exception(Format(ImplClientBasNiveauSvcMaj_RS_EcritureImpossible, dossier));
  service.InstallerVersion(FIdProcessus, AVersion.EnOctets());
}

bool TClientBasNiveauSvcMaj::ServiceTelechargementAccessible() { return Service().ServiceTelechargementAccessible(); }

bool TClientBasNiveauSvcMaj::DroitDEcrireDans(const String& ADossier) { return Service().DroitDEcrireDans(ADossier); }

String TClientBasNiveauSvcMaj::GetJournal(std::span<const String> ACategories, int32_t AIndiceJournal) {
  return Service().GetJournal(ACategories, AIndiceJournal);
}

bool TClientBasNiveauSvcMaj::InstallerVersionAEchoue(const TypeVersion& AVersion, int32_t AIntervalle) {
  return Service().InstallerVersionAEchoue(FIdProcessus, AVersion.EnOctets(), AIntervalle);
}

String TClientBasNiveauSvcMaj::LaVersionEstInstallee(const TypeVersion& AVersion) {
  return ServiceMajeure().LaVersionEstInstallee(FIdsProduit, FMeilleurIdProduit, FInfoMaj.NomComposant,
                                                FInfoMaj.PaysDistrib, AVersion);
}

String TClientBasNiveauSvcMaj::InstallerVersionMajeure(const TypeVersion& AVersion) {
  IServiceSvcMajMajeure& service = ServiceMajeure();
  // The commercial name is built for the version to install, not the running one. It is empty
  // without application information.
  const String nom = FInformation ? FInformation->NomApplicationPourVersion(AVersion, 4, 2) : String();
  return service.InstallerVersionMajeure(FIdProcessus, FMeilleurIdProduit, nom, AVersion);
}

// Agrees to the stop and clears the reason, so that text left by an earlier refusal is not passed
// on.
bool TClientBasNiveauSvcMaj::ArretPossible(bool, String& ARaison) {
  ARaison.clear();
  return true;
}

bool TClientBasNiveauSvcMaj::ArretPossiblePourMajDemande(String& ARaison) {
  const bool possible = ArretPossible(true, ARaison);
  // A refused stop means the scheduled update will not take place now, so its announcement is
  // withdrawn.
  if (!possible && FNotificateur) FNotificateur->AnnulerMaj();
  return possible;
}

// Called when the service stops the application to update it. A process started with the update
// parameter asks not to be started again; otherwise ARelancer is true.
void TClientBasNiveauSvcMaj::ArretPourMaj(bool& ARelancer) {
  ARelancer = !FLanceEnModeMaj;
  // Readiness is dropped before the end is requested, so requests made while the application
  // closes raise EAbort instead of reaching a service busy with the update.
  FPret = false;
  FPretAServirRecu = false;
  FArretPourMajAccepte = true;
  FEnvironnement.TerminerApplication();
  FAbonnes->InvocateurDe<IAbonneClientSvcMaj>()->SurArretPourMaj();
}

void TClientBasNiveauSvcMaj::SurNouvelleVersionDisponible(const TypeVersion& AVersion) {
  // With 5.1 as the best version, an announced 5.1 marks it available. An announced 5.2 replaces
  // it only under osmDerniereVersion, and an announced 5.0 changes nothing. The schedule is
  // reviewed in all three cases.
  const int32_t comparaison = TypeVersion::Comparer(AVersion, FMeilleureVersion);
  if (comparaison == 0) FMeilleureVersionDisponible = true;
  if (FParam.OptionsMaj.Contient(osmDerniereVersion) && comparaison > 0) {
    FMeilleureVersion = AVersion;
    FMeilleureVersionDisponible = true;
  }
  ReevaluerProgrammation();
}

void TClientBasNiveauSvcMaj::SurChangementConfigHttp() {
  // Without a ready link the change is not queued for later.
  if (FPret) AppelerServiceApres([](IServiceSvcMaj& AService) { AService.ValiderParametresWinhttp(); });
}

// Runs a call to the service from the main loop instead of inside the current one. The captured
// reference keeps the client alive until the call has run.
void TClientBasNiveauSvcMaj::AppelerServiceApres(std::function<void(IServiceSvcMaj&)> AAppel) {
  const IPtr<TClientBasNiveauSvcMaj> garde(this);
  TBouclePrincipale::Poster([garde, appel = std::move(AAppel)] {
    // The state is tested when the call runs, not when it is posted: the link may have dropped or
    // the client stopped in between, and FServiceMaj would then be null.
    if (garde->FArrete || !garde->FPret || !garde->FServiceMaj) return;
    try {
      appel(*garde->FServiceMaj);
    } catch (const std::exception&) {
      // The service reads the record again as the link forms anew.
    }
  });
}

void TClientBasNiveauSvcMaj::SurConnexionLien() {
  // Once the tables of the link have settled on both sides.
  const IPtr<TClientBasNiveauSvcMaj> garde(this);
  TBouclePrincipale::Poster([garde] {
    // PretAServir may have arrived before this posted step and loaded the services already; they
    // are not loaded twice.
    if (!garde->FServiceMaj) garde->ChargerServices();
  });
}

void TClientBasNiveauSvcMaj::SurPretAServir() {
  if (FArrete) return;
  FPretAServirRecu = true;
  // The notice can come before the step posted by SurConnexionLien, so the proxies are loaded here
  // if need be. ChargerServices may already conclude; the second ConclurePret then only sets the
  // same values again.
  if (!FServiceMaj) ChargerServices();
  ConclurePret();
}

// The one place where FPret becomes true. It is called both when the notice arrives and when the
// proxies are loaded, and does nothing until both have happened. Success also rearms the
// journalling of a refused pipe.
void TClientBasNiveauSvcMaj::ConclurePret() {
  if (FArrete || !FPretAServirRecu || !FServiceMaj) return;
  FPret = true;
  FRefusAutreCompteJournalise = false;
}

// Searches the connected peers for the first that offers the update service and keeps its proxies.
// If none does, the members are unchanged and a later event tries again.
void TClientBasNiveauSvcMaj::ChargerServices() {
  if (FArrete || !FInterlocuteur) return;
  try {
    for (const IPtr<IInterlocuteur>& image : FInterlocuteur->GetInterlocuteursConnectes()) {
      auto* routeur = dynamic_cast<TInterlocuteur*>(image.Get());
      // Only images, which stand for the remote side, are of interest; other peers are passed
      // over.
      if (routeur == nullptr || !routeur->EstImage()) continue;
      // The proxies must be loaded before the list is questioned, and are loaded once per image.
      if (!routeur->ProxiesCharges()) routeur->ChargerProxies(nullptr);
      TListeProxiesServicesInvocables* services = image->GetServices();
      if (services == nullptr || !services->ProxyRecense(IServiceSvcMaj::IID)) continue;
      FServiceMaj = services->GetService<IServiceSvcMaj>();
      // The major-version interface is optional. A service without it still serves ordinary
      // updates, and ServiceMajeure raises when it is asked for.
      FServiceMajeure =
          services->ProxyRecense(IServiceSvcMajMajeure::IID) ? services->GetService<IServiceSvcMajMajeure>() : nullptr;
      ConclurePret();
      return;
    }
  } catch (const std::exception&) {
    // The link stays unusable until the next connection.
    FServiceMaj = nullptr;
    // Both are cleared together, so a failure halfway does not leave one proxy from a link
    // considered unusable.
    FServiceMajeure = nullptr;
  }
}

// Journals the case where the pipe exists but refuses access. Other connection errors, such as a
// service not yet started, are left to the periodic retries without a trace.
void TClientBasNiveauSvcMaj::SurErreurLien() {
  if (FArrete || !FPointDAttache || FPointDAttache->DernierCodeConnexion() != platform::ERROR_ACCESS_DENIED) return;
  // The flag is set as it is tested, so repeated retries give one entry: three refusals in a row
  // write a single line. A refusal after a successful connection is written again, because
  // ConclurePret clears the flag.
  if (std::exchange(FRefusAutreCompteJournalise, true)) return;
  try {
    FEnvironnement.JournaliserSecurite(Format(ImplClientBasNiveauSvcMaj_RS_TubeAutreCompte_S, FEnvironnement.Tube));
  } catch (const std::exception&) {
    // Journalling never stops the link's retries.
  }
}

// The readiness notice belongs to the link that is lost, so it is cleared too; the next link must
// bring its own before requests pass. With FServiceMaj null, the reconnection service's next
// Connecter is no longer turned away.
void TClientBasNiveauSvcMaj::SurDeconnexionLien() {
  FPret = false;
  FPretAServirRecu = false;
  FServiceMaj = nullptr;
  FServiceMajeure = nullptr;
}

void TClientBasNiveauSvcMaj::Connecter() {
  // A link whose proxy is loaded is left alone. Without this test, each periodic attempt would cut
  // a working connection by switching the connector off and on.
  if (FArrete || !FInterlocuteur || FServiceMaj) return;
  // A pipe client makes one connection per activation.
  FInterlocuteur->ActiverConnecteur(false);
  FInterlocuteur->ActiverConnecteur(true);
}

// Starts a connection and waits for it for a limited time, as the condition has a deadline. It
// returns normally when the deadline passes, and the periodic reconnection takes over.
void TClientBasNiveauSvcMaj::AttendreConnexion() {
  if (FPret || FArrete) return;
  const IPtr<TConditionAttenteSvcMajPretAServir> condition =
      Creer<TConditionAttenteSvcMajPretAServir>(*this, FEnvironnement.Horloge);
  // The condition is subscribed before connecting, so that link events raised during the
  // connection reach it.
  FInterlocuteur->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(condition));
  try {
    Connecter();
    FAttente->Attendre(IPtr<IConditionFinDAttente>(condition), 100);
  } catch (...) {
    FInterlocuteur->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(condition));
    throw;
  }
  FInterlocuteur->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(condition));
}

void TClientBasNiveauSvcMaj::Demarrer() {
  // A second call does nothing, and a stopped client cannot be started again.
  if (FReconnexion || FArrete) return;
  FReconnexion = Creer<TServiceReconnexionServeurSvcMaj>(this, FEnvironnement.Horloge);
  // Registered before the first wait, so that retries go on even if that wait ends without a
  // connection or raises.
  TServicesApplication::Ajouter(IPtr<IServiceQuorlane>(FReconnexion), dsiIdle, psiIndifferent, true);
  AttendreConnexion();
}

// Undoes what the constructor and Demarrer set up. It may be called directly and again by the
// destructor; the first test makes the second call harmless.
void TClientBasNiveauSvcMaj::Arreter() {
  if (FArrete) return;
  // Set before anything is closed: closing the link can trigger callbacks, and they must find the
  // client stopped and not begin to load or reconnect.
  FArrete = true;
  FPret = false;
  FServiceMaj = nullptr;
  FServiceMajeure = nullptr;
  if (FNotif) FNotif->Oublier();
  if (FServiceClient) FServiceClient->Oublier();
  // The member is emptied first and the local reference keeps the object alive while it is closed,
  // so code re-entered meanwhile sees no link. The subscriber is detached before the connector
  // goes down, so the closing events no longer reach this client.
  if (const IPtr<TInterlocuteurServiceCommunication> interlocuteur = std::exchange(FInterlocuteur, nullptr)) {
    FAbonne->Oublier();
    interlocuteur->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(FAbonne));
    interlocuteur->ActiverConnecteur(false);
    interlocuteur->Fermer();
  }
  if (const IPtr<TServiceReconnexionServeurSvcMaj> reconnexion = std::exchange(FReconnexion, nullptr)) {
    // The service is told to forget the client before it is removed, because its Executer would
    // otherwise still use the pointer if run once more.
    reconnexion->Oublier();
    reconnexion->SetActif(false);
    TServicesApplication::Enlever(IPtr<IServiceQuorlane>(reconnexion));
  }
  FNotificationMajProgrammee = false;
  // Without the notifier, ReevaluerProgrammation and MajProgrammee return at once.
  FNotificateur.reset();
  if (const IPtr<TAbonneChangementConfigHttpClientSvcMaj> abonne = std::exchange(FAbonneHttp, nullptr)) {
    abonne->Oublier();
    if (FSessionsHttp) FSessionsHttp->DesabonnerChangementConfig(IPtr<IAbonneChangementConfigClientsHttp>(abonne));
  }
}

void TClientBasNiveauSvcMaj::AjouterAbonne(const IPtr<IAbonneClientSvcMaj>& AAbonne) {
  // A null subscriber is ignored, here and in EnleverAbonne.
  if (AAbonne) static_cast<void>(FAbonnes->AjouterAbonne(IPtr<IInterface>(AAbonne)));
}

void TClientBasNiveauSvcMaj::EnleverAbonne(const IPtr<IAbonneClientSvcMaj>& AAbonne) {
  if (AAbonne) static_cast<void>(FAbonnes->RetirerAbonne(IPtr<IInterface>(AAbonne)));
}

// The variant for programs without a user interface. It differs only in supplying a
// TTimeoutInterlocuteur to manage the longest wait for an answer, which the base class takes from
// its caller.
TClientBasNiveauSvcMajNonGraphique::TClientBasNiveauSvcMajNonGraphique(
    IPtr<IInformationApplication> AInformation, IPtr<IAttente> AAttente,
    IPtr<IPersistanceParametresApplicatif> APersistance, IPtr<ISessionsClientsHttp> ASessionsHttp,
    const TypeParamClientSvcMaj& AParam, IPtr<IParametresServicesNT> AParametresServices,
    TEnvironnementClientSvcMaj AEnvironnement)
    : TClientBasNiveauSvcMaj(std::move(AInformation), std::move(AAttente), std::move(APersistance),
                             std::move(ASessionsHttp), AParam, std::move(AParametresServices),
                             Creer<TTimeoutInterlocuteur>(), std::move(AEnvironnement)) {}

}  // namespace ql
