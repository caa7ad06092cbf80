/*
 * Handles a boolean with a single formatter call each way, whatever the format asked, so its
 * written form is left to the formatter.
 */
#include "framework/serialisation/parametres/MethodesBooleen.h"

#include "framework/serialisation/Serialisation.h"

namespace ql {

// TParametreValeur calls this before storing a new value and again in its destructor.
void TMethodesBooleen::Vider(TValeur& AValeur, bool /*ALiberer*/) { AValeur = TValeur{}; }

void TMethodesBooleen::Serialiser(bool AValeur, IFormatter& AFormateur, TypeClasseFormatSerialisation /*AFormat*/) {
  AFormateur.EcrireBooleen(AValeur);
}

TMethodesBooleen::TValeur TMethodesBooleen::Deserialiser(IFormatter& AFormateur,
                                                         TypeClasseFormatSerialisation /*AFormat*/) {
  return AFormateur.LireBooleen();
}

IPtr<IMetaInfo> TMethodesBooleen::DeclarerMetaInfo() { return DeclarerMetaInfoValeur(GuidMetaInfo, u"BOOLEAN"); }

}  // namespace ql
