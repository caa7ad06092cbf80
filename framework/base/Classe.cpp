/*
 * Walks a class's chain of parents and names an object's class from its declared reference or from
 * its C++ type.
 */
#include "framework/base/Classe.h"

#include "platform/base/NomClasse.h"

namespace ql {

bool TClasseInfo::InheritsFrom(TClasse AClasse) const {
  for (TClasse c = this; c != nullptr; c = c->Parent) {
    if (c == AClasse) return true;
  }
  return false;
}

TClasse TObject::ClassInfo() {
  static const TClasseInfo info{"TObject", nullptr, &typeid(TObject)};
  return &info;
}

String TObject::ClassName() const { return NomClasse(typeid(*this), ClassType()); }

String NomClasse(const std::type_info& AType, TClasse ADeclaree) {
  // An inherited reference carries an ancestor's type, so the test fails and the ancestor's name
  // is not given.
  if (ADeclaree != nullptr && *ADeclaree->Type == AType) return ADeclaree->ClassName();
  return Latin1VersString(platform::NomClasse(AType));
}

}  // namespace ql
