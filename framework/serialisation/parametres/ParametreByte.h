// A serializable parameter holding a byte.
#pragma once

#include <cstdint>

#include "framework/serialisation/parametres/CustomParametre.h"
#include "framework/serialisation/parametres/MethodesByte.h"

namespace ql {

struct IParametreByte : virtual ICustomParametre {
  static constexpr TGUID IID = QL_GUID("{E4119604-CC4E-43F0-B233-9416EAFD138F}");

  virtual uint8_t GetValeur() = 0;
  // Empties the current value (Vider, with the LibererValeur flag), then
  // stores AValeur.
  virtual void SetValeur(uint8_t AValeur) = 0;
};

class TParametreByte : public TParametreValeur<TMethodesByte, IParametreByte> {
  QL_CLASSE(TParametreByte, TCustomParametre)

 public:
  using TParametreValeur::TParametreValeur;
};

}  // namespace ql
