/*
 * Closes channel handles on the event loop that RetenirPort takes from the sequencer's port;
 * without a channel or a kept loop, closing does nothing and reports success.
 */
#include "comm/transport/PointDAttacheCanaux.h"

#include "framework/boucle/SequenceurOperationsOverlapped.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/CanauxOverlapped.h"

namespace ql {

int32_t TPointDAttacheCanaux::FermerCanal(uint64_t ACanal) {
  if (ACanal == kCanalAucun || FBoucle == nullptr) return platform::ERROR_SUCCESS;
  return platform::FermerHandleCanal(*FBoucle, ACanal);
}

void TPointDAttacheCanaux::RetenirPort(TSequenceurOperationsOverlapped& APortTerminaison) {
  FBoucle = &APortTerminaison.PortTerminaison();
}

}  // namespace ql
