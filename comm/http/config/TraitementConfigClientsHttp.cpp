/*
 * Carries a treatment to its end across threads: the worker sets FFini and wakes the configuration
 * thread, whose step then sets FAcheve and wakes the waiting party. Each flag is stored before its
 * wake-up, so the thread woken finds it set. The reserve's counts have no lock of their own and
 * rely on the configuration thread's.
 */
#include "comm/http/config/TraitementConfigClientsHttp.h"

#include <algorithm>

namespace ql {

TTraitementConfigClientsHttp::TTraitementConfigClientsHttp(IPtr<IReveilThread> AReveilThread)
    : TImplemente(true), FReveilThread(std::move(AReveilThread)) {}

void TTraitementConfigClientsHttp::SignalerAcheve() {
  // The release store pairs with the acquire load in GetAcheve: a thread that reads true also sees
  // the results written before.
  FAcheve.store(true, std::memory_order_release);
  if (FReveilThread) FReveilThread->Reveiller(nullptr);
}

TThreadTraitementConfigClientsHttp::TThreadTraitementConfigClientsHttp(TThreadConfigClientsHttp& AThreadConfig)
    : TQLThread(nullptr, false), FThreadConfig(AThreadConfig) {}

void TThreadTraitementConfigClientsHttp::Execute() {
  try {
    Travailler();
  } catch (...) {
    // The worker's results tell what failed.
  }
  // Set after a failure too; otherwise the treatment would wait for this worker forever and keep
  // its place in the reserve.
  FFini.store(true, std::memory_order_release);
  FThreadConfig.SignalerEvenement();
}

TConditionFinDAttenteTraitementConfigClientsHttp::TConditionFinDAttenteTraitementConfigClientsHttp(
    TThreadConfigClientsHttp& AThreadConfig, IPtr<ITraitementConfigClientsHttp> ATraitement)
    : TImplemente(true), FThreadConfig(AThreadConfig), FTraitement(std::move(ATraitement)) {}

bool TConditionFinDAttenteTraitementConfigClientsHttp::EstAtteinte(bool, bool) {
  if (FThreadConfig.EstTermine()) {
    // A treatment that finished before the configuration thread ended still counts as reached;
    // only an unfinished one raises that thread's exception.
    if (FTraitement->GetAcheve()) return true;
    std::rethrow_exception(FThreadConfig.GetExceptionNonGeree(false, true));
  }
  return FTraitement->GetAcheve();
}

TReserveTravauxConfigClientsHttp::TReserveTravauxConfigClientsHttp(TThreadConfigClientsHttp& AThreadConfig,
                                                                   std::size_t APlaces)
    : FThreadConfig(AThreadConfig), FPlaces(APlaces) {}

bool TReserveTravauxConfigClientsHttp::Prendre() {
  if (FEnCours >= FPlaces) return false;
  FMaxEnCours = std::max(FMaxEnCours, ++FEnCours);
  return true;
}

void TReserveTravauxConfigClientsHttp::Rendre() {
  // The test keeps the unsigned count from wrapping below zero.
  if (FEnCours > 0) --FEnCours;
  // Those stepped before the place came free this pass start at the next.
  FThreadConfig.SignalerEvenement();
}

void AttendreTraitementConfigClientsHttp(TThreadConfigClientsHttp& AThreadConfig,
                                         const IPtr<ITraitementConfigClientsHttp>& ATraitement,
                                         const IPtr<IAttente>& AAttente) {
  AThreadConfig.AjouterTraitement(ATraitement);
  // The condition is also looked at now and then: the end of the
  // configuration thread wakes no wait object.
  AAttente->Attendre(Creer<TConditionFinDAttenteTraitementConfigClientsHttp>(AThreadConfig, ATraitement),
                     kDelaiVerificationAttenteTraitementMs);
}

}  // namespace ql
