// Access to the keys of the machine's certificates: the service the
// controller's components use, and the same operations for the controller's
// own use (the machine's certificate-key access). The operations come with
// the service itself.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IGestionChiffrementAsymCertificatBasNiveau : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B0A6334C-D0C9-43AD-9AB0-E3FF488A0371}");
};

struct IGestionChiffrementAsymCertificatBasNiveauLocal : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{948F9EE4-8D6A-41A0-8B67-10B807D2C09F}");
};

}  // namespace ql
