#include "framework/invocation/serialiseurs/SerialisateurParametreObject.h"

namespace ql {

namespace {

struct TInitialisationSerialisateurParametreObject {
  TInitialisationSerialisateurParametreObject() { QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreObject); }
} const InitialisationSerialisateurParametreObject;

TObject*& ObjetA(void* AAdresse) { return *static_cast<TObject**>(AAdresse); }

}  // namespace

TConteneurParametreObjet::TConteneurParametreObjet(StringView ANom) : TConteneurParametre(ANom) {
  FAdresseValeur = &FValeur;
}

TSerialisateurParametreObject::TSerialisateurParametreObject(bool ALibererALaDerniereReference)
    : TSerialisateurParametre(ALibererALaDerniereReference) {}

TSerialisateurParametreObject::TSerialisateurParametreObject(TClasse AClasse)
    : TSerialisateurParametre(true), FClasse(AClasse) {}

TConteneurParametre* TSerialisateurParametreObject::CreerConteneur(StringView ANom) {
  return new TConteneurParametreObjet(ANom);
}

void TSerialisateurParametreObject::CopierValeur(const void* ASource, void* ADestination, bool ALiberer) {
  TObject* source = *static_cast<TObject* const*>(ASource);
  TObject*& destination = ObjetA(ADestination);
  if (source == destination) return;
  if (ALiberer) LibererObjetParametre(destination);
  destination = source;
}

void TSerialisateurParametreObject::LibererValeur(void* AAdresse, bool ALiberer) {
  TObject*& objet = ObjetA(AAdresse);
  if (ALiberer) LibererObjetParametre(objet);
  objet = nullptr;
}

void TSerialisateurParametreObject::InitialiserValeur(void* AAdresse) { ObjetA(AAdresse) = nullptr; }

void TSerialisateurParametreObject::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                           TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  TObject* objet = ObjetA(AConteneur->GetAdresseValeur());
  if (!AContenuSeul)
    AFormateur.EcrireObjetClasse(objet, AFormat);
  else if (objet != nullptr)
    SerialiserObjetAvecFormat(AFormat, objet, AFormateur);
}

// The formatter refuses a payload naming a class outside the declared one's
// family before it creates anything.
void TSerialisateurParametreObject::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                         TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  TObject*& objet = ObjetA(AConteneur->GetAdresseValeur());
  if (AContenuSeul) {
    if (objet != nullptr) DeserialiserObjetAvecFormat(AFormat, objet, AFormateur);
    return;
  }
  objet = AFormateur.LireObjetClasse(AFormat, FClasse);
}

}  // namespace ql
