// An integer parameter of a remote call, as it travels: its name, whether
// the receiver frees the value, and the value.
//
// Only the serialized form is here so far; the parameters' common behaviour
// comes with their own unit.
#pragma once

#include <cstdint>

#include "framework/serialisation/ObjetSerialisable.h"

namespace ql {

class TParametreInteger : public TObjetSerialisable {
  QL_CLASSE(TParametreInteger, TObjetSerialisable)

 public:
  // Parameters always go with their last reference, whatever the caller asks.
  explicit TParametreInteger(bool ALibererALaDerniereReference = true);
  TParametreInteger(String ANom, int32_t AValeur, bool ALibererValeur = true);

  const String& Nom() const { return FNom; }
  int32_t Valeur() const { return FValeur; }
  bool LibererValeur() const { return FLibererValeur; }

  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FNom;
  bool FLibererValeur = true;
  int32_t FValeur = 0;
};

}  // namespace ql
