// A map from a class to one object of that class, optionally owning the
// objects: screens, services and exchanges keep their per-class objects in one.
//
//   TDictionnaireObjetParClasse objets(true);
//   objets.EnregistrerObjet<TSurveillant>(new TSurveillant, true);
//   TSurveillant* surveillant = objets.Get<TSurveillant>();
//
// Classes are keyed by their C++ type (std::type_index), never by name. No
// lock: one thread uses a dictionary.
#pragma once

#include <cstdint>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(DictionnaireObjetParClasse_RS_ClasseNonRecensee, u"Classe non recensée %s")

class TDictionnaireObjetParClasse {
 public:
  // AGetPermissif: lookups of an unregistered class answer nil instead of raising.
  explicit TDictionnaireObjetParClasse(bool AGetPermissif = false);
  // Vider.
  virtual ~TDictionnaireObjetParClasse();
  TDictionnaireObjetParClasse(const TDictionnaireObjetParClasse&) = delete;
  TDictionnaireObjetParClasse& operator=(const TDictionnaireObjetParClasse&) = delete;

  // Registers AObjet (a TClasse, or of a class derived from it) under the
  // class TClasse. A class already registered raises EListError "Doublons non
  // autorisés" and changes nothing (the caller keeps its object). When
  // ATenirObjet, the dictionary owns the object and frees it (an interfaced
  // object with Free, any other with delete).
  template <class TClasse, class TObjet>
  void EnregistrerObjet(TObjet* AObjet, bool ATenirObjet) {
    static_assert(std::is_convertible_v<TObjet*, TClasse*>, "the object must be a TClasse");
    TypeEntree entree{static_cast<TClasse*>(AObjet), AObjet, &Detruire<TObjet>};
    EnregistrerEntree(typeid(TClasse), entree, ATenirObjet);
  }

  // The object registered under TClasse.
  template <class TClasse>
  bool TryGet(TClasse*& AObjet) const {
    void* objet = nullptr;
    const bool trouve = TryGet_(typeid(TClasse), objet);
    AObjet = static_cast<TClasse*>(objet);
    return trouve;
  }
  // The object registered under TClasse; when there is none, nil if the
  // dictionary or the call is permissive, else raises Exception "Classe non
  // recensée %s" with the class name.
  template <class TClasse>
  TClasse* Get(bool AGetPermissif = false) const {
    return static_cast<TClasse*>(Get_(typeid(TClasse), AGetPermissif));
  }

  // Forgets the object registered under AClasse (nothing when there is none).
  // An owned object is freed when ALibererSiProprietaire, else handed back to
  // the caller.
  void DeEnregistrerObjet(const std::type_info& AClasse, bool ALibererSiProprietaire);
  template <class TClasse>
  void DeEnregistrerObjet(bool ALibererSiProprietaire) {
    DeEnregistrerObjet(typeid(TClasse), ALibererSiProprietaire);
  }

  // Frees the owned objects, the last registered first, and forgets the others.
  void Vider();

  bool GetPermissif() const { return FGetPermissif; }

 protected:
  // The untyped lookups behind TryGet and Get: the object as the class it is
  // registered under, so only that class may cast it back.
  bool TryGet_(const std::type_info& AClassType, void*& AObjet) const;
  void* Get_(const std::type_info& AClassType, bool AGetPermissif) const;
  // Registers under AClasse an object that stands for the class without
  // being one of its instances (the list of its objects...), as
  // EnregistrerObjet does. Only a subclass that never hands the dictionary's
  // typed lookups out may do this, reading the object back with TryGet_ as
  // what it is.
  template <class TObjet>
  void EnregistrerObjetPourClasse(const std::type_info& AClasse, TObjet* AObjet, bool ATenirObjet) {
    EnregistrerEntree(AClasse, TypeEntree{AObjet, AObjet, &Detruire<TObjet>}, ATenirObjet);
  }

 private:
  struct TypeEntree {
    void* Objet;                   // the object as the class it is registered under
    void* ObjetALiberer;           // the object as its own class, for Liberer
    void (*Liberer)(void* AObjet);
  };

  template <class TObjet>
  static void Detruire(void* AObjet) {
    auto* objet = static_cast<TObjet*>(AObjet);
    if constexpr (std::is_base_of_v<TObjetInterfacable, TObjet>) {
      if (objet != nullptr) TLibererObjet{}(objet);
    } else {
      delete objet;
    }
  }

  void EnregistrerEntree(const std::type_info& AClasse, const TypeEntree& AEntree, bool ATenirObjet);
  // Removes AClasse from the owned list; true when it was there.
  bool RetirerDesPossedes(std::type_index AClasse);

  std::unordered_map<std::type_index, TypeEntree> FDictionnaire;
  std::vector<std::type_index> FLiberationListeClass;  // owned classes, in registration order
  bool FGetPermissif;
};

}  // namespace ql
