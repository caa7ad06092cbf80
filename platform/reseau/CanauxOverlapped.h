// Channels with overlapped input and output: the stand-in for named pipes,
// completion ports, AcceptEx and ConnectEx. A channel is a handle (a 64-bit
// number, never given twice in the process) to a local socket or a TCP
// socket, served by the event loop it was made on: every operation is started
// on the loop's thread and completes later, on that thread, by calling the
// completion it was given with a code of platform/base/ErreurPlateforme.h (0 on
// success) and a byte count. An operation that answers a code other than
// ERROR_IO_PENDING ended at once and never calls its completion.
//
// Named pipes are local sockets in the pipe folder: a byte-mode pipe is a
// SOCK_STREAM socket, a message-mode pipe a SOCK_SEQPACKET one, the pipe
// buffers are the socket buffer sizes. A pipe name "\\.\pipe\a\b" is a socket
// file named after its escaped parts (hashed when too long for a socket
// address); one process at a time serves a name, through a lock file beside
// the socket. The folder belongs to the service's user and is not open to
// others (mode 02710: its group may reach the sockets, which are 0660).
// Both ends ask the kernel who the other is: a client talks only to a server
// of the account that owns the runtime folder (the service's), and a server
// only to clients of its own account, of root or, when the socket is open to
// its group, of that group.
//
// A message-mode read never truncates: a message longer than the buffer is
// handed over in pieces, each but the last with ERROR_MORE_DATA. A channel
// reports what the facility it stands for reports: a pipe whose other end
// closed reads as ERROR_BROKEN_PIPE, even when the socket says reset.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/FonctionDeplacable.h"
#include "platform/boucle/BoucleEvenements.h"
#include "platform/reseau/AdresseSocket.h"

namespace ql::platform {

using THandleCanal = uint64_t;
inline constexpr THandleCanal kAucunCanal = ~THandleCanal{0};

// The end of an operation: its code and the bytes it moved.
using TTerminaisonCanal = TFonctionDeplacable<void(int32_t ACode, uint32_t ANbOctets)>;

enum class ModeTube : uint8_t { Octets, Messages };

// The pipe folder: "tubes" in the product's runtime folder
// (DossierExecutionProduit, shared with the service's group), which is made
// when missing.
std::string DossierTubes();
// The socket file of a pipe name (UTF-8); ERROR_INVALID_NAME for a name that
// is not "\\.\pipe\..." (ErreurPlateforme).
std::string CheminSocketTube(const std::string& ANomTube);

// The process at the other end of a pipe, as the kernel tells it (unknown:
// process 0, user and group ~0).
struct TPairTube {
  int32_t Processus = 0;
  uint32_t Utilisateur = ~uint32_t{0};
  uint32_t Groupe = ~uint32_t{0};
};
// Told, on the loop's thread, of a client that a pipe server refused.
using TRefusPairTube = std::function<void(const TPairTube& APair)>;

// Starts serving a pipe name: answers 0 and the listening handle, or
// ERROR_ACCESS_DENIED when another live process serves the name (the socket
// of a dead one is replaced) or when this process's account does not own the
// runtime folder (only the service's account serves pipes), or the failure's
// code. The socket file is 0660 with AAccesGroupe (the folder's group may
// connect), else 0600. The accepted channels get the buffer sizes (0: the
// system's). A client is served when its process is of this account, of
// root, or with AAccesGroupe a member of the socket's group (its group or
// one of its supplementary groups); any other is disconnected as it comes,
// the waiting channel waits on for the next one, and ARefus (may be empty)
// is told.
[[nodiscard]] int32_t EcouterTube(TBoucleEvenements& ABoucle, const std::string& ANomTube, ModeTube AMode,
                                  uint32_t ATailleTamponSortie, uint32_t ATailleTamponEntree, bool AAccesGroupe,
                                  THandleCanal& AEcoute, TRefusPairTube ARefus = {});
// Listens on a TCP address with a backlog (capped by the system).
[[nodiscard]] int32_t EcouterTcp(TBoucleEvenements& ABoucle, const TAdresseSocket& AAdresse, int32_t ABacklog,
                                 THandleCanal& AEcoute);
// Makes a channel that the next connection to the listener fills: ACanal is
// given at once, the completion comes with the connection (ERROR_IO_PENDING).
[[nodiscard]] int32_t AccepterCanal(TBoucleEvenements& ABoucle, THandleCanal AEcoute, THandleCanal& ACanal,
                                    TTerminaisonCanal ATerminaison);
// Opens a pipe: 0 and the channel, or ERROR_FILE_NOT_FOUND when no one serves
// it, ERROR_PIPE_BUSY when its backlog is full, ERROR_ACCESS_DENIED when its
// server is not of the account that owns the runtime folder (another process
// took the name: the connection is closed at once)... No completion is
// called.
[[nodiscard]]
int32_t ConnecterTube(TBoucleEvenements& ABoucle, const std::string& ANomTube, ModeTube AMode, THandleCanal& ACanal);
// Connects a TCP channel bound to ALocale: ERROR_IO_PENDING (the channel is
// given at once, the completion comes with the connection) or the failure.
[[nodiscard]]
int32_t ConnecterTcp(TBoucleEvenements& ABoucle, const TAdresseSocket& ALocale, const TAdresseSocket& ADistante,
                     THandleCanal& ACanal, TTerminaisonCanal ATerminaison);

// Reads at most ATaille bytes into ATampon, which must stay alive until the
// completion; one read at a time per channel. A count of 0 with code 0 is
// the end of the stream.
[[nodiscard]] int32_t LireCanal(TBoucleEvenements& ABoucle, THandleCanal ACanal, uint8_t* ATampon, uint32_t ATaille,
                                TTerminaisonCanal ATerminaison);
// Writes all of the bytes (one message in message mode); writes queue up in
// order. A write with none queued before it sends what the socket takes at
// once, during the call (its completion still comes from a handler). The
// bytes must stay alive until the completion.
[[nodiscard]]
int32_t EcrireCanal(TBoucleEvenements& ABoucle, THandleCanal ACanal, const uint8_t* ADonnees, uint32_t ATaille,
                    TTerminaisonCanal ATerminaison);
// Ends the channel's pending operations with ERROR_OPERATION_ABORTED.
[[nodiscard]] int32_t AnnulerESCanal(TBoucleEvenements& ABoucle, THandleCanal ACanal);
// Closes a channel or a listener (its pending operations end with
// ERROR_OPERATION_ABORTED; a pipe listener removes its socket file).
[[nodiscard]] int32_t FermerHandleCanal(TBoucleEvenements& ABoucle, THandleCanal ACanal);
// The local and remote addresses of a connected TCP channel.
[[nodiscard]] int32_t AdressesCanal(TBoucleEvenements& ABoucle, THandleCanal ACanal, TAdresseSocket& ALocale,
                                    TAdresseSocket& ADistante);
// The local address of a channel or a listener.
[[nodiscard]] int32_t AdresseLocaleCanal(TBoucleEvenements& ABoucle, THandleCanal ACanal, TAdresseSocket& ALocale);
// How many handles the loop holds (channels and listeners).
size_t NombreHandlesCanaux(TBoucleEvenements& ABoucle);

}  // namespace ql::platform
