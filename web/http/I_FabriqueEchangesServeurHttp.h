// Makes and frees the exchanges of an HTTP server's I/O thread (the server
// decides their class). Called on the I/O thread.
#pragma once

#include "framework/objets/Interface.h"
#include "web/http/EchangeServeurHttp.h"

namespace ql {

struct IFabriqueEchangesServeurHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{02CE395C-BFDB-4BD1-94DC-AB8F9C8FF7E3}");

  virtual IPtr<TEchangeServeurHttp> CreerEchange() = 0;
  virtual void LibererEchange(TEchangeServeurHttp* AEchange) = 0;
};

}  // namespace ql
