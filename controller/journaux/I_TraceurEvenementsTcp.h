// The journal of the TCP server's connection events. Its operations come with
// the tracer itself.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct ITraceurEvenementsTcp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0B5931B7-2DAD-473A-8D7E-C9480843D0C1}");
};

}  // namespace ql
