#include "framework/base/Classe.h"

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

}  // namespace ql
