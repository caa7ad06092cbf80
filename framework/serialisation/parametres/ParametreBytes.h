// A serializable parameter holding a byte array.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/serialisation/parametres/CustomParametre.h"
#include "framework/serialisation/parametres/MethodesBytes.h"

namespace ql {

struct IParametreBytes : virtual ICustomParametre {
  static constexpr TGUID IID = QL_GUID("{60F1DA2A-91F1-40FF-AB3C-C28EB53E8267}");

  // The stored value itself, not a copy.
  virtual const std::vector<uint8_t>& GetValeur() = 0;
  // Empties the current value (Vider, with the LibererValeur flag), then
  // stores AValeur.
  virtual void SetValeur(std::vector<uint8_t> AValeur) = 0;
};

class TParametreBytes : public TParametreValeur<TMethodesBytes, IParametreBytes> {
  QL_CLASSE(TParametreBytes, TCustomParametre)

 public:
  using TParametreValeur::TParametreValeur;
};

}  // namespace ql
