// The format in which a base's parameter objects persist: an object that
// implements it reads its persisted parameters with its own operation.
// Registered by name at start, so that the serialization layer resolves it.
#pragma once

#include "framework/objets/Interface.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

struct IFSPersistanceParametresBase : virtual IFSElements {
  static constexpr TGUID IID = QL_GUID("{E211CD26-B586-4000-8FB5-59DD884B73DD}");

  // Reads the persisted parameters (as the object's own reading does).
  virtual void DeserialiserPersistanceParametresBase(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

}  // namespace ql
