/*
 * Hands a double straight to the formatter's typed call and back again, and builds the metadata
 * entry that names it. The format argument is ignored, so a value must be read back where
 * EcrireDouble put it.
 */
#include "framework/serialisation/parametres/MethodesDouble.h"

#include "framework/serialisation/Serialisation.h"

namespace ql {

void TMethodesDouble::Vider(TValeur& AValeur, bool /*ALiberer*/) { AValeur = TValeur{}; }

void TMethodesDouble::Serialiser(double AValeur, IFormatter& AFormateur, TypeClasseFormatSerialisation /*AFormat*/) {
  AFormateur.EcrireDouble(AValeur);
}

TMethodesDouble::TValeur TMethodesDouble::Deserialiser(IFormatter& AFormateur,
                                                       TypeClasseFormatSerialisation /*AFormat*/) {
  return AFormateur.LireDouble();
}

IPtr<IMetaInfo> TMethodesDouble::DeclarerMetaInfo() {
  return DeclarerMetaInfoValeur(GuidMetaInfo, u"DOUBLE", {u"REAL"});
}

}  // namespace ql
