// A serializable parameter holding an Integer (32-bit signed).
#pragma once

#include <cstdint>

#include "framework/serialisation/parametres/CustomParametre.h"
#include "framework/serialisation/parametres/MethodesInteger.h"

namespace ql {

struct IParametreInteger : virtual ICustomParametre {
  static constexpr TGUID IID = QL_GUID("{F90C7656-A512-40A2-928E-3ECD57D22DBF}");

  virtual int32_t GetValeur() = 0;
  // Empties the current value (Vider, with the LibererValeur flag), then
  // stores AValeur.
  virtual void SetValeur(int32_t AValeur) = 0;
};

class TParametreInteger : public TParametreValeur<TMethodesInteger, IParametreInteger> {
  QL_CLASSE(TParametreInteger, TCustomParametre)

 public:
  using TParametreValeur::TParametreValeur;
};

}  // namespace ql
