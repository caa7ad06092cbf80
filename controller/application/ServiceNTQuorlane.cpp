/*
 * Runs the controller as a service: it tells the service manager the states of the process and
 * turns its stop controls into a stop request to the application. TSingletonServiceNTQuorlane owns
 * the one frame and relays calls to it under its lock; the frame starts a dispatcher thread, which
 * makes the first report and then waits until the stopped state has been reported. The status
 * lives in TEtatServiceNT, shared with that thread so that it outlives the frame if the thread
 * does not return. The states go from starting to running, stopping and stopped, and the final
 * call to Finaliser reports the last one and sets the exit status.
 */
#include "controller/application/ServiceNTQuorlane.h"

#include <thread>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/Comparaisons.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/GestionArretApp.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/programme/ApplicationQuorlane.h"
#include "framework/servicesnt/ServiceControlManager.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/systeme/QLPath.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/texte/FichierIni.h"
#include "platform/services/GestionServicesSysteme.h"
#include "platform/services/NotificationServiceSysteme.h"
#include "platform/systeme/Processus.h"

namespace ql {

// The stop manager the frame installs under the service manager: a stop
// signal is the service manager's stop control. Cut when the frame goes; a
// late signal then ends the main loop, as the console's manager does.
class TServiceNTQuorlane::TGestionArretService : public TImplemente<TObjetInterfacable, IGestionArretApp> {
  QL_CLASSE(TGestionArretService, TObjetInterfacable)

 public:
  explicit TGestionArretService(TServiceNTQuorlane* AService) : TImplemente(true), FService(AService) {}

  // The argument is ignored: whatever it holds, the request takes the path of a stop control,
  // which reports the stopping state before asking the application to stop.
  void DemanderArret(uint32_t) override {
    if (TServiceNTQuorlane* service = FService.load()) {
      service->CtrlHandler(SERVICE_CONTROL_STOP);
    } else {
      DemanderFinBoucleApplication();
    }
  }
  void Couper() { FService.store(nullptr); }

 private:
  // Atomic, because Couper and a stop request can come from different threads; null once the frame
  // has gone.
  std::atomic<TServiceNTQuorlane*> FService;
};

// Codes for the service manager's specific exit code; a reason without a line of its own gives 0,
// as an ordinary stop does.
uint32_t CodeSortieRaisonArret(TypeRaisonArretServiceNT ARaison) {
  switch (ARaison) {
    case RA_MiseAJour: return 1000;
    case RA_TropInstancesLancees: return 1001;
    case RA_ServeurMemeContexteExecution: return 1002;
    default: return 0;
  }
}

// Builds the message in systemd's notification format, one assignment per line. READY=1 goes with
// the running state alone, and STOPPING=1 with the stopping state. A state without a case gives an
// empty text, which RapporterStatutServiceNT counts as a success without sending anything.
std::string TexteNotificationStatutServiceNT(const TStatutServiceNT& AStatut) {
  switch (AStatut.EtatCourant) {
    case platform::SERVICE_START_PENDING:
      return "STATUS=" + StringVersUtf8(ChargerChaineRessource(ServiceControlManager_RS_EtatDemarrageEnCours));
    case platform::SERVICE_RUNNING:
      return "READY=1\nSTATUS=" + StringVersUtf8(ChargerChaineRessource(ServiceControlManager_RS_EtatDemarre));
    case platform::SERVICE_STOP_PENDING: {
      std::string texte =
          "STOPPING=1\nSTATUS=" + StringVersUtf8(ChargerChaineRessource(ServiceControlManager_RS_EtatArretEnCours));
      // The hint is in milliseconds and systemd expects microseconds: 30000 becomes 30000000. The
      // product is made in 64 bits, since in 32 bits it would wrap beyond 4294967 ms. Without a
      // hint no extension is asked for.
      if (AStatut.IndicationAttente > 0) {
        texte += "\nEXTEND_TIMEOUT_USEC=" + std::to_string(uint64_t{AStatut.IndicationAttente} * 1000);
      }
      return texte;
    }
    case platform::SERVICE_STOPPED:
      return "STATUS=" + StringVersUtf8(Format(ServiceNTQuorlane_RS_StatutArrete_D,
                                                static_cast<int32_t>(AStatut.CodeSortieSpecifique)));
    default:
      return {};
  }
}

bool RapporterStatutServiceNT(const TStatutServiceNT& AStatut) {
  const std::string texte = TexteNotificationStatutServiceNT(AStatut);
  return texte.empty() || platform::NotificateurServiceSysteme()->Notifier(texte);
}

// --- TServiceStartThread ---

TServiceStartThread::TServiceStartThread(std::shared_ptr<TEtatServiceNT> AEtat, TDispatcheurServiceNT ADispatcheur)
    : TQLThread(nullptr, false), FEtat(std::move(AEtat)), FDispatcheur(std::move(ADispatcheur)) {}

// Waits for the thread to end, so destroying this object blocks as long as the dispatcher does;
// LibererDispatcheur therefore checks the end event first.
TServiceStartThread::~TServiceStartThread() { ArreterEtAttendre(); }

void TServiceStartThread::Execute() {
  // Signals the end from a destructor, so that it is signalled on the way out even if the
  // dispatcher raises.
  struct TSignalerFin {
    TEvenementThread& Evenement;
    ~TSignalerFin() { Evenement.Signaler(); }
  } signalerFin{FEvenementFin};
  FDispatcheur(*FEtat);
}

// --- TThreadSignalementStatusEnCours ---

TThreadSignalementStatusEnCours::TThreadSignalementStatusEnCours(const TStatutServiceNT& AStatut,
                                                                 const TDelaisServiceNT& ADelais)
    : TQLThread(nullptr, false),
      FServiceStatus(AStatut),
      FHorloge(HorlogeTicksOuSysteme(ADelais.Horloge)),
      FIntervalleMs(ADelais.IntervalleSignalementMs),
      FTickcountMax(FHorloge->GetTickCountMs() + ADelais.DureeMaxSignalementMs) {}

TThreadSignalementStatusEnCours::~TThreadSignalementStatusEnCours() { ArreterEtAttendre(); }

// Repeats the stopping report so that the extension it asks for is renewed. It waits first, the
// caller having just reported. With an interval of 3000 ms and a maximum of 10000, it reports at
// about 3000, 6000 and 9000, then ends at the next wake. The end event, a termination or a failed
// report ends it sooner.
void TThreadSignalementStatusEnCours::Execute() {
  while (!FEvenementFinSignalementStatusEnCours.Attendre(FIntervalleMs) && !Terminated()) {
    if (FHorloge->GetTickCountMs() > FTickcountMax) return;
    ++FServiceStatus.PointControle;
    if (!RapporterStatutServiceNT(FServiceStatus)) return;
  }
}

// --- TEtatServiceNT ---

void TEtatServiceNT::Main() {
  {
    std::lock_guard verrou(FVerrou);
    FServiceStatus.TypeService = SERVICE_WIN32;
    FServiceStatus.ControlesAcceptes = SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PRESHUTDOWN;
    FServiceStatus.EtatCourant = platform::SERVICE_START_PENDING;
    FServiceStatus.PointControle = 0;
    FServiceStatus.IndicationAttente = 0;
    // Marks the frame as known to the service manager: until then EtatModifiable refuses changes
    // and SetStatutArrete does nothing.
    FHServiceStatus = true;
  }
  Rapporter();
  // Signalled after the first report, so that Demarrer cannot return, and the running state be
  // reported, before the starting state has gone out.
  FEvenementThreadDemarre.Signaler();
}

void TEtatServiceNT::Rapporter() {
  TStatutServiceNT statut;
  {
    // Copies under the lock and reports outside it, so that a slow notification does not hold up
    // those who read or change the status.
    std::lock_guard verrou(FVerrou);
    statut = FServiceStatus;
  }
  // Best effort: a report the service manager missed is replaced by the next.
  static_cast<void>(RapporterStatutServiceNT(statut));
}

// The caller must hold FVerrou. Once stopping, the state no longer goes back to running, even if
// the start completes late; SetStatutArrete does not ask here, since it must be able to leave the
// stopping state.
bool TEtatServiceNT::EtatModifiable() const {
  return FHServiceStatus && FServiceStatus.EtatCourant != platform::SERVICE_STOPPED &&
         FServiceStatus.EtatCourant != platform::SERVICE_STOP_PENDING;
}

// --- TServiceNTQuorlane ---

TServiceNTQuorlane::TServiceNTQuorlane(IPtr<IParametresServicesNT> AParametresServiceNT,
                                       uint32_t AEstimationTempsArret, TDelaisServiceNT ADelais)
    : FParametresServiceNT(std::move(AParametresServiceNT)),
      FEstLance(LigneDeCommandeDeService()),
      FEstimationTempsArret(AEstimationTempsArret),
      FDelais(std::move(ADelais)) {}

// The threads go first, then the stop manager is cut before it is uninstalled: a reference still
// held elsewhere would otherwise lead back to the destroyed frame.
TServiceNTQuorlane::~TServiceNTQuorlane() {
  ArreterSignalementEnCours();
  LibererDispatcheur();
  if (FGestionArret) {
    FGestionArret->Couper();
    InstallerGestionArret(nullptr);
  }
}

bool TServiceNTQuorlane::LigneDeCommandeDeService() {
  for (int32_t i = 1; i <= TLigneDeCommande::ParamCount(); ++i) {
    const String parametre = TLigneDeCommande::ParamStr(i);
    // Four characters are the prefix and the three letters of "svc"; the size is tested first, so
    // that the indexing and substr stay in range.
    if (parametre.size() == 4 && (parametre[0] == u'-' || parametre[0] == u'/') &&
        MemeTexte(StringView(parametre).substr(1), kParametreServiceSysteme)) {
      return true;
    }
  }
  return false;
}

// Returns once the dispatcher has made its first report and raises if that takes too long. A
// dispatcher left from an earlier start is released first.
void TServiceNTQuorlane::Demarrer() {
  LibererDispatcheur();
  // Reset before the thread starts: a signal left from an earlier run would end the wait below at
  // once, or let the new dispatcher return immediately.
  FEtat->FEvenementThreadDemarre.Reinitialiser();
  FEtat->FEvenementRapportArrete.Reinitialiser();
  if (!FGestionArret) {
    FGestionArret = Creer<TGestionArretService>(this);
    InstallerGestionArret(FGestionArret);
  }
  FStartThread = std::make_unique<TServiceStartThread>(FEtat, Dispatcheur());
  FStartThread->Start();
  if (!FEtat->FEvenementThreadDemarre.Attendre(FDelais.AttenteDemarrageDispatcheurMs)) {
    throw Exception(ChargerChaineRessource(ServiceNTQuorlane_RS_ErreurInitialisationService));
  }
}

TDispatcheurServiceNT TServiceNTQuorlane::Dispatcheur() const {
  // Captures nothing and works on the shared state alone, so an abandoned dispatcher never touches
  // a frame that has been freed.
  return [](TEtatServiceNT& AEtat) {
    AEtat.Main();
    AEtat.AttendreRapportArrete();
  };
}

uint32_t TServiceNTQuorlane::CtrlHandler(uint32_t ACodeControle) {
  switch (ACodeControle) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
    case SERVICE_CONTROL_PRESHUTDOWN: {
      // The stopping state is reported before the application is asked to stop. On a second stop
      // control the status is left as it is, but the request is passed on again.
      SetStatutArretEnCours(FEstimationTempsArret);
      IPtr<IParametresServicesNT> parametres;
      {
        std::lock_guard verrou(FEtat->FVerrou);
        // The copied reference keeps the parameters alive if ResetParametresServiceNT runs
        // meanwhile, and lets DemanderArret run without the lock. After that reset, a stop control
        // changes the status but asks nobody.
        parametres = FParametresServiceNT;
      }
      if (parametres) parametres->DemanderArret();
      return 0;
    }
    case SERVICE_CONTROL_INTERROGATE:
      return 0;
    default:
      return ERROR_CALL_NOT_IMPLEMENTED;
  }
}

// Does nothing if the dispatcher has not registered the service or if a stop has already begun.
void TServiceNTQuorlane::SetStatutDemarre() {
  {
    std::lock_guard verrou(FEtat->FVerrou);
    if (!FEtat->EtatModifiable()) return;
    FEtat->FServiceStatus.EtatCourant = platform::SERVICE_RUNNING;
    FEtat->FServiceStatus.CodeSortieWin32 = 0;
    FEtat->FServiceStatus.PointControle = 0;
    FEtat->FServiceStatus.IndicationAttente = 0;
  }
  FEtat->Rapporter();
}

void TServiceNTQuorlane::SetStatutArretEnCours(uint32_t AdwWaitHint) {
  // A hint of 0 means the estimate given at construction, so 0 is reported only when that estimate
  // is 0 as well.
  if (AdwWaitHint == 0 && FEstimationTempsArret != 0) AdwWaitHint = FEstimationTempsArret;
  TStatutServiceNT copie;
  {
    std::lock_guard verrou(FEtat->FVerrou);
    if (!FEtat->EtatModifiable()) return;
    FEtat->FServiceStatus.EtatCourant = platform::SERVICE_STOP_PENDING;
    FEtat->FServiceStatus.CodeSortieWin32 = 0;
    FEtat->FServiceStatus.CodeSortieSpecifique = CodeSortieRaisonArret(FRaisonArret);
    FEtat->FServiceStatus.PointControle = 0;
    FEtat->FServiceStatus.IndicationAttente = AdwWaitHint;
    copie = FEtat->FServiceStatus;
  }
  // Best effort, as in Rapporter: the thread below reports again.
  static_cast<void>(RapporterStatutServiceNT(copie));
  // A reporting thread left from before is ended before the new one takes over, with its own copy
  // of the status.
  ArreterSignalementEnCours();
  FThreadSignalementStatusEnCours = std::make_unique<TThreadSignalementStatusEnCours>(copie, FDelais);
  FThreadSignalementStatusEnCours->Start();
}

void TServiceNTQuorlane::ArreterSignalementEnCours() {
  // Terminate wakes its wait; the destruction waits for its end.
  FThreadSignalementStatusEnCours.reset();
}

// Without a registered service, as in the console where the dispatcher is not started, there is
// nothing to report.
void TServiceNTQuorlane::SetStatutArrete() {
  if (!FEtat->FHServiceStatus) return;
  // Ended before the state changes, otherwise a late stopping report could follow the stopped one.
  ArreterSignalementEnCours();
  {
    std::lock_guard verrou(FEtat->FVerrou);
    FEtat->FServiceStatus.EtatCourant = platform::SERVICE_STOPPED;
    // Computed again, because the reason may have been signalled after the stop began.
    FEtat->FServiceStatus.CodeSortieSpecifique = CodeSortieRaisonArret(FRaisonArret);
  }
  FEtat->Rapporter();
  LibererDispatcheur();
}

// Lets the dispatcher leave its wait, then gives it a limited time to end. Either way FStartThread
// is null afterwards, so a second call returns at once.
void TServiceNTQuorlane::LibererDispatcheur() {
  if (!FStartThread) return;
  FEtat->FEvenementRapportArrete.Signaler();
  if (FStartThread->EvenementFin().Attendre(FDelais.AttenteFinDispatcheurMs)) {
    FStartThread.reset();
  } else {
    // A dispatcher that does not return is abandoned: its thread runs on,
    // its object kept for it until it has returned and is freed.
    std::lock_guard verrou(FVerrouAbandonnes);
    DispatcheursAbandonnes().push_back(std::move(FStartThread));
  }
}

std::vector<std::unique_ptr<TServiceStartThread>>& TServiceNTQuorlane::DispatcheursAbandonnes() {
  // Allocated and never freed: destroying the vector at the process's exit would destroy its
  // threads, whose destructor waits for a dispatcher that may never return.
  static auto* abandonnes = new std::vector<std::unique_ptr<TServiceStartThread>>();
  return *abandonnes;
}

// Frees the abandoned dispatchers that have ended and answers how many remain. The delay applies
// to each one in turn, under the lock: three stuck dispatchers and 100 ms can take 300 ms.
size_t TServiceNTQuorlane::LibererDispatcheursAbandonnes(uint32_t ADelaiMs) {
  // Declared before the lock, so destroyed after it is released: each destruction waits for its
  // thread.
  std::vector<std::unique_ptr<TServiceStartThread>> finis;  // freed outside the lock
  std::lock_guard verrou(FVerrouAbandonnes);
  std::vector<std::unique_ptr<TServiceStartThread>>& abandonnes = DispatcheursAbandonnes();
  for (auto it = abandonnes.begin(); it != abandonnes.end();) {
    if ((*it)->EvenementFin().Attendre(ADelaiMs)) {
      finis.push_back(std::move(*it));
      it = abandonnes.erase(it);
    } else {
      ++it;
    }
  }
  return abandonnes.size();
}

void TServiceNTQuorlane::SignalerRaisonArret(TypeRaisonArretServiceNT ARaison) { FRaisonArret = ARaison; }

TypeRaisonArretServiceNT TServiceNTQuorlane::RaisonArret() const { return FRaisonArret; }

void TServiceNTQuorlane::ResetParametresServiceNT() {
  IPtr<IParametresServicesNT> parametres;  // released outside the lock
  std::lock_guard verrou(FEtat->FVerrou);
  parametres = std::move(FParametresServiceNT);
}

TStatutServiceNT TServiceNTQuorlane::Statut() const {
  std::lock_guard verrou(FEtat->FVerrou);
  return FEtat->FServiceStatus;
}

// --- TSingletonServiceNTQuorlane ---

String TSingletonServiceNTQuorlane::CheminFichierTestsLancement() {
  const String executable = TPath::NomDe(Utf8VersString(platform::CheminExecutable()));
  return DossierBinaire(true) + TPath::ChangerExtension(executable, u".TestServiceWindows");
}

// Lets a settings file delay the start or make it fail, by section. Without the file nothing
// happens. The sleep is in milliseconds and comes before the exception, so both can be combined; a
// value that cannot be read as a number or a boolean is ignored.
void TSingletonServiceNTQuorlane::GestionTestsLancement(const String& ASection, bool AApresDemarrage) {
  const String chemin = CheminFichierTestsLancement();
  if (!TPath::Exists(chemin)) return;
  const TMemIniFile fichier(chemin);
  int32_t temps = 0;
  if (TryChaineEnEntier(fichier.ReadString(ASection, u"TempsSleep", u"0"), temps) && temps > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(temps));
  }
  bool declencher = false;
  if (TryChaineEnBooleen(fichier.ReadString(ASection, u"DeclencherException", u"False"), declencher) && declencher) {
    throw Exception(kMessageGestionTestsLancementServiceWindows);
  }
  // A stop reason is read only after the start, because before it there is no frame yet to record
  // it.
  if (!AApresDemarrage) return;
  int64_t raison = 0;
  // An unknown or absent name raises nothing; a known one is recorded, then an exception with an
  // empty message ends the start.
  if (TypeInfo<TypeRaisonArretServiceNT>()
          ->OrdinalDeNom(fichier.ReadString(ASection, u"RaisonArret", u""), raison)) {
    SignalerRaisonArret(static_cast<TypeRaisonArretServiceNT>(raison));
    throw Exception(String());
  }
}

// Main thread only. The frame is made even in the console, where EstLance is false and it is not
// started.
void TSingletonServiceNTQuorlane::Demarrer(IPtr<IParametresServicesNT> AParametresServiceNT,
                                           uint32_t AEstimationTempsArret, TDelaisServiceNT ADelais) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  GestionTestsLancement(u"AvantDemarrage", false);
  TServiceNTQuorlane* service;
  {
    std::lock_guard verrou(FVerrou);
    FService = std::make_unique<TServiceNTQuorlane>(std::move(AParametresServiceNT), AEstimationTempsArret,
                                                    std::move(ADelais));
    service = FService.get();
  }
  // Registered before the start, so that a frame whose start failed is freed
  // at the end all the same.
  Recenser<TSingletonServiceNTQuorlane>(cfFinalisationPrecoce);
  // Called outside the lock, since the start can wait for the dispatcher and other threads may
  // meanwhile ask for EstLance or signal a state.
  if (service->EstLance()) service->Demarrer();
  GestionTestsLancement(u"ApresDemarrage", true);
}

// Before the frame exists the command line is read directly; afterwards the answer is the one the
// frame took at its construction.
bool TSingletonServiceNTQuorlane::EstLance() {
  {
    std::lock_guard verrou(FVerrou);
    if (FService) return FService->EstLance();
  }
  return TServiceNTQuorlane::LigneDeCommandeDeService();
}

// Like the other relays, does nothing without a frame. The singleton's lock is taken first and the
// state's lock inside it; keep that order.
void TSingletonServiceNTQuorlane::SetStatutDemarre() {
  std::lock_guard verrou(FVerrou);
  if (FService) FService->SetStatutDemarre();
}

void TSingletonServiceNTQuorlane::SetStatutArretEnCours(uint32_t AdwWaitHint) {
  std::lock_guard verrou(FVerrou);
  if (FService) FService->SetStatutArretEnCours(AdwWaitHint);
}

void TSingletonServiceNTQuorlane::SignalerRaisonArret(TypeRaisonArretServiceNT ARaison) {
  std::lock_guard verrou(FVerrou);
  // A stop reason is the service manager's business: in the console the
  // controller ends with status 0 whatever stopped it.
  if (FService && FService->EstLance()) FService->SignalerRaisonArret(ARaison);
}

void TSingletonServiceNTQuorlane::ResetParametresServiceNT() {
  std::lock_guard verrou(FVerrou);
  if (FService) FService->ResetParametresServiceNT();
}

void TSingletonServiceNTQuorlane::Finaliser() {
  std::unique_ptr<TServiceNTQuorlane> service;  // freed outside the lock
  {
    std::lock_guard verrou(FVerrou);
    // Once the frame is taken out, late calls find none and do nothing, and a second Finaliser
    // returns at once.
    service.swap(FService);
  }
  if (!service) return;
  const int32_t ralentissement = OptionsLibrairies().TempsRalentissementArretServiceWindows;
  // The optional delay, in seconds, comes before the stopped report, so the service manager does
  // not yet see the service as stopped.
  if (ralentissement > 0) std::this_thread::sleep_for(std::chrono::seconds(ralentissement));
  service->SetStatutArrete();
  // A delay of 0 only collects the dispatchers that have already ended, without holding up the
  // exit.
  TServiceNTQuorlane::LibererDispatcheursAbandonnes(0);
  // Without a reason the exit status is left untouched. A parent on Linux reads only 8 bits of it,
  // so 1000 passed directly would be seen as 232; the code goes through
  // StatutSortieDeCodeSpecifique first.
  if (const TypeRaisonArretServiceNT raison = service->RaisonArret(); raison != RA_NonSpecifiee) {
    SetCodeSortieProcessus(platform::StatutSortieDeCodeSpecifique(CodeSortieRaisonArret(raison)));
  }
}

}  // namespace ql
