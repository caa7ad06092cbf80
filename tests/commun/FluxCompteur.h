// A stream that keeps nothing of what is written to it, only its count: the
// destination of readers that may produce far more than a test should hold
// (zip entries announcing gigabytes). Used by the tests and the fuzz targets.
#pragma once

#include <cstdint>

#include "framework/base/Flux.h"

namespace ql {

class TFluxCompteur : public TStream {
 public:
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void*, int64_t ACount) override {
    FTaille += ACount;
    return ACount;
  }
  int64_t Seek(int64_t, TSeekOrigin) override { return FTaille; }
  int64_t GetSize() override { return FTaille; }
  void SetSize(int64_t ANewSize) override { FTaille = ANewSize; }

 private:
  int64_t FTaille = 0;
};

}  // namespace ql
