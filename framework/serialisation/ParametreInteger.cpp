/*
 * Carries an integer parameter's name, release flag and value through a formatter, and declares
 * the class during static initialisation so that readers can create it by name.
 */
#include "framework/serialisation/ParametreInteger.h"

namespace ql {

// The argument is ignored, so even an object made by Instancier, which passes false, goes at its
// last reference.
TParametreInteger::TParametreInteger(bool /*ALibererALaDerniereReference*/) : TObjetSerialisable(true) {}

TParametreInteger::TParametreInteger(String ANom, int32_t AValeur, bool ALibererValeur)
    : TObjetSerialisable(true), FNom(std::move(ANom)), FLibererValeur(ALibererValeur), FValeur(AValeur) {}

void TParametreInteger::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  // Deserialiser must read these three in the same order.
  AFormateur.EcrireString(FNom);
  AFormateur.EcrireBooleen(FLibererValeur);
  AFormateur.EcrireInteger(FValeur);
}

void TParametreInteger::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  FNom = AFormateur.LireString();
  FLibererValeur = AFormateur.LireBooleen();
  FValeur = AFormateur.LireInteger();
}

namespace {

struct TInitialisationParametreInteger {
  TInitialisationParametreInteger() { QL_DECLARER_META_INFO_CLASSE(TParametreInteger); }
} const InitialisationParametreInteger;

}  // namespace

}  // namespace ql
