// The workstation identifier a network client puts into the host record it
// sends to its server. Optional: without it the client sends "{}".
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IIdentificateurPoste : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{00D9270F-9446-4BA8-AE2F-6F0775F16191}");

  // The identifier of this workstation, as text.
  virtual String IdentifiantPoste() = 0;
};

}  // namespace ql
