// A serializable parameter holding an array of Integer.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/serialisation/parametres/CustomParametre.h"
#include "framework/serialisation/parametres/MethodesIntegerDynArray.h"

namespace ql {

struct IParametreIntegerDynArray : virtual ICustomParametre {
  static constexpr TGUID IID = QL_GUID("{B932B854-AE5E-47B2-90A3-0EE48ED04DD3}");

  // The stored value itself, not a copy.
  virtual const std::vector<int32_t>& GetValeur() = 0;
  // Empties the current value (Vider, with the LibererValeur flag), then
  // stores AValeur.
  virtual void SetValeur(std::vector<int32_t> AValeur) = 0;
};

class TParametreIntegerDynArray : public TParametreValeur<TMethodesIntegerDynArray, IParametreIntegerDynArray> {
  QL_CLASSE(TParametreIntegerDynArray, TCustomParametre)

 public:
  using TParametreValeur::TParametreValeur;
};

}  // namespace ql
