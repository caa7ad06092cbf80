// Class references: what the run time knows of a class (its name and its
// parent), declared once in the class with QL_CLASSE so that metadata,
// serialization and messages can name classes and walk their ancestry.
//
//   class TParametreInteger : public TParametreBase {
//     QL_CLASSE(TParametreInteger, TParametreBase)
//    public:
//     ...
//   };
//
// Every class that is written by name (serializable objects, exceptions,
// results) declares itself; the others inherit their parent's reference.
// Registering a class by name (ClasseInfoDeclaree) or creating a serializable
// object (Nouveau) refuses at compile time a class that does not declare
// itself: it would answer its parent's reference and be written, then read
// back, as its parent.
#pragma once

#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "framework/base/Chaine.h"

namespace ql {

struct TClasseInfo;
// A class reference, as the class library's TClass.
using TClasse = const TClasseInfo*;

struct TClasseInfo {
  const char* Nom;     // the class name as declared ("TParametreInteger")
  TClasse Parent;      // nil for the root class
  const std::type_info* Type;

  String ClassName() const { return Latin1VersString(Nom); }
  // True when this class is AClasse or derives from it.
  bool InheritsFrom(TClasse AClasse) const;
};

// The root of the declared classes.
class TObject {
 public:
  // The class whose reference ClassInfo() gives. Each QL_CLASSE names its
  // own class here, so that a class without one is told apart from the
  // class it inherits its reference from.
  using TClasseDeclaree = TObject;

  virtual ~TObject() = default;

  static TClasse ClassInfo();
  // The reference of the object's class (the nearest declared one).
  virtual TClasse ClassType() const { return ClassInfo(); }
  // The name of the object's own class (NomClasse).
  String ClassName() const;
};

// True when T declares itself with QL_CLASSE: its ClassInfo() is its own,
// not one inherited from its parent.
template <class T>
concept DeclareSaClasse = std::is_same_v<typename T::TClasseDeclaree, T>;

// True for the classes of a family whose objects are written under their
// class's name: its root declares `using TEcriteSousSonNom = void;`
// (TObjetSerialisable). Creating an object of such a class that does not
// declare itself does not compile (Nouveau).
template <class T>
concept ClasseEcriteSousSonNom = requires { typename T::TEcriteSousSonNom; };

// The reference of T, for registering T by name (metadata, instantiators,
// type information): a class that does not declare itself does not compile.
template <class T>
TClasse ClasseInfoDeclaree() {
  static_assert(DeclareSaClasse<T>,
                "the class does not declare itself with QL_CLASSE: it would be written and read back as its parent");
  return T::ClassInfo();
}

// The one name of a class, as messages and serialized data show it: the
// name its QL_CLASSE declares (ADeclaree, taken when it is AType's own
// reference), else the C++ name without namespaces (classes that declare
// none, classes outside TObject).
String NomClasse(const std::type_info& AType, TClasse ADeclaree = nullptr);
template <class T>
String NomClasse() {
  if constexpr (DeclareSaClasse<T>) {
    return T::ClassInfo()->ClassName();
  } else {
    return NomClasse(typeid(T));
  }
}

// True for a plain identifier: QL_CLASSE names the class as C++ names it
// without namespaces, so that the declared name is its C++ name too.
constexpr bool EstIdentificateurSimple(std::string_view ATexte) {
  if (ATexte.empty()) return false;
  for (char c : ATexte) {
    const bool lettre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!lettre && !(c >= '0' && c <= '9')) return false;
  }
  return !(ATexte[0] >= '0' && ATexte[0] <= '9');
}

// Declares the class reference of AClasse, child of AParent. Refused at
// compile time: a declaration placed in another class than AClasse, an
// AParent that is not a base of AClasse or does not declare itself, a
// qualified class name.
#define QL_CLASSE(AClasse, AParent)                                                                            \
 public:                                                                                                       \
  using TClasseDeclaree = AClasse;                                                                             \
  static ::ql::TClasse ClassInfo() {                                                                           \
    static_assert(::ql::EstIdentificateurSimple(#AClasse),                                                     \
                  "QL_CLASSE(" #AClasse ", ...): name the class without qualification");                       \
    static_assert(std::is_base_of_v<AParent, AClasse> && !std::is_same_v<AParent, AClasse>,                    \
                  "QL_CLASSE(" #AClasse ", " #AParent "): the parent is not a base of the class");             \
    static_assert(::ql::DeclareSaClasse<AParent>, "QL_CLASSE(" #AClasse ", " #AParent                          \
                  "): the parent does not declare itself; name the nearest ancestor declared with QL_CLASSE"); \
    static const ::ql::TClasseInfo info{#AClasse, AParent::ClassInfo(), &typeid(AClasse)};                     \
    return &info;                                                                                              \
  }                                                                                                            \
  ::ql::TClasse ClassType() const override {                                                                   \
    static_assert(std::is_same_v<std::remove_cvref_t<decltype(*this)>, AClasse>,                               \
                  "QL_CLASSE(" #AClasse ", ...) stands in another class than " #AClasse);                      \
    return ClassInfo();                                                                                        \
  }                                                                                                            \
                                                                                                               \
 private:

}  // namespace ql
