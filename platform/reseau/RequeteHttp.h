// One HTTP GET over libcurl, run on a thread of its own.
//
// The request asks for HTTP/1.1 with the system's TLS versions and follows
// redirects to http and https addresses only. The body is kept in memory up
// to a cap set by the caller: a longer body fails the transfer and nothing
// of it is kept.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <thread>

namespace ql::platform {

struct RequeteHttp {
  std::string Url;  // http:// or https:// only
  std::string AgentUtilisateur;
  bool SansCache = false;  // asks caches on the way for a fresh copy
  std::size_t TailleMaxCorps = 0;
};

struct ReponseHttp {
  long Statut = 0;
  std::string Corps;
};

class TransfertHttp {
 public:
  // Starts the transfer. AFin is called once, on the transfer's thread, when
  // it has ended; Resultat then answers. An address of another scheme is
  // refused here (ErreurPlateforme ERROR_WINHTTP_UNRECOGNIZED_SCHEME) before
  // anything is sent.
  TransfertHttp(RequeteHttp ARequete, std::function<void()> AFin);
  // Cancels a transfer still running and waits for its thread.
  ~TransfertHttp();

  TransfertHttp(const TransfertHttp&) = delete;
  TransfertHttp& operator=(const TransfertHttp&) = delete;

  bool Termine() const noexcept { return FTermine.load(); }
  // After the end: the response, or the transfer's ErreurPlateforme raised.
  ReponseHttp Resultat();

 private:
  void Executer();

  const RequeteHttp FRequete;
  const std::function<void()> FFin;
  std::atomic<bool> FAnnule{false};
  std::atomic<bool> FTermine{false};
  ReponseHttp FReponse;
  std::exception_ptr FErreur;
  std::thread FThread;  // last: started once the rest is in place
};

}  // namespace ql::platform
