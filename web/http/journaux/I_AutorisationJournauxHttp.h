// IAutorisationJournauxHttp: whether the session a request runs under may
// see the server's journal pages, which show and erase every journal. The
// pages ask it while the request's session is current (the impersonation
// has made it so); the owner of the server decides who that is.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IAutorisationJournauxHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7AE4F86C-5E68-4C31-A96D-AC4353ECEBC7}");

  // Called on the main thread, inside the request's impersonation.
  [[nodiscard]] virtual bool SessionCouranteAutorisee() = 0;
};

}  // namespace ql
