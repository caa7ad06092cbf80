/*
 * Turns the socket's throwing calls into the signed counts that TBufferDynamique works with: all
 * three pass through CompteOuEchec, which answers -1 for a platform exception and keeps its code.
 */
#include "framework/reseau/SocketFlux.h"

#include <algorithm>
#include <limits>

#include "platform/base/ErreurPlateforme.h"

namespace ql {

template <class F>
int32_t TSocketFluxTcp::CompteOuEchec(F&& AAppel) {
  constexpr size_t kCompteMax = std::numeric_limits<int32_t>::max();
  try {
    // Capped before the cast: a count of 3,000,000,000 would otherwise turn negative and read as a
    // failure.
    return static_cast<int32_t>(std::min<size_t>(AAppel(), kCompteMax));
  } catch (const platform::ErreurPlateforme& e) {
    FDerniereErreur = e.Code();
    return -1;
  }
}

int32_t TSocketFluxTcp::ReceiveLength() {
  return CompteOuEchec([&] { return FSocket.Disponible(); });
}

int32_t TSocketFluxTcp::ReceiveBuf(void* ABuf, int32_t ACount) {
  if (ACount <= 0) return 0;
  return CompteOuEchec([&] { return FSocket.LireUnePartie(ABuf, static_cast<size_t>(ACount)); });
}

int32_t TSocketFluxTcp::SendBuf(const void* ABuf, int32_t ACount) {
  if (ACount <= 0) return 0;
  return CompteOuEchec([&] { return FSocket.EcrireUnePartie(ABuf, static_cast<size_t>(ACount)); });
}

}  // namespace ql
