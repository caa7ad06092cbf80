// How the heavy clients reach the controller from outside: a designation,
// an external address and an external port.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IParametresConnexionClientRiche : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6444EEBE-6E61-47AF-A799-22819BD0F35C}");

  // Each setter stores the value and saves it, also when it did not change.
  virtual String GetDesignation() = 0;
  virtual void SetDesignation(const String& ADesignation) = 0;
  virtual String GetAdresseExterne() = 0;
  virtual void SetAdresseExterne(const String& AAdresseExterne) = 0;
  virtual uint16_t GetPortExterne() = 0;
  virtual void SetPortExterne(uint16_t APortExterne) = 0;
};

}  // namespace ql
