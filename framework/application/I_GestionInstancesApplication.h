// Limits how many copies of an application run at the same time.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IGestionInstancesApplication : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{F8D63F24-72CB-4558-9E87-E9A09D0FEA02}");

  // The base name of the instance places.
  virtual String GetNom() = 0;
  // The number of the message registered under the base name, which tells
  // the running copies; 0 when the name is too long to register.
  virtual uint32_t GetMessage() = 0;
  // Takes the first free place among AMaximum; false when all are taken.
  virtual bool PrendrePlace(int32_t AMaximum) = 0;
  // PrendrePlace; on failure AMessage tells the user why and, with
  // ADiffuser, the message is broadcast to the running copies with this
  // process's session number as wParam.
  virtual bool VerifierInstances(int32_t AMaximum, String& AMessage, bool ADiffuser) = 0;
  // True when one of the AMaximum places is taken (by another copy or by
  // this one); takes none.
  virtual bool AutreInstanceLancee(int32_t AMaximum) = 0;
};

}  // namespace ql
