// A serializable parameter holding a date-time.
#pragma once

#include "framework/serialisation/parametres/CustomParametre.h"
#include "framework/serialisation/parametres/MethodesDateTime.h"

namespace ql {

struct IParametreDateTime : virtual ICustomParametre {
  static constexpr TGUID IID = QL_GUID("{4BE75FF8-C12C-42F6-83D8-71A45509477F}");

  virtual TDateTime GetValeur() = 0;
  // Empties the current value (Vider, with the LibererValeur flag), then
  // stores AValeur.
  virtual void SetValeur(TDateTime AValeur) = 0;
};

class TParametreDateTime : public TParametreValeur<TMethodesDateTime, IParametreDateTime> {
  QL_CLASSE(TParametreDateTime, TCustomParametre)

 public:
  using TParametreValeur::TParametreValeur;
};

}  // namespace ql
