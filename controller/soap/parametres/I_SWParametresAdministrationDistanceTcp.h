// The contract of the SOAP port ParametresAdministrationDistanceTcp: the TCP
// listener of the remote administration (on or off, its address and port)
// and the blocks of addresses it accepts.
#pragma once

#include <cstdint>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "web/http/soap/TypesSoap.h"

namespace ql {

class TInfosAdministrationDistanceTcp : public TRemotable {
  QL_CLASSE(TInfosAdministrationDistanceTcp, TRemotable)

 public:
  bool Active = false;
  String AdresseEcoute;
  uint16_t PortEcoute = 0;
};
QL_ARTICLE(TInfosAdministrationDistanceTcp, Active, AdresseEcoute, PortEcoute)

struct ISWParametresAdministrationDistanceTcp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8A4C2E71-6B93-4D05-B1F8-27E6D03A9C54}");

  virtual void SetParametresAdministrationDistanceTcp(TInfosAdministrationDistanceTcp* AParametres) = 0;
  // Merges "address/prefix length" into the authorised blocks; false, and
  // nothing stored, for a malformed block or a list grown past the bound.
  virtual bool AjouterBlocAdresseIPAutorise(const String& ABlocAdresseIP) = 0;
};
QL_SERVICE_INVOCABLE(ISWParametresAdministrationDistanceTcp,
                     (SetParametresAdministrationDistanceTcp, "AParametres"),
                     (AjouterBlocAdresseIPAutorise, "ABlocAdresseIP"))

QL_DROITS_SERVICE_INVOCABLE(ISWParametresAdministrationDistanceTcp,
    (SetParametresAdministrationDistanceTcp, DroitNiveau(nasSuperAdministrateur)),
    (AjouterBlocAdresseIPAutorise, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
