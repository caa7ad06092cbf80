// A rank field kept in step with an order of a table's articles, brought up
// to date when its owner asks.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IChampTri : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B2AA5DAD-EEF1-4960-BDFF-1587D550BBC6}");

  // Writes the ranks again when the order changed; writes nothing otherwise.
  virtual void MettreAJour() = 0;
};

}  // namespace ql
