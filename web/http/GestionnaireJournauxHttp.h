// TGestionnaireJournauxHttp: gives each event of an HTTP server to its
// journals. A journal records an event when it is active and accepts it;
// what a journal raises stays there (the other journals and the exchange
// go on), and the event is freed once every journal has seen it.
//
// The list changes on the main thread; each change empties the responses
// the servers keep (TReponsesGardeesHttp), whose I/O threads ask
// UnJournalActif before answering.
#pragma once

#include <memory>
#include <vector>

#include "web/http/I_JournalHttp.h"
#include "framework/objets/Interface.h"
#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

class TReponsesGardeesHttp;

class TGestionnaireJournauxHttp {
 public:
  // Appends a journal; events reach the journals in the order of addition.
  void AjouterJournal(const IPtr<IJournalHttp>& AJournal);
  void Vider();
  // Gives the event to each active journal that accepts it, then frees it.
  void EnregistrerPuisLibererEvenement(std::unique_ptr<TEvenementHttp> AEvenement);

  // Any thread: whether one of the journals is active now.
  [[nodiscard]] bool UnJournalActif() const;
  // The kept responses emptied at each change of the list, while they live.
  void AbonnerReponsesGardees(std::weak_ptr<TReponsesGardeesHttp> AReponses);

 private:
  void SignalerChangement();

  mutable platform::TMutex FVerrou;
  // Changed under the lock, read without it on the main thread (its only
  // writer).
  std::vector<IPtr<IJournalHttp>> FJournaux;
  std::vector<std::weak_ptr<TReponsesGardeesHttp>> FReponsesGardees;
};

}  // namespace ql
