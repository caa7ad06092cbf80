// How the console's session fillers and screens reach a controller's user
// base.
#pragma once

#include "data/I_InstanciateurBase.h"
#include "framework/objets/Interface.h"

namespace ql {

class TBaseXiUTI;

struct IGestionBaseUtilisateurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{56456DC1-F35D-45B6-9B82-E6DA9D29EDFE}");

  virtual IPtr<IInstanciateurBase> GetInstanciateurBase() = 0;
  // Nil while no user base is instantiated.
  virtual TBaseXiUTI* GetBase() = 0;
  // A base of kind 1 was instantiated since the main one (kind 0) was.
  virtual bool BaseAnnexeInstanciee() = 0;
  // Bit 0 of the option the manager was created with.
  virtual bool GetOptionCreation() = 0;
};

}  // namespace ql
