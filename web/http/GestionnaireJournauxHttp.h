// TGestionnaireJournauxHttp: gives each event of an HTTP server to its
// journals. A journal records an event when it is active and accepts it;
// what a journal raises stays there (the other journals and the exchange
// go on), and the event is freed once every journal has seen it.
#pragma once

#include <memory>
#include <vector>

#include "web/http/I_JournalHttp.h"
#include "framework/objets/Interface.h"

namespace ql {

class TGestionnaireJournauxHttp {
 public:
  // Appends a journal; events reach the journals in the order of addition.
  void AjouterJournal(const IPtr<IJournalHttp>& AJournal);
  void Vider() { FJournaux.clear(); }
  // Gives the event to each active journal that accepts it, then frees it.
  void EnregistrerPuisLibererEvenement(std::unique_ptr<TEvenementHttp> AEvenement);

 private:
  std::vector<IPtr<IJournalHttp>> FJournaux;
};

}  // namespace ql
