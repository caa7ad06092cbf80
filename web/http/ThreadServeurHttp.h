// The HTTP server's I/O thread: runs the sequencer of one URL prefix and
// hands what it asks of the main thread over two locked FIFO lists, the
// subscriber's notifications (end of initialisation, traces, errors) and the
// request handling (headers, bodies, the cancel when stopping). An append
// wakes the main thread unless a wake-up is owed already, once per batch; the
// main thread takes both lists at once (RecupererParamPourService) and runs
// each object: InvoquerAbonne, InvoquerGestion, or NotifierAnnulation to hand
// a request back unhandled. A trace wakes nothing: it goes with the next
// batch (the next request, error or stop, or the main thread's next pass),
// so that a request costs the main thread one wake-up, not a second one for
// its "sent" trace; past kTracesSansReveilServeurHttp traces queued, one
// wakes it (the requests answered on the I/O thread wake nothing). A body
// that came whole with its headers goes with them, in one request handling:
// one wake-up and one hand-back for both.
//
// A request whose response the server keeps (TReponsesGardeesHttp, given
// before the start) is answered on the I/O thread: its headers never reach
// the main thread.
//
// The handled requests go back to the I/O thread one by one, or, while the
// main thread groups them (GrouperRetours), together when it stops grouping
// or sends them (EnvoyerRetours), or by kRetoursGroupesMaxServeurHttp: one
// wake-up of the I/O thread for a batch of responses instead of one each.
//
// Stopping: DemanderArret (main thread) signals the sequencer's command
// block; the I/O thread cancels the queue's operations and queues a cancel
// request, whose handling hands back the requests still queued; once every
// operation has completed the loop ends, the queue closes and the thread
// ends.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/boucle/EvenementThread.h"
#include "framework/boucle/QLThread.h"
#include "framework/containers/ObjetEmpilable.h"
#include "platform/boucle/AnnotationsThreads.h"
#include "web/http/I_GestionServeurHttp.h"
#include "web/http/reponses/ReponsesGardeesHttp.h"
#include "web/http/SequenceurServeurHttp.h"

namespace ql {

// A notification for the subscriber, run on the main thread.
class TParamAbonneSequenceurServeurHttp : public TObjetEmpilable {
 public:
  virtual void InvoquerAbonne(IAbonneSequenceurServeurHttp& AAbonne) = 0;
};

// A request handling, run on the main thread.
class TParamGestionServeurHttp : public TObjetEmpilable {
 public:
  // Runs the handling; true when it ran.
  virtual bool InvoquerGestion(IGestionServeurHttp& AGestion) = 0;
  // Hands the request back to the I/O thread without handling it.
  virtual void NotifierAnnulation() = 0;
};

// The cancel of the handling under way, queued when the server stops: the
// handling hands back the requests it holds.
class TParamAnnulerTraitementsEnCours final : public TParamGestionServeurHttp {
 public:
  bool InvoquerGestion(IGestionServeurHttp& AGestion) override;
  void NotifierAnnulation() override {}
};

// The traces queued without waking the main thread before one wakes it.
inline constexpr std::size_t kTracesSansReveilServeurHttp = 256;

// The most handled requests kept before they go back together.
inline constexpr std::size_t kRetoursGroupesMaxServeurHttp = 8;

// How long the destructor waits for the I/O thread's end before it says so
// (it waits on: the thread uses the sequencer until it ends).
inline constexpr uint32_t kDelaiArretThreadServeurHttpMs = 10000;

class TThreadServeurHttp final : public TQLThread {
 public:
  // Created suspended; AReveilService wakes the main thread. ADelaiArretMs:
  // the destructor's bound before it says the stop is late.
  TThreadServeurHttp(IPtr<IReveilThread> AReveilService, String APrefixeUrl,
                     platform::TParametresServeurHttp AParametres, IPtr<IFabriqueEchangesServeurHttp> AFabriqueEchanges,
                     uint32_t ADelaiArretMs = kDelaiArretThreadServeurHttpMs);
  // Stops the thread, handing back meanwhile what it queued for the main
  // thread, then frees what is left. Waits on an event, not a poll; past its
  // bound it writes so on the debug output once and waits on.
  ~TThreadServeurHttp() override;

  // From the main thread: asks the I/O thread to stop.
  void DemanderArret();
  // From the main thread: moves every queued object to the caller's lists.
  void RecupererParamPourService(TPileObjetsEmpilables& AParamAbonne, TPileObjetsEmpilables& AParamGestion);

  // From the main thread: while AGrouper holds, the requests handled are
  // kept and handed back together by EnvoyerRetours, or when grouping stops.
  void GrouperRetours(bool AGrouper);
  // From the main thread: hands back the requests kept so far, in one go.
  void EnvoyerRetours();

  // Before Start: the responses the I/O thread gives by itself (nil: none).
  void SetReponsesGardees(std::shared_ptr<TReponsesGardeesHttp> AReponses) { FReponsesGardees = std::move(AReponses); }
  // Before Start: the next ANombre receives fail (tests).
  void InjecterEchecsReception(uint32_t ANombre) { FSequenceur->InjecterEchecsReception(ANombre); }
  // On the I/O thread or once it ended: the live exchanges.
  std::size_t NombreEchanges() const { return FSequenceur->NombreEchanges(); }

 protected:
  void Execute() override;
  // Stopping the object stops the sequencer's loop.
  void TerminatedSet() override;

 private:
  class TProxyAbonne;
  class TProxyGestion;
  class TParamCommandeDemanderArret;
  friend class TProxyAbonne;
  friend class TProxyGestion;
  friend class TParamTraiterRequeteServeurHttp;

  // From the main thread: hands a handled request back, or keeps it while
  // the requests are grouped.
  void SignalerRetour(TOverlapped* AOverlapped);

  // AReveiller: whether the notification wakes the main thread (a trace
  // waits for the next batch).
  void AjouterAbonne(std::unique_ptr<TParamAbonneSequenceurServeurHttp> AParam, bool AReveiller = true);
  void AjouterGestion(std::unique_ptr<TParamGestionServeurHttp> AParam);
  void Ajouter(TPileObjetsEmpilables& APile, std::unique_ptr<TObjetEmpilable> AObjet) QL_EXIGE(FSectionCritique);

  std::unique_ptr<TSequenceurServeurHttp> FSequenceur;
  std::shared_ptr<TReponsesGardeesHttp> FReponsesGardees;
  std::atomic<bool> FEnExecution{false};
  // Set and signalled when Execute ends; signalled too at each request
  // queued, which the destructor's wait hands back.
  std::atomic<bool> FBoucleFinie{false};
  const uint32_t FDelaiArretMs;
  TEvenementThread FReveilArret{false};
  platform::TMutex FSectionCritique;
  TPileObjetsEmpilables FPileParamAbonneSequenceur QL_GARDE_PAR(FSectionCritique);
  TPileObjetsEmpilables FPileParamGestion QL_GARDE_PAR(FSectionCritique);
  // The main thread was woken and has not taken the lists since.
  bool FReveilDu QL_GARDE_PAR(FSectionCritique) = false;
  // The traces queued since the main thread took the lists.
  std::size_t FTracesEnAttente QL_GARDE_PAR(FSectionCritique) = 0;
  // The main thread's alone.
  bool FGrouperRetours = false;
  std::vector<TOverlapped*> FRetours;
};

// Takes the first object of a list a RecupererParamPourService filled.
std::unique_ptr<TParamAbonneSequenceurServeurHttp> DepilerParamAbonneServeurHttp(TPileObjetsEmpilables& APile);
std::unique_ptr<TParamGestionServeurHttp> DepilerParamGestionServeurHttp(TPileObjetsEmpilables& APile);

}  // namespace ql
