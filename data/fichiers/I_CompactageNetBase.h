// The compaction of a NetBase database file, which the database object may
// hold. Its operation is declared with the NetBase engine.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct ICompactageNetBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{AEEABD0B-819C-4CBC-A5FA-D099DF85BE6C}");
};

}  // namespace ql
