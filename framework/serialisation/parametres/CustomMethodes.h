// The value methods: for each simple value type that serializable parameters
// carry, one static class gathers what generic code needs to handle a value
// of that type: empty it, write it to a formatter, read it back, and name
// the type in the metadata registry.
//
// A member (TMethodesBooleen, TMethodesString...) holds no state and is never
// instantiated. It names its value type TValeur and its registry identifier
// GuidMetaInfo, and offers the class-level operations
//
//   static void Vider(TValeur& AValeur, bool ALiberer);
//   static void Serialiser(<value>, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
//   static TValeur Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
//   static IPtr<IMetaInfo> DeclarerMetaInfo();
//
// which generic code reaches through the member given as a template argument.
#pragma once

#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/DeclarationsSerialisation.h"
#include "framework/serialisation/I_MetaInfo.h"

namespace ql {

class TCustomMethodes : public TClasseNonInstanciable {
 public:
  // Each member declares its own; deleted here so that generic code given a
  // member without one does not compile.
  static IPtr<IMetaInfo> DeclarerMetaInfo() = delete;

 protected:
  // The registry entry of a value type: created on the first call under its
  // names, the existing entry afterwards. Taken inside the registry's
  // critical section, so that members may be declared from any thread.
  static IPtr<IMetaInfo> DeclarerMetaInfoValeur(const TGUID& AGuid, StringView ANom,
                                                const std::vector<String>& AAutresNoms = {});
};

}  // namespace ql
