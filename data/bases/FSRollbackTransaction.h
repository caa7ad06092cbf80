// The format in which an object saves its state when a transaction opens and
// restores it when the transaction is rolled back. Registered by name at
// start, so that the serialization layer resolves it.
#pragma once

#include "framework/objets/Interface.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

struct IFSRollbackTransaction : virtual IFSElements {
  static constexpr TGUID IID = QL_GUID("{950F3C2A-D23D-4E2A-8E52-F6DE9C56AF95}");

  // Writes the state a rollback restores (as the object's own writing does).
  virtual void SerialiserRollbackTransaction(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  // Restores that state (as the object's own reading does).
  virtual void DeserialiserRollbackTransaction(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

}  // namespace ql
