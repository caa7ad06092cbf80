// A Boolean field computed from each article, brought up to date when its
// owner asks.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IMajChampBool : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E91F686F-54AF-44E2-A6E2-406450699C37}");

  // Replaces the articles whose computed value changed.
  virtual void MettreAJour() = 0;
};

}  // namespace ql
