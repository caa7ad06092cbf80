/*
 * Holds an HTTP server's journals and offers each event to them in turn. Adding a journal or
 * emptying the list changes it under the lock, then empties the subscribed kept responses once the
 * lock is released.
 */
#include "web/http/GestionnaireJournauxHttp.h"

#include <new>

#include "web/http/reponses/ReponsesGardeesHttp.h"

namespace ql {

void TGestionnaireJournauxHttp::AjouterJournal(const IPtr<IJournalHttp>& AJournal) {
  if (!AJournal) return;
  {
    platform::TPriseMutex prise(FVerrou);
    FJournaux.push_back(AJournal);
  }
  SignalerChangement();
}

void TGestionnaireJournauxHttp::Vider() {
  // Takes the list out under the lock, so that the references it held are dropped after the lock
  // is released.
  std::vector<IPtr<IJournalHttp>> journaux;
  {
    platform::TPriseMutex prise(FVerrou);
    journaux.swap(FJournaux);
  }
  SignalerChangement();
}

bool TGestionnaireJournauxHttp::UnJournalActif() const {
  platform::TPriseMutex prise(FVerrou);
  for (const IPtr<IJournalHttp>& journal : FJournaux) {
    if (journal->GetActif()) return true;
  }
  return false;
}

void TGestionnaireJournauxHttp::AbonnerReponsesGardees(std::weak_ptr<TReponsesGardeesHttp> AReponses) {
  FReponsesGardees.push_back(std::move(AReponses));
}

void TGestionnaireJournauxHttp::SignalerChangement() {
  ViderReponsesGardees(FReponsesGardees);
}

void TGestionnaireJournauxHttp::EnregistrerPuisLibererEvenement(std::unique_ptr<TEvenementHttp> AEvenement) {
  if (!AEvenement) return;
  for (const IPtr<IJournalHttp>& journal : FJournaux) {
    try {
      if (journal->GetActif() && journal->AccepteEvenement(*AEvenement)) journal->EnregistrerEvenement(*AEvenement);
    } catch (const std::bad_alloc&) {
      // Lack of memory goes up to the caller: the remaining journals miss the event, which
      // AEvenement still frees.
      throw;
    } catch (...) {
      // A journal's failure neither stops the others nor the exchange.
    }
  }
}

}  // namespace ql
