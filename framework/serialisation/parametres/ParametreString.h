// A serializable parameter holding a string.
#pragma once

#include "framework/serialisation/parametres/CustomParametre.h"
#include "framework/serialisation/parametres/MethodesString.h"

namespace ql {

struct IParametreString : virtual ICustomParametre {
  static constexpr TGUID IID = QL_GUID("{6D8697E6-0023-4FFE-B7F1-DEFE28B0A871}");

  // The stored value itself, not a copy.
  virtual const String& GetValeur() = 0;
  // Empties the current value (Vider, with the LibererValeur flag), then
  // stores AValeur.
  virtual void SetValeur(String AValeur) = 0;
};

class TParametreString : public TParametreValeur<TMethodesString, IParametreString> {
  QL_CLASSE(TParametreString, TCustomParametre)

 public:
  using TParametreValeur::TParametreValeur;
};

}  // namespace ql
