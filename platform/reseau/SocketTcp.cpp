#include "platform/reseau/SocketTcp.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

// io_context first: asio's reactor header, included on its own, reaches its
// scheduler before the reactor type is declared.
#include <boost/asio/io_context.hpp>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/detail/reactor.hpp>
#include <boost/asio/detail/reactor_op.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/socket_base.hpp>
#include <boost/version.hpp>

#include "platform/base/ErreurPlateforme.h"
#include "platform/boucle/BoucleEvenementsAsio.h"

// The waits of connected sockets queue their own operation on asio's epoll
// reactor and read two of its members (see TOperationAttenteTcp): built for
// that reactor alone, as Boost 1.81 has it. Under another version, the waits'
// tests (tests/platform/reseau/SocketTcpTest.cpp) say whether it still holds.
#if !defined(BOOST_ASIO_HAS_EPOLL) || defined(BOOST_ASIO_HAS_IO_URING_AS_DEFAULT)
#error "TCP socket waits need asio's epoll reactor"
#endif
#if BOOST_VERSION / 100 != 1081
#error "TCP socket waits rely on the epoll reactor of Boost 1.81"
#endif

namespace ql::platform {

namespace asio = boost::asio;
using boost::asio::ip::tcp;

// An asio TCP socket that shows its reactor registration, for the waits that
// queue their operation on it directly (outside the unnamed namespace: the
// socket's state, declared in the header, holds one).
class TSocketAsioTcp : public tcp::socket {
 public:
  using tcp::socket::basic_stream_socket;

  asio::detail::reactor::per_descriptor_data& DonneesReacteur() {
    return impl_.get_implementation().reactor_data_;
  }
};

namespace {

// The sockets here only make non-blocking calls, which never run a context:
// one context, never run, serves them all.
asio::io_context& ContexteSocketsTcp() {
  static asio::io_context contexte{1};
  return contexte;
}

[[noreturn]] void LeverErreurAsio(const char* AOperation, const boost::system::error_code& AErreur) {
  const int32_t code = AErreur.category() == boost::system::system_category()
                           ? CodeDepuisErrno(AErreur.value())
                           : CodeErrnoBrut(AErreur.value());
  throw ErreurPlateforme(AOperation, code);
}

tcp::endpoint PointTcp(const char* AOperation, const std::string& AAdresseIp, uint16_t APort) {
  boost::system::error_code erreur;
  const asio::ip::address adresse = asio::ip::make_address(AAdresseIp, erreur);
  if (erreur) throw ErreurPlateforme(AOperation, WSAEADDRNOTAVAIL);
  return tcp::endpoint(adresse, APort);
}

// A socket stays out of the programs this process starts: a child holding a
// listening socket would keep its port, a connected one its connection.
void MarquerSocketTcpFermeAExec(int ADescripteur) {
  const int drapeaux = ::fcntl(ADescripteur, F_GETFD);
  if (drapeaux < 0 || ::fcntl(ADescripteur, F_SETFD, drapeaux | FD_CLOEXEC) != 0) LeverDerniereErreur("fcntl");
}

}  // namespace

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

namespace {

// Whether an asio object's handlers run on AContexte.
template <class TObjet>
bool SurContexteTcp(TObjet& AObjet, asio::io_context& AContexte) {
  return &AObjet.get_executor().context() == &static_cast<asio::execution_context&>(AContexte);
}

// Hands the descriptor of AObjet (a socket or an acceptor) over to a new
// object of the same kind whose handlers run on AContexte: the descriptor
// stays the same, only the reactor that watches it changes. Nothing when it
// is there already or closed.
template <class TObjet>
void RattacherObjetTcp(std::optional<TObjet>& AObjet, asio::io_context& AContexte) {
  if (SurContexteTcp(*AObjet, AContexte) || !AObjet->is_open()) return;
  boost::system::error_code erreur;
  const auto protocole = AObjet->local_endpoint(erreur).protocol();
  if (erreur) LeverErreurAsio("getsockname", erreur);
  const int descripteur = AObjet->release(erreur);
  if (erreur) LeverErreurAsio("epoll_ctl", erreur);
  AObjet.emplace(AContexte);
  AObjet->assign(protocole, descripteur, erreur);
  if (erreur) {
    ::close(descripteur);
    LeverErreurAsio("epoll_ctl", erreur);
  }
  // asio forgets the mode it was told with the object it drops.
  AObjet->non_blocking(true, erreur);
  if (erreur) LeverErreurAsio("fcntl", erreur);
}

}  // namespace

struct TSocketTcp::TEtat {
  explicit TEtat(const asio::any_io_executor& AExecuteur = ContexteSocketsTcp().get_executor())
      : Socket(std::in_place, AExecuteur) {}

  // Always engaged: replaced only while a wait hands it over to its loop.
  std::optional<TSocketAsioTcp> Socket;
  bool FinAtteinte = false;
  bool ConnexionEnCours = false;

  // Non-blocking, and closed in the programs this process starts.
  void PreparerDescripteur() {
    boost::system::error_code erreur;
    Socket->non_blocking(true, erreur);
    if (erreur) LeverErreurAsio("fcntl", erreur);
    MarquerSocketTcpFermeAExec(Socket->native_handle());
  }
};

TSocketTcp::TSocketTcp() = default;
TSocketTcp::TSocketTcp(std::shared_ptr<TEtat> AEtat) : FEtat(std::move(AEtat)) {}
TSocketTcp::~TSocketTcp() = default;
TSocketTcp::TSocketTcp(TSocketTcp&&) noexcept = default;
TSocketTcp& TSocketTcp::operator=(TSocketTcp&&) noexcept = default;

TSocketTcp TSocketTcp::Connecter(const std::string& AAdresseIp, uint16_t APort) {
  auto etat = std::make_shared<TEtat>();
  boost::system::error_code erreur;
  etat->Socket->connect(PointTcp("connect", AAdresseIp, APort), erreur);
  if (erreur) LeverErreurAsio("connect", erreur);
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
  std::memcpy(point.data(), adresses.front().Octets.data(), sizeof(sockaddr_in));
  point.resize(sizeof(sockaddr_in));
  point.port(APort);
  return point;
}

}  // namespace

TSocketTcp TSocketTcp::CommencerConnexion(const std::string& AHote, uint16_t APort, uint16_t APortLocal) {
  const tcp::endpoint point = PointTcpHote(AHote, APort);
  auto etat = std::make_shared<TEtat>();
  boost::system::error_code erreur;
  etat->Socket->open(point.protocol(), erreur);
  if (erreur) LeverErreurAsio("socket", erreur);
  etat->PreparerDescripteur();
  if (APortLocal != 0) {
    // A port left in TIME_WAIT by a previous connection can be taken again.
    etat->Socket->set_option(asio::socket_base::reuse_address(true), erreur);
    if (erreur) LeverErreurAsio("setsockopt", erreur);
    etat->Socket->bind(tcp::endpoint(point.protocol(), APortLocal), erreur);
    if (erreur) LeverErreurAsio("bind", erreur);
  }
  // asio's own connect waits for the outcome even on a non-blocking socket:
  // the system call is made here, the outcome read by TerminerConnexion.
  if (::connect(etat->Socket->native_handle(), point.data(), static_cast<socklen_t>(point.size())) != 0 &&
      errno != EINPROGRESS) {
    LeverDerniereErreur("connect");
  }
  etat->ConnexionEnCours = true;
  return TSocketTcp(std::move(etat));
}

bool TSocketTcp::ConnexionEnCours() const { return FEtat && FEtat->ConnexionEnCours; }

void TSocketTcp::TerminerConnexion() {
  if (!EstOuvert()) throw ErreurPlateforme("connect", WSAENOTSOCK);
  if (!FEtat->ConnexionEnCours) return;
  int erreurSocket = 0;
  socklen_t longueur = sizeof erreurSocket;
  if (::getsockopt(FEtat->Socket->native_handle(), SOL_SOCKET, SO_ERROR, &erreurSocket, &longueur) != 0) {
    LeverDerniereErreur("getsockopt");
  }
  if (erreurSocket == 0) {
    // Writable without an error may still be before the outcome (a spurious
    // wake): only a known peer means connected.
    sockaddr_storage pair{};
    socklen_t longueurPair = sizeof pair;
    if (::getpeername(FEtat->Socket->native_handle(), reinterpret_cast<sockaddr*>(&pair), &longueurPair) != 0) {
      if (errno == ENOTCONN) throw ErreurPlateforme("connect", WSAEWOULDBLOCK);
      LeverDerniereErreur("getpeername");
    }
    FEtat->ConnexionEnCours = false;
    return;
  }
  FEtat->ConnexionEnCours = false;
  throw ErreurPlateforme("connect", CodeDepuisErrno(erreurSocket));
}

bool TSocketTcp::EstOuvert() const { return FEtat && FEtat->Socket->is_open(); }

size_t TSocketTcp::Disponible() const {
  if (!EstOuvert()) throw ErreurPlateforme("ioctl", WSAENOTSOCK);
  boost::system::error_code erreur;
  const size_t disponible = FEtat->Socket->available(erreur);
  if (erreur) LeverErreurAsio("ioctl", erreur);
  return disponible;
}

size_t TSocketTcp::LireUnePartie(void* ATampon, size_t ATaille) {
  if (!EstOuvert()) throw ErreurPlateforme("recv", WSAENOTSOCK);
  if (ATaille == 0) return 0;
  boost::system::error_code erreur;
  const size_t lus = FEtat->Socket->read_some(asio::buffer(ATampon, ATaille), erreur);
  if (erreur == asio::error::eof) {
    FEtat->FinAtteinte = true;
    return 0;
  }
  if (erreur == asio::error::would_block || erreur == asio::error::try_again) return 0;
  if (erreur) LeverErreurAsio("recv", erreur);
  return lus;
}

bool TSocketTcp::FinDeFlux() const { return FEtat && FEtat->FinAtteinte; }

size_t TSocketTcp::EcrireUnePartie(const void* ATampon, size_t ATaille) {
  if (!EstOuvert()) throw ErreurPlateforme("send", WSAENOTSOCK);
  if (ATaille == 0) return 0;
  boost::system::error_code erreur;
  // asio sends with MSG_NOSIGNAL: a closed peer is an error, not SIGPIPE.
  const size_t ecrits = FEtat->Socket->write_some(asio::buffer(ATampon, ATaille), erreur);
  if (erreur == asio::error::would_block || erreur == asio::error::try_again) return 0;
  if (erreur) LeverErreurAsio("send", erreur);
  return ecrits;
}

void TSocketTcp::DefinirTailleTamponEmission(int32_t ATaille) {
  if (!EstOuvert()) throw ErreurPlateforme("setsockopt", WSAENOTSOCK);
  boost::system::error_code erreur;
  FEtat->Socket->set_option(asio::socket_base::send_buffer_size(ATaille), erreur);
  if (erreur) LeverErreurAsio("setsockopt", erreur);
}

namespace {

// The value of a buffer-size option of an open socket.
template <class TOption>
int32_t LireOptionTailleTampon(TSocketAsioTcp& ASocket) {
  boost::system::error_code erreur;
  TOption taille;
  ASocket.get_option(taille, erreur);
  if (erreur) LeverErreurAsio("getsockopt", erreur);
  return taille.value();
}

}  // namespace

int32_t TSocketTcp::TailleTamponEmission() const {
  if (!EstOuvert()) throw ErreurPlateforme("getsockopt", WSAENOTSOCK);
  return LireOptionTailleTampon<asio::socket_base::send_buffer_size>(*FEtat->Socket);
}

int32_t TSocketTcp::TailleTamponReception() const {
  if (!EstOuvert()) throw ErreurPlateforme("getsockopt", WSAENOTSOCK);
  return LireOptionTailleTampon<asio::socket_base::receive_buffer_size>(*FEtat->Socket);
}

TAdresseSocket TSocketTcp::AdresseDistante() const {
  if (!EstOuvert()) throw ErreurPlateforme("getpeername", WSAENOTSOCK);
  boost::system::error_code erreur;
  const tcp::endpoint point = FEtat->Socket->remote_endpoint(erreur);
  if (erreur) LeverErreurAsio("getpeername", erreur);
  TAdresseSocket adresse;
  std::memcpy(adresse.Octets.data(), point.data(), std::min<size_t>(point.size(), adresse.Octets.size()));
  return adresse;
}

TAdresseSocket TSocketTcp::AdresseLocale() const {
  if (!EstOuvert()) throw ErreurPlateforme("getsockname", WSAENOTSOCK);
  boost::system::error_code erreur;
  const tcp::endpoint point = FEtat->Socket->local_endpoint(erreur);
  if (erreur) LeverErreurAsio("getsockname", erreur);
  TAdresseSocket adresse;
  std::memcpy(adresse.Octets.data(), point.data(), std::min<size_t>(point.size(), adresse.Octets.size()));
  return adresse;
}

void TSocketTcp::DefinirTailleTamponReception(int32_t ATaille) {
  if (!EstOuvert()) throw ErreurPlateforme("setsockopt", WSAENOTSOCK);
  boost::system::error_code erreur;
  FEtat->Socket->set_option(asio::socket_base::receive_buffer_size(ATaille), erreur);
  if (erreur) LeverErreurAsio("setsockopt", erreur);
}

void TSocketTcp::Fermer() {
  if (!FEtat) return;
  boost::system::error_code ignoree;
  FEtat->Socket->close(ignoree);
}

struct TEcouteurTcp::TEtat {
  // Always engaged: replaced only while a wait hands it over to its loop.
  std::optional<tcp::acceptor> Accepteur{std::in_place, ContexteSocketsTcp()};

  // The next connection's socket, made on the listener's context: a socket
  // accepted from a listener waited for on a loop is waited for on that loop
  // without being handed over.
  bool Accepter(TSocketTcp::TEtat& ASocket, boost::system::error_code& AErreur) {
    Accepteur->accept(*ASocket.Socket, AErreur);
    return !AErreur;
  }
};

TEcouteurTcp::TEcouteurTcp(const std::string& AAdresseIp, uint16_t APort, bool ADoublePile)
    : FEtat(std::make_shared<TEtat>()) {
  const tcp::endpoint point = PointTcp("bind", AAdresseIp, APort);
  boost::system::error_code erreur;
  FEtat->Accepteur->open(point.protocol(), erreur);
  if (erreur) LeverErreurAsio("socket", erreur);
  MarquerSocketTcpFermeAExec(FEtat->Accepteur->native_handle());
  FEtat->Accepteur->set_option(asio::socket_base::reuse_address(true), erreur);
  if (erreur) LeverErreurAsio("setsockopt", erreur);
  if (point.address().is_v6()) {
    FEtat->Accepteur->set_option(asio::ip::v6_only(!ADoublePile), erreur);
    if (erreur) LeverErreurAsio("setsockopt", erreur);
  }
  FEtat->Accepteur->bind(point, erreur);
  if (erreur) LeverErreurAsio("bind", erreur);
  FEtat->Accepteur->listen(asio::socket_base::max_listen_connections, erreur);
  if (erreur) LeverErreurAsio("listen", erreur);
}

TEcouteurTcp::~TEcouteurTcp() = default;

uint16_t TEcouteurTcp::Port() const {
  boost::system::error_code erreur;
  const tcp::endpoint point = FEtat->Accepteur->local_endpoint(erreur);
  if (erreur) LeverErreurAsio("getsockname", erreur);
  return point.port();
}

TSocketTcp TEcouteurTcp::Accepter() {
  auto etat = std::make_shared<TSocketTcp::TEtat>(FEtat->Accepteur->get_executor());
  boost::system::error_code erreur;
  if (!FEtat->Accepter(*etat, erreur)) LeverErreurAsio("accept", erreur);
  etat->PreparerDescripteur();
  return TSocketTcp(std::move(etat));
}

bool TEcouteurTcp::EssayerAccepter(TSocketTcp& ASocket) {
  auto etat = std::make_shared<TSocketTcp::TEtat>(FEtat->Accepteur->get_executor());
  boost::system::error_code erreur;
  FEtat->Accepteur->non_blocking(true, erreur);
  if (erreur) LeverErreurAsio("fcntl", erreur);
  if (!FEtat->Accepter(*etat, erreur)) {
    if (erreur == asio::error::would_block || erreur == asio::error::try_again) return false;
    LeverErreurAsio("accept", erreur);
  }
  etat->PreparerDescripteur();
  ASocket = TSocketTcp(std::move(etat));
  return true;
}

void TEcouteurTcp::DefinirTailleTamponEmission(int32_t ATaille) {
  boost::system::error_code erreur;
  FEtat->Accepteur->set_option(asio::socket_base::send_buffer_size(ATaille), erreur);
  if (erreur) LeverErreurAsio("setsockopt", erreur);
}

void TEcouteurTcp::DefinirTailleTamponReception(int32_t ATaille) {
  boost::system::error_code erreur;
  FEtat->Accepteur->set_option(asio::socket_base::receive_buffer_size(ATaille), erreur);
  if (erreur) LeverErreurAsio("setsockopt", erreur);
}

int32_t TEcouteurTcp::TailleTamponEmission() const {
  boost::system::error_code erreur;
  asio::socket_base::send_buffer_size taille;
  FEtat->Accepteur->get_option(taille, erreur);
  if (erreur) LeverErreurAsio("getsockopt", erreur);
  return taille.value();
}

int32_t TEcouteurTcp::TailleTamponReception() const {
  boost::system::error_code erreur;
  asio::socket_base::receive_buffer_size taille;
  FEtat->Accepteur->get_option(taille, erreur);
  if (erreur) LeverErreurAsio("getsockopt", erreur);
  return taille.value();
}

size_t ReserverDescripteursSocketsTcp(size_t ANombre) {
  rlimit limite{};
  if (::getrlimit(RLIMIT_NOFILE, &limite) != 0) LeverDerniereErreur("getrlimit");
  if (limite.rlim_cur != RLIM_INFINITY && limite.rlim_cur < ANombre) {
    rlimit voulue = limite;
    voulue.rlim_cur = limite.rlim_max == RLIM_INFINITY ? ANombre : std::min<rlim_t>(ANombre, limite.rlim_max);
    // Refused (a hard limit lowered meanwhile): the limit in force stays.
    if (voulue.rlim_cur > limite.rlim_cur && ::setrlimit(RLIMIT_NOFILE, &voulue) == 0) limite = voulue;
  }
  return limite.rlim_cur == RLIM_INFINITY ? SIZE_MAX : static_cast<size_t>(limite.rlim_cur);
}

namespace {

// Two members asio's epoll reactor keeps to itself, reached through explicit
// instantiations (which may name them): the events a descriptor is
// registered for, and those its last readiness report carried.
using TEtatDescripteurReacteurTcp = std::remove_pointer_t<asio::detail::reactor::per_descriptor_data>;

template <class TCle, typename TCle::TMembre AMembre>
struct TAccesMembreReacteurTcp {
  friend typename TCle::TMembre MembreReacteurTcp(TCle) { return AMembre; }
};
struct TCleEvenementsInscritsTcp {
  using TMembre = uint32_t TEtatDescripteurReacteurTcp::*;
  friend TMembre MembreReacteurTcp(TCleEvenementsInscritsTcp);
};
struct TCleEvenementsRapportesTcp {
  using TMembre = unsigned int asio::detail::scheduler_operation::*;
  friend TMembre MembreReacteurTcp(TCleEvenementsRapportesTcp);
};
template struct TAccesMembreReacteurTcp<TCleEvenementsInscritsTcp, &TEtatDescripteurReacteurTcp::registered_events_>;
template struct TAccesMembreReacteurTcp<TCleEvenementsRapportesTcp, &asio::detail::scheduler_operation::task_result_>;

// Whether the last readiness report of a descriptor said its peer has ended
// its stream or the connection failed.
bool FinRapporteeTcp(TEtatDescripteurReacteurTcp* ADescripteur) {
  // A C-style cast reaches the private base the reactor's state derives from.
  const auto* rapport = (const asio::detail::scheduler_operation*)ADescripteur;  // NOLINT
  return (rapport->*MembreReacteurTcp(TCleEvenementsRapportesTcp{}) & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0;
}

// A readiness wait queued on the reactor as one of its own operations. It
// does no I/O: it is done as soon as the reactor tries it, and says the
// readiness is spent, so the reactor tries the next one only after a new
// readiness event.
//
// asio's own wait (async_wait) re-registers the descriptor with the system
// (epoll_ctl) every time it is started, one system call per message. A read
// wait started as an operation the reactor may try at once leaves the
// registration as it is: the reactor keeps, per direction, whether readiness
// came since an operation of that direction last completed, completes the
// wait at once if so, and otherwise queues it for the next event (the
// descriptor is registered edge-triggered, and a read that gives less than
// asked has emptied the socket, so nothing is missed). One thing a short
// read does not take is the end of the stream come with the last data: the
// report that ran the wait says so (the descriptor is registered for the
// peer's end too), and the next read wait then asks the system again. A
// write wait, made only when the system's send buffer is full, still asks the
// system for the socket's state as it stands, so that it never runs before
// there is room.
class TOperationAttenteTcp final : public asio::detail::reactor_op {
 public:
  // The wait's outcome, and whether the peer's end (or a failure) was
  // reported with it.
  using TFin = std::function<void(const boost::system::error_code&, bool)>;

  TOperationAttenteTcp(TEtatDescripteurReacteurTcp* ADescripteur, TFin AFin)
      : reactor_op(boost::system::error_code(), &TOperationAttenteTcp::Effectuer, &TOperationAttenteTcp::Terminer),
        FDescripteur(ADescripteur),
        FFin(std::move(AFin)) {}

 private:
  // Under the descriptor's lock, on a report or when the wait starts.
  static status Effectuer(reactor_op* AOperation) {
    auto* operation = static_cast<TOperationAttenteTcp*>(AOperation);
    operation->FFinRapportee = operation->FDescripteur != nullptr && FinRapporteeTcp(operation->FDescripteur);
    return done_and_exhausted;
  }

  // Runs on the loop's thread; no owner when the context is destroyed with
  // the wait still queued: then only freed.
  static void Terminer(void* AProprietaire, asio::detail::scheduler_operation* AOperation,
                       const boost::system::error_code&, std::size_t) {
    std::unique_ptr<TOperationAttenteTcp> operation(static_cast<TOperationAttenteTcp*>(AOperation));
    if (AProprietaire == nullptr) return;
    const TFin fin = std::move(operation->FFin);
    const boost::system::error_code erreur = operation->ec_;
    const bool finRapportee = operation->FFinRapportee;
    operation.reset();
    fin(erreur, finRapportee);
  }

  TEtatDescripteurReacteurTcp* FDescripteur;
  TFin FFin;
  bool FFinRapportee = false;
};

}  // namespace

// A wait takes the socket or the listener over onto the loop's context (the
// descriptor stays the same: no copy of it is made) and waits there: a
// socket with TOperationAttenteTcp, a listener with asio's own readiness
// wait (once per batch of connections, not per message). Handlers hold the
// wait's state, so a wait that ends after the object is gone finds it
// inactive and does nothing; a wait cancelled, or ended by the socket's
// closing, runs nothing either.
struct TAttenteSocketTcp::TEtat {
  std::weak_ptr<TSocketTcp::TEtat> Socket;
  std::weak_ptr<TEcouteurTcp::TEtat> Ecouteur;
  asio::detail::reactor* Reacteur = nullptr;
  bool Actif = true;
  bool LectureEnCours = false;
  bool EcritureEnCours = false;
  // Whether the next read wait asks the system for the socket's readiness as
  // it stands: the first one, since the reactor takes a socket newly handed
  // over as ready, which it may not be; and one after a report of the peer's
  // end, which a short read may have left untaken.
  bool LectureAVerifier = true;

  // Waits on the socket or the listener; nothing when it is gone.
  template <class TGestionAsio>
  void Attendre(tcp::socket::wait_type AType, TGestionAsio&& AGestion) {
    if (const std::shared_ptr<TSocketTcp::TEtat> socket = Socket.lock()) {
      const bool lecture = AType == tcp::socket::wait_read;
      TEtatDescripteurReacteurTcp* descripteur = socket->Socket->DonneesReacteur();
      // Registered for the peer's end too, with the system call the first
      // read wait makes anyway.
      if (lecture && LectureAVerifier && descripteur != nullptr)
        descripteur->*MembreReacteurTcp(TCleEvenementsInscritsTcp{}) |= EPOLLRDHUP;
      auto* operation = new TOperationAttenteTcp(descripteur, std::forward<TGestionAsio>(AGestion));
      Reacteur->start_op(lecture ? asio::detail::reactor::read_op : asio::detail::reactor::write_op,
                         socket->Socket->native_handle(), socket->Socket->DonneesReacteur(), operation, false,
                         lecture && !LectureAVerifier);
      if (lecture) LectureAVerifier = false;
    } else if (const std::shared_ptr<TEcouteurTcp::TEtat> ecouteur = Ecouteur.lock()) {
      ecouteur->Accepteur->async_wait(
          AType, [gestion = std::forward<TGestionAsio>(AGestion)](const boost::system::error_code& AErreur) mutable {
            gestion(AErreur, false);
          });
    }
  }
  void Annuler() {
    boost::system::error_code ignoree;
    if (const std::shared_ptr<TSocketTcp::TEtat> socket = Socket.lock()) socket->Socket->cancel(ignoree);
    if (const std::shared_ptr<TEcouteurTcp::TEtat> ecouteur = Ecouteur.lock()) ecouteur->Accepteur->cancel(ignoree);
  }
};

TAttenteSocketTcp::TAttenteSocketTcp(TBoucleEvenements& ABoucle, const TSocketTcp& ASocket) {
  if (!ASocket.EstOuvert()) throw ErreurPlateforme("epoll_ctl", WSAENOTSOCK);
  asio::io_context& contexte = ContexteAsio(ABoucle);
  RattacherObjetTcp(ASocket.FEtat->Socket, contexte);
  FEtat = std::make_shared<TEtat>();
  FEtat->Socket = ASocket.FEtat;
  FEtat->Reacteur = &asio::use_service<asio::detail::reactor>(contexte);
}

TAttenteSocketTcp::TAttenteSocketTcp(TBoucleEvenements& ABoucle, const TEcouteurTcp& AEcouteur) {
  RattacherObjetTcp(AEcouteur.FEtat->Accepteur, ContexteAsio(ABoucle));
  FEtat = std::make_shared<TEtat>();
  FEtat->Ecouteur = AEcouteur.FEtat;
}

TAttenteSocketTcp::~TAttenteSocketTcp() { Annuler(); }

void TAttenteSocketTcp::AttendreLecture(TGestion AGestion) {
  if (!FEtat->Actif || FEtat->LectureEnCours) return;
  FEtat->LectureEnCours = true;
  FEtat->Attendre(tcp::socket::wait_read, [etat = FEtat, gestion = std::move(AGestion)](
                                              const boost::system::error_code& AErreur, bool AFinRapportee) {
                    etat->LectureEnCours = false;
                    if (AFinRapportee) etat->LectureAVerifier = true;
                    if (etat->Actif && AErreur != asio::error::operation_aborted) gestion();
                  });
}

void TAttenteSocketTcp::AttendreEcriture(TGestion AGestion) {
  if (!FEtat->Actif || FEtat->EcritureEnCours) return;
  FEtat->EcritureEnCours = true;
  FEtat->Attendre(tcp::socket::wait_write,
                  [etat = FEtat, gestion = std::move(AGestion)](const boost::system::error_code& AErreur, bool) {
                    etat->EcritureEnCours = false;
                    if (etat->Actif && AErreur != asio::error::operation_aborted) gestion();
                  });
}

bool TAttenteSocketTcp::EcritureAttendue() const { return FEtat->EcritureEnCours; }

void TAttenteSocketTcp::Annuler() {
  if (!FEtat || !FEtat->Actif) return;
  FEtat->Actif = false;
  FEtat->Annuler();
}

}  // namespace ql::platform
