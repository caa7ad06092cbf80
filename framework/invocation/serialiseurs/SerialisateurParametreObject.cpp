/*
 * Carries an object reference between its container and a formatter, as a whole object or as the
 * content of the one already held. Copies move the pointer and not the object, so two places can
 * refer to the same instance; the flag passed to each copy or release decides whether the object
 * displaced is freed.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreObject.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationSerialisateurParametreObject {
  TInitialisationSerialisateurParametreObject() { QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreObject); }
} const InitialisationSerialisateurParametreObject;

}  // namespace

TSerialisateurParametreObject::TSerialisateurParametreObject(bool ALibererALaDerniereReference)
    : TSerialisateurParametreDe(ALibererALaDerniereReference) {}

TSerialisateurParametreObject::TSerialisateurParametreObject(TClasse AClasse)
    : TSerialisateurParametreDe(true), FClasse(AClasse) {}

void TSerialisateurParametreObject::CopierValeur(const void* ASource, void* ADestination, bool ALiberer) {
  TObject* source = ValeurTypee(ASource);
  TObject*& destination = ValeurTypee(ADestination);
  // Tested before any freeing: with the same object on both sides, freeing the destination's would
  // leave both pointers dangling.
  if (source == destination) return;
  if (ALiberer) LibererObjetParametre(destination);
  destination = source;
}

void TSerialisateurParametreObject::LibererValeur(void* AAdresse, bool ALiberer) {
  TObject*& objet = ValeurTypee(AAdresse);
  if (ALiberer) LibererObjetParametre(objet);
  // Cleared whether or not the object was freed, so that a second release finds null.
  objet = nullptr;
}

void TSerialisateurParametreObject::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                           TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  TObject* objet = ValeurDe(AConteneur);
  if (!AContenuSeul)
    AFormateur.EcrireObjetClasse(objet, AFormat);
  else if (objet != nullptr)
    SerialiserObjetAvecFormat(AFormat, objet, AFormateur);
}

// The formatter refuses a payload naming a class outside the declared one's
// family before it creates anything.
void TSerialisateurParametreObject::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                         TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  TObject*& objet = ValeurDe(AConteneur);
  if (AContenuSeul) {
    // The object already held is filled in place; with a null reference nothing is read, just as
    // Ecrire writes nothing.
    if (objet != nullptr) DeserialiserObjetAvecFormat(AFormat, objet, AFormateur);
    return;
  }
  objet = AFormateur.LireObjetClasse(AFormat, FClasse);
}

}  // namespace ql
