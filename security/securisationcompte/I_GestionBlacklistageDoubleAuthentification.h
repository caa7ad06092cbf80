// Told the outcome of each PIN check and each PIN reset-code check of a
// login, so that the blacklisting of logins and workstations counts them
// (the rich client's implementation raises the matching login events and
// reports to the gateway the client came through).
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IGestionBlacklistageDoubleAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7444D344-F51F-497A-98CC-CC76350D7E2A}");

  // A PIN typed by the user was checked.
  virtual void ResultatVerificationCodePIN(bool ASucces) = 0;
  // A PIN reset code typed by the user was checked.
  virtual void ResultatVerificationCodeReinitPIN(bool ASucces) = 0;
};

}  // namespace ql
