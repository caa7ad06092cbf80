// The loop of a thread that runs overlapped operations (pipe, socket and HTTP
// server input and output): it keeps the operations in progress keyed by their
// overlapped block, waits for their completions and hands each one to its
// operation object.
//
// The completion port is an event loop: a completion is work posted to it
// (from any thread, or from the handlers of the I/O objects that run on it),
// carrying the key of the operation, a result code and a byte count. Boucler
// takes the completions one at a time, in the order they were posted.
//
// Boucler, every Terminer and the table of operations belong to the thread
// that runs the loop; other threads only post completions (the Signaler...
// functions and SignalerTerminaison).
//
// A sequencer may also serve its operations on a loop that its owner's thread
// runs anyway (the main loop), instead of a port and a thread of its own:
// each completion is then handled by the work it posts there, in posting
// order, and Servir takes the place of Boucler. The work handed to the loop is
// bound to the sequencer's life (framework/boucle/JetonVie.h), so completions
// that come after it is gone do nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "framework/base/Classe.h"
#include "framework/boucle/JetonVie.h"
#include "platform/boucle/BoucleEvenements.h"

namespace ql {

// The overlapped block of an operation: its address is the operation's key on
// the completion port. Once a block is freed, its address may be given to the
// next one while completions posted for the old block are still queued; the
// block's number, given at its creation and never given again in the process,
// tells such a stale completion from one for the new block.
struct TOverlapped {
  TOverlapped();
  TOverlapped(const TOverlapped&) = delete;
  TOverlapped& operator=(const TOverlapped&) = delete;

  const uint64_t Numero;
};

// One operation in progress. Its owner records how the start went, registers
// it with the sequencer, which frees it at its completion.
class TParamOperationOverlapped : public TObject {
  QL_CLASSE(TParamOperationOverlapped, TObject)

 public:
  TParamOperationOverlapped() : FPtrOverlapped(&FOverlapped) {}
  TParamOperationOverlapped(const TParamOperationOverlapped&) = delete;
  TParamOperationOverlapped& operator=(const TParamOperationOverlapped&) = delete;

  // Runs on the sequencer's thread when the operation completes: ACode is 0
  // on success, else the failure's code (the operation decides what to do).
  virtual void Terminer(int32_t ACode, uint32_t ANbOctets) = 0;

  // The key of the operation: the address of its overlapped block.
  TOverlapped* PtrOverlapped() const { return FPtrOverlapped; }

  // What the start of the operation answered: ERROR_IO_PENDING while it runs,
  // any other code when it completed or failed at once (then handled at the
  // next round of the loop without waiting).
  int32_t CodeDebut() const { return FCodeDebut; }
  uint32_t NbOctetsDebut() const { return FNbOctetsDebut; }
  void SetResultatDebut(int32_t ACode, uint32_t ANbOctets) {
    FCodeDebut = ACode;
    FNbOctetsDebut = ANbOctets;
  }

  // A cancelled operation is freed at its completion without being told.
  bool OperationAnnulee() const { return FOperationAnnulee; }
  void SetOperationAnnulee(bool AAnnulee) { FOperationAnnulee = AAnnulee; }

 private:
  TOverlapped FOverlapped;
  int32_t FCodeDebut = 997;  // ERROR_IO_PENDING
  uint32_t FNbOctetsDebut = 0;
  bool FOperationAnnulee = false;
  TOverlapped* const FPtrOverlapped;
};

class TSequenceurOperationsOverlapped : public TObject {
  QL_CLASSE(TSequenceurOperationsOverlapped, TObject)

 public:
  // Creates the completion port; a failure raises "Erreur interne
  // (CreateIoCompletionPort, 0x...) : ...".
  TSequenceurOperationsOverlapped();
  // Serves the operations on ABoucle, which the caller's thread runs and which
  // outlives the sequencer: no port, no thread (Servir, not Boucler).
  explicit TSequenceurOperationsOverlapped(platform::TBoucleEvenements& ABoucle);
  ~TSequenceurOperationsOverlapped() override;
  TSequenceurOperationsOverlapped(const TSequenceurOperationsOverlapped&) = delete;
  TSequenceurOperationsOverlapped& operator=(const TSequenceurOperationsOverlapped&) = delete;

  // The longest wait for a completion, in milliseconds; 0 or less: no limit.
  int64_t GetAttenteMax() const { return FAttenteMax; }
  void SetAttenteMax(int64_t AAttenteMax) { FAttenteMax = AAttenteMax; }

  // The completion port. The I/O objects of the operations are created on it,
  // so that their handlers run on the sequencer's thread; each completion
  // ends with SignalerTerminaison.
  platform::TBoucleEvenements& PortTerminaison() { return *FPort; }
  // Whether the operations are served on a loop of the owner's (Servir).
  bool SurBoucleExterne() const { return FPortTerminaison == nullptr; }

  // Takes AParam over, keyed by its overlapped block. A key already
  // registered raises EListError ("Doublons non autorisés") and nothing is
  // added: the key being the object's own block, AParam is then the
  // operation already registered, which stays so.
  void AjouterParamOperation(std::unique_ptr<TParamOperationOverlapped> AParam);
  // Gives a registered operation back to the caller; nil when it is not
  // registered.
  std::unique_ptr<TParamOperationOverlapped> EnleverParamOperation(const TParamOperationOverlapped* AParam);
  // Whether AParam is registered, and how many operations are.
  bool ContientParamOperation(const TParamOperationOverlapped* AParam) const;
  size_t NombreParamOperations() const { return FDicParamOperations.size(); }
  // The registered operations, in no particular order.
  std::vector<TParamOperationOverlapped*> ListerParamOperations() const;

  // From any thread: posts a completion of APtrOverlapped with ACode and
  // ANbOctets. The block must be alive when posted (its number is read then);
  // the completion reaches it only if it is still alive when handled.
  void SignalerTerminaison(TOverlapped* APtrOverlapped, int32_t ACode, uint32_t ANbOctets);
  // From any thread: posts a successful completion of 0 bytes.
  void SignalerPtrOverlapped(TOverlapped* APtrOverlapped);
  void SignalerParamOperation(const TParamOperationOverlapped& AParam);
  // From any thread: the same for each block of APtrsOverlapped, in their
  // order, posted as one piece of work (one wake-up of the loop).
  void SignalerPtrsOverlapped(std::span<TOverlapped* const> APtrsOverlapped);
  // The completion handler of an I/O object of the port: signals the end of
  // APtrOverlapped's operation with its code and byte count.
  platform::TFonctionDeplacable<void(int32_t, uint32_t)> TerminaisonDe(TOverlapped* APtrOverlapped) {
    auto terminaison = [this, APtrOverlapped](int32_t ACode, uint32_t ANbOctets) {
      SignalerTerminaison(APtrOverlapped, ACode, ANbOctets);
    };
    // On a loop that outlives the sequencer, an I/O object's late completion
    // must not reach it.
    if (SurBoucleExterne()) return FJeton.Lier(std::move(terminaison));
    return terminaison;
  }
  // Wakes the loop through the command block; nothing when there is none.
  void SignalerCommandes();

  // Runs the loop until no operation remains registered (the command block
  // alone does not keep it running). Exceptions raised by the operations and
  // the command block leave it.
  void Boucler();

  // On a loop of the owner's, on its thread: from now on the completions are
  // handled as they come; once no operation remains, AFin runs once (with the
  // exception an operation or the command block raised, which also ends the
  // service, nil otherwise), as the end of Boucler would. Handles at once what
  // is ready.
  void Servir(std::function<void(std::exception_ptr)> AFin);
  // On a loop of the owner's, on its thread, once operations were started or
  // requests executed outside a completion: handles the completions received
  // and the operations completed at their start, then ends the service when
  // no operation remains. Nothing outside Servir, nor inside itself.
  void Avancer();
  // Whether Servir was called and its end has not come.
  bool EnService() const { return static_cast<bool>(FFinService); }

  TParamOperationOverlapped* ParamCommandes() const { return FParamCommandes.get(); }
  // Frees the command block.
  void DetruireParamCommandes();

 protected:
  // Installs the command block, which gets the completions posted by
  // SignalerCommandes and, when a wait times out with nothing to do,
  // Terminer(WAIT_TIMEOUT, 0) as a periodic tick. Before Boucler.
  void SetParamCommandes(std::unique_ptr<TParamOperationOverlapped> AParam);

  // A completion whose key is neither a registered operation nor the command
  // block. Does nothing here.
  virtual void TraiterPtrOverlappedInconnu(TOverlapped* APtrOverlapped, int32_t ACode, uint32_t ANbOctets);

  // Unregisters AParam, tells it of its completion unless it was cancelled,
  // and frees it (also when Terminer raises).
  void TerminerOperation(TParamOperationOverlapped* AParam, int32_t ACode, uint32_t ANbOctets);

 private:
  // Which block a completion is for: its address, for the handler of unknown
  // completions, and its number, which the lookups compare.
  struct TCle {
    TOverlapped* PtrOverlapped = nullptr;
    uint64_t Numero = 0;
  };
  struct TTerminaison {
    TCle Cle;
    int32_t Code;
    uint32_t NbOctets;
  };

  // A registered operation that completed when it started, or nil.
  TParamOperationOverlapped* OperationTermineeAuDebut();
  // Waits at most ADelaiMs (negative: no limit) for a completion; false when
  // none came in time.
  bool AttendreTerminaison(int64_t ADelaiMs, TTerminaison& ATerminaison);
  void TraiterTerminaison(const TTerminaison& ATerminaison);
  // Nil gives the key of no block (a completion without key is a failed wait).
  static TCle CleDe(TOverlapped* APtrOverlapped);
  void PosterTerminaison(const TTerminaison& ATerminaison);

  // Owned by the sequencer that runs its own loop; nil on a loop of the
  // owner's. FPort is the loop in use either way.
  std::unique_ptr<platform::TBoucleEvenements> FPortTerminaison;
  platform::TBoucleEvenements* FPort;
  std::unique_ptr<TParamOperationOverlapped> FParamCommandes;
  // The command block's key, for the threads that post to it: they read it
  // under the lock and never touch the block itself, which the loop's thread
  // may free meanwhile.
  std::mutex FVerrouCleCommandes;
  TCle FCleCommandes;
  int64_t FAttenteMax = 0;
  // The operations by the number of their overlapped block.
  std::unordered_map<uint64_t, std::unique_ptr<TParamOperationOverlapped>> FDicParamOperations;
  // Numbers of operations registered as completed at their start, oldest
  // first; an entry whose operation went meanwhile is skipped.
  std::deque<uint64_t> FTermineesAuDebut;
  // Completions taken from the port and not handled yet, in posting order.
  std::deque<TTerminaison> FTerminaisons;
  // On a loop of the owner's: the end of the service, and whether Avancer
  // is running.
  std::function<void(std::exception_ptr)> FFinService;
  bool FAvanceEnCours = false;
  // The last member: revoked first when the sequencer goes.
  TJetonVie FJeton;
};

}  // namespace ql
