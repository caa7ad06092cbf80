/*
 * Tracks overlapped operations in a table keyed by block number and ends each one when its
 * completion arrives. Signals become entries of FTerminaisons by way of a post to the port, so the
 * table and that queue are touched only where the loop runs. With a port of its own, Boucler
 * blocks and pumps it until the table is empty; on a loop supplied by the owner, Servir installs
 * an end callback and each posted completion drives Avancer. Operations already over when added go
 * through FTermineesAuDebut instead.
 */
#include "framework/boucle/SequenceurOperationsOverlapped.h"

#include <atomic>
#include <exception>
#include <utility>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "platform/base/ErreurPlateforme.h"

namespace ql {

namespace {

constexpr StringView cOperationCreationPort = u"CreateIoCompletionPort";
constexpr StringView cOperationAttentePort = u"GetQueuedCompletionStatus";

std::unique_ptr<platform::TBoucleEvenements> CreerPortTerminaison() {
  try {
    return std::make_unique<platform::TBoucleEvenements>();
  } catch (const platform::ErreurPlateforme& e) {
    throw CreerExceptionErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, e.Code(), cOperationCreationPort);
  } catch (const std::exception&) {
    // This failure carries no error code of its own, so the last system error is reported instead.
    throw CreerExceptionDerniereErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, cOperationCreationPort);
  }
}

// Numbers of overlapped blocks, from 1 (0 is no block); 64 bits never wrap.
std::atomic<uint64_t> GDernierNumeroOverlapped{0};

}  // namespace

// fetch_add returns the previous value, hence the + 1: the first block gets 1, the second 2.
// Relaxed order is enough because only uniqueness matters.
TOverlapped::TOverlapped() : Numero(GDernierNumeroOverlapped.fetch_add(1, std::memory_order_relaxed) + 1) {}

TSequenceurOperationsOverlapped::TSequenceurOperationsOverlapped()
    : FPortTerminaison(CreerPortTerminaison()), FPort(FPortTerminaison.get()) {}

// Borrows the loop: FPortTerminaison stays nil, and ABoucle must outlive the posts made through
// FPort.
TSequenceurOperationsOverlapped::TSequenceurOperationsOverlapped(platform::TBoucleEvenements& ABoucle)
    : FPort(&ABoucle) {}

TSequenceurOperationsOverlapped::~TSequenceurOperationsOverlapped() {
  // The port goes first, with the completions still queued in it (on a loop
  // of the owner's, they are bound to the token): nothing can reach the
  // operations any more when they are freed.
  FJeton.Revoquer();
  FPortTerminaison.reset();
  FDicParamOperations.clear();
}

// Takes ownership, under the number of the operation's block. A number already present raises
// EListError and leaves the table unchanged.
void TSequenceurOperationsOverlapped::AjouterParamOperation(std::unique_ptr<TParamOperationOverlapped> AParam) {
  const uint64_t cle = AParam->PtrOverlapped()->Numero;
  if (FDicParamOperations.contains(cle)) {
    // The same object: the table keeps owning it.
    (void)AParam.release();
    throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_DoublonsNonAutorises));
  }
  // Any start code other than ERROR_IO_PENDING means the operation is already over. Its number is
  // queued so that Avancer or Boucler ends it with its start code and byte count, without waiting
  // for a completion.
  const bool termineeAuDebut = AParam->CodeDebut() != platform::ERROR_IO_PENDING;
  FDicParamOperations.emplace(cle, std::move(AParam));
  if (termineeAuDebut) FTermineesAuDebut.push_back(cle);
}

std::unique_ptr<TParamOperationOverlapped> TSequenceurOperationsOverlapped::EnleverParamOperation(
    const TParamOperationOverlapped* AParam) {
  if (AParam == nullptr) return nullptr;
  auto trouve = FDicParamOperations.find(AParam->PtrOverlapped()->Numero);
  // The number finds the entry, but the address must match too: another object that carries the
  // same number is not removed.
  if (trouve == FDicParamOperations.end() || trouve->second.get() != AParam) return nullptr;
  // Moved out before the erase, so the operation survives its table entry and passes to the
  // caller.
  std::unique_ptr<TParamOperationOverlapped> param = std::move(trouve->second);
  FDicParamOperations.erase(trouve);
  return param;
}

bool TSequenceurOperationsOverlapped::ContientParamOperation(const TParamOperationOverlapped* AParam) const {
  if (AParam == nullptr) return false;
  auto trouve = FDicParamOperations.find(AParam->PtrOverlapped()->Numero);
  return trouve != FDicParamOperations.end() && trouve->second.get() == AParam;
}

std::vector<TParamOperationOverlapped*> TSequenceurOperationsOverlapped::ListerParamOperations() const {
  std::vector<TParamOperationOverlapped*> operations;
  operations.reserve(FDicParamOperations.size());
  for (const auto& [numero, param] : FDicParamOperations) operations.push_back(param.get());
  return operations;
}

// Reads the number while the block is still alive; later lookups use this copy and never
// dereference the address. A nil block gets 0, a number no block has.
TSequenceurOperationsOverlapped::TCle TSequenceurOperationsOverlapped::CleDe(TOverlapped* APtrOverlapped) {
  return TCle{APtrOverlapped, APtrOverlapped != nullptr ? APtrOverlapped->Numero : 0};
}

void TSequenceurOperationsOverlapped::PosterTerminaison(const TTerminaison& ATerminaison) {
  if (SurBoucleExterne()) {
    // Bound to the token, since the owner's loop may still hold this work after the sequencer is
    // destroyed.
    FPort->Poster(FJeton.Lier([this, ATerminaison] {
      // Once the service has ended, what still completes is dropped, as the
      // port of a thread that ended drops it.
      if (!EnService()) return;
      FTerminaisons.push_back(ATerminaison);
      Avancer();
    }));
    return;
  }
  // Only queues the completion; AttendreTerminaison, which is running the port, picks it up
  // afterwards.
  FPortTerminaison->Poster([this, ATerminaison] { FTerminaisons.push_back(ATerminaison); });
}

void TSequenceurOperationsOverlapped::SignalerTerminaison(TOverlapped* APtrOverlapped, int32_t ACode,
                                                          uint32_t ANbOctets) {
  PosterTerminaison(TTerminaison{CleDe(APtrOverlapped), ACode, ANbOctets});
}

void TSequenceurOperationsOverlapped::SignalerPtrOverlapped(TOverlapped* APtrOverlapped) {
  SignalerTerminaison(APtrOverlapped, platform::ERROR_SUCCESS, 0);
}

void TSequenceurOperationsOverlapped::SignalerPtrsOverlapped(std::span<TOverlapped* const> APtrsOverlapped) {
  if (APtrsOverlapped.empty()) return;
  // The keys are copied now, so the caller's span need not outlive the call. The batch travels in
  // one post and enters the queue together, in its order.
  std::vector<TTerminaison> terminaisons;
  terminaisons.reserve(APtrsOverlapped.size());
  for (TOverlapped* overlapped : APtrsOverlapped)
    terminaisons.push_back(TTerminaison{CleDe(overlapped), platform::ERROR_SUCCESS, 0});
  if (SurBoucleExterne()) {
    FPort->Poster(FJeton.Lier([this, terminaisons] {
      if (!EnService()) return;
      FTerminaisons.insert(FTerminaisons.end(), terminaisons.begin(), terminaisons.end());
      Avancer();
    }));
    return;
  }
  FPortTerminaison->Poster(
      [this, terminaisons] { FTerminaisons.insert(FTerminaisons.end(), terminaisons.begin(), terminaisons.end()); });
}

void TSequenceurOperationsOverlapped::SignalerParamOperation(const TParamOperationOverlapped& AParam) {
  SignalerPtrOverlapped(AParam.PtrOverlapped());
}

void TSequenceurOperationsOverlapped::SignalerCommandes() {
  TCle cle;
  {
    // The key is copied under the lock and posted outside it: SetParamCommandes may replace the
    // block from another thread, and the number then tells the old block from the new one.
    std::lock_guard verrou(FVerrouCleCommandes);
    cle = FCleCommandes;
  }
  if (cle.PtrOverlapped != nullptr) PosterTerminaison(TTerminaison{cle, platform::ERROR_SUCCESS, 0});
}

void TSequenceurOperationsOverlapped::SetParamCommandes(std::unique_ptr<TParamOperationOverlapped> AParam) {
  {
    std::lock_guard verrou(FVerrouCleCommandes);
    FCleCommandes = CleDe(AParam ? AParam->PtrOverlapped() : nullptr);
  }
  // The previous block goes once no thread can post to it any more.
  FParamCommandes = std::move(AParam);
}

void TSequenceurOperationsOverlapped::DetruireParamCommandes() { SetParamCommandes(nullptr); }

void TSequenceurOperationsOverlapped::TraiterPtrOverlappedInconnu(TOverlapped*, int32_t, uint32_t) {}

void TSequenceurOperationsOverlapped::TerminerOperation(TParamOperationOverlapped* AParam, int32_t ACode,
                                                        uint32_t ANbOctets) {
  // Removed from the table before Terminer runs, so its handler no longer finds the operation and
  // may add others. An operation already removed is ignored, and a cancelled one is freed without
  // Terminer.
  std::unique_ptr<TParamOperationOverlapped> param = EnleverParamOperation(AParam);
  if (!param) return;
  if (!param->OperationAnnulee()) param->Terminer(ACode, ANbOctets);
}

// The number returned stays at the front and is dropped by a later call, once its operation has
// left the table. With 5 and 8 queued and 5 already removed, 5 is popped and the operation of 8
// returned; after that one ends, the next call pops 8.
TParamOperationOverlapped* TSequenceurOperationsOverlapped::OperationTermineeAuDebut() {
  while (!FTermineesAuDebut.empty()) {
    auto trouve = FDicParamOperations.find(FTermineesAuDebut.front());
    if (trouve != FDicParamOperations.end() && trouve->second->CodeDebut() != platform::ERROR_IO_PENDING)
      return trouve->second.get();
    FTermineesAuDebut.pop_front();
  }
  return nullptr;
}

// A delay of 0 runs only what is ready, a negative one waits without limit and a positive one sets
// a deadline. A completion already queued is returned at once, without running the port. False
// means that none came in time.
bool TSequenceurOperationsOverlapped::AttendreTerminaison(int64_t ADelaiMs, TTerminaison& ATerminaison) {
  if (FTerminaisons.empty()) {
    if (ADelaiMs == 0) {
      FPortTerminaison->ExecuterPrets();
    } else if (ADelaiMs < 0) {
      while (FTerminaisons.empty()) FPortTerminaison->ExecuterPendant(-1);
    } else {
      // Handlers that are not completions (I/O objects, wake-ups) may run
      // meanwhile: the wait goes on until the deadline.
      const IPtr<IHorlogeTicks> horloge = HorlogeTicksSysteme();
      const int64_t echeance = horloge->GetTickCountMs() + ADelaiMs;
      // The remainder is computed again after each wake-up: with a delay of 100 ms, a handler that
      // runs at 30 ms without queuing a completion leaves a wait of 70 ms, not another 100.
      for (int64_t reste = ADelaiMs; FTerminaisons.empty() && reste > 0;
           reste = echeance - horloge->GetTickCountMs())
        FPortTerminaison->ExecuterPendant(reste);
    }
  }
  if (FTerminaisons.empty()) return false;
  ATerminaison = FTerminaisons.front();
  FTerminaisons.pop_front();
  return true;
}

void TSequenceurOperationsOverlapped::TraiterTerminaison(const TTerminaison& ATerminaison) {
  // By number, not by address: a completion queued for a block since freed
  // must not reach a new block that got its address.
  auto trouve = FDicParamOperations.find(ATerminaison.Cle.Numero);
  if (trouve != FDicParamOperations.end())
    TerminerOperation(trouve->second.get(), ATerminaison.Code, ATerminaison.NbOctets);
  else if (FParamCommandes && ATerminaison.Cle.Numero == FParamCommandes->PtrOverlapped()->Numero)
    FParamCommandes->Terminer(ATerminaison.Code, ATerminaison.NbOctets);
  else
    TraiterPtrOverlappedInconnu(ATerminaison.Cle.PtrOverlapped, ATerminaison.Code, ATerminaison.NbOctets);
}

void TSequenceurOperationsOverlapped::Servir(std::function<void(std::exception_ptr)> AFin) {
  // Stored before the first pass, which handles operations already over and, when the table is or
  // becomes empty, calls AFin before Servir returns.
  FFinService = std::move(AFin);
  Avancer();
}

void TSequenceurOperationsOverlapped::Avancer() {
  // A completion handled here never runs the loop, but its handler may ask
  // for more: the running pass takes it.
  if (!EnService() || FAvanceEnCours) return;
  FAvanceEnCours = true;
  std::exception_ptr erreur;
  try {
    for (;;) {
      if (!FTerminaisons.empty()) {
        // Copied and popped before handling, because the handler may change the queue and a
        // completion whose handler raises must not be taken twice.
        const TTerminaison terminaison = FTerminaisons.front();
        FTerminaisons.pop_front();
        TraiterTerminaison(terminaison);
      } else if (TParamOperationOverlapped* param = OperationTermineeAuDebut()) {
        TerminerOperation(param, param->CodeDebut(), param->NbOctetsDebut());
      } else {
        break;
      }
    }
  } catch (...) {
    // An exception from a handler ends the service: it goes to the end callback even if operations
    // remain in the table.
    erreur = std::current_exception();
  }
  FAvanceEnCours = false;
  if (!erreur && !FDicParamOperations.empty()) return;
  // Moved to a local and cleared before the call, so the service is over when the callback runs
  // and it may start another with Servir. The explicit nil is needed because a moved-from
  // std::function has an unspecified value. No member is touched after the callback.
  std::function<void(std::exception_ptr)> fin = std::move(FFinService);
  FFinService = nullptr;
  FTerminaisons.clear();
  fin(erreur);
}

void TSequenceurOperationsOverlapped::Boucler() {
  // Only the table keeps the loop going: the command block alone does not.
  while (!FDicParamOperations.empty()) {
    const bool termineeAuDebut = OperationTermineeAuDebut() != nullptr;
    // An operation already over must not be delayed, so the port is only polled. Otherwise an
    // FAttenteMax of 500 waits at most 500 ms, and 0 or less waits without limit.
    const int64_t attente = termineeAuDebut ? 0 : FAttenteMax > 0 ? FAttenteMax : -1;

    TTerminaison terminaison{};
    const bool recue = AttendreTerminaison(attente, terminaison);
    // Completions with a block go first; operations over at their start get their turn when a poll
    // brings none.
    if (recue && terminaison.Cle.PtrOverlapped != nullptr) {
      TraiterTerminaison(terminaison);
      continue;
    }
    // A completion without key counts as a failed wait.
    const int32_t code = recue ? terminaison.Code : platform::WAIT_TIMEOUT;
    // Only a timeout goes on to the steps below; a completion without block that carries any other
    // code leaves the loop by this exception.
    if (code != platform::WAIT_TIMEOUT)
      throw CreerExceptionErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, code, cOperationAttentePort);
    // Found again: the handlers run by the wait may have removed it.
    if (TParamOperationOverlapped* param = OperationTermineeAuDebut())
      TerminerOperation(param, param->CodeDebut(), param->NbOctetsDebut());
    else if (FParamCommandes)
      FParamCommandes->Terminer(platform::WAIT_TIMEOUT, 0);
  }
}

}  // namespace ql
