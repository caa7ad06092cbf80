// The record of one client connection of the TCP server: the peer, its
// socket and buffers, and the identifiers of the connection.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/base/Chaine.h"
#include "framework/reseau/VCLBufferDynamique.h"
#include "platform/reseau/AdresseSocket.h"
#include "platform/reseau/SocketTcp.h"

namespace ql {

// Releases the record's reference on its communication buffers.
struct TLibererBuffersCommunication {
  void operator()(TBufferDynamique* ABuffers) const { ABuffers->ReleaseRef(); }
};
using TPtrBuffersCommunication = std::unique_ptr<TBufferDynamique, TLibererBuffersCommunication>;

struct TypeClientIP {
  platform::TAdresseSocket Adresse;  // the peer
  std::unique_ptr<platform::TSocketTcp> SocketClient;
  bool ConnexionPrete = false;
  bool ConnexionDirecte = false;
  bool IdentConnexionTransmis = false;
  int32_t IdentConnexion = 0;
  int32_t IdentConnexionParent = 0;   // the connection this one depends on
  int32_t IdentConnexionServeur = 0;  // the server side's identifier
  String NomCanal;
  TPtrBuffersCommunication BuffersCommunication;
  int32_t CompteurActivite = 0;
};

}  // namespace ql
