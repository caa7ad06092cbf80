// A stream written into a counted block of bytes that becomes shared bytes
// once the writing is over (Terminer), without a copy: for an answer made
// whole before it is handed out (OctetsPartages.h).
//
//   TFluxOctetsPartages flux;
//   TFormateurBinaireLocal formateur(flux, contexte);  // ... writes ...
//   TOctetsPartages octets = flux.Terminer();
#pragma once

#include <cstdint>
#include <span>

#include "framework/base/Flux.h"
#include "framework/invocation/serialiseurs/OctetsPartages.h"

namespace ql {

class TFluxOctetsPartages final : public TStream {
 public:
  TFluxOctetsPartages() = default;
  ~TFluxOctetsPartages() override;
  TFluxOctetsPartages(const TFluxOctetsPartages&) = delete;
  TFluxOctetsPartages& operator=(const TFluxOctetsPartages&) = delete;

  int64_t Read(void* ABuffer, int64_t ACount) override;
  // Past the end, the gap left is zero-filled.
  int64_t Write(const void* ABuffer, int64_t ACount) override;
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
  int64_t GetSize() override { return FTaille; }
  void SetSize(int64_t ANewSize) override;
  void AjusterCapacite(int64_t ATailleMin) override;

  // The bytes written so far, valid until the next write.
  std::span<const uint8_t> Octets() const;
  // The bytes written, shared from now on (never changed); the stream is
  // left empty.
  [[nodiscard]] TOctetsPartages Terminer();

 private:
  // Room for ACapacite bytes at least, the content kept.
  void Reserver(int64_t ACapacite);
  uint8_t* Donnees() const;

  void* FBloc = nullptr;  // the counted block's header then its bytes, from malloc; nil while empty
  int64_t FCapacite = 0;
  int64_t FTaille = 0;
  int64_t FPosition = 0;
};

}  // namespace ql
