// A serializable parameter holding a Cardinal (32-bit unsigned).
#pragma once

#include <cstdint>

#include "framework/serialisation/parametres/CustomParametre.h"
#include "framework/serialisation/parametres/MethodesCardinal.h"

namespace ql {

struct IParametreCardinal : virtual ICustomParametre {
  static constexpr TGUID IID = QL_GUID("{3876637E-0BD0-4A5F-89D1-E4C5525CB419}");

  virtual uint32_t GetValeur() = 0;
  // Empties the current value (Vider, with the LibererValeur flag), then
  // stores AValeur.
  virtual void SetValeur(uint32_t AValeur) = 0;
};

class TParametreCardinal : public TParametreValeur<TMethodesCardinal, IParametreCardinal> {
  QL_CLASSE(TParametreCardinal, TCustomParametre)

 public:
  using TParametreValeur::TParametreValeur;
};

}  // namespace ql
