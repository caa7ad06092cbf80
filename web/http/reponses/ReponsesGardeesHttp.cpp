/*
 * Answers repeated requests from a small table of prepared responses keyed by the request's bytes.
 * The main thread reads Changements before it handles a request and passes that count to Garder
 * afterwards, while Repondre looks the key up on the I/O thread. FVerrou guards the table and the
 * counter, and Vider advances the counter so that an answer begun before a change is not kept
 * after it.
 */
#include "web/http/reponses/ReponsesGardeesHttp.h"

#include "web/http/GestionnaireJournauxHttp.h"

namespace ql {

bool TReponsesGardeesHttp::Repondre(TEchangeServeurHttp& AEchange) {
  if (FJournaux && FJournaux->UnJournalActif()) return false;
  // The key is built before the lock is taken: its buffer belongs to the I/O thread alone.
  if (!platform::CleRequeteHttpRecue(AEchange.OctetsTamponRequete(), AEchange.TailleTamponRequete(),
                                     FCleEntreesSorties))
    return false;
  platform::TPriseMutex prise(FVerrou);
  const auto gardee = FReponses.find(FCleEntreesSorties);
  if (gardee == FReponses.end()) return false;
  // Still under the lock, or Vider could destroy the entry while it is being used.
  AEchange.RepondreComme(gardee->second);
  return true;
}

uint64_t TReponsesGardeesHttp::Changements() const {
  platform::TPriseMutex prise(FVerrou);
  return FChangements;
}

void TReponsesGardeesHttp::Garder(const TEchangeServeurHttp& AEchange, uint64_t AChangements) {
  std::optional<TReponseGardeeHttp> reponse = AEchange.ReponseGardable();
  if (!reponse) return;
  std::string cle;
  if (!platform::CleRequeteHttpRecue(AEchange.OctetsTamponRequete(), AEchange.TailleTamponRequete(), cle)) return;
  platform::TPriseMutex prise(FVerrou);
  // The answer was composed under settings that changed meanwhile.
  if (AChangements != FChangements) return;
  // Replacing a key already present drops nothing; a seventeenth distinct key empties the table
  // and is then kept alone.
  if (FReponses.size() >= kNombreReponsesGardeesHttp && !FReponses.contains(cle)) FReponses.clear();
  FReponses.insert_or_assign(std::move(cle), std::move(*reponse));
}

void TReponsesGardeesHttp::Vider() {
  platform::TPriseMutex prise(FVerrou);
  FReponses.clear();
  // Counted even when the table was empty, since an answer may be in the making.
  ++FChangements;
}

std::size_t TReponsesGardeesHttp::Nombre() const {
  platform::TPriseMutex prise(FVerrou);
  return FReponses.size();
}

void ViderReponsesGardees(std::vector<std::weak_ptr<TReponsesGardeesHttp>>& AAbonnes) {
  std::erase_if(AAbonnes, [](const std::weak_ptr<TReponsesGardeesHttp>& AReponses) {
    // The strong reference keeps the object alive while it is emptied.
    const std::shared_ptr<TReponsesGardeesHttp> reponses = AReponses.lock();
    if (reponses) reponses->Vider();
    return reponses == nullptr;
  });
}

}  // namespace ql
