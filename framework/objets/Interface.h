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
// releases one. Supports<I> asks an object for I by its IID; the object
// answers the pointer to I itself (TReponseInterface), so no cast has to
// search the object's classes for it.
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
class TReponseInterface;

struct IInterface {
  static constexpr TGUID IID = QL_GUID("{00000000-0000-0000-C000-000000000046}");

  // Asks the object for the interface AIID. On success AReponse holds the
  // asked interface's own pointer, with one reference taken on the object that
  // implements it (the object itself, its container or one of its
  // extensions), and the result is S_OK; otherwise AReponse is left empty and
  // the result is E_NOINTERFACE. AReponse is asked for AIID and arrives empty.
  virtual HRESULT QueryInterface(const TGUID& AIID, TReponseInterface& AReponse) = 0;
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;

  // The same query, for an identifier known only at run time: AInterface
  // receives the answering object seen as IInterface (nil on failure).
  // Implementers that override the query bring this form back into their
  // scope with `using IInterface::QueryInterface;`.
  HRESULT QueryInterface(const TGUID& AIID, IPtr<IInterface>& AInterface);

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

// The answer to an interface query: the asked interface's own pointer (an I*,
// kept untyped with a mark of its type), the same object seen as IInterface,
// and the one reference taken on it, released with the answer unless taken
// over.
//
// An answer is only filled by Repondre<I>(I*), which refuses an I whose IID is
// not the asked one, or by copying an answer given earlier for the same
// identifier; it is read back as an interface only by Prendre<I>, which
// checks the mark: a pointer is never cast to an interface it is not.
class TReponseInterface {
 public:
  // An answer given earlier for one identifier, kept without a reference (an
  // extension stored by its container). Only an answer makes one.
  class TMemorisee {
   public:
    TMemorisee() = default;
    explicit operator bool() const noexcept { return FObjet != nullptr; }

   private:
    friend class TReponseInterface;
    TGUID FIID{};
    const void* FType = nullptr;
    void* FInterface = nullptr;
    IInterface* FObjet = nullptr;
  };

  explicit TReponseInterface(const TGUID& AIID) noexcept : FIID(&AIID) {}
  TReponseInterface(const TReponseInterface&) = delete;
  TReponseInterface& operator=(const TReponseInterface&) = delete;
  ~TReponseInterface() { Vider(); }

  const TGUID& IID() const noexcept { return *FIID; }
  explicit operator bool() const noexcept { return FObjet != nullptr; }

  // Answers AInterface, one reference taken on it, when I is the interface
  // asked for; false, changing nothing, otherwise or for nil.
  template <class I>
  bool Repondre(I* AInterface) noexcept {
    if (AInterface == nullptr || I::IID != *FIID) return false;
    AInterface->_AddRef();
    Vider();
    FType = &kMarqueType<I>;
    FInterface = AInterface;
    FObjet = AInterface;
    return true;
  }

  // Answers again what AMemorisee kept, one reference taken, when it was
  // answered for the identifier asked; false, changing nothing, otherwise.
  bool Repondre(const TMemorisee& AMemorisee) noexcept {
    if (AMemorisee.FObjet == nullptr || AMemorisee.FIID != *FIID) return false;
    AMemorisee.FObjet->_AddRef();
    Vider();
    FType = AMemorisee.FType;
    FInterface = AMemorisee.FInterface;
    FObjet = AMemorisee.FObjet;
    return true;
  }

  // The answer, kept without its reference.
  TMemorisee Memoriser() const noexcept {
    TMemorisee memorisee;
    memorisee.FIID = *FIID;
    memorisee.FType = FType;
    memorisee.FInterface = FInterface;
    memorisee.FObjet = FObjet;
    return memorisee;
  }

  // The answer as the interface I, its reference handed over; nil (and the
  // answer kept) when the pointer answered is not an I*.
  template <class I>
  IPtr<I> Prendre() noexcept {
    if (FType != &kMarqueType<I>) return nullptr;
    I* interface = static_cast<I*>(FInterface);
    FType = nullptr;
    FInterface = nullptr;
    FObjet = nullptr;
    return IPtr<I>::Adopter(interface);
  }

  // The answering object seen as IInterface, its reference handed over.
  IPtr<IInterface> PrendreObjet() noexcept {
    FType = nullptr;
    FInterface = nullptr;
    return IPtr<IInterface>::Adopter(std::exchange(FObjet, nullptr));
  }

 private:
  // One address per interface type: the mark of the pointer answered.
  template <class I>
  static constexpr char kMarqueType = 0;

  void Vider() noexcept {
    FType = nullptr;
    FInterface = nullptr;
    if (IInterface* objet = std::exchange(FObjet, nullptr)) objet->_Release();
  }

  const TGUID* FIID;
  const void* FType = nullptr;
  void* FInterface = nullptr;
  IInterface* FObjet = nullptr;
};

inline HRESULT IInterface::QueryInterface(const TGUID& AIID, IPtr<IInterface>& AInterface) {
  TReponseInterface reponse(AIID);
  const HRESULT resultat = QueryInterface(AIID, reponse);
  AInterface = resultat == S_OK ? reponse.PrendreObjet() : nullptr;
  return AInterface ? S_OK : E_NOINTERFACE;
}

// Queries AObjet (nil allowed; the caller keeps it alive) for the interface
// I. True when it has it, with AResultat holding the reference to the
// interface the object answered, taken as it is: no cast searches for it.
template <class I>
bool Supports(IInterface* AObjet, IPtr<I>& AResultat) {
  AResultat = nullptr;
  if (AObjet == nullptr) return false;
  TReponseInterface reponse(I::IID);
  if (AObjet->QueryInterface(I::IID, reponse) != S_OK) return false;
  AResultat = reponse.template Prendre<I>();
  return static_cast<bool>(AResultat);
}

template <class I, class U>
bool Supports(const IPtr<U>& AObjet, IPtr<I>& AResultat) {
  return Supports<I>(static_cast<IInterface*>(AObjet.Get()), AResultat);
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
