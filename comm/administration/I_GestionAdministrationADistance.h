// The remote-administration manager of a server: the consoles' invokers and
// the notification declarations made for each. The operations a program's
// run uses are named here; the others come with its implementation.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "framework/reseau/AdresseIp.h"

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

  // The TCP access as the settings hold it, with the authorised blocks and
  // the message of the last failed TCP activation (empty when none).
  virtual void GetParametresTcp(bool& AActif, String& AAdresseEcoute, uint16_t& APort,
                                std::vector<TypeBlocIp>& ABlocsIpAutorisees, String& AMessage) = 0;
  // Stores and saves the TCP access, then rebuilds the listener; an address
  // that is not IPv4, or a failed activation, raises after the save.
  virtual void SetParametresTcp(bool AActif, const String& AAdresseEcoute, uint16_t APort) = 0;
  // Stores and saves the authorised blocks; the next TCP connection meets
  // them.
  virtual void AffecterBlocsIpAutorisees(const std::vector<TypeBlocIp>& ABlocsIpAutorisees) = 0;
  // TCP off and the default port, saved; a running listener stays until the
  // next SetParametresTcp or restart.
  virtual void InitialiserParametresTcp() = 0;
  // Stores and saves the server's administration name and description, and
  // tells the consoles.
  virtual void AffecterLibelles(const String& ANom, const String& ADescriptif) = 0;
};

}  // namespace ql
