#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"

#include <new>

namespace ql {

namespace {

struct TInitialisationSerialisateurParametreString {
  TInitialisationSerialisateurParametreString() { QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreString); }
} const InitialisationSerialisateurParametreString;

}  // namespace

TConteneurParametreString::TConteneurParametreString(StringView ANom) : TConteneurParametre(ANom) {
  FAdresseValeur = &FValeur;
}

TConteneurParametre* TSerialisateurParametreString::CreerConteneur(StringView ANom) {
  return new TConteneurParametreString(ANom);
}

void TSerialisateurParametreString::CopierValeur(const void* ASource, void* ADestination, bool) {
  *static_cast<String*>(ADestination) = *static_cast<const String*>(ASource);
}

// Cleared and its memory given back, so that the empty text left needs no
// destruction.
void TSerialisateurParametreString::LibererValeur(void* AAdresse, bool) {
  String().swap(*static_cast<String*>(AAdresse));
}

void TSerialisateurParametreString::InitialiserValeur(void* AAdresse) { new (AAdresse) String(); }

void TSerialisateurParametreString::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                           TypeClasseFormatSerialisation, bool) {
  AFormateur.EcrireString(*static_cast<const String*>(AConteneur->GetAdresseValeur()));
}

void TSerialisateurParametreString::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                         TypeClasseFormatSerialisation, bool) {
  *static_cast<String*>(AConteneur->GetAdresseValeur()) = AFormateur.LireString();
}

}  // namespace ql
