// The user base's block as a full write into a stream makes it, kept while
// the base does not change, so that handing the whole base out again costs
// one copy instead of encoding and enciphering every table.
//
//   cache.Attacher(netBase);                       // when the base is made
//   if (cache.Utilisable()) bloc = cache.Bloc();   // none: write it, Conserver
//   cache.Detacher();                              // before the base goes
//
// What is kept is dropped on every change the base announces: an operation
// on a table or a parameter notified by the base's publisher (outside a
// transaction), and the commit of any transaction (whose notifications the
// transaction holds back). While a transaction is open, while the base is
// loading or its events are inhibited, nothing is served nor kept: the
// content may differ from what was committed, or change unannounced. A load
// of the base's content announces nothing: its owner calls Invalider.
// Once a block was written (AvantEcriture), the base's tables keep each
// article's record between full writes (TNetXi::ConserverEnregistrementsEcrits)
// until Detacher, so that the block written again after a change encodes
// and enciphers only the articles changed; and the last answer is kept past
// the change, to be written over once no one else holds it (Recycler): the
// records left unchanged are then already in place.
// Main thread only, as the base.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "data/bases/I_BaseTrans.h"
#include "data/bases/PublisherBaseXi.h"
#include "framework/base/Flux.h"
#include "framework/invocation/serialiseurs/OctetsPartages.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TEncoding;
class TFluxOctetsPartages;
class TNetBase;
class TPublisher;

// A block kept: its bytes, the first ones of Reponse, which holds them
// followed by the servers' states written when the block was (the whole
// answer then, shared as it is while those states stay the same), and the
// text encoding its writer left its formatter in, for what the stream
// carries after it.
struct TypeBlocFluxBaseUtilisateurs {
  std::span<const uint8_t> Octets;
  const TEncoding* Encodage = nullptr;
  TOctetsPartages Reponse;
};

class TCacheFluxBaseUtilisateurs {
 public:
  using TBloc = std::shared_ptr<const TypeBlocFluxBaseUtilisateurs>;

  TCacheFluxBaseUtilisateurs() = default;
  ~TCacheFluxBaseUtilisateurs();
  TCacheFluxBaseUtilisateurs(const TCacheFluxBaseUtilisateurs&) = delete;
  TCacheFluxBaseUtilisateurs& operator=(const TCacheFluxBaseUtilisateurs&) = delete;

  // Follows the changes of ANetBase (kept, not held: Detacher before it
  // goes); the one followed before is let go first.
  void Attacher(TNetBase& ANetBase);
  // Stops following and drops what is kept.
  void Detacher();
  // Whether a block may be served or kept now: a base followed, loaded, with
  // no transaction open, no notification held back and events not inhibited.
  [[nodiscard]] bool Utilisable();
  // The block kept; none when nothing is, or it may not be used now.
  [[nodiscard]] TBloc Bloc();
  // Before a block is written: the base's tables keep their articles'
  // records from then on.
  void AvantEcriture();
  // Keeps ABloc when Utilisable; answers it, shared, in any case. Its
  // answer, written by the stream session ASession, is kept as the last
  // one either way.
  TBloc Conserver(TypeBlocFluxBaseUtilisateurs ABloc, uint64_t ASession);
  void Invalider() { FBloc.reset(); }
  // Hands the last answer over to the empty AFlux, to be written over,
  // when no one else holds it: false (AFlux unchanged) otherwise.
  bool Recycler(TFluxOctetsPartages& AFlux);

 private:
  void SurOperationXi(const TypeOperationXi&) { Invalider(); }
  void SurNotification(TPublisher*, std::span<const String>, void*) { Invalider(); }
  void SurEvenementTransaction(const IPtr<ITransactionBase>&, TypeEvenementTransaction AEvenement) {
    if (AEvenement == evtTransactionCommit) Invalider();
  }

  TNetBase* FNetBase = nullptr;
  TBloc FBloc;
  TOctetsPartages FDerniereReponse;
  uint64_t FSessionDerniereReponse = 0;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
