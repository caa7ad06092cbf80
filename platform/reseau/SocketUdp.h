// UDP sockets with overlapped receives and sends: the stand-in for
// WSARecvFrom and WSASendTo on a completion port. A socket is a handle (a
// 64-bit number, never given twice in the process) served by the event loop
// it was made on; its operations are started on the loop's thread and
// complete later on that thread, by calling the completion they were given
// with a code of platform/base/ErreurPlateforme.h (0 on success) and a byte count.
// An operation that answers a code other than ERROR_IO_PENDING ended at once
// and never calls its completion.
//
// A receive takes one whole datagram: one longer than its buffer is cut to
// the buffer and completes with WSAEMSGSIZE (10040). Several receives may be
// pending on a socket; datagrams go to them in the order they were started.
#pragma once

#include <cstdint>

#include "platform/boucle/BoucleEvenements.h"
#include "platform/reseau/AdresseSocket.h"
#include "platform/reseau/CanauxOverlapped.h"

namespace ql::platform {

using THandleSocketUdp = uint64_t;
inline constexpr THandleSocketUdp kAucunSocketUdp = ~THandleSocketUdp{0};

// A datagram socket of the family (kFamilleIPv4, kFamilleIPv6). An IPv6
// socket takes IPv6 only, so that an IPv4 socket may bind the same port.
int32_t CreerSocketUdp(TBoucleEvenements& ABoucle, uint16_t AFamille, THandleSocketUdp& ASocket);
// Binds the socket to a local address (WSAEADDRINUSE when the port is taken).
int32_t LierSocketUdp(TBoucleEvenements& ABoucle, THandleSocketUdp ASocket, const TAdresseSocket& AAdresse);
// The bound local address of the socket.
int32_t AdresseLocaleSocketUdp(TBoucleEvenements& ABoucle, THandleSocketUdp ASocket, TAdresseSocket& AAdresse);
// Joins an IPv4 group (IP_ADD_MEMBERSHIP) on the interface of the address
// AInterface (the wildcard address: the system chooses).
int32_t JoindreGroupeUdpIPv4(TBoucleEvenements& ABoucle, THandleSocketUdp ASocket, const TAdresseSocket& AGroupe,
                             const TAdresseSocket& AInterface);
// Joins an IPv6 group (IPV6_JOIN_GROUP) on the interface number (0: the
// system chooses).
int32_t JoindreGroupeUdpIPv6(TBoucleEvenements& ABoucle, THandleSocketUdp ASocket, const TAdresseSocket& AGroupe,
                             uint32_t AInterface);
// Receives the next datagram into ATampon (at most ATaille bytes) and its
// sender into AExpediteur; both must stay alive until the completion.
int32_t RecevoirDepuisUdp(TBoucleEvenements& ABoucle, THandleSocketUdp ASocket, uint8_t* ATampon, uint32_t ATaille,
                          TAdresseSocket& AExpediteur, TTerminaisonCanal ATerminaison);
// Sends one datagram to ADestination (copied); the bytes must stay alive
// until the completion.
int32_t EnvoyerVersUdp(TBoucleEvenements& ABoucle, THandleSocketUdp ASocket, const uint8_t* ADonnees,
                       uint32_t ATaille, const TAdresseSocket& ADestination, TTerminaisonCanal ATerminaison);
// Ends the socket's pending operations with ERROR_OPERATION_ABORTED: their
// buffers are no longer used once it returns.
int32_t AnnulerESSocketUdp(TBoucleEvenements& ABoucle, THandleSocketUdp ASocket);
// Closes the socket; its pending operations end with ERROR_OPERATION_ABORTED.
int32_t FermerSocketUdp(TBoucleEvenements& ABoucle, THandleSocketUdp ASocket);
// How many UDP sockets the loop holds.
size_t NombreSocketsUdp(TBoucleEvenements& ABoucle);

}  // namespace ql::platform
