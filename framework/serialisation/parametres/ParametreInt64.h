// A serializable parameter holding a 64-bit signed integer.
#pragma once

#include <cstdint>

#include "framework/serialisation/parametres/CustomParametre.h"
#include "framework/serialisation/parametres/MethodesInt64.h"

namespace ql {

struct IParametreInt64 : virtual ICustomParametre {
  static constexpr TGUID IID = QL_GUID("{5B2A8738-BB69-4192-A5CF-2179D99F5F71}");

  virtual int64_t GetValeur() = 0;
  // Empties the current value (Vider, with the LibererValeur flag), then
  // stores AValeur.
  virtual void SetValeur(int64_t AValeur) = 0;
};

class TParametreInt64 : public TParametreValeur<TMethodesInt64, IParametreInt64> {
  QL_CLASSE(TParametreInt64, TCustomParametre)

 public:
  using TParametreValeur::TParametreValeur;
};

}  // namespace ql
