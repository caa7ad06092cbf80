// The transaction side of the database object that persists a base of Xi
// tables: the base opens its transactions through it and asks it whether a
// notification of the base is to be held back now.
#pragma once

#include <cstdint>

#include "framework/objets/Interface.h"

namespace ql {

// One transaction of a base: the callers commit or roll it back through it.
struct ITransactionBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5B0E4C1A-7F3D-4E2B-9A61-2C8D7E4F1B93}");

  // 1 for an outermost transaction, one more per enclosing one.
  virtual int32_t GetNiveau() = 0;
  virtual void Annuler() = 0;
  virtual void Valider() = 0;
};

struct IBaseTrans : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0C7A2F6E-3B18-4D95-8E4C-A1F9D62B7E05}");

  // Opens a transaction; ASimulation: its changes are never journalled.
  virtual IPtr<ITransactionBase> DemarrerTransaction(bool ASimulation) = 0;
  // True when a notification of the base is held back now (while the
  // database loads the base, or when the open transaction takes it over).
  virtual bool NotificationRetenue() = 0;
};

// Asked of a database's IBaseTrans, when it has this facet: its journalling
// is suspended now (as during a simulation transaction), so changes do not
// mark the base modified.
struct IJournalisationSuspendue : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4E8B2D71-C6A3-4F09-8B5E-1D7A93F0C264}");

  virtual bool JournalisationSuspendue() = 0;
};

}  // namespace ql
