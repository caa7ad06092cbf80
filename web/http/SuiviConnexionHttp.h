// TSuiviConnexionHttp: what the code serving an HTTP exchange tells the
// journals about it (the call it served, its session, its failure), read
// when the response is journalled and reset afterwards.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"

namespace ql {

struct TSuiviConnexionHttp {
  // The exchange is left out of the event journal.
  bool IgnorerSuivi = false;
  // The name of the call served (a SOAP operation...); empty for a plain
  // request, which the journal identifies by its path.
  String NomAppel;
  String Erreur;
  String MessageException;
  int64_t NumeroSession = 0;
  int64_t NumeroOrdre = 0;

  // Back to the values above: nothing to tell.
  void Init();
};

}  // namespace ql
