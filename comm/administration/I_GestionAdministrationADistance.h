// The remote-administration manager of a server: the consoles' invokers and
// the notification declarations made for each. The operations a program's
// run uses are named here; the others come with its implementation.
#pragma once

#include <cstdint>

#include "framework/objets/Interface.h"

namespace ql {

struct IGestionAdministrationADistance : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4CC6855B-ACCD-4589-98D3-5BFC1D32216C}");

  // Runs the start-up steps that AOptions selects (1 early in the run; 2
  // and 4 once the HTTP administration runs).
  virtual void Activer(int32_t AOptions) = 0;
  // The TCP port used when none is configured.
  virtual void SetPortTcpParDefaut(uint16_t APort) = 0;
  // Stops the remote administration.
  virtual void Liberer() = 0;
};

}  // namespace ql
