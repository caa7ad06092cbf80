// A connected TCP socket in non-blocking mode, and the listener that accepts
// such sockets.
//
// The socket never waits for data: Disponible says how many bytes wait to be
// read, LireUnePartie takes what is there and EcrireUnePartie gives the
// system what it accepts now. Whoever services the socket calls them when
// readiness says so. Failures raise ErreurPlateforme with the code of
// platform/base/ErreurPlateforme.h (WSAECONNRESET for a reset connection...).
// Sockets and listeners are close-on-exec. A buffer size reads back as it was
// set (Asio halves the doubled value Linux reports).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/boucle/BoucleEvenements.h"
#include "platform/reseau/AdresseSocket.h"

namespace ql::platform {

class ErreurPlateforme;

// What a socket was doing when it failed, as message-driven sockets report
// it to their owner. The values are those the owner's error texts show.
enum class TGenreErreurSocketTcp : int32_t {
  Generale = 0,
  Envoi = 1,
  Reception = 2,
  Connexion = 3,
  Deconnexion = 4,
  Acceptation = 5,
  Resolution = 6,
};

// The kind of a failure raised by this unit, from the call it names: "send"
// an emission, "recv" a reception, "connect" and "bind" a connection,
// "accept" an acceptance, "GetAddrInfoW" a name resolution, "shutdown" and
// "close" a disconnection; any other call (options, addresses) is general.
TGenreErreurSocketTcp GenreErreurSocketTcp(const ErreurPlateforme& AErreur);

class TSocketTcp {
 public:
  // A socket connected to nothing (EstOuvert is false).
  TSocketTcp();
  ~TSocketTcp();
  TSocketTcp(TSocketTcp&&) noexcept;
  TSocketTcp& operator=(TSocketTcp&&) noexcept;
  TSocketTcp(const TSocketTcp&) = delete;
  TSocketTcp& operator=(const TSocketTcp&) = delete;

  // Connects to an IPv4 or IPv6 address given as digits, waiting for the
  // connection; the socket is non-blocking from then on.
  static TSocketTcp Connecter(const std::string& AAdresseIp, uint16_t APort);

  // Starts connecting to AHote on APort without waiting: AHote is an IPv4 or
  // IPv6 address in digits, or a host name whose first IPv4 address the
  // resolver gives (the resolver is waited for). With APortLocal, the socket
  // is first bound to that port of every local address of the family. The
  // socket is open at once and ConnexionEnCours; when a TAttenteSocketTcp
  // reports it writable, TerminerConnexion says how the attempt ended.
  // Raises ErreurPlateforme ("GetAddrInfoW" for an unknown name, "bind",
  // "connect") when the attempt cannot start.
  static TSocketTcp CommencerConnexion(const std::string& AHote, uint16_t APort, uint16_t APortLocal = 0);
  // True from CommencerConnexion until TerminerConnexion.
  bool ConnexionEnCours() const;
  // Ends a connection attempt once the socket is writable: nothing when it
  // connected; ErreurPlateforme("connect", WSAECONNREFUSED...) when it
  // failed. A socket still connecting raises WSAEWOULDBLOCK and stays so.
  void TerminerConnexion();

  bool EstOuvert() const;

  // The number of bytes received and not yet read.
  size_t Disponible() const;

  // Reads at most ATaille bytes among those already received; 0 when none
  // waits, or when the peer has closed its side (then FinDeFlux is true).
  // Fewer than ATaille bytes means none was left behind at that moment.
  size_t LireUnePartie(void* ATampon, size_t ATaille);
  bool FinDeFlux() const;

  // Hands the system as many of ATaille bytes as it accepts now; 0 when its
  // send buffer is full.
  size_t EcrireUnePartie(const void* ATampon, size_t ATaille);

  // The system's send and receive buffer sizes, in bytes (it may round
  // them).
  void DefinirTailleTamponEmission(int32_t ATaille);
  void DefinirTailleTamponReception(int32_t ATaille);
  int32_t TailleTamponEmission() const;
  int32_t TailleTamponReception() const;

  // The peer's address, and this end's.
  TAdresseSocket AdresseDistante() const;
  TAdresseSocket AdresseLocale() const;

  // Closes the connection; the socket is no longer open.
  void Fermer();

 private:
  struct TEtat;
  explicit TSocketTcp(std::shared_ptr<TEtat> AEtat);
  friend class TEcouteurTcp;
  friend class TAttenteSocketTcp;

  // Shared with the waits on it, which must not outlive it.
  std::shared_ptr<TEtat> FEtat;
};

class TEcouteurTcp {
 public:
  // Listens on an IPv4 or IPv6 address given as digits; port 0 lets the
  // system choose one (Port gives it). An IPv6 listener takes IPv6
  // connections only unless ADoublePile, with which it takes IPv4 ones too
  // (their peers then show as IPv4-mapped IPv6 addresses).
  TEcouteurTcp(const std::string& AAdresseIp, uint16_t APort, bool ADoublePile = false);
  ~TEcouteurTcp();
  TEcouteurTcp(const TEcouteurTcp&) = delete;
  TEcouteurTcp& operator=(const TEcouteurTcp&) = delete;

  uint16_t Port() const;

  // Waits for the next connection and gives it as a non-blocking socket.
  TSocketTcp Accepter();
  // The next connection when one waits; false at once when none does.
  // Raises ErreurPlateforme("accept", ...) when the system fails to accept
  // one (ERROR_TOO_MANY_OPEN_FILES when the process or the system has no
  // descriptor left: the connection then waits in the queue of pending
  // connections until one is free).
  [[nodiscard]] bool EssayerAccepter(TSocketTcp& ASocket);

  // The send and receive buffer sizes of the listening socket, which the
  // sockets it accepts take over.
  void DefinirTailleTamponEmission(int32_t ATaille);
  void DefinirTailleTamponReception(int32_t ATaille);
  int32_t TailleTamponEmission() const;
  int32_t TailleTamponReception() const;

 private:
  struct TEtat;
  std::shared_ptr<TEtat> FEtat;
  friend class TAttenteSocketTcp;
};

// Every accepted or connected socket holds one descriptor of the process.
// Raises the process's soft limit of open descriptors towards ANombre, as far
// as the hard limit allows, and answers the limit now in force (never
// lowered).
size_t ReserverDescripteursSocketsTcp(size_t ANombre);

// Readiness of a socket or a listener, waited for on an event loop: the
// stand-in for the read, write and accept messages of message-driven
// sockets. A handler runs once, on the loop's thread, when the socket has
// something to read (a listener: a connection to accept; a closed or failed
// connection counts as readable) or room to write; wait again to hear of the
// next time. Readiness is told on change: a handler runs when data (or a
// connection) arrives, so whoever is told reads (or accepts) until nothing is
// left before waiting again: a read that gives fewer bytes than it asked for
// has left nothing, and a wait started after it is told of whatever came
// since (or of the end of the stream), without a further read that would
// only find nothing. The object must be destroyed before the socket
// is closed; once destroyed or Annuler'd, no handler of it runs any more.
// One wait at a time per socket.
//
// No descriptor is added: the socket (or listener) itself is handed over to
// the loop, whose readiness it is told by from then on; it must be closed
// before that loop is destroyed.
class TAttenteSocketTcp {
 public:
  using TGestion = std::function<void()>;

  TAttenteSocketTcp(TBoucleEvenements& ABoucle, const TSocketTcp& ASocket);
  TAttenteSocketTcp(TBoucleEvenements& ABoucle, const TEcouteurTcp& AEcouteur);
  ~TAttenteSocketTcp();
  TAttenteSocketTcp(const TAttenteSocketTcp&) = delete;
  TAttenteSocketTcp& operator=(const TAttenteSocketTcp&) = delete;

  // Nothing when a wait of that direction is already pending.
  void AttendreLecture(TGestion AGestion);
  void AttendreEcriture(TGestion AGestion);
  bool EcritureAttendue() const;
  void Annuler();

 private:
  struct TEtat;
  std::shared_ptr<TEtat> FEtat;
};

}  // namespace ql::platform
