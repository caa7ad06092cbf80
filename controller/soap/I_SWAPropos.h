// The contract of the SOAP port APropos: the controller's version, as an
// about box shows it.
#pragma once

#include <cstdint>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "web/http/soap/TypesSoap.h"

namespace ql {

// The program's version on four numbers (a shorter version is completed
// with zeros, a longer one cut) and its vintage, the year of the version.
class TInfosVersion : public TRemotable {
  QL_CLASSE(TInfosVersion, TRemotable)

 public:
  uint32_t NoVersion = 0;
  uint32_t NoSousVersion = 0;
  uint32_t NoRelease = 0;
  uint32_t NoSousRelease = 0;
  String Millesime;
};
QL_ARTICLE(TInfosVersion, NoVersion, NoSousVersion, NoRelease, NoSousRelease, Millesime)

struct ISWAPropos : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{BB8A62FB-3F32-4A81-8F56-46EFE707A758}");

  // A new object, freed by the run time once encoded.
  virtual TInfosVersion* GetInfosVersion() = 0;
};
QL_SERVICE_INVOCABLE(ISWAPropos, (GetInfosVersion))

// The level each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h); an operation missing
// here is refused.
QL_DROITS_SERVICE_INVOCABLE(ISWAPropos,
    (GetInfosVersion, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
