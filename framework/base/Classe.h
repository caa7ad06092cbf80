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
#pragma once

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
  virtual ~TObject() = default;

  static TClasse ClassInfo();
  // The reference of the object's class (the nearest declared one).
  virtual TClasse ClassType() const { return ClassInfo(); }
};

#define QL_CLASSE(AClasse, AParent)                                                       \
 public:                                                                                  \
  static ::ql::TClasse ClassInfo() {                                                      \
    static const ::ql::TClasseInfo info{#AClasse, AParent::ClassInfo(), &typeid(AClasse)}; \
    return &info;                                                                         \
  }                                                                                       \
  ::ql::TClasse ClassType() const override { return ClassInfo(); }                        \
                                                                                          \
 private:

}  // namespace ql
