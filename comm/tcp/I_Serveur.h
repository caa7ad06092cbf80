// A TCP server communicant: the network communicant, plus its listening
// place, its silent-client option and the message it announces on the local
// network.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/tcp/CommuniquantReseau.h"

namespace ql {

struct IServeur : virtual ICommuniquantReseau {
  static constexpr TGUID IID = QL_GUID("{A4052B49-2B81-4DD7-8D08-D813FB459572}");

  virtual void SetNomApplication(StringView ANom) = 0;
  virtual bool GetDeconnecterClientsMorts() = 0;
  virtual void SetDeconnecterClientsMorts(bool AValeur) = 0;
  // The endpoint's listening port.
  virtual uint16_t GetPortLocal() = 0;
  virtual void SetPortLocal(uint16_t APort) = 0;
  // The communicant's port: the listening port (the one the system gave
  // for port 0 while active).
  virtual uint16_t GetPort() = 0;
  virtual void SetPort(uint16_t APort) = 0;
  virtual String GetAdresseLocale() = 0;
  virtual void SetAdresseLocale(StringView AAdresse) = 0;
  // AIgnore has no effect.
  virtual void Activer(bool AIgnore) = 0;
  virtual void Desactiver() = 0;
  virtual void RemettreAZeroPorts() = 0;
  virtual std::vector<uint8_t> GetMessageSignalement() = 0;
};

}  // namespace ql
