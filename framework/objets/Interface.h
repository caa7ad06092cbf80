// Interfaces and the references that hold them.
//
// An interface is an abstract struct deriving virtually from IInterface (and
// from its parent interfaces), with its identifier in a static IID:
//
//   struct IVoiture : virtual IInterface {
//     static constexpr TGUID IID = QL_GUID("{...}");
//     virtual int Vitesse() = 0;
//   };
//
// Because every interface shares the one virtual IInterface base, an object
// has one IInterface address (its identity) whatever interface it is reached
// through. IPtr<I> holds a counted reference: copying adds one, destruction
// releases one.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/GUID.h"

namespace ql {

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);

template <class T>
class IPtr;

struct IInterface {
  static constexpr TGUID IID = QL_GUID("{00000000-0000-0000-C000-000000000046}");

  // Asks the object for the interface AIID. On success AInterface holds a
  // counted reference to an object that implements it (the object itself, its
  // container or one of its extensions) and the result is S_OK; otherwise
  // AInterface is cleared and the result is E_NOINTERFACE.
  virtual HRESULT QueryInterface(const TGUID& AIID, IPtr<IInterface>& AInterface) = 0;
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;

 protected:
  // Objects are destroyed through their own class, never through an interface.
  ~IInterface() = default;
};

template <class T>
class IPtr {
 public:
  IPtr() noexcept = default;
  IPtr(std::nullptr_t) noexcept {}
  // Takes a new reference on the object, as assigning an object to an
  // interface variable does.
  IPtr(T* AObjet) noexcept : FObjet(AObjet) { Ajouter(); }
  IPtr(const IPtr& AAutre) noexcept : FObjet(AAutre.FObjet) { Ajouter(); }
  IPtr(IPtr&& AAutre) noexcept : FObjet(std::exchange(AAutre.FObjet, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  IPtr(const IPtr<U>& AAutre) noexcept : FObjet(AAutre.Get()) {
    Ajouter();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  IPtr(IPtr<U>&& AAutre) noexcept : FObjet(AAutre.Detacher()) {}
  ~IPtr() { Relacher(); }

  IPtr& operator=(IPtr AAutre) noexcept {
    std::swap(FObjet, AAutre.FObjet);
    return *this;
  }
  IPtr& operator=(std::nullptr_t) noexcept {
    Reinitialiser();
    return *this;
  }

  T* Get() const noexcept { return FObjet; }
  T* operator->() const noexcept { return FObjet; }
  T& operator*() const noexcept { return *FObjet; }
  explicit operator bool() const noexcept { return FObjet != nullptr; }

  // Drops the reference held (the object may go).
  void Reinitialiser() noexcept { Relacher(); }

  // Hands the reference over to the caller, who releases it.
  [[nodiscard]] T* Detacher() noexcept { return std::exchange(FObjet, nullptr); }
  // Takes over a reference the caller already owns.
  static IPtr Adopter(T* AObjet) noexcept {
    IPtr p;
    p.FObjet = AObjet;
    return p;
  }

  template <class U>
  friend bool operator==(const IPtr& a, const IPtr<U>& b) noexcept {
    return a.Get() == b.Get();
  }
  friend bool operator==(const IPtr& a, std::nullptr_t) noexcept { return a.FObjet == nullptr; }

 private:
  void Ajouter() noexcept {
    if (FObjet) FObjet->_AddRef();
  }
  void Relacher() noexcept {
    if (T* objet = std::exchange(FObjet, nullptr)) objet->_Release();
  }

  T* FObjet = nullptr;
};

// Queries AObjet for the interface I. True when it has it, with AResultat
// holding the reference.
template <class I, class U>
bool Supports(const IPtr<U>& AObjet, IPtr<I>& AResultat) {
  AResultat = nullptr;
  if (!AObjet) return false;
  IPtr<IInterface> trouve;
  if (AObjet->QueryInterface(I::IID, trouve) != S_OK || !trouve) return false;
  if constexpr (std::is_same_v<I, IInterface>) {
    AResultat = std::move(trouve);
  } else {
    // The object answered for I::IID, so it derives from I.
    I* interface = dynamic_cast<I*>(trouve.Get());
    if (interface == nullptr) return false;
    AResultat = IPtr<I>::Adopter(interface);
    (void)trouve.Detacher();
  }
  return true;
}

template <class I, class U>
bool Supports(const IPtr<U>& AObjet) {
  IPtr<I> ignore;
  return Supports<I>(AObjet, ignore);
}

// The interface I of AObjet, or nil.
template <class I, class U>
IPtr<I> Interroger(const IPtr<U>& AObjet) {
  IPtr<I> resultat;
  Supports<I>(AObjet, resultat);
  return resultat;
}

// The interface I of AObjet, which must have it: EInvalidCast "Interface non
// supportée" otherwise (and for nil).
template <class I, class U>
IPtr<I> InterfaceExigee(const IPtr<U>& AObjet) {
  IPtr<I> resultat;
  if (!Supports<I>(AObjet, resultat)) LeverErreurInterfaceNonSupportee();
  return resultat;
}

}  // namespace ql
