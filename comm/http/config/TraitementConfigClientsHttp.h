// The pieces every configuration treatment is made of: the treatment base,
// stepped by the configuration thread until it marks itself finished; the
// base of the worker thread a treatment runs its long part on; the wait
// condition of a party that waits for a treatment.
//
// How a party waits: it creates the treatment with its wait object as the
// wake-up, hands it to the configuration thread and waits on the wait
// object with the condition (AttendreTraitementConfigClientsHttp does the
// three). The worker's end wakes the configuration thread, whose next pass
// steps the treatment: the results are copied, the treatment finished and
// the waiting party woken.
#pragma once

#include <atomic>
#include <cstddef>

#include "comm/http/config/ThreadConfigClientsHttp.h"
#include "framework/boucle/I_Attente.h"
#include "framework/boucle/QLThread.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TTraitementConfigClientsHttp : public TImplemente<TObjetInterfacable, ITraitementConfigClientsHttp> {
  QL_CLASSE(TTraitementConfigClientsHttp, TObjetInterfacable)

 public:
  // AReveilThread (nil allowed) is woken once the treatment has finished.
  explicit TTraitementConfigClientsHttp(IPtr<IReveilThread> AReveilThread);

  void Traiter(TypeConfigClientsHttp& AConfig) final { TraiterEtape(AConfig); }
  bool GetAcheve() final { return FAcheve.load(std::memory_order_acquire); }

 protected:
  // One step, on the configuration thread under its lock.
  virtual void TraiterEtape(TypeConfigClientsHttp& AConfig) = 0;
  // Marks the treatment finished (its results written before) and wakes
  // the waiting party.
  void SignalerAcheve();

 private:
  std::atomic<bool> FAcheve{false};
  const IPtr<IReveilThread> FReveilThread;
};

// The worker of a treatment: its work runs once, catching every failure;
// its end wakes the configuration thread. The treatment reads the worker's
// results once Fini answers true. The derived class's constructor starts
// it, its destructor stops it first (ArreterEtAttendre).
class TThreadTraitementConfigClientsHttp : public TQLThread {
 public:
  explicit TThreadTraitementConfigClientsHttp(TThreadConfigClientsHttp& AThreadConfig);

  bool Fini() const { return FFini.load(std::memory_order_acquire); }

 protected:
  // The work; what it raises is swallowed (a worker turns its failures
  // into its results).
  virtual void Travailler() = 0;
  TThreadConfigClientsHttp& ThreadConfig() const { return FThreadConfig; }

 private:
  void Execute() final;

  TThreadConfigClientsHttp& FThreadConfig;
  std::atomic<bool> FFini{false};
};

// Reached once the treatment has finished; raises the configuration
// thread's exception when that thread has ended before.
class TConditionFinDAttenteTraitementConfigClientsHttp
    : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
  QL_CLASSE(TConditionFinDAttenteTraitementConfigClientsHttp, TObjetInterfacable)

 public:
  TConditionFinDAttenteTraitementConfigClientsHttp(TThreadConfigClientsHttp& AThreadConfig,
                                                   IPtr<ITraitementConfigClientsHttp> ATraitement);

  bool EstAtteinte(bool AForcer, bool AApresTraitement) override;

 private:
  TThreadConfigClientsHttp& FThreadConfig;
  const IPtr<ITraitementConfigClientsHttp> FTraitement;
};

// The workers that the treatments of one search run at once. A treatment
// made with a reserve starts its worker only once it takes a place (at one
// of its steps) and gives the place back when it has finished; the
// configuration thread then passes again, so that those waiting start.
// Used on the configuration thread only, under its lock.
class TReserveTravauxConfigClientsHttp {
 public:
  TReserveTravauxConfigClientsHttp(TThreadConfigClientsHttp& AThreadConfig, std::size_t APlaces);
  TReserveTravauxConfigClientsHttp(const TReserveTravauxConfigClientsHttp&) = delete;
  TReserveTravauxConfigClientsHttp& operator=(const TReserveTravauxConfigClientsHttp&) = delete;

  [[nodiscard]] bool Prendre();
  void Rendre();
  std::size_t EnCours() const { return FEnCours; }
  // The most that ran at once.
  std::size_t MaxEnCours() const { return FMaxEnCours; }

 private:
  TThreadConfigClientsHttp& FThreadConfig;
  const std::size_t FPlaces;
  std::size_t FEnCours = 0;
  std::size_t FMaxEnCours = 0;
};

// The places of a search's reserve.
inline constexpr std::size_t kNombreMaxTravauxSimultanesConfigClientsHttp = 8;

// The longest sleep of such a wait between two looks at its condition (ms).
inline constexpr int64_t kDelaiVerificationAttenteTraitementMs = 500;

// Queues ATraitement (created with AAttente as its wake-up) and waits on
// AAttente until it has finished.
void AttendreTraitementConfigClientsHttp(TThreadConfigClientsHttp& AThreadConfig,
                                         const IPtr<ITraitementConfigClientsHttp>& ATraitement,
                                         const IPtr<IAttente>& AAttente);

}  // namespace ql
