// TReponsesGardeesHttp: the responses an HTTP server keeps to answer a
// request again on its I/O thread, without a round trip to the main thread.
//
// The main thread keeps (Garder) the response of a request whose handler
// declared that its answer depends on the request's bytes alone
// (TTraitementRequeteHttp::ReponseSelonRequeteSeule), sent as a prepared
// body. The key is the request's record without its identifier and its
// remote port (platform::CleRequeteHttpRecue): the same verb, URL, headers,
// local and remote addresses get the same answer. What else could make the
// answer differ empties the kept responses (Vider): a change of the
// dispatcher's routes and filters (TAiguilleurHttp), of the journals'
// manager's list (TGestionnaireJournauxHttp), of the server's own settings.
// Nothing is answered from here while one of the manager's journals is
// active: the journals record every exchange they see on the main thread.
//
// Thread-safe: the I/O thread answers, the main thread keeps and empties.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/boucle/AnnotationsThreads.h"
#include "web/http/EchangeServeurHttp.h"

namespace ql {

class TGestionnaireJournauxHttp;

// The most responses kept; past it they are all dropped before the next.
inline constexpr std::size_t kNombreReponsesGardeesHttp = 16;

class TReponsesGardeesHttp {
 public:
  // AJournaux: the manager whose active journals stop the answers (nil:
  // none); it outlives the object's use by the I/O thread.
  explicit TReponsesGardeesHttp(const TGestionnaireJournauxHttp* AJournaux) : FJournaux(AJournaux) {}
  TReponsesGardeesHttp(const TReponsesGardeesHttp&) = delete;
  TReponsesGardeesHttp& operator=(const TReponsesGardeesHttp&) = delete;

  // I/O thread: gives the exchange the response kept for its request;
  // false when none is kept, or a journal is active.
  [[nodiscard]] bool Repondre(TEchangeServeurHttp& AEchange);

  // Main thread: the count of changes so far, read before a request's pass,
  // and the keep at its end: the response is kept when it can be
  // (TEchangeServeurHttp::ReponseGardable) and nothing changed since AChangements.
  uint64_t Changements() const;
  void Garder(const TEchangeServeurHttp& AEchange, uint64_t AChangements);
  // Drops every response kept: something the answers depend on changed.
  void Vider();
  std::size_t Nombre() const;

 private:
  const TGestionnaireJournauxHttp* const FJournaux;
  mutable platform::TMutex FVerrou;
  std::unordered_map<std::string, TReponseGardeeHttp> FReponses QL_GARDE_PAR(FVerrou);
  uint64_t FChangements QL_GARDE_PAR(FVerrou) = 0;
  // The I/O thread's key buffer, kept between requests.
  std::string FCleEntreesSorties;
};

// Empties the kept responses still alive among AAbonnes and forgets the
// others: what the router and the journals' manager do at each change.
void ViderReponsesGardees(std::vector<std::weak_ptr<TReponsesGardeesHttp>>& AAbonnes);

}  // namespace ql
