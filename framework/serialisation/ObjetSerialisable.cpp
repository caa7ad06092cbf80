#include "framework/serialisation/ObjetSerialisable.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

// The instantiator attached to the registry entry of a serializable class.
class TInstanciateurObjetSerialisable
    : public TImplemente<TCustomInstanciateur, IInstanciateurObjetSerialisable> {
  QL_CLASSE(TInstanciateurObjetSerialisable, TCustomInstanciateur)

 public:
  TInstanciateurObjetSerialisable(TClasse AClasse, TFabriqueObjetSerialisable AFabrique);

  // A new object created with false: its owner frees it (classes that always
  // pass true to their base go at their last release all the same).
  TObject* Instancier() override;
  TObjetSerialisable* InstancierObjet(bool ALibererALaDerniereReference) override;

 private:
  TFabriqueObjetSerialisable FFabrique;
};

TObjetSerialisable::TObjetSerialisable(bool ALibererALaDerniereReference) : TImplemente(ALibererALaDerniereReference) {}

void TObjetSerialisable::Serialiser(IFormatter&, TypeClasseFormatSerialisation) {}

void TObjetSerialisable::Deserialiser(IFormatter&, TypeClasseFormatSerialisation) {}

void TObjetSerialisable::DeclarerExtensionsMetaInfo(const IPtr<IMetaInfoClasse>& AMetaInfo, TClasse AClasse,
                                                    TFabriqueObjetSerialisable AFabrique) {
  // The temporary references move onto the entry once attached; an
  // attachment refused frees its instantiator with them.
  AMetaInfo->AttacherExtension(IInstanciateur::IID,
                               Creer<TInstanciateurObjetSerialisable>(AClasse, AFabrique).Get());
  AMetaInfo->AttacherExtension(IInstanciateurObjetSerialisable::IID,
                               Creer<TInstanciateurObjetSerialisable>(AClasse, AFabrique).Get());
}

IPtr<IMetaInfoClasse> TObjetSerialisable::DeclarerMetaInfoClasse(TClasse AClasse,
                                                                 TFabriqueObjetSerialisable AFabrique) {
  TSectionMetaInfo section;
  IPtr<IMetaInfoClasse> entree = TSingletonMetaInfo::GetMetaInfoClasse(AClasse);
  if (entree && AFabrique != nullptr && !Supports<IInstanciateur>(entree))
    DeclarerExtensionsMetaInfo(entree, AClasse, AFabrique);
  return entree;
}

IPtr<IMetaInfoClasse> TObjetSerialisable::GetMetaInfoClasse() { return DeclarerMetaInfoClasse(ClassType(), nullptr); }

TInstanciateurObjetSerialisable::TInstanciateurObjetSerialisable(TClasse AClasse, TFabriqueObjetSerialisable AFabrique)
    : TImplemente(AClasse), FFabrique(AFabrique) {}

TObject* TInstanciateurObjetSerialisable::Instancier() { return FFabrique(false); }

TObjetSerialisable* TInstanciateurObjetSerialisable::InstancierObjet(bool ALibererALaDerniereReference) {
  return FFabrique(ALibererALaDerniereReference);
}

namespace {

struct TInitialisationObjetSerialisable {
  TInitialisationObjetSerialisable() { QL_DECLARER_META_INFO_INTERFACE(IInstanciateurObjetSerialisable); }
} const InitialisationObjetSerialisable;

}  // namespace

}  // namespace ql
