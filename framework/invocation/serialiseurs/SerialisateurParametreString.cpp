/*
 * Moves a String parameter between its container and a formatter, reading through a static method
 * that needs only an address and so also serves a String held outside a container.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationSerialisateurParametreString {
  // Runs during static initialisation, so no explicit call is needed to declare the class.
  TInitialisationSerialisateurParametreString() { QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreString); }
} const InitialisationSerialisateurParametreString;

}  // namespace

void TSerialisateurParametreString::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                           TypeClasseFormatSerialisation, bool) {
  AFormateur.EcrireString(ValeurDe(AConteneur));
}

void TSerialisateurParametreString::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                         TypeClasseFormatSerialisation, bool) {
  LireValeur(AConteneur->GetAdresseValeur(), AFormateur);
}

// The text read replaces the String already there, in its storage when it
// has the room.
void TSerialisateurParametreString::LireValeur(void* AAdresse, IFormatter& AFormateur) {
  // AAdresse must already hold a constructed String, even an empty one.
  AFormateur.LireStringDans(ValeurTypee(AAdresse));
}

}  // namespace ql
