#include "web/http/GestionnaireJournauxHttp.h"

#include <new>

namespace ql {

void TGestionnaireJournauxHttp::AjouterJournal(const IPtr<IJournalHttp>& AJournal) {
  if (AJournal) FJournaux.push_back(AJournal);
}

void TGestionnaireJournauxHttp::EnregistrerPuisLibererEvenement(std::unique_ptr<TEvenementHttp> AEvenement) {
  if (!AEvenement) return;
  for (const IPtr<IJournalHttp>& journal : FJournaux) {
    try {
      if (journal->GetActif() && journal->AccepteEvenement(*AEvenement)) journal->EnregistrerEvenement(*AEvenement);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (...) {
      // A journal's failure neither stops the others nor the exchange.
    }
  }
}

}  // namespace ql
