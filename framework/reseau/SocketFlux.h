// What a byte queue needs of a stream socket (TBufferDynamique reads from and
// writes to it), and that shape over the platform's TCP socket.
#pragma once

#include <cstdint>

#include "platform/reseau/SocketTcp.h"

namespace ql {

class ISocketFlux {
 public:
  virtual ~ISocketFlux() = default;

  // The number of received bytes waiting to be read; negative on a failure.
  virtual int32_t ReceiveLength() = 0;
  // Reads at most ACount waiting bytes into ABuf: the count read, 0 when
  // none was there, negative on a failure.
  virtual int32_t ReceiveBuf(void* ABuf, int32_t ACount) = 0;
  // Sends what the socket accepts now of ACount bytes: the count accepted
  // (0 when it takes none now), negative on a failure.
  virtual int32_t SendBuf(const void* ABuf, int32_t ACount) = 0;
};

// The shape over a platform TCP socket, which the caller keeps alive. A
// failure of the socket is answered -1; its code stays in DerniereErreur.
class TSocketFluxTcp final : public ISocketFlux {
 public:
  explicit TSocketFluxTcp(platform::TSocketTcp& ASocket) : FSocket(ASocket) {}

  int32_t ReceiveLength() override;
  int32_t ReceiveBuf(void* ABuf, int32_t ACount) override;
  int32_t SendBuf(const void* ABuf, int32_t ACount) override;

  // The platform code of the last failure (platform/base/ErreurPlateforme.h); 0
  // while none happened.
  int32_t DerniereErreur() const { return FDerniereErreur; }

 private:
  // The count AAppel gives (at most the largest int32_t), or -1 with the
  // code kept when the socket fails.
  template <class F>
  int32_t CompteOuEchec(F&& AAppel);

  platform::TSocketTcp& FSocket;
  int32_t FDerniereErreur = 0;
};

}  // namespace ql
