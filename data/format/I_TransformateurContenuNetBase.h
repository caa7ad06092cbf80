// What may transform a base file's content before it goes into an archive
// (an export that leaves some data out, for example).
#pragma once

#include <cstdint>

#include "framework/objets/Interface.h"

namespace ql {

class TStream;

struct ITransformateurContenuNetBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C81F4B6E-3A27-4D95-B0E8-5F2D96A1C47B}");

  // Whether the content is transformed for AOption.
  virtual bool TransformerPour(int32_t AOption) = 0;
  // Writes into ACible a transformed copy of ASource's whole content.
  virtual void EcrireCopieTransformee(TStream& ASource, TStream& ACible, int32_t AOption, int32_t AValeur) = 0;
};

}  // namespace ql
