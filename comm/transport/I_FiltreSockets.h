// The accept filter of a socket server: asked with each connecting client's
// address before the connection is accepted.
#pragma once

#include "framework/objets/Interface.h"
#include "framework/objets/ReferenceIndirecte.h"
#include "platform/reseau/AdresseSocket.h"

namespace ql {

struct IFiltreSockets : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B10690D2-083A-4997-BCD7-7809CD06D745}");

  // Whether the connection of the peer at AAdresse may be accepted. Called
  // on the thread that accepts connections.
  virtual bool Accepter(const platform::TAdresseSocket& AAdresse) = 0;
};

// The current accept filter of socket servers, replaceable while they run.
using TRefFiltreSocketsTcp = TReferenceIndirecte<IFiltreSockets>;

}  // namespace ql
