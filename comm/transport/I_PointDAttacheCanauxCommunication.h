// Where the channels of a communication service come from: a server accepts
// clients, a client opens its one connection. The sequencer that drives an
// attach point calls it on its own thread only; every operation answers a
// code of platform/base/ErreurPlateforme.h (0 for success) instead of raising.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

class TSequenceurOperationsOverlapped;
struct TOverlapped;

// The handle of no channel.
inline constexpr uint64_t kCanalAucun = ~uint64_t{0};

struct IPointDAttacheCanauxCommunication : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{DEE13A7A-F427-49F9-A0C4-BB2642160F8A}");

  // In use by a sequencer.
  virtual bool GetVerrouille() = 0;
  virtual void SetVerrouille(bool AVerrouille) = 0;
  // Prepares before the first channel, on the sequencer's loop.
  [[nodiscard]] virtual int32_t Initialiser(TSequenceurOperationsOverlapped& APortTerminaison) = 0;
  [[nodiscard]] virtual int32_t Finaliser() = 0;
  // Starts making one channel: ERROR_IO_PENDING while it is made (its end
  // is signalled on APortTerminaison for AOverlapped), 0 when made at once.
  // ACanal is kCanalAucun when no channel was made.
  [[nodiscard]] virtual int32_t OuvrirCanal(TSequenceurOperationsOverlapped& APortTerminaison, TOverlapped* AOverlapped,
                                            std::vector<uint8_t>& ATampon, uint64_t& ACanal) = 0;
  // Finishes and describes a made channel (JSON); false refuses it.
  virtual bool DecrireCanal(uint64_t ACanal, String& ADescription) = 0;
  [[nodiscard]] virtual int32_t FermerCanal(uint64_t ACanal) = 0;
  // Channels carry whole messages (no framing).
  virtual bool EstEnModeMessage() = 0;
  // An input or output error with this code is grave (gravity 1, else 0).
  virtual bool EstErreurGrave(int32_t ACode) = 0;
};

}  // namespace ql
