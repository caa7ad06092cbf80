// A stream written into a counted block of bytes that becomes shared bytes
// once the writing is over (Terminer), without a copy: for an answer made
// whole before it is handed out (OctetsPartages.h).
//
//   TFluxOctetsPartages flux;
//   TFormateurBinaireLocal formateur(flux, contexte);  // ... writes ...
//   const uint64_t session = flux.Session();
//   TOctetsPartages octets = flux.Terminer();
//
// An answer no one else holds any more may be written again over its own
// block (Recycler): its bytes stay behind the stream's end, and a writer
// that knows what the session that made them wrote where (SessionReprise)
// takes those left unchanged back in place (Reprendre) instead of writing
// them again.
#pragma once

#include <cstdint>
#include <span>

#include "framework/base/Flux.h"
#include "framework/invocation/serialiseurs/OctetsPartages.h"

namespace ql {

class TFluxOctetsPartages final : public TStream {
 public:
  TFluxOctetsPartages();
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
  // left empty, in a new session.
  [[nodiscard]] TOctetsPartages Terminer();

  // This writing's number, unique among all the streams' (a new one after
  // each Terminer).
  uint64_t Session() const { return FSession; }
  // Takes over ABloc, of which it must be the only holder, for an empty
  // stream: the stream stays empty, ABloc's bytes kept behind its end, said
  // to be those ASession (a Session of the stream that made them, given by
  // the caller who kept it beside them) left. False, nothing taken, when
  // ABloc is shared or empty or the stream holds a block.
  bool Recycler(TOctetsPartages& ABloc, uint64_t ASession);
  // The session whose bytes lie behind the end, 0 when none do (none
  // recycled, or cut off by a SetSize below the end).
  uint64_t SessionReprise() const { return FFinReprise > FTaille ? FSessionReprise : 0; }
  // The bytes kept behind the end.
  int64_t OctetsRepris() const { return FFinReprise > FTaille ? FFinReprise - FTaille : 0; }
  // Extends the content, from its end where the position must be, over the
  // next ACount bytes kept behind it, which stay as they were: false, the
  // stream unchanged, when fewer are kept there.
  bool Reprendre(int64_t ACount);

 private:
  // Room for ACapacite bytes at least, the content kept.
  void Reserver(int64_t ACapacite);
  uint8_t* Donnees() const;

  void* FBloc = nullptr;  // the counted block's header then its bytes, from malloc; nil while empty
  int64_t FCapacite = 0;
  int64_t FTaille = 0;
  int64_t FPosition = 0;
  uint64_t FSession;
  // The recycled block's bytes lie in [FTaille, FFinReprise): what is
  // written always ends the content, so what is behind it is not touched.
  int64_t FFinReprise = 0;
  uint64_t FSessionReprise = 0;
};

}  // namespace ql
