// The settings of the controller's web administration: whether it is served,
// on which port, under which URL root, over TLS or not.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IGestionParametresServiceWebAdmin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6B0E3C51-9A27-4D8F-B1E4-2F7A9C0D5E83}");

  virtual bool GetEstSecurise() = 0;
  virtual void SetEstSecurise(bool AEstSecurise) = 0;
  virtual uint16_t GetPort() = 0;
  virtual void SetPort(uint16_t APort) = 0;
  virtual String GetRacineUrl() = 0;
  virtual void SetRacineUrl(const String& ARacineUrl) = 0;
  virtual bool GetActive() = 0;
  virtual void SetActive(bool AActive) = 0;
};

}  // namespace ql
