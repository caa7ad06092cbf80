/*
 * Handles date-times with one formatter call each way, whatever the format asked.
 */
#include "framework/serialisation/parametres/MethodesDateTime.h"

#include "framework/serialisation/Serialisation.h"

namespace ql {

// The emptied value, 0, is itself a date: midnight on 1899-12-30.
void TMethodesDateTime::Vider(TValeur& AValeur, bool /*ALiberer*/) { AValeur = TValeur{}; }

void TMethodesDateTime::Serialiser(TDateTime AValeur, IFormatter& AFormateur,
                                   TypeClasseFormatSerialisation /*AFormat*/) {
  // Deserialiser passes the same false; change both together, or values would be read under
  // another convention than they were written.
  AFormateur.EcrireDateTime(AValeur, false);
}

TMethodesDateTime::TValeur TMethodesDateTime::Deserialiser(IFormatter& AFormateur,
                                                           TypeClasseFormatSerialisation /*AFormat*/) {
  return AFormateur.LireDateTime(false);
}

IPtr<IMetaInfo> TMethodesDateTime::DeclarerMetaInfo() { return DeclarerMetaInfoValeur(GuidMetaInfo, u"TDateTime"); }

}  // namespace ql
