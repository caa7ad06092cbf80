// Implemented by the net formatter: translates the name of a net datum read
// from a file. Its operation is declared with the NetBase engine.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct INetTranslateurNomNetDonnee : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{EDF41784-1094-4596-BC5A-C6727014D4E2}");
};

}  // namespace ql
