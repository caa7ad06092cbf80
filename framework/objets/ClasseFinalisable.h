// Class-level holders of process-wide (or per-thread) objects, and the ordered
// finalisation of what they hold.
//
// A holder is a class used only through its static members. It creates its
// object on first use, registers itself at that moment, and frees the object
// in its own static Finaliser. A holder reached from several threads guards
// the creation with a lock of its own (a main-thread holder checks its
// thread instead, QL_VERIFIER_THREAD_PRINCIPAL), and frees the object outside
// the lock, since its destruction may reach the holder again:
//
//   class TSingletonHorloge : public TClasseFinalisable {
//    public:
//     static THorloge& Horloge() {
//       std::lock_guard verrou(FVerrou);
//       if (!FHorloge) {
//         FHorloge = std::make_unique<THorloge>();
//         Recenser<TSingletonHorloge>(cfFinalisationPrecoce);
//       }
//       return *FHorloge;
//     }
//     static void Finaliser() {
//       std::unique_ptr<THorloge> horloge;  // freed after the lock is released
//       std::lock_guard verrou(FVerrou);
//       horloge.swap(FHorloge);
//     }
//    private:
//     static inline std::mutex FVerrou;
//     static inline std::unique_ptr<THorloge> FHorloge;
//   };
//
// The lists are guarded by their own lock, held around the lists only: any
// thread may register, a Finaliser runs with no lock of the lists held.
#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "framework/base/Chaine.h"

namespace ql {

// Base of the classes used only through static members: neither it nor its
// descendants can be instantiated.
class TClasseNonInstanciable {
 public:
  TClasseNonInstanciable() = delete;
};

enum TypeGenreClasseFinalisable : uint8_t {
  cfFinalisationPrecoce,  // process-wide, at the application object's destruction
  cfFinalisationTardive,  // process-wide, at the framework's finalisation
  cfFinalisationThread,   // the calling thread's holders, before it ends
};

class TClasseFinalisable;

// A finalisable class as a value: its static Finaliser, and its type for
// diagnostics.
struct TypeClasseFinalisable {
  void (*Finaliser)() = nullptr;
  const std::type_info* Classe = nullptr;

  template <class TClasse>
  static TypeClasseFinalisable De();

  // The class name, as messages show it.
  String Nom() const;
};

class TClasseFinalisable : public TClasseNonInstanciable {
 public:
  // Each descendant declares its own static Finaliser, which frees what the
  // class holds and returns the class to its initial state. Deleted here so
  // that registering a class that lacks one does not compile.
  static void Finaliser() = delete;

  // Appends AClasse to the list of AGenre (the per-thread kind: to the calling
  // thread's list). No duplicate check: a class registered twice is finalised
  // twice, so holders register only when they create their object.
  static void Recenser(TypeClasseFinalisable AClasse, TypeGenreClasseFinalisable AGenre);
  template <class TClasse>
  static void Recenser(TypeGenreClasseFinalisable AGenre) {
    Recenser(TypeClasseFinalisable::De<TClasse>(), AGenre);
  }

  // Finalises, last registered first:
  //   cfFinalisationPrecoce: the early list, then the calling thread's list;
  //   cfFinalisationTardive: the early list, the calling thread's, the late list;
  //   cfFinalisationThread: the calling thread's list only.
  // Exceptions raised by a Finaliser are discarded. A Finaliser may register
  // classes again; after 101 such growths of one list its finalisation stops,
  // leaving the rest unfinalised, rather than loop forever.
  static void FinaliserTout(TypeGenreClasseFinalisable AGenre);
};

// Main thread only (checked in the builds with checks: the first thread that
// uses it), for code that tests finalisation itself: while it lives, the
// process-wide lists and the calling thread's list are set aside and
// replaced by empty ones, so that FinaliserTout reaches only what was
// registered meanwhile, never the holders the rest of the process set up (the
// class metadata declared at start-up, for one). Its end finalises what is
// still registered meanwhile, then puts the lists back.
class TListesFinalisationIsolees {
 public:
  TListesFinalisationIsolees();
  ~TListesFinalisationIsolees();
  TListesFinalisationIsolees(const TListesFinalisationIsolees&) = delete;
  TListesFinalisationIsolees& operator=(const TListesFinalisationIsolees&) = delete;

 private:
  std::vector<TypeClasseFinalisable> FPrecoce;
  std::vector<TypeClasseFinalisable> FTardive;
  std::vector<TypeClasseFinalisable> FThread;
};

template <class TClasse>
TypeClasseFinalisable TypeClasseFinalisable::De() {
  static_assert(std::is_base_of_v<TClasseFinalisable, TClasse>, "not a finalisable class");
  return TypeClasseFinalisable{&TClasse::Finaliser, &typeid(TClasse)};
}

}  // namespace ql
