// TObjetInterfacable: the reference-counted base of every object handed
// around by interface.
//
// A class lists the interfaces it implements once, in its base:
//
//   class TVoiture : public TImplemente<TObjetInterfacable, IVoiture> {
//    public:
//     TVoiture() : TImplemente(true) {}
//     int Vitesse() override;
//   };
//
// and is created through the framework's helpers, never with a bare new:
// Creer<TVoiture>() gives an interface reference (the object goes with its
// last reference when it was created to), Nouveau<TVoiture>() a plain
// pointer whose owner frees it with Free().
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/Exception.h"
#include "framework/objets/Interface.h"
#include "platform/base/EnLigne.h"

namespace ql {

QL_RESOURCESTRING(ObjetInterfacable_RS_DoubleDestruction,
                  u"Erreur interne : double destruction d'un objet de classe %s.")
QL_RESOURCESTRING(ObjetInterfacable_RS_DestructionObjetReference,
                  u"Erreur interne : tentative de destruction d'un objet de classe %s "
                  u"référencé comme interface.")

// An object that can be aggregated into another one, its container.
struct IAvecConteneur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9F05F894-1D75-4419-9290-49726A62FAA8}");

  // The container (a counted reference), nil when not aggregated.
  virtual IPtr<IInterface> GetConteneur() = 0;
  // Aggregates the object into AConteneur, once: false when it already has one.
  virtual bool AffecterConteneur(IInterface* AConteneur, bool ADeleguerQueryInterface) = 0;
};

class TObjetInterfacable : public TObject, public virtual IAvecConteneur {
  QL_CLASSE(TObjetInterfacable, TObject)

 public:
  explicit TObjetInterfacable(bool ALibererALaDerniereReference);
  TObjetInterfacable(const TObjetInterfacable&) = delete;
  TObjetInterfacable& operator=(const TObjetInterfacable&) = delete;

  using IInterface::QueryInterface;
  HRESULT QueryInterface(const TGUID& AIID, TReponseInterface& AReponse) final;
  // Final, and inline for an object counting itself: a reference held
  // through a class of its own (an IPtr<TClass>) reaches the count with no
  // call in optimized builds. Through an interface the call stays virtual.
  // An aggregated object whose container is an interfaced object counting
  // itself (the usual aggregate) is counted on the container here too, with
  // no call.
  [[QL_EN_LIGNE_OPTIMISE]] int32_t _AddRef() final {
    if (FConteneur == nullptr) return CompterReference();
    if (ConteneurSeCompte()) return FObjetConteneur->CompterReference();
    return AjouterAuConteneur();
  }
  [[QL_EN_LIGNE_OPTIMISE]] int32_t _Release() final {
    if (FConteneur != nullptr) return RelacherAuConteneur();
    return DecompterReference();
  }
  // _Release with such an aggregate released on its container here too (not
  // while the container is being destroyed): for a hot path that holds an
  // aggregated object for one call. The plain release, inlined wherever a
  // class reference goes, stays small.
  [[QL_EN_LIGNE_OPTIMISE]] int32_t RelacherEnLigne() {
    if (FConteneur != nullptr && ConteneurSeCompte() && !FObjetConteneur->FEnDestruction) [[likely]]
      return FObjetConteneur->DecompterReference();
    return _Release();
  }

  IPtr<IInterface> GetConteneur() override;
  bool AffecterConteneur(IInterface* AConteneur, bool ADeleguerQueryInterface) override;

  // Asks the object to go as soon as it may: at once when nothing references
  // it, else at its last release; nothing while it is being destroyed.
  void Liberer();

  // Destroys the object now (its owner's explicit free). Raises the
  // double-destruction error when destruction has begun, and the
  // referenced-object error (leaving the object alive) while interface
  // references are held on it.
  void Free();

  // Marks the end of construction: from now on the last release may free the
  // object. The creation helpers call it; nothing else should.
  void AfterConstruction() { FConstruit = true; }

  // The object's own count (0 while aggregated).
  int32_t CompteurReferences() const { return FCompteurReferences.load(std::memory_order_relaxed); }

  // True when the last release frees the object; false when its owner frees it.
  bool LibereALaDerniereReference() const { return FLibererALaDerniereReference; }

 protected:
  virtual ~TObjetInterfacable();

  // Finds an interface of the object itself and answers it in AReponse
  // (through AReponse.Repondre, with the interface's own pointer). The base
  // answers IInterface and IAvecConteneur; TImplemente adds the interfaces a
  // class lists.
  virtual bool ObtenirInterface(const TGUID& AIID, TReponseInterface& AReponse);

 private:
  void Detruire();
  // The object's own count, when it is not aggregated.
  [[QL_EN_LIGNE_OPTIMISE]] int32_t CompterReference() {
    return FCompteurReferences.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  [[QL_EN_LIGNE_OPTIMISE]] int32_t DecompterReference() {
    const bool liberable = FLibererALaDerniereReference && FConstruit;
    const int32_t resultat = FCompteurReferences.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (resultat == 0 && liberable) [[unlikely]] Detruire();
    return resultat;
  }
  // While aggregated, the container counts.
  bool ConteneurSeCompte() const { return FObjetConteneur != nullptr && FObjetConteneur->FConteneur == nullptr; }
  int32_t AjouterAuConteneur();
  int32_t RelacherAuConteneur();

  std::atomic<int32_t> FCompteurReferences{0};
  IInterface* FConteneur = nullptr;  // weak: never counted
  // The container as an interfaced object (nil when it is not one), whose
  // destruction a release checks, and whose count is then reached without
  // a virtual call.
  TObjetInterfacable* FObjetConteneur = nullptr;
  bool FDeleguerQueryInterface = false;
  bool FLibererALaDerniereReference;
  bool FConstruit = false;
  bool FEnDestruction = false;
};

// Derives from TBase and implements the interfaces listed: queries for their
// identifiers are answered by the object, then by the base.
template <class TBase, class... TInterfaces>
class TImplemente : public TBase, public virtual TInterfaces... {
 public:
  using TBase::TBase;

 protected:
  bool ObtenirInterface(const TGUID& AIID, TReponseInterface& AReponse) override {
    if ((AReponse.Repondre(static_cast<TInterfaces*>(this)) || ...)) return true;
    return TBase::ObtenirInterface(AIID, AReponse);
  }
};

// Creates an object and ends its construction; its owner frees it with
// Free() (or Liberer()) unless it was created to go with its last reference.
template <class T, class... TArgs>
T* Nouveau(TArgs&&... AArgs) {
  static_assert(!ClasseEcriteSousSonNom<T> || DeclareSaClasse<T>,
                "an object written under its class's name, of a class without QL_CLASSE: it would travel as its parent");
  T* objet = new T(std::forward<TArgs>(AArgs)...);
  objet->AfterConstruction();
  return objet;
}

// Creates an object that lives by its interface references.
template <class T, class... TArgs>
IPtr<T> Creer(TArgs&&... AArgs) {
  return IPtr<T>(Nouveau<T>(std::forward<TArgs>(AArgs)...));
}

// Plain ownership of an object created with false: frees it with Free() when
// it goes. A failure to free is an internal error of the program; it cannot
// leave a destructor, so the object then stays allocated.
struct TLibererObjet {
  void operator()(TObjetInterfacable* AObjet) const noexcept;
};
template <class T>
using TObjetPossede = std::unique_ptr<T, TLibererObjet>;

template <class T, class... TArgs>
TObjetPossede<T> CreerPossede(TArgs&&... AArgs) {
  return TObjetPossede<T>(Nouveau<T>(std::forward<TArgs>(AArgs)...));
}

}  // namespace ql
