/*
 * Carries a byte through the formatter's integer calls, whatever the format asked.
 */
#include "framework/serialisation/parametres/MethodesByte.h"

#include "framework/serialisation/Serialisation.h"

namespace ql {

void TMethodesByte::Vider(TValeur& AValeur, bool /*ALiberer*/) { AValeur = TValeur{}; }

void TMethodesByte::Serialiser(uint8_t AValeur, IFormatter& AFormateur, TypeClasseFormatSerialisation /*AFormat*/) {
  AFormateur.EcrireInteger(AValeur);
}

TMethodesByte::TValeur TMethodesByte::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation /*AFormat*/) {
  // The cast keeps the low 8 bits and raises nothing: 300 read gives 44, and -1 gives 255.
  return static_cast<uint8_t>(AFormateur.LireInteger());
}

IPtr<IMetaInfo> TMethodesByte::DeclarerMetaInfo() { return DeclarerMetaInfoValeur(GuidMetaInfo, u"BYTE"); }

}  // namespace ql
