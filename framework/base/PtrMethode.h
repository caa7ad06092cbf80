// A method pointer: an object and one of its member functions, called
// together. Each event type is a struct of its own deriving from
// TPtrMethode, so that two events with the same arguments stay two types
// (the multicast invokers keep one invoker per event type):
//
//   struct TNotifFermetureApplication : TPtrMethode<TNotifFermetureApplication> {};
//   struct TNotifProgression : TPtrMethode<TNotifProgression, int32_t, const String&> {};
//
//   auto notif = TNotifProgression::De<&TFenetre::SurProgression>(this);
//   notif(50, u"Copie");
//
// Two method pointers are equal when both their object and their member
// function are: the code called is one function instantiated per member
// function, whose address stands for it.
#pragma once

#include <tuple>
#include <type_traits>
#include <utility>

namespace ql {

// Marks the method-pointer types (for the checks of templates taking any).
struct TPtrMethodeBase {};

template <class TSelf, class... TArguments>
class TPtrMethode : public TPtrMethodeBase {
 public:
  using TypeEvenement = TSelf;
  using Arguments = std::tuple<TArguments...>;
  using Code = void (*)(void* AObjet, TArguments... AArguments);

  // The method pointer of AMethode (a member function of C taking
  // TArguments...) on AObjet.
  template <auto AMethode, class C>
  static TSelf De(C* AObjet) {
    static_assert(std::is_same_v<decltype(AMethode), void (C::*)(TArguments...)>,
                  "the member function must take the event's arguments and return nothing");
    TSelf resultat;
    static_cast<TPtrMethode&>(resultat).FObjet = AObjet;
    static_cast<TPtrMethode&>(resultat).FCode = &AppelerMembre<C, AMethode>;
    return resultat;
  }

  // A function called with AObjet first (for code that has no member
  // function to name, such as an invoker's own target).
  static TSelf DeCode(void* AObjet, Code ACode) {
    TSelf resultat;
    static_cast<TPtrMethode&>(resultat).FObjet = AObjet;
    static_cast<TPtrMethode&>(resultat).FCode = ACode;
    return resultat;
  }

  explicit operator bool() const { return FCode != nullptr; }
  // Nothing happens for an empty method pointer.
  void operator()(TArguments... AArguments) const {
    if (FCode != nullptr) FCode(FObjet, std::forward<TArguments>(AArguments)...);
  }

  void* Objet() const { return FObjet; }

  friend bool operator==(const TSelf& A, const TSelf& B) {
    const TPtrMethode& a = A;
    const TPtrMethode& b = B;
    return a.FObjet == b.FObjet && a.FCode == b.FCode;
  }

 private:
  template <class C, auto AMethode>
  static void AppelerMembre(void* AObjet, TArguments... AArguments) {
    (static_cast<C*>(AObjet)->*AMethode)(std::forward<TArguments>(AArguments)...);
  }

  void* FObjet = nullptr;
  Code FCode = nullptr;
};

template <class T>
inline constexpr bool EstPtrMethode = std::is_base_of_v<TPtrMethodeBase, T>;

}  // namespace ql
