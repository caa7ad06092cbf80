/*
 * Runs UDP sockets on an event loop with overlapped-style calls: a send or receive is queued,
 * answers ERROR_IO_PENDING and later ends through its completion. Each loop's asio context holds
 * one service that maps handles to sockets, and the free functions at the end look a socket up
 * there by handle. Requests wait in two queues per socket, served oldest first when the descriptor
 * is readable or writable. Handlers keep the handle rather than a pointer, so one that runs after
 * a close finds nothing and stops. Queues and map have no lock, so calls for one loop must not run
 * concurrently with each other or with its handlers.
 */
#include "platform/reseau/SocketUdp.h"

#include <errno.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>

#include <boost/asio/error.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>

#include "platform/base/ErreurPlateforme.h"
#include "platform/boucle/BoucleEvenementsAsio.h"

namespace ql::platform {

namespace asio = boost::asio;

namespace {

// Handles are never given twice in the process, whatever the loop.
std::atomic<THandleSocketUdp> GDernierHandleSocketUdp{0};

// Errors that leave the request queued for another try instead of completing it: nothing to read,
// no room to send, or a call interrupted by a signal.
bool ErreurPassagereUdp(int AErrno) { return AErrno == EAGAIN || AErrno == EWOULDBLOCK || AErrno == EINTR; }

// The system wants the length of the exact address structure, not of the larger storage: on Linux
// 28 bytes for IPv6 and 16 for IPv4. A family other than IPv6 is treated as IPv4.
socklen_t LongueurAdresseUdp(const TAdresseSocket& AAdresse) {
  return FamilleAdresse(AAdresse) == kFamilleIPv6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

// A queued receive. Tampon and Expediteur point to the caller's memory, written only when a
// datagram arrives, so both must stay valid until Fin runs.
struct TReceptionUdp {
  uint8_t* Tampon;
  uint32_t Taille;
  TAdresseSocket* Expediteur;
  TTerminaisonCanal Fin;
};

// A queued send. The destination is copied, but Donnees still points to the caller's bytes, which
// must stay unchanged until Fin runs.
struct TEnvoiUdp {
  const uint8_t* Donnees;
  uint32_t Taille;
  TAdresseSocket Destination;
  TTerminaisonCanal Fin;
};

struct TSocketUdpES {
  explicit TSocketUdpES(asio::io_context& AContexte) : Descripteur(AContexte) {}
  ~TSocketUdpES() {
    boost::system::error_code erreur;
    // The overload taking an error code does not throw, which a destructor needs; closing a
    // descriptor that FermerSocketUdp has already closed does nothing.
    Descripteur.close(erreur);
  }

  asio::posix::stream_descriptor Descripteur;
  std::deque<TReceptionUdp> Receptions;  // oldest first
  // True while a readiness wait is outstanding, so that further requests join the queue without
  // starting a second wait.
  bool AttenteReception = false;
  std::deque<TEnvoiUdp> Envois;
  // True while a writability wait or a posted call to Envoyer is outstanding.
  bool AttenteEnvoi = false;
};

// The UDP sockets of one loop: a service of its asio context, gone with it.
class TServiceSocketsUdp : public asio::execution_context::service {
 public:
  using key_type = TServiceSocketsUdp;
  static inline asio::execution_context::id id;

  explicit TServiceSocketsUdp(asio::execution_context& AContexte) : service(AContexte) {}

  // The cast holds because the service is only created through ServiceSocketsUdp, on a loop's
  // io_context.
  asio::io_context& Contexte() { return static_cast<asio::io_context&>(context()); }

  THandleSocketUdp Ajouter(std::unique_ptr<TSocketUdpES> ASocket) {
    // fetch_add gives the value before the addition, hence the + 1: the first handle is 1, the
    // next 2. Uniqueness needs only atomicity, so relaxed order is enough.
    const THandleSocketUdp handle = GDernierHandleSocketUdp.fetch_add(1, std::memory_order_relaxed) + 1;
    FSockets.emplace(handle, std::move(ASocket));
    return handle;
  }

  TSocketUdpES* Trouver(THandleSocketUdp ASocket) {
    auto trouve = FSockets.find(ASocket);
    return trouve == FSockets.end() ? nullptr : trouve->second.get();
  }

  // Takes the socket out of the map and gives its ownership to the caller; null when the handle is
  // unknown.
  std::unique_ptr<TSocketUdpES> Enlever(THandleSocketUdp ASocket) {
    auto trouve = FSockets.find(ASocket);
    if (trouve == FSockets.end()) return nullptr;
    std::unique_ptr<TSocketUdpES> socket = std::move(trouve->second);
    FSockets.erase(trouve);
    return socket;
  }

  size_t Nombre() const { return FSockets.size(); }

  // Completions always come from a handler, never from the call that
  // started the operation.
  void Terminer(TTerminaisonCanal AFin, int32_t ACode, uint32_t ANbOctets) {
    asio::post(Contexte(), [fin = std::move(AFin), ACode, ANbOctets]() mutable { fin(ACode, ANbOctets); });
  }

  void ArmerReception(THandleSocketUdp AHandle) {
    TSocketUdpES* socket = Trouver(AHandle);
    // Does nothing when a wait is already outstanding or no request is queued, so callers may call
    // it freely after each change.
    if (socket == nullptr || socket->AttenteReception || socket->Receptions.empty()) return;
    socket->AttenteReception = true;
    socket->Descripteur.async_wait(asio::posix::descriptor_base::wait_read,
                                   [this, AHandle](const boost::system::error_code& AErreur) {
                                     // A cancelled wait must not reach Recevoir: Annuler has
                                     // already reset the flag and emptied the queue, and a newer
                                     // wait may have been started since.
                                     if (AErreur != asio::error::operation_aborted) Recevoir(AHandle);
                                   });
  }

  void Recevoir(THandleSocketUdp AHandle) {
    TSocketUdpES* socket = Trouver(AHandle);
    if (socket == nullptr) return;
    // Cleared before the loop, so that a completion queueing another receive can arm a wait
    // itself; the final ArmerReception then sees it and adds none.
    socket->AttenteReception = false;
    // Each pass gives one datagram to the oldest request, until the requests or the waiting
    // datagrams run out.
    while (!socket->Receptions.empty()) {
      TReceptionUdp& reception = socket->Receptions.front();
      sockaddr_storage expediteur{};
      socklen_t longueur = sizeof(expediteur);
      msghdr message{};
      iovec tampon{reception.Tampon, reception.Taille};
      message.msg_name = &expediteur;
      message.msg_namelen = longueur;
      message.msg_iov = &tampon;
      message.msg_iovlen = 1;
      const ssize_t recus = ::recvmsg(socket->Descripteur.native_handle(), &message, MSG_DONTWAIT);
      int32_t code = ERROR_SUCCESS;
      uint32_t nbOctets = 0;
      if (recus < 0) {
        // The request has not been touched yet, so it stays at the front for the next readiness.
        if (ErreurPassagereUdp(errno)) break;
        code = CodeDepuisErrno(errno);
      } else {
        // Zero is a valid result: an empty datagram completes its request successfully with 0
        // bytes.
        nbOctets = static_cast<uint32_t>(recus);
        // The rest of a datagram too long for the buffer is lost. With 1500 bytes sent to a
        // 512-byte buffer, the completion gets WSAEMSGSIZE and 512, and the sender's address is
        // still filled in.
        if ((message.msg_flags & MSG_TRUNC) != 0) code = WSAEMSGSIZE;
        *reception.Expediteur = TAdresseSocket{};
        // Copies no more than the system wrote or the destination holds; the bytes beyond keep the
        // value of the fresh address.
        std::memcpy(reception.Expediteur->Octets.data(), &expediteur,
                    std::min<size_t>(message.msg_namelen, reception.Expediteur->Octets.size()));
      }
      // The completion is moved out and its request removed before the call, because the
      // completion may queue, cancel or close, which changes or destroys this queue.
      TTerminaisonCanal fin = std::move(reception.Fin);
      socket->Receptions.pop_front();
      // Called directly, as this already runs from a loop handler.
      fin(code, nbOctets);
      socket = Trouver(AHandle);  // the completion may have closed it
      if (socket == nullptr) return;
    }
    ArmerReception(AHandle);
  }

  // The sending counterpart of ArmerReception, used once the system's send buffer has refused a
  // datagram.
  void ArmerEnvoi(THandleSocketUdp AHandle) {
    TSocketUdpES* socket = Trouver(AHandle);
    if (socket == nullptr || socket->AttenteEnvoi || socket->Envois.empty()) return;
    socket->AttenteEnvoi = true;
    socket->Descripteur.async_wait(asio::posix::descriptor_base::wait_write,
                                   [this, AHandle](const boost::system::error_code& AErreur) {
                                     if (AErreur != asio::error::operation_aborted) Envoyer(AHandle);
                                   });
  }

  void Envoyer(THandleSocketUdp AHandle) {
    TSocketUdpES* socket = Trouver(AHandle);
    if (socket == nullptr) return;
    socket->AttenteEnvoi = false;
    while (!socket->Envois.empty()) {
      TEnvoiUdp& envoi = socket->Envois.front();
      const ssize_t envoyes =
          ::sendto(socket->Descripteur.native_handle(), envoi.Donnees, envoi.Taille, MSG_DONTWAIT | MSG_NOSIGNAL,
                   reinterpret_cast<const sockaddr*>(envoi.Destination.Octets.data()),
                   LongueurAdresseUdp(envoi.Destination));
      // Only a passing error keeps the datagram queued. Any other error completes this send with
      // its code and 0 bytes, and the loop goes on to the next one.
      if (envoyes < 0 && ErreurPassagereUdp(errno)) break;
      const int32_t code = envoyes < 0 ? CodeDepuisErrno(errno) : ERROR_SUCCESS;
      TTerminaisonCanal fin = std::move(envoi.Fin);
      socket->Envois.pop_front();
      // Posted rather than called, so no completion can alter the queue or close the socket during
      // this loop; unlike in Recevoir, the socket needs no second lookup.
      Terminer(std::move(fin), code, envoyes < 0 ? 0 : static_cast<uint32_t>(envoyes));
    }
    ArmerEnvoi(AHandle);
  }

  // Ends the pending operations with ERROR_OPERATION_ABORTED.
  void Annuler(TSocketUdpES& ASocket) {
    boost::system::error_code erreur;
    ASocket.Descripteur.cancel(erreur);
    // The cancelled handlers return without clearing the flags, so they are cleared here;
    // otherwise later requests would never arm a wait.
    ASocket.AttenteReception = false;
    ASocket.AttenteEnvoi = false;
    for (TReceptionUdp& reception : ASocket.Receptions)
      Terminer(std::move(reception.Fin), ERROR_OPERATION_ABORTED, 0);
    ASocket.Receptions.clear();
    for (TEnvoiUdp& envoi : ASocket.Envois) Terminer(std::move(envoi.Fin), ERROR_OPERATION_ABORTED, 0);
    ASocket.Envois.clear();
  }

 private:
  // Called by asio when the context is destroyed: the sockets close and requests still queued are
  // dropped without their completions being run.
  void shutdown() override { FSockets.clear(); }

  std::unordered_map<THandleSocketUdp, std::unique_ptr<TSocketUdpES>> FSockets;
};

// The service is created on the first call for a loop and found again by later ones.
TServiceSocketsUdp& ServiceSocketsUdp(TBoucleEvenements& ABoucle) {
  return asio::use_service<TServiceSocketsUdp>(ContexteAsio(ABoucle));
}

int32_t OptionSocketUdp(TSocketUdpES* ASocket, int ANiveau, int AOption, const void* AValeur, socklen_t ALongueur) {
  // Accepts null so that callers can pass the result of Trouver directly.
  if (ASocket == nullptr) return ERROR_INVALID_HANDLE;
  if (::setsockopt(ASocket->Descripteur.native_handle(), ANiveau, AOption, AValeur, ALongueur) != 0)
    return CodeDerniereErreur();
  return ERROR_SUCCESS;
}

}  // namespace

int32_t CreerSocketUdp(TBoucleEvenements& ABoucle, uint16_t AFamille, THandleSocketUdp& ASocket) {
  ASocket = kAucunSocketUdp;
  if (AFamille != kFamilleIPv4 && AFamille != kFamilleIPv6) return WSAEAFNOSUPPORT;
  TServiceSocketsUdp& service = ServiceSocketsUdp(ABoucle);
  const int descripteur = ::socket(AFamille, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
  if (descripteur < 0) return CodeDerniereErreur();
  auto socket = std::make_unique<TSocketUdpES>(service.Contexte());
  // From here the descriptor belongs to the socket object, so the error return below closes it.
  socket->Descripteur.assign(descripteur);
  if (AFamille == kFamilleIPv6) {
    const int oui = 1;
    // Restricts an IPv6 socket to IPv6 traffic, which leaves the same port free for a separate
    // IPv4 socket.
    if (::setsockopt(descripteur, IPPROTO_IPV6, IPV6_V6ONLY, &oui, sizeof(oui)) != 0) return CodeDerniereErreur();
  }
  ASocket = service.Ajouter(std::move(socket));
  return ERROR_SUCCESS;
}

int32_t LierSocketUdp(TBoucleEvenements& ABoucle, THandleSocketUdp ASocket, const TAdresseSocket& AAdresse) {
  TSocketUdpES* socket = ServiceSocketsUdp(ABoucle).Trouver(ASocket);
  if (socket == nullptr) return ERROR_INVALID_HANDLE;
  if (::bind(socket->Descripteur.native_handle(), reinterpret_cast<const sockaddr*>(AAdresse.Octets.data()),
             LongueurAdresseUdp(AAdresse)) != 0)
    return CodeDerniereErreur();
  return ERROR_SUCCESS;
}

int32_t AdresseLocaleSocketUdp(TBoucleEvenements& ABoucle, THandleSocketUdp ASocket, TAdresseSocket& AAdresse) {
  // Cleared first, so that an unknown handle leaves an empty address rather than the caller's old
  // one.
  AAdresse = TAdresseSocket{};
  TSocketUdpES* socket = ServiceSocketsUdp(ABoucle).Trouver(ASocket);
  if (socket == nullptr) return ERROR_INVALID_HANDLE;
  socklen_t longueur = static_cast<socklen_t>(AAdresse.Octets.size());
  if (::getsockname(socket->Descripteur.native_handle(), reinterpret_cast<sockaddr*>(AAdresse.Octets.data()),
                    &longueur) != 0)
    return CodeDerniereErreur();
  return ERROR_SUCCESS;
}

int32_t JoindreGroupeUdpIPv4(TBoucleEvenements& ABoucle, THandleSocketUdp ASocket, const TAdresseSocket& AGroupe,
                             const TAdresseSocket& AInterface) {
  ip_mreq adhesion{};
  // The address bytes are copied as they stand, without any byte swapping.
  std::memcpy(&adhesion.imr_multiaddr, OctetsPlaceIPv4(AGroupe).data(), 4);
  std::memcpy(&adhesion.imr_interface, OctetsPlaceIPv4(AInterface).data(), 4);
  return OptionSocketUdp(ServiceSocketsUdp(ABoucle).Trouver(ASocket), IPPROTO_IP, IP_ADD_MEMBERSHIP, &adhesion,
                         sizeof(adhesion));
}

int32_t JoindreGroupeUdpIPv6(TBoucleEvenements& ABoucle, THandleSocketUdp ASocket, const TAdresseSocket& AGroupe,
                             uint32_t AInterface) {
  ipv6_mreq adhesion{};
  std::memcpy(&adhesion.ipv6mr_multiaddr, OctetsPlaceIPv6(AGroupe).data(), 16);
  // The interface is given by its index, unlike the IPv4 join, which takes an address; 0 lets the
  // system choose.
  adhesion.ipv6mr_interface = AInterface;
  return OptionSocketUdp(ServiceSocketsUdp(ABoucle).Trouver(ASocket), IPPROTO_IPV6, IPV6_JOIN_GROUP, &adhesion,
                         sizeof(adhesion));
}

int32_t RecevoirDepuisUdp(TBoucleEvenements& ABoucle, THandleSocketUdp ASocket, uint8_t* ATampon, uint32_t ATaille,
                          TAdresseSocket& AExpediteur, TTerminaisonCanal ATerminaison) {
  TServiceSocketsUdp& service = ServiceSocketsUdp(ABoucle);
  TSocketUdpES* socket = service.Trouver(ASocket);
  if (socket == nullptr) return ERROR_INVALID_HANDLE;
  socket->Receptions.push_back({ATampon, ATaille, &AExpediteur, std::move(ATerminaison)});
  // Even when a datagram is already waiting, it is read from a loop handler, so the completion
  // cannot run before this function returns.
  service.ArmerReception(ASocket);
  return ERROR_IO_PENDING;
}

int32_t EnvoyerVersUdp(TBoucleEvenements& ABoucle, THandleSocketUdp ASocket, const uint8_t* ADonnees,
                       uint32_t ATaille, const TAdresseSocket& ADestination, TTerminaisonCanal ATerminaison) {
  TServiceSocketsUdp& service = ServiceSocketsUdp(ABoucle);
  TSocketUdpES* socket = service.Trouver(ASocket);
  if (socket == nullptr) return ERROR_INVALID_HANDLE;
  socket->Envois.push_back({ADonnees, ATaille, ADestination, std::move(ATerminaison)});
  // Sent from a handler, so that the completion never runs inside this call.
  if (!socket->AttenteEnvoi) {
    socket->AttenteEnvoi = true;
    asio::post(service.Contexte(), [&service, ASocket] { service.Envoyer(ASocket); });
  }
  return ERROR_IO_PENDING;
}

int32_t AnnulerESSocketUdp(TBoucleEvenements& ABoucle, THandleSocketUdp ASocket) {
  TServiceSocketsUdp& service = ServiceSocketsUdp(ABoucle);
  TSocketUdpES* socket = service.Trouver(ASocket);
  if (socket == nullptr) return ERROR_INVALID_HANDLE;
  // The socket stays open and usable; the aborted completions run later from the loop, and having
  // nothing pending is also a success.
  service.Annuler(*socket);
  return ERROR_SUCCESS;
}

int32_t FermerSocketUdp(TBoucleEvenements& ABoucle, THandleSocketUdp ASocket) {
  TServiceSocketsUdp& service = ServiceSocketsUdp(ABoucle);
  TSocketUdpES* socket = service.Trouver(ASocket);
  if (socket == nullptr) return ERROR_INVALID_HANDLE;
  // Must come before the removal: it moves the pending completions into posted handlers, which no
  // longer need the socket and still report ERROR_OPERATION_ABORTED after it is gone.
  service.Annuler(*socket);
  std::unique_ptr<TSocketUdpES> ferme = service.Enlever(ASocket);
  boost::system::error_code erreur;
  ferme->Descripteur.close(erreur);
  // The handle is already gone from the map at this point, so it is invalid afterwards even when
  // the close reports an error.
  return erreur ? CodeDepuisErrno(erreur.value()) : ERROR_SUCCESS;
}

size_t NombreSocketsUdp(TBoucleEvenements& ABoucle) { return ServiceSocketsUdp(ABoucle).Nombre(); }

}  // namespace ql::platform
