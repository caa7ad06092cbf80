// The factory a wait window belongs to: told when the window goes so that it
// forgets it.
#pragma once

#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IFabriqueMerePatience : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5EFEF9F8-0B04-4E2B-94AD-B0E97A4BE0F4}");

  // Forgets the window of AIdentifiant without freeing it.
  virtual void Retirer(const TGUID& AIdentifiant) = 0;
};

}  // namespace ql
