#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationSerialisateurParametreString {
  TInitialisationSerialisateurParametreString() { QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreString); }
} const InitialisationSerialisateurParametreString;

}  // namespace

void TSerialisateurParametreString::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                           TypeClasseFormatSerialisation, bool) {
  AFormateur.EcrireString(ValeurDe(AConteneur));
}

void TSerialisateurParametreString::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                         TypeClasseFormatSerialisation, bool) {
  ValeurDe(AConteneur) = AFormateur.LireString();
}

}  // namespace ql
