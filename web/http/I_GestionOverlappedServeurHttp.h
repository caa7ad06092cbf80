// What the HTTP server's I/O thread asks of the request handling, on its own
// thread: each request's headers, then its body, or both at once when the
// body came with the headers (TEchangeServeurHttp::SetCorpsArrive), and the
// cancel of what is under way. True means the work is done already and the operation
// AOverlapped is to be signalled at once; false, that whoever does the work
// signals it when done.
#pragma once

#include "framework/boucle/SequenceurOperationsOverlapped.h"
#include "framework/objets/Interface.h"
#include "web/http/EchangeServeurHttp.h"

namespace ql {

struct IGestionOverlappedServeurHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{FC0FDBDC-BE1C-42AA-9325-1213D85D8A5E}");

  [[nodiscard]] virtual bool TraiterEntetesRequete(TEchangeServeurHttp* AEchange, TOverlapped* AOverlapped) = 0;
  [[nodiscard]] virtual bool TraiterCorpsRequete(TEchangeServeurHttp* AEchange, TOverlapped* AOverlapped) = 0;
  // The headers, then the body in the same pass unless they decided the
  // response or the body passed its bound (CorpsTraiteAvecEntetes tells).
  [[nodiscard]] virtual bool TraiterEntetesEtCorpsRequete(TEchangeServeurHttp* AEchange, TOverlapped* AOverlapped) = 0;
  virtual void AnnulerTraitementsEnCours() = 0;
};

}  // namespace ql
