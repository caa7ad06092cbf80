// One HTTP GET that the calling thread waits for through an IAttente, so the
// main loop keeps running while the transfer goes on the program's HTTP
// client thread (framework/internet/ThreadClientsHttp.h).
#pragma once

#include <cstddef>
#include <string>

#include "framework/base/Chaine.h"
#include "framework/boucle/I_Attente.h"

namespace ql {

struct TParametresGetHttp {
  String Url;  // http or https only
  String AgentUtilisateur;
  bool SansCache = false;
  std::size_t TailleMaxCorps = 0;  // a longer body fails the request
};

struct TReponseGetHttp {
  String StatusCode;  // "200", "404"...
  std::string Corps;  // the body's bytes as received
};

// Runs the GET and waits on AAttente until it ends. Whatever the status code,
// the response is answered; an address that is not http or https raises
// Exception with the platform's French message, a failed transfer
// (connection, body over the cap) EExceptionWinhttp, and a stop of the
// application the wait's EAbort.
TReponseGetHttp ExecuterGetHttp(const IPtr<IAttente>& AAttente, const TParametresGetHttp& AParametres);

}  // namespace ql
