// A handle of the system owned behind an interface: here a file descriptor,
// closed when the object lets it go.
#pragma once

#include <cstdint>

#include "framework/base/Classe.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// A handle: pointer-sized, kHandleInvalide (-1) when none is held.
using THandle = intptr_t;
inline constexpr THandle kHandleInvalide = -1;

struct IHandle : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{AD9C2B7A-7D89-4872-9E95-5E5D01FB0FC9}");

  virtual THandle GetHandle() = 0;
  // Holds AHandle; a different handle held until then is closed.
  virtual void SetHandle(THandle AHandle) = 0;
};

// Owns one file descriptor: closes it when another one replaces it and when
// the object is destroyed.
class TObjHandle : public TImplemente<TObjetInterfacable, IHandle> {
  QL_CLASSE(TObjHandle, TObjetInterfacable)

 public:
  explicit TObjHandle(THandle AHandle) : TImplemente(true), FHandle(AHandle) {}

  THandle GetHandle() override { return FHandle; }
  void SetHandle(THandle AHandle) override;

 protected:
  ~TObjHandle() override;

 private:
  THandle FHandle;
};

// A new TObjHandle that owns AHandle.
IPtr<IHandle> CreerHandle(THandle AHandle);

}  // namespace ql
