// The HTTP client sessions of the program, shared by the components that
// send requests of their own (error reports among them): the configuration
// of the HTTP clients, then the three sessions. Each session is created on
// first use and lives as long as the object that gave it.
#pragma once

#include "comm/http/ClientHttp.h"
#include "comm/http/I_ConfigClientsHttp.h"

namespace ql {

struct ISessionsClientsHttp : virtual IConfigClientsHttp {
  static constexpr TGUID IID = QL_GUID("{F830481E-3747-4FB2-AA63-615146DAA1E2}");

  // Without TLS 1.0 and 1.1.
  virtual TSessionClientsHttp& SessionSansAnciennesVersionsTLS() = 0;
  // With TLS 1.0 and 1.1 allowed.
  virtual TSessionClientsHttp& SessionAvecAnciennesVersionsTLS() = 0;
  // Old TLS versions as configured: the one most callers take.
  virtual TSessionClientsHttp& SessionParDefaut() = 0;
  // A new object over the same configuration, for another thread.
  virtual IPtr<ISessionsClientsHttp> NouvellesSessions() = 0;
};

}  // namespace ql
