// A serializable parameter holding a Double.
#pragma once

#include "framework/serialisation/parametres/CustomParametre.h"
#include "framework/serialisation/parametres/MethodesDouble.h"

namespace ql {

struct IParametreDouble : virtual ICustomParametre {
  static constexpr TGUID IID = QL_GUID("{5D8B95CA-9F89-477D-84F2-416E4BBA9F0E}");

  virtual double GetValeur() = 0;
  // Empties the current value (Vider, with the LibererValeur flag), then
  // stores AValeur.
  virtual void SetValeur(double AValeur) = 0;
};

class TParametreDouble : public TParametreValeur<TMethodesDouble, IParametreDouble> {
  QL_CLASSE(TParametreDouble, TCustomParametre)

 public:
  using TParametreValeur::TParametreValeur;
};

}  // namespace ql
