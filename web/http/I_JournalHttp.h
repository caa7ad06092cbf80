// IJournalHttp: a journal of an HTTP server's exchanges. The server's
// journal manager (TGestionnaireJournauxHttp) gives it each event it
// accepts while it is active. GetActif is read from the servers' I/O
// threads too (TGestionnaireJournauxHttp::UnJournalActif).
#pragma once

#include "web/http/EchangeConnexionHttp.h"
#include "framework/traces/I_Journal.h"

namespace ql {

struct IJournalHttp : virtual ICustomJournal {
  static constexpr TGUID IID = QL_GUID("{689B021C-0F95-48DA-B155-7C9E6777A8E6}");

  // Whether the journal records events of that kind.
  [[nodiscard]] virtual bool AccepteEvenement(const TEvenementHttp& AEvenement) = 0;
  // Records an accepted event. A failure may raise: the manager swallows it.
  virtual void EnregistrerEvenement(TEvenementHttp& AEvenement) = 0;
};

}  // namespace ql
