// A serializable parameter holding a Boolean.
#pragma once

#include "framework/serialisation/parametres/CustomParametre.h"
#include "framework/serialisation/parametres/MethodesBooleen.h"

namespace ql {

struct IParametreBooleen : virtual ICustomParametre {
  static constexpr TGUID IID = QL_GUID("{BB724B66-4DB2-412F-97E0-C83D40888493}");

  virtual bool GetValeur() = 0;
  // Empties the current value (Vider, with the LibererValeur flag), then
  // stores AValeur.
  virtual void SetValeur(bool AValeur) = 0;
};

class TParametreBooleen : public TParametreValeur<TMethodesBooleen, IParametreBooleen> {
  QL_CLASSE(TParametreBooleen, TCustomParametre)

 public:
  using TParametreValeur::TParametreValeur;
};

}  // namespace ql
