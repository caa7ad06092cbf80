// The base class of serializable objects, and the instantiator that a
// reader uses to create them from their class's metadata name.
//
// A serializable class writes its members in Serialiser and reads them in
// the same order in Deserialiser, each first calling the inherited one. Its
// unit declares it in its initialisation:
//
//   QL_DECLARER_META_INFO_CLASSE(TParametreInteger);
#pragma once

#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/I_MetaInfo.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

class TObjetSerialisable;

// Makes an object of one serializable class (Nouveau<T>(ALiberer...)).
using TFabriqueObjetSerialisable = TObjetSerialisable* (*)(bool ALibererALaDerniereReference);

struct IInstanciateurObjetSerialisable : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A664AAF8-770B-407F-A93F-BDA33DEF5137}");

  // A new object of the class, freed at its last reference when asked.
  virtual TObjetSerialisable* InstancierObjet(bool ALibererALaDerniereReference) = 0;
};

class TObjetSerialisable : public TImplemente<TObjetInterfacable, IFSTout, IAvecMetaInfoClasse> {
  QL_CLASSE(TObjetSerialisable, TObjetInterfacable)

 public:
  // Written under its class's name: each class declares itself (Nouveau).
  using TEcriteSousSonNom = void;

  explicit TObjetSerialisable(bool ALibererALaDerniereReference);

  // Writes (reads) the object's members; empty here. Also the object's
  // IFSTout operations.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // Attaches the family's instantiators to the class's entry (under
  // IInstanciateur and IInstanciateurObjetSerialisable).
  static void DeclarerExtensionsMetaInfo(const IPtr<IMetaInfoClasse>& AMetaInfo, TClasse AClasse,
                                         TFabriqueObjetSerialisable AFabrique);
  // The class's entry, its instantiators attached the first time (when a
  // factory is given).
  static IPtr<IMetaInfoClasse> DeclarerMetaInfoClasse(TClasse AClasse, TFabriqueObjetSerialisable AFabrique);
  template <class T>
  static IPtr<IMetaInfoClasse> DeclarerMetaInfoClasse() {
    static_assert(std::is_base_of_v<TObjetSerialisable, T>, "not a serializable class");
    return DeclarerMetaInfoClasse(ClasseInfoDeclaree<T>(), &Fabriquer<T>);
  }

  // The entry of the object's class. A class never declared gets its entry
  // here, but no instantiator: only its declaration knows how to make it.
  IPtr<IMetaInfoClasse> GetMetaInfoClasse() override;

 private:
  template <class T>
  static TObjetSerialisable* Fabriquer(bool ALibererALaDerniereReference) {
    return Nouveau<T>(ALibererALaDerniereReference);
  }
};

}  // namespace ql
