/*
 * Gives non-blocking TCP sockets over Asio, a listener that hands out accepted ones, and readiness
 * waits tied to an event loop. A connection comes from Connecter, from the listener, or from
 * CommencerConnexion, which TerminerConnexion must settle once the socket turns writable. Reads
 * and writes then move what they can and return 0 when they would have to wait; TAttenteSocketTcp
 * tells when to try again. Errors are thrown as ErreurPlateforme under an operation name, by which
 * GenreErreurSocketTcp sorts them.
 */
#include "platform/SocketTcp.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/socket_base.hpp>

#include "platform/BoucleEvenementsAsio.h"
#include "platform/ErreurPlateforme.h"

namespace ql::platform {

namespace asio = boost::asio;
using boost::asio::ip::tcp;

namespace {

// The sockets here only make non-blocking calls, which never run a context:
// one context, never run, serves them all.
asio::io_context& ContexteSocketsTcp() {
  static asio::io_context contexte{1};
  return contexte;
}

[[noreturn]] void LeverErreurAsio(const char* AOperation, const boost::system::error_code& AErreur) {
  // Only the system category carries errno values. Another one counts in its own numbers and skips
  // the errno table: asio's eof is 2, which the table would take for ENOENT.
  const int32_t code = AErreur.category() == boost::system::system_category()
                           ? CodeDepuisErrno(AErreur.value())
                           : CodeErrnoBrut(AErreur.value());
  throw ErreurPlateforme(AOperation, code);
}

tcp::endpoint PointTcp(const char* AOperation, const std::string& AAdresseIp, uint16_t APort) {
  boost::system::error_code erreur;
  const asio::ip::address adresse = asio::ip::make_address(AAdresseIp, erreur);
  // AOperation comes from the caller, so a malformed address is classed as Connexion, like a
  // failed connect or bind. No name is resolved here.
  if (erreur) throw ErreurPlateforme(AOperation, WSAEADDRNOTAVAIL);
  return tcp::endpoint(adresse, APort);
}

// A socket stays out of the programs this process starts: a child holding a
// listening socket would keep its port, a connected one its connection.
void MarquerSocketTcpFermeAExec(int ADescripteur) {
  // Read first and written back with one bit added, so that other descriptor flags survive.
  const int drapeaux = ::fcntl(ADescripteur, F_GETFD);
  if (drapeaux < 0 || ::fcntl(ADescripteur, F_SETFD, drapeaux | FD_CLOEXEC) != 0) LeverDerniereErreur("fcntl");
}

}  // namespace

// Goes by the operation name alone, not the code. The strings must match those used in the throws;
// a name without a case, such as "ioctl" or "setsockopt", gives Generale.
TGenreErreurSocketTcp GenreErreurSocketTcp(const ErreurPlateforme& AErreur) {
  const std::string& operation = AErreur.Operation();
  if (operation == "send") return TGenreErreurSocketTcp::Envoi;
  if (operation == "recv") return TGenreErreurSocketTcp::Reception;
  if (operation == "connect" || operation == "bind") return TGenreErreurSocketTcp::Connexion;
  if (operation == "accept") return TGenreErreurSocketTcp::Acceptation;
  if (operation == "GetAddrInfoW") return TGenreErreurSocketTcp::Resolution;
  if (operation == "shutdown" || operation == "close") return TGenreErreurSocketTcp::Deconnexion;
  return TGenreErreurSocketTcp::Generale;
}

struct TSocketTcp::TEtat {
  tcp::socket Socket{ContexteSocketsTcp()};
  // Set by LireUnePartie when the peer has finished sending, and not set back afterwards.
  bool FinAtteinte = false;
  // True from CommencerConnexion until TerminerConnexion has learnt the outcome, good or bad.
  bool ConnexionEnCours = false;

  // Non-blocking, and closed in the programs this process starts.
  void PreparerDescripteur() {
    boost::system::error_code erreur;
    // Makes asio return would_block from read_some and write_some; otherwise both would wait
    // inside the call.
    Socket.non_blocking(true, erreur);
    if (erreur) LeverErreurAsio("fcntl", erreur);
    MarquerSocketTcpFermeAExec(Socket.native_handle());
  }
};

// Defaulted after TEtat's body, because a unique_ptr can only destroy a complete type. A
// moved-from socket has no state and counts as closed.
TSocketTcp::TSocketTcp() = default;
TSocketTcp::TSocketTcp(std::unique_ptr<TEtat> AEtat) : FEtat(std::move(AEtat)) {}
TSocketTcp::~TSocketTcp() = default;
TSocketTcp::TSocketTcp(TSocketTcp&&) noexcept = default;
TSocketTcp& TSocketTcp::operator=(TSocketTcp&&) noexcept = default;

// Waits for the outcome, unlike CommencerConnexion, and takes an address in digits only.
TSocketTcp TSocketTcp::Connecter(const std::string& AAdresseIp, uint16_t APort) {
  auto etat = std::make_unique<TEtat>();
  boost::system::error_code erreur;
  etat->Socket.connect(PointTcp("connect", AAdresseIp, APort), erreur);
  if (erreur) LeverErreurAsio("connect", erreur);
  // Comes after connect because asio opens the descriptor there; earlier there is no handle to
  // mark.
  etat->PreparerDescripteur();
  return TSocketTcp(std::move(etat));
}

namespace {

// The end point of a host given in digits, or else of the first IPv4
// address the resolver gives for the name.
tcp::endpoint PointTcpHote(const std::string& AHote, uint16_t APort) {
  boost::system::error_code erreur;
  const asio::ip::address adresse = asio::ip::make_address(AHote, erreur);
  if (!erreur) return tcp::endpoint(adresse, APort);
  const std::vector<TAdresseSocket> adresses = ResoudreNom(AHote, "", 0, AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (adresses.empty()) throw ErreurPlateforme("GetAddrInfoW", WSAHOST_NOT_FOUND);
  tcp::endpoint point;
  // A default end point is IPv4 and AF_INET was asked for, so the bytes are copied as a
  // sockaddr_in. The port is set last, since this copy overwrites it.
  std::memcpy(point.data(), adresses.front().Octets.data(), sizeof(sockaddr_in));
  point.resize(sizeof(sockaddr_in));
  point.port(APort);
  return point;
}

}  // namespace

// Returns without waiting for the connection, though resolving a name comes first. The caller
// waits until the socket is writable, for instance with AttendreEcriture, then calls
// TerminerConnexion. A throw on the way destroys etat, which closes the descriptor.
TSocketTcp TSocketTcp::CommencerConnexion(const std::string& AHote, uint16_t APort, uint16_t APortLocal) {
  const tcp::endpoint point = PointTcpHote(AHote, APort);
  auto etat = std::make_unique<TEtat>();
  boost::system::error_code erreur;
  etat->Socket.open(point.protocol(), erreur);
  if (erreur) LeverErreurAsio("socket", erreur);
  // Must precede the connect call, so that it answers EINPROGRESS instead of waiting.
  etat->PreparerDescripteur();
  if (APortLocal != 0) {
    // A port left in TIME_WAIT by a previous connection can be taken again.
    etat->Socket.set_option(asio::socket_base::reuse_address(true), erreur);
    if (erreur) LeverErreurAsio("setsockopt", erreur);
    // A protocol and a port make the any-address of that family, which has to be the
    // destination's.
    etat->Socket.bind(tcp::endpoint(point.protocol(), APortLocal), erreur);
    if (erreur) LeverErreurAsio("bind", erreur);
  }
  // asio's own connect waits for the outcome even on a non-blocking socket:
  // the system call is made here, the outcome read by TerminerConnexion.
  if (::connect(etat->Socket.native_handle(), point.data(), static_cast<socklen_t>(point.size())) != 0 &&
      errno != EINPROGRESS) {
    LeverDerniereErreur("connect");
  }
  // Set even when connect succeeded at once: TerminerConnexion then finds the peer on its first
  // call, and callers follow one path.
  etat->ConnexionEnCours = true;
  return TSocketTcp(std::move(etat));
}

bool TSocketTcp::ConnexionEnCours() const { return FEtat && FEtat->ConnexionEnCours; }

// A return means connected. WSAEWOULDBLOCK means still pending: wait and call again. Another error
// under "connect" means that the attempt failed.
void TSocketTcp::TerminerConnexion() {
  if (!EstOuvert()) throw ErreurPlateforme("connect", WSAENOTSOCK);
  if (!FEtat->ConnexionEnCours) return;
  int erreurSocket = 0;
  socklen_t longueur = sizeof erreurSocket;
  // Reading SO_ERROR also clears it in the kernel, so the value has to be acted on now.
  if (::getsockopt(FEtat->Socket.native_handle(), SOL_SOCKET, SO_ERROR, &erreurSocket, &longueur) != 0) {
    LeverDerniereErreur("getsockopt");
  }
  if (erreurSocket == 0) {
    // Writable without an error may still be before the outcome (a spurious
    // wake): only a known peer means connected.
    sockaddr_storage pair{};
    socklen_t longueurPair = sizeof pair;
    if (::getpeername(FEtat->Socket.native_handle(), reinterpret_cast<sockaddr*>(&pair), &longueurPair) != 0) {
      // ConnexionEnCours stays true here, so the next call checks again.
      if (errno == ENOTCONN) throw ErreurPlateforme("connect", WSAEWOULDBLOCK);
      LeverDerniereErreur("getpeername");
    }
    FEtat->ConnexionEnCours = false;
    return;
  }
  FEtat->ConnexionEnCours = false;
  throw ErreurPlateforme("connect", CodeDepuisErrno(erreurSocket));
}

bool TSocketTcp::EstOuvert() const { return FEtat && FEtat->Socket.is_open(); }

// Zero fits both a silent peer and one that has closed; only a read tells them apart.
size_t TSocketTcp::Disponible() const {
  if (!EstOuvert()) throw ErreurPlateforme("ioctl", WSAENOTSOCK);
  boost::system::error_code erreur;
  const size_t disponible = FEtat->Socket.available(erreur);
  if (erreur) LeverErreurAsio("ioctl", erreur);
  return disponible;
}

// Zero has three causes: ATaille is 0, nothing has arrived yet, or the peer has finished sending,
// which FinDeFlux then tells. A positive result may be less than ATaille, as TCP keeps no message
// borders.
size_t TSocketTcp::LireUnePartie(void* ATampon, size_t ATaille) {
  if (!EstOuvert()) throw ErreurPlateforme("recv", WSAENOTSOCK);
  if (ATaille == 0) return 0;
  boost::system::error_code erreur;
  const size_t lus = FEtat->Socket.read_some(asio::buffer(ATampon, ATaille), erreur);
  if (erreur == asio::error::eof) {
    FEtat->FinAtteinte = true;
    return 0;
  }
  if (erreur == asio::error::would_block || erreur == asio::error::try_again) return 0;
  if (erreur) LeverErreurAsio("recv", erreur);
  return lus;
}

bool TSocketTcp::FinDeFlux() const { return FEtat && FEtat->FinAtteinte; }

// May take only the start of the buffer: if 1000 bytes are given and 600 returned, the caller goes
// on from offset 600 with 400 left. Zero for a non-empty buffer means that the socket cannot take
// more yet.
size_t TSocketTcp::EcrireUnePartie(const void* ATampon, size_t ATaille) {
  if (!EstOuvert()) throw ErreurPlateforme("send", WSAENOTSOCK);
  if (ATaille == 0) return 0;
  boost::system::error_code erreur;
  // asio sends with MSG_NOSIGNAL: a closed peer is an error, not SIGPIPE.
  const size_t ecrits = FEtat->Socket.write_some(asio::buffer(ATampon, ATaille), erreur);
  if (erreur == asio::error::would_block || erreur == asio::error::try_again) return 0;
  if (erreur) LeverErreurAsio("send", erreur);
  return ecrits;
}

void TSocketTcp::DefinirTailleTamponEmission(int32_t ATaille) {
  if (!EstOuvert()) throw ErreurPlateforme("setsockopt", WSAENOTSOCK);
  boost::system::error_code erreur;
  FEtat->Socket.set_option(asio::socket_base::send_buffer_size(ATaille), erreur);
  if (erreur) LeverErreurAsio("setsockopt", erreur);
}

namespace {

// The value of a buffer-size option of an open socket.
template <class TOption>
int32_t LireOptionTailleTampon(tcp::socket& ASocket) {
  boost::system::error_code erreur;
  TOption taille;
  ASocket.get_option(taille, erreur);
  if (erreur) LeverErreurAsio("getsockopt", erreur);
  return taille.value();
}

}  // namespace

// Linux doubles the size it is given and asio halves the one it reads back, so a size within the
// kernel's limits comes back unchanged.
int32_t TSocketTcp::TailleTamponEmission() const {
  if (!EstOuvert()) throw ErreurPlateforme("getsockopt", WSAENOTSOCK);
  return LireOptionTailleTampon<asio::socket_base::send_buffer_size>(FEtat->Socket);
}

int32_t TSocketTcp::TailleTamponReception() const {
  if (!EstOuvert()) throw ErreurPlateforme("getsockopt", WSAENOTSOCK);
  return LireOptionTailleTampon<asio::socket_base::receive_buffer_size>(FEtat->Socket);
}

TAdresseSocket TSocketTcp::AdresseDistante() const {
  if (!EstOuvert()) throw ErreurPlateforme("getpeername", WSAENOTSOCK);
  boost::system::error_code erreur;
  const tcp::endpoint point = FEtat->Socket.remote_endpoint(erreur);
  if (erreur) LeverErreurAsio("getpeername", erreur);
  TAdresseSocket adresse;
  std::memcpy(adresse.Octets.data(), point.data(), std::min<size_t>(point.size(), adresse.Octets.size()));
  return adresse;
}

// Also the way to learn the local port the kernel picked when CommencerConnexion got APortLocal 0.
TAdresseSocket TSocketTcp::AdresseLocale() const {
  if (!EstOuvert()) throw ErreurPlateforme("getsockname", WSAENOTSOCK);
  boost::system::error_code erreur;
  const tcp::endpoint point = FEtat->Socket.local_endpoint(erreur);
  if (erreur) LeverErreurAsio("getsockname", erreur);
  TAdresseSocket adresse;
  std::memcpy(adresse.Octets.data(), point.data(), std::min<size_t>(point.size(), adresse.Octets.size()));
  return adresse;
}

void TSocketTcp::DefinirTailleTamponReception(int32_t ATaille) {
  if (!EstOuvert()) throw ErreurPlateforme("setsockopt", WSAENOTSOCK);
  boost::system::error_code erreur;
  FEtat->Socket.set_option(asio::socket_base::receive_buffer_size(ATaille), erreur);
  if (erreur) LeverErreurAsio("setsockopt", erreur);
}

// Keeps FEtat, so FinDeFlux still answers afterwards, while EstOuvert turns false and reads and
// writes raise WSAENOTSOCK.
void TSocketTcp::Fermer() {
  if (!FEtat) return;
  boost::system::error_code ignoree;
  FEtat->Socket.close(ignoree);
}

struct TEcouteurTcp::TEtat {
  tcp::acceptor Accepteur{ContexteSocketsTcp()};
};

// The address reuse and IPv6 options come before bind, which takes them into account. If a step
// throws, FEtat is already built and its destruction closes the acceptor.
TEcouteurTcp::TEcouteurTcp(const std::string& AAdresseIp, uint16_t APort, bool ADoublePile)
    : FEtat(std::make_unique<TEtat>()) {
  const tcp::endpoint point = PointTcp("bind", AAdresseIp, APort);
  boost::system::error_code erreur;
  FEtat->Accepteur.open(point.protocol(), erreur);
  if (erreur) LeverErreurAsio("socket", erreur);
  MarquerSocketTcpFermeAExec(FEtat->Accepteur.native_handle());
  FEtat->Accepteur.set_option(asio::socket_base::reuse_address(true), erreur);
  if (erreur) LeverErreurAsio("setsockopt", erreur);
  if (point.address().is_v6()) {
    // Set both ways because the system's default can vary. With ADoublePile true, a listener on
    // the IPv6 any-address takes IPv4 clients too; for an IPv4 point the parameter has no effect.
    FEtat->Accepteur.set_option(asio::ip::v6_only(!ADoublePile), erreur);
    if (erreur) LeverErreurAsio("setsockopt", erreur);
  }
  FEtat->Accepteur.bind(point, erreur);
  if (erreur) LeverErreurAsio("bind", erreur);
  FEtat->Accepteur.listen(asio::socket_base::max_listen_connections, erreur);
  if (erreur) LeverErreurAsio("listen", erreur);
}

TEcouteurTcp::~TEcouteurTcp() = default;

// Reads the port really bound, which the kernel chooses when the constructor got 0.
uint16_t TEcouteurTcp::Port() const {
  boost::system::error_code erreur;
  const tcp::endpoint point = FEtat->Accepteur.local_endpoint(erreur);
  if (erreur) LeverErreurAsio("getsockname", erreur);
  return point.port();
}

// Waits for a client while the acceptor is in blocking mode. EssayerAccepter ends that mode; from
// then on this raises WSAEWOULDBLOCK when no client is there.
TSocketTcp TEcouteurTcp::Accepter() {
  auto etat = std::make_unique<TSocketTcp::TEtat>();
  boost::system::error_code erreur;
  FEtat->Accepteur.accept(etat->Socket, erreur);
  if (erreur) LeverErreurAsio("accept", erreur);
  // On Linux an accepted socket inherits neither non-blocking mode nor close-on-exec from the
  // listener.
  etat->PreparerDescripteur();
  return TSocketTcp(std::move(etat));
}

// On false ASocket is left as it was; on true it is replaced, and the state it held is released.
bool TEcouteurTcp::EssayerAccepter(TSocketTcp& ASocket) {
  auto etat = std::make_unique<TSocketTcp::TEtat>();
  boost::system::error_code erreur;
  FEtat->Accepteur.non_blocking(true, erreur);
  if (erreur) LeverErreurAsio("fcntl", erreur);
  FEtat->Accepteur.accept(etat->Socket, erreur);
  if (erreur == asio::error::would_block || erreur == asio::error::try_again) return false;
  if (erreur) LeverErreurAsio("accept", erreur);
  etat->PreparerDescripteur();
  ASocket = TSocketTcp(std::move(etat));
  return true;
}

// On Linux accepted sockets start with the listener's sizes, so this acts on the clients accepted
// afterwards.
void TEcouteurTcp::DefinirTailleTamponEmission(int32_t ATaille) {
  boost::system::error_code erreur;
  FEtat->Accepteur.set_option(asio::socket_base::send_buffer_size(ATaille), erreur);
  if (erreur) LeverErreurAsio("setsockopt", erreur);
}

void TEcouteurTcp::DefinirTailleTamponReception(int32_t ATaille) {
  boost::system::error_code erreur;
  FEtat->Accepteur.set_option(asio::socket_base::receive_buffer_size(ATaille), erreur);
  if (erreur) LeverErreurAsio("setsockopt", erreur);
}

int32_t TEcouteurTcp::TailleTamponEmission() const {
  boost::system::error_code erreur;
  asio::socket_base::send_buffer_size taille;
  FEtat->Accepteur.get_option(taille, erreur);
  if (erreur) LeverErreurAsio("getsockopt", erreur);
  return taille.value();
}

int32_t TEcouteurTcp::TailleTamponReception() const {
  boost::system::error_code erreur;
  asio::socket_base::receive_buffer_size taille;
  FEtat->Accepteur.get_option(taille, erreur);
  if (erreur) LeverErreurAsio("getsockopt", erreur);
  return taille.value();
}

// The socket's sockets are served by a context that never runs: readiness is
// waited for on a duplicate of its descriptor, registered with the loop's
// context. Handlers hold the state, so a wait that ends after the object is
// gone finds it inactive and does nothing.
struct TAttenteSocketTcp::TEtat {
  explicit TEtat(TBoucleEvenements& ABoucle, int ADescripteur) : Descripteur(ContexteAsio(ABoucle)) {
    // The copy refers to the same socket under its own number: closing it ends the waits but
    // leaves the connection open.
    const int copie = ::fcntl(ADescripteur, F_DUPFD_CLOEXEC, 0);
    if (copie < 0) throw ErreurPlateforme("dup", CodeDepuisErrno(errno));
    Descripteur.assign(copie);
  }

  asio::posix::stream_descriptor Descripteur;
  // Goes from true to false once, in Annuler, and never back.
  bool Actif = true;
  bool LectureEnCours = false;
  bool EcritureEnCours = false;
};

TAttenteSocketTcp::TAttenteSocketTcp(TBoucleEvenements& ABoucle, const TSocketTcp& ASocket) {
  if (!ASocket.EstOuvert()) throw ErreurPlateforme("dup", WSAENOTSOCK);
  FEtat = std::make_shared<TEtat>(ABoucle, ASocket.FEtat->Socket.native_handle());
}

TAttenteSocketTcp::TAttenteSocketTcp(TBoucleEvenements& ABoucle, const TEcouteurTcp& AEcouteur)
    : FEtat(std::make_shared<TEtat>(ABoucle, AEcouteur.FEtat->Accepteur.native_handle())) {}

TAttenteSocketTcp::~TAttenteSocketTcp() { Annuler(); }

// One call gives one wait, and AGestion runs at most once; it calls this again to go on. While a
// read wait is pending, a further call is dropped together with its handler.
void TAttenteSocketTcp::AttendreLecture(TGestion AGestion) {
  if (!FEtat->Actif || FEtat->LectureEnCours) return;
  FEtat->LectureEnCours = true;
  FEtat->Descripteur.async_wait(asio::posix::descriptor_base::wait_read,
                                [etat = FEtat, gestion = std::move(AGestion)](const boost::system::error_code&) {
                                  // Cleared before gestion runs, or a new wait asked for inside it
                                  // would be dropped. The error code is not passed on: gestion
                                  // runs all the same while Actif is true.
                                  etat->LectureEnCours = false;
                                  if (etat->Actif) gestion();
                                });
}

// Independent of the read wait, so both can be pending together. It serves after
// CommencerConnexion, or after EcrireUnePartie returned 0.
void TAttenteSocketTcp::AttendreEcriture(TGestion AGestion) {
  if (!FEtat->Actif || FEtat->EcritureEnCours) return;
  FEtat->EcritureEnCours = true;
  FEtat->Descripteur.async_wait(asio::posix::descriptor_base::wait_write,
                                [etat = FEtat, gestion = std::move(AGestion)](const boost::system::error_code&) {
                                  etat->EcritureEnCours = false;
                                  if (etat->Actif) gestion();
                                });
}

bool TAttenteSocketTcp::EcritureAttendue() const { return FEtat->EcritureEnCours; }

void TAttenteSocketTcp::Annuler() {
  if (!FEtat || !FEtat->Actif) return;
  // Must come before close: closing ends the pending waits with an error, and their handlers,
  // which run later, have to find false.
  FEtat->Actif = false;
  boost::system::error_code ignoree;
  FEtat->Descripteur.close(ignoree);
}

}  // namespace ql::platform
