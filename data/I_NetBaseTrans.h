// The whole-base side of a NetBase database object: writing the whole base
// to its file. Its other operations are declared with the NetBase engine.
#pragma once

#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

struct INetBaseTrans : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A4E1C27B-95D3-4F60-8B2A-3E7D1C05F9B8}");

  // Writes the whole base to its file; answers none on success.
  virtual IPtr<IResultat> EcrireBaseEntiere() = 0;
};

}  // namespace ql
