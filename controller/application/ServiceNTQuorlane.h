// The service frame: connects the controller to the system's service manager
// (systemd) in the shape of the Windows service frame the program expects. A
// dispatcher thread runs the service main, which reports the start; the stop
// requests of the service manager (SIGTERM, through the process's one stop
// manager) report the stop and ask the application to end its main loop; a
// pending state is repeated each second while a long stop runs.
//
// Reports are state lines of sd_notify (platform/services/NotificationServiceSysteme.h):
// start pending sends a "STATUS=" line only (the unit's start time-out
// governs), running "READY=1", stop pending "STOPPING=1" and
// "EXTEND_TIMEOUT_USEC=" its wait hint, stopped a "STATUS=" line naming the
// service-specific exit code. Outside the service manager (no switch "svc")
// nothing is reported.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"
#include "framework/boucle/EvenementThread.h"
#include "framework/boucle/QLThread.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/servicesnt/I_ParametresServiceNT.h"
#include "framework/valeurs/HorlogeTicks.h"

namespace ql {

QL_RESOURCESTRING(ServiceNTQuorlane_RS_ErreurInitialisationService, u"Erreur d'initialisation du service.")
QL_RESOURCESTRING(ServiceNTQuorlane_RS_StatutArrete_D, u"Arrêté, code de sortie %d")

// The message of the test hook's exception before or after the start.
inline constexpr char16_t kMessageGestionTestsLancementServiceWindows[] = u"GestionTestsLancementServiceWindows";

QL_ENUMERATION(TypeRaisonArretServiceNT, RA_NonSpecifiee, RA_MiseAJour, RA_TropInstancesLancees,
               RA_ServeurMemeContexteExecution)

// The service-specific exit code of a stop reason: 0, 1000, 1001, 1002.
uint32_t CodeSortieRaisonArret(TypeRaisonArretServiceNT ARaison);

// Windows numbers of the service status record and of the controls.
enum : uint32_t {
  SERVICE_WIN32 = 0x30,
  SERVICE_ACCEPT_STOP = 0x1,
  SERVICE_ACCEPT_PRESHUTDOWN = 0x100,
  SERVICE_CONTROL_STOP = 1,
  SERVICE_CONTROL_PAUSE = 2,
  SERVICE_CONTROL_CONTINUE = 3,
  SERVICE_CONTROL_INTERROGATE = 4,
  SERVICE_CONTROL_SHUTDOWN = 5,
  SERVICE_CONTROL_PRESHUTDOWN = 15,
  ERROR_CALL_NOT_IMPLEMENTED = 120,
};

// The service status record (states: platform/services/GestionServicesSysteme.h).
struct TStatutServiceNT {
  uint32_t TypeService = 0;
  uint32_t EtatCourant = 0;
  uint32_t ControlesAcceptes = 0;
  uint32_t CodeSortieWin32 = 0;
  uint32_t CodeSortieSpecifique = 0;
  uint32_t PointControle = 0;
  uint32_t IndicationAttente = 0;  // ms
};

// The sd_notify lines of a status; empty for a state that reports nothing.
std::string TexteNotificationStatutServiceNT(const TStatutServiceNT& AStatut);
// Sends them; false when the send failed.
[[nodiscard]] bool RapporterStatutServiceNT(const TStatutServiceNT& AStatut);

// The frame's delays; tests shorten them and give a clock they move.
struct TDelaisServiceNT {
  uint32_t AttenteDemarrageDispatcheurMs = 1000;
  uint32_t AttenteFinDispatcheurMs = 5000;
  uint32_t IntervalleSignalementMs = 1000;
  uint32_t DureeMaxSignalementMs = 200000;
  IPtr<IHorlogeTicks> Horloge;  // nil: the system's tick count
};

// What the frame shares with its dispatcher thread: the status under its
// lock, the start and the stopped report. Counted: the thread holds it, never
// the frame, so a dispatcher abandoned while it waits outlives the frame
// safely.
class TEtatServiceNT {
 public:
  // The service main: reports start pending and signals the start.
  void Main();
  // Waits for the stopped report.
  void AttendreRapportArrete() { FEvenementRapportArrete.AttendreSansFin(); }

 private:
  friend class TServiceNTQuorlane;

  void Rapporter();
  // Under FVerrou: reported, and neither stopped nor stopping.
  bool EtatModifiable() const;

  mutable std::mutex FVerrou;
  TStatutServiceNT FServiceStatus;
  std::atomic<bool> FHServiceStatus{false};
  TEvenementThread FEvenementThreadDemarre{true};
  TEvenementThread FEvenementRapportArrete{true};
};

// The service control dispatcher a thread runs, given the shared state only.
using TDispatcheurServiceNT = std::function<void(TEtatServiceNT&)>;

// Runs the service control dispatcher, which returns once the service stopped.
class TServiceStartThread : public TQLThread {
 public:
  TServiceStartThread(std::shared_ptr<TEtatServiceNT> AEtat, TDispatcheurServiceNT ADispatcheur);
  ~TServiceStartThread() override;
  // Set when the dispatcher returned.
  TEvenementThread& EvenementFin() { return FEvenementFin; }

 protected:
  void Execute() override;

 private:
  const std::shared_ptr<TEtatServiceNT> FEtat;
  const TDispatcheurServiceNT FDispatcheur;
  TEvenementThread FEvenementFin{true};
};

// Repeats a pending status with a growing checkpoint until it is stopped, a
// report fails or the time allowed has passed.
class TThreadSignalementStatusEnCours : public TQLThread {
 public:
  TThreadSignalementStatusEnCours(const TStatutServiceNT& AStatut, const TDelaisServiceNT& ADelais);
  ~TThreadSignalementStatusEnCours() override;

 protected:
  void Execute() override;
  void TerminatedSet() override { FEvenementFinSignalementStatusEnCours.Signaler(); }

 private:
  TEvenementThread FEvenementFinSignalementStatusEnCours{false};
  TStatutServiceNT FServiceStatus;
  const IPtr<IHorlogeTicks> FHorloge;
  const uint32_t FIntervalleMs;
  const int64_t FTickcountMax;
};

class TServiceNTQuorlane {
 public:
  // EstLance tells whether the command line holds the switch "svc".
  TServiceNTQuorlane(IPtr<IParametresServicesNT> AParametresServiceNT, uint32_t AEstimationTempsArret,
                     TDelaisServiceNT ADelais = {});
  virtual ~TServiceNTQuorlane();
  TServiceNTQuorlane(const TServiceNTQuorlane&) = delete;
  TServiceNTQuorlane& operator=(const TServiceNTQuorlane&) = delete;

  // The switch "svc" after "-" or "/", letter case ignored.
  static bool LigneDeCommandeDeService();

  // Main thread. Installs the stop manager of the service (SIGTERM runs the
  // control handler's stop), starts the dispatcher thread and waits for the
  // service main; raises "Erreur d'initialisation du service." when it has
  // not run within 1000 ms.
  void Demarrer();
  // The control handler: stop, shutdown and pre-shutdown report stop pending
  // and ask the application to stop (0); interrogate answers 0; anything
  // else 120.
  uint32_t CtrlHandler(uint32_t ACodeControle);
  void SetStatutDemarre();
  // A hint of 0 takes the frame's stop estimate.
  void SetStatutArretEnCours(uint32_t AdwWaitHint);
  // Reports stopped and lets the dispatcher return; waits at most 5000 ms
  // for it, then abandons it.
  void SetStatutArrete();
  void SignalerRaisonArret(TypeRaisonArretServiceNT ARaison);
  TypeRaisonArretServiceNT RaisonArret() const;
  void ResetParametresServiceNT();

  bool EstLance() const { return FEstLance; }
  TStatutServiceNT Statut() const;

  // Frees the abandoned dispatchers that have returned, waiting at most
  // ADelaiMs for each; answers how many still run.
  static size_t LibererDispatcheursAbandonnes(uint32_t ADelaiMs);

 protected:
  // The service control dispatcher, run on the dispatcher thread: under
  // systemd it runs the service main at once, then waits for the stopped
  // report. Taken by Demarrer on the main thread; what it runs must not
  // reach the frame, which may go while it waits. Tests replace it.
  virtual TDispatcheurServiceNT Dispatcheur() const;

 private:
  class TGestionArretService;

  void ArreterSignalementEnCours();
  void LibererDispatcheur();
  static std::vector<std::unique_ptr<TServiceStartThread>>& DispatcheursAbandonnes();
  static inline std::mutex FVerrouAbandonnes;

  IPtr<IParametresServicesNT> FParametresServiceNT;  // under FEtat->FVerrou
  const bool FEstLance;
  const std::shared_ptr<TEtatServiceNT> FEtat = std::make_shared<TEtatServiceNT>();
  std::unique_ptr<TServiceStartThread> FStartThread;
  std::atomic<TypeRaisonArretServiceNT> FRaisonArret{RA_NonSpecifiee};
  const uint32_t FEstimationTempsArret;
  std::unique_ptr<TThreadSignalementStatusEnCours> FThreadSignalementStatusEnCours;
  const TDelaisServiceNT FDelais;
  IPtr<TGestionArretService> FGestionArret;  // installed by Demarrer
};

// The process's one frame, reached by class.
class TSingletonServiceNTQuorlane : public TClasseFinalisable {
 public:
  // Test hook "AvantDemarrage", the frame created (and started when run by
  // the service manager), registered for finalisation, then the test hook
  // "ApresDemarrage". Main thread.
  static void Demarrer(IPtr<IParametresServicesNT> AParametresServiceNT, uint32_t AEstimationTempsArret,
                       TDelaisServiceNT ADelais = {});
  // The frame's EstLance; without a frame, the command-line test.
  static bool EstLance();
  static void SetStatutDemarre();
  static void SetStatutArretEnCours(uint32_t AdwWaitHint);
  static void SignalerRaisonArret(TypeRaisonArretServiceNT ARaison);
  static void ResetParametresServiceNT();
  // At process end: the slow-down of the library options, the stopped
  // report, and the frame freed. A recorded stop reason other than
  // RA_NonSpecifiee becomes the process's exit status
  // (platform::StatutSortieDeCodeSpecifique).
  static void Finaliser();

  // The test hook's file: "<executable's name>.TestServiceWindows" in the
  // program's folder.
  static String CheminFichierTestsLancement();

 private:
  // One section of the test hook; AApresDemarrage reads "RaisonArret" too.
  static void GestionTestsLancement(const String& ASection, bool AApresDemarrage);

  static inline std::mutex FVerrou;
  static inline std::unique_ptr<TServiceNTQuorlane> FService;
};

}  // namespace ql
