// The binary formatter's own operations, beyond the formatter contract.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

struct IBinaryFormatter : virtual IFormatter {
  static constexpr TGUID IID = QL_GUID("{8108BB82-8C3D-43F2-9B13-B5E18CE1B96A}");

  // The whole content of ASource, from its start, after its size (4 bytes
  // unsigned): how a nested payload is embedded.
  virtual void EcrireFlux(TStream& ASource) = 0;
  // Copies a payload written by EcrireFlux into ACible, at its position.
  virtual void LireFlux(TStream& ACible) = 0;
  // True, the bytes consumed, when the data holds AOctets as EcrireBytes
  // writes them; else false with the position unchanged.
  virtual bool LireOctetsAttendus(const std::vector<uint8_t>& AOctets) = 0;
  // LireOctetsAttendus of the text in the formatter's encoding.
  virtual bool LireStringAttendue(StringView ATexte) = 0;
  // True, the 4 bytes consumed, when they hold AValeur; else false with the
  // position unchanged.
  virtual bool LireIntegerAttendu(int32_t AValeur) = 0;
};

}  // namespace ql
