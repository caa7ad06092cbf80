// The blocking of a login identifier after repeated failed logins: the login
// managers ask whether an identifier may try, then report each outcome.
#pragma once

#include <cstdint>

#include "framework/objets/Interface.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

struct IBlacklistageParLogin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{89E5AAE4-605E-4865-B214-80D8FEFE46B5}");

  // After dropping the expired entries: true when the login has no entry or
  // its entry still has attempts left.
  [[nodiscard]] virtual bool LoginAutorise(const TypeLoginOffusque& ALogin) = 0;
  // After dropping the expired entries: journals the success and forgets the
  // login's failures.
  virtual void SignalerSucces(const TypeLoginOffusque& ALogin) = 0;
  // Counts a failure of the login. ADureeBlacklistageMs: the length of the
  // block this failure starts, 0 when it blocks nothing.
  virtual void SignalerEchec(const TypeLoginOffusque& ALogin, uint32_t& ADureeBlacklistageMs) = 0;
};

}  // namespace ql
