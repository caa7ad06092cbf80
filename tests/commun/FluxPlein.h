// A stream that accepts at most a few bytes of each write: what a formatter
// does on a short write. Its bytes live in a memory stream it forwards to.
#pragma once

#include <algorithm>
#include <cstdint>

#include "framework/base/Flux.h"

namespace ql {

class TFluxPlein : public TStream {
 public:
  explicit TFluxPlein(int64_t AMaxParEcriture) : FMaxParEcriture(AMaxParEcriture) {}

  int64_t Read(void* ABuffer, int64_t ACount) override { return FMemoire.Read(ABuffer, ACount); }
  int64_t Write(const void* ABuffer, int64_t ACount) override {
    return FMemoire.Write(ABuffer, std::min(ACount, FMaxParEcriture));
  }
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override { return FMemoire.Seek(AOffset, AOrigin); }
  void SetSize(int64_t ANewSize) override { FMemoire.SetSize(ANewSize); }

 private:
  int64_t FMaxParEcriture;
  TMemoryStream FMemoire;
};

}  // namespace ql
