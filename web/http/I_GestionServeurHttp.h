// The request handling of an HTTP server, on the main thread: an exchange
// whose headers arrived (setting its status decides the response and skips
// the body), then one whose body arrived; and the cancel of the requests
// under way when the server stops.
#pragma once

#include <functional>
#include <utility>

#include "framework/objets/Interface.h"
#include "web/http/EchangeServeurHttp.h"

namespace ql {

struct IGestionServeurHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{AD7BB706-C9C9-4B56-80FB-BC7F19B4EE0E}");

  virtual void TraiterEntetesRequete(TEchangeServeurHttp* AEchange) = 0;
  virtual void TraiterCorpsRequete(TEchangeServeurHttp* AEchange) = 0;
  virtual void AnnulerTraitementsEnCours() = 0;
  // The handling of AEchange returned with its reply deferred: AEnvoyer
  // sends it. A handling that keeps the deferred replies abandons them when
  // it stops (TEchangeServeurHttp::AbandonnerReponseDifferee); this one
  // sends what was composed at once.
  virtual void ArmerReponseDifferee(TEchangeServeurHttp* AEchange, std::function<void()> AEnvoyer) {
    AEchange->ArmerEnvoiReponseDifferee(std::move(AEnvoyer));
    AEchange->AbandonnerReponseDifferee();
  }
};

}  // namespace ql
