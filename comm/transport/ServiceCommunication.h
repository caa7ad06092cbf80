// The communication service: makes the channels of one attach point usable
// from the main thread. Their input and output run on the main loop (a
// service made on the main thread) or on a communication thread (one made
// elsewhere, or asked for). Everything that happens on the channels goes
// through an action stack to the subscribers, on the main thread: on the main
// loop, in a pass posted there as soon as the loop's turn has read it; from a
// thread, during the idle processing of the application's services, which
// the thread wakes. Requests of the main thread run at once on the main loop,
// or cross to the thread on another stack.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "comm/transport/I_AbonneCommunication.h"
#include "comm/transport/I_PointDAttacheCanauxCommunication.h"
#include "comm/transport/PileActionsAbonneCommunication.h"
#include "comm/transport/PileActionsSequenceurCommunication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/I_Attente.h"
#include "framework/boucle/JetonVie.h"
#include "framework/boucle/QLThread.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/containers/ObjetEmpilable.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/valeurs/HorlogeTicks.h"

namespace ql {

QL_RESOURCESTRING(ServiceCommunication_RS_EchecOuvertureCanal, u"Échec de l'ouverture du canal de communication.")
QL_RESOURCESTRING(ServiceCommunication_RS_DelaiOuvertureDepasse,
                  u"Le délai maximal pour l'ouverture du canal de communication est dépassé.")

// How long a stop waits for the thread before forcing the channels closed.
inline constexpr int64_t kDelaiArretServiceCommunicationMs = 3000;

// The service seen by the main thread. The application-service part
// (IServiceQuorlane) is driven by TServicesApplication: its GetActif is the
// activity test (active, or work still pending), its SetActif the switch
// that drains pending work when switching off. The service's own active
// state is GetActifCommunication / SetActifCommunication.
struct IServiceCommunication : virtual IServiceQuorlane {
  static constexpr TGUID IID = QL_GUID("{C4E64720-D446-4CD6-AB97-5463542CD403}");

  virtual IPtr<IInvocateurMultipleInterface> GetAbonnes() = 0;
  virtual IPtr<IInvocateurMultipleInterface> GetAbonnesDemandesDifferees() = 0;
  // True between the delivered activation and deactivation.
  virtual bool GetActifCommunication() = 0;
  // Activates (raising why it failed) or stops, and waits.
  virtual void SetActifCommunication(bool AActif) = 0;
  // Starts the communication thread without waiting.
  virtual void Demarrer() = 0;
  virtual void DemanderArret(bool AForcerFermeture) = 0;
  // Copies the bytes for the thread; without thread the request is dropped
  // and ADonnees emptied.
  virtual void DemanderEnvoiDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees, int32_t AIdEchange) = 0;
  // Marks a deferred request of kind 0 or 1, notified on the next pass.
  virtual void SignalerDemandeDifferee(uint8_t AGenre) = 0;
  virtual void DemanderFermetureCanal(uint64_t ACanal, const String& ARaison, int32_t AGravite) = 0;
  // 1 to 2147483647, then 1 again; never 0.
  virtual int32_t NouvelIdEchange() = 0;
};

class TServiceCommunication : public TImplemente<TObjetInterfacable, IServiceCommunication> {
  QL_CLASSE(TServiceCommunication, TObjetInterfacable)

 public:
  // AHorloge: the clock of the stop deadline (nil: the system's).
  explicit TServiceCommunication(IPtr<IAttente> AAttente, IPtr<IHorlogeTicks> AHorloge = nullptr);
  ~TServiceCommunication() override;

  // IServiceQuorlane
  bool GetActif() override;
  void SetActif(bool AActif) override;
  bool Executer() override;
  bool Entrer() override;
  void Sortir() override;

  // IServiceCommunication
  IPtr<IInvocateurMultipleInterface> GetAbonnes() override { return FAbonnes; }
  IPtr<IInvocateurMultipleInterface> GetAbonnesDemandesDifferees() override { return FAbonnesDemandesDifferees; }
  bool GetActifCommunication() override { return FActif; }
  void SetActifCommunication(bool AActif) override;
  void Demarrer() override { DemarrerThread(); }
  void DemanderArret(bool AForcerFermeture) override { DemanderArretThread(AForcerFermeture); }
  void DemanderEnvoiDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees, int32_t AIdEchange) override {
    DemanderEnvoiDonneesThread(ACanal, ADonnees, AIdEchange);
  }
  void SignalerDemandeDifferee(uint8_t AGenre) override;
  void DemanderFermetureCanal(uint64_t ACanal, const String& ARaison, int32_t AGravite) override {
    DemanderFermetureCanalThread(ACanal, ARaison, AGravite);
  }
  int32_t NouvelIdEchange() override;

 protected:
  // Raises "Arrêt de l'application en cours..." when the idle-time services
  // are stopping.
  virtual void DemarrerThread();
  virtual void DemanderArretThread(bool AForcerFermeture) = 0;
  virtual void DemanderEnvoiDonneesThread(uint64_t ACanal, std::vector<uint8_t>& ADonnees, int32_t AIdEchange) = 0;
  virtual void DemanderFermetureCanalThread(uint64_t ACanal, const String& ARaison, int32_t AGravite) = 0;
  // Clears the active state and notifies the deactivation.
  virtual void TerminerThread();
  // From the communication thread.
  virtual void EmpilerActionAbonne(std::unique_ptr<TActionAbonneCommunication> AAction) = 0;
  virtual void TraiterActionsEmpilees() = 0;
  // Whether a deferred request is pending.
  virtual bool ExisteTraitementEnCours();

  const IPtr<IAttente>& Attente() const { return FAttente; }
  // Where the numbering goes on from (a derived service restoring it).
  void SetDernierIdEchange(int32_t AIdEchange) { FDernierIdEchange = AIdEchange; }
  // What the thread side is given: pushes into EmpilerActionAbonne.
  IPtr<IAvecPileActionsAbonneCommunication> RecepteurActions() const { return FRecepteurActions; }
  // Delivers the thread's events on the main thread.
  IAbonneCommunication& AbonneInterne() { return *FAbonneInterne; }
  IAbonneCommunication& Abonnes() { return *FInvocateurAbonnes; }

 private:
  class TAbonneInterne;
  class TRecepteurActions;

  IPtr<IAttente> FAttente;
  IPtr<IHorlogeTicks> FHorloge;
  bool FActif = false;
  std::shared_ptr<TPileInvocationsMultiples> FPileInvocations;
  IPtr<IInvocateurMultipleInterface> FAbonnes;
  IPtr<IInvocateurMultipleInterface> FAbonnesDemandesDifferees;
  IPtr<IAbonneCommunication> FInvocateurAbonnes;
  IPtr<IAbonneServiceAvecDemandesDifferees> FInvocateurDemandesDifferees;
  int32_t FDernierIdEchange = 0;
  int32_t FNombreEntrees = 0;
  bool FDemandeDifferee[2] = {false, false};
  IPtr<IAbonneCommunication> FAbonneInterne;
  IPtr<IAvecPileActionsAbonneCommunication> FRecepteurActions;
};

class TThreadCommunication;
class TCommunicationBouclePrincipale;

// Where a service serves its channels.
enum class ExecutionServiceCommunication : uint8_t {
  // On the main loop when the service is made on the main thread (no
  // hand-off between threads: the faster road), else on a thread of its
  // own. A channel key switch is ordered in the stream on either road
  // (comm/transport/IntermediaireServiceCommunication.h).
  Automatique,
  // On the main loop, without a thread: the service is made and driven on
  // the main thread.
  BouclePrincipale,
  // On a communication thread of its own.
  Thread,
};

// The service over an attach point, served on the main loop or by its
// communication thread, as chosen when it is made.
class TServiceCommPointDAttache : public TServiceCommunication {
  QL_CLASSE(TServiceCommPointDAttache, TServiceCommunication)

 public:
  TServiceCommPointDAttache(IPtr<IPointDAttacheCanauxCommunication> APointDAttache, IPtr<IAttente> AAttente,
                            bool AEncapsulerMessagesEnModeFlux, IPtr<IHorlogeTicks> AHorloge = nullptr,
                            ExecutionServiceCommunication AExecution = ExecutionServiceCommunication::Automatique);
  // Switches the service off, stopping the thread and draining its events.
  ~TServiceCommPointDAttache() override;

  // How many times the channels' events woke the main loop (a wake-up from
  // the thread, or a pass posted to the loop).
  uint64_t NombreReveilsBoucle() const { return FNombreReveilsBoucle.load(std::memory_order_relaxed); }
  // Whether the channels are served (by a communication thread, or on the
  // main loop).
  bool CanauxServis() const { return FThread != nullptr || FCommunicationBoucle != nullptr; }
  // Whether the channels are served on the main loop rather than by a thread.
  bool SurBouclePrincipale() const { return FSurBouclePrincipale; }

  // A pass asked while another runs is posted again when that one ends.
  void Sortir() override;

 protected:
  void DemarrerThread() override;
  void DemanderArretThread(bool AForcerFermeture) override;
  void DemanderEnvoiDonneesThread(uint64_t ACanal, std::vector<uint8_t>& ADonnees, int32_t AIdEchange) override;
  void DemanderFermetureCanalThread(uint64_t ACanal, const String& ARaison, int32_t AGravite) override;
  void TerminerThread() override;
  void EmpilerActionAbonne(std::unique_ptr<TActionAbonneCommunication> AAction) override;
  void TraiterActionsEmpilees() override;
  bool ExisteTraitementEnCours() override;

 private:
  class TRecepteurActionsThread;

  // What EmpilerActionAbonne does, reached by the thread without a virtual
  // call: the thread may still push while the destructor stops it.
  void EmpilerActionDuThread(std::unique_ptr<TActionAbonneCommunication> AAction);
  // Where the requests go; nil when the channels are not served.
  TProxySequenceurCommunication* ProxyRequetes();
  // Whether the thread or the main-loop service has ended.
  bool ServiceCanauxTermine() const;
  // On the main loop: one pass over the actions, as the idle processing
  // runs it (an Exception of a subscriber is dropped there too).
  void ExecuterPasseBoucle();

  IPtr<IPointDAttacheCanauxCommunication> FPointDAttache;
  bool FEncapsulerMessagesEnModeFlux;
  const bool FSurBouclePrincipale;
  TThreadPossede<TThreadCommunication> FThread;
  std::unique_ptr<TCommunicationBouclePrincipale> FCommunicationBoucle;
  // A pass refused because another ran: posted again at its end.
  bool FPasseDemandee = false;
  TPileObjetsEmpilables FPileInterne;
  TPileObjetsEmpilables FPileExterne;
  std::mutex FSectionCritique;
  bool FAucuneActionEmpilee = true;  // guarded by FSectionCritique
  std::atomic<uint64_t> FNombreReveilsBoucle{0};
  IPtr<IAvecPileActionsAbonneCommunication> FRecepteurActionsThread;
  // The pass posted to the main loop, bound to FJeton once.
  std::function<void()> FPasseBoucle;
  // The last member.
  TJetonVie FJeton;
};

}  // namespace ql
