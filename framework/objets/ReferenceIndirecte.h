// A reference to an interfaced object that can be replaced while others use
// it: holders keep the indirect reference and get the current object each
// time they need it (a socket server asks for its current accept filter at
// each connection). Get and set lock, so any thread may do either.
#pragma once

#include <mutex>
#include <utility>

#include "framework/objets/Interface.h"

namespace ql {

template <typename T>
class TReferenceIndirecte {
 public:
  TReferenceIndirecte() = default;
  explicit TReferenceIndirecte(IPtr<T> AReference) : FReference(std::move(AReference)) {}
  TReferenceIndirecte(const TReferenceIndirecte&) = delete;
  TReferenceIndirecte& operator=(const TReferenceIndirecte&) = delete;

  IPtr<T> Get() const {
    std::lock_guard verrou(FVerrou);
    return FReference;
  }

  void Set(IPtr<T> AReference) {
    IPtr<T> ancienne;
    {
      std::lock_guard verrou(FVerrou);
      ancienne = std::exchange(FReference, std::move(AReference));
    }
    // The previous object is released outside the lock: its destruction may
    // call out.
  }

 private:
  mutable std::mutex FVerrou;
  IPtr<T> FReference;
};

}  // namespace ql
