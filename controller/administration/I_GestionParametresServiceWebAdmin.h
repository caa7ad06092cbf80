// The settings of the controller's web administration: whether it is served
// (a non-zero administrable code), over TLS or not, on which TCP port and
// under which URL root, and on which address it listens ("127.0.0.1" unless
// an administrator sets another; "0.0.0.0" for every address).
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IGestionParametresServiceWebAdmin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6B0E3C51-9A27-4D8F-B1E4-2F7A9C0D5E83}");

  // The setters of Securise, PortTcp, RacineUrl and AdresseEcoute save only a value that
  // differs; SetAdministrable always saves.
  virtual bool GetSecurise() = 0;
  virtual void SetSecurise(bool ASecurise) = 0;
  virtual uint16_t GetPortTcp() = 0;
  virtual void SetPortTcp(uint16_t APortTcp) = 0;
  virtual String GetRacineUrl() = 0;
  virtual void SetRacineUrl(const String& ARacineUrl) = 0;
  virtual String GetAdresseEcoute() = 0;
  virtual void SetAdresseEcoute(const String& AAdresseEcoute) = 0;
  // 0: not administrable.
  virtual uint8_t GetAdministrable() = 0;
  virtual void SetAdministrable(uint8_t AAdministrable) = 0;
};

}  // namespace ql
