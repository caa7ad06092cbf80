// The contract of the SOAP port GestionStatistiques: the host sets the daily
// export of the hosting statistics, reads its destination and forces an
// export.
#pragma once

#include <cstdint>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "web/http/soap/TypesSoap.h"

namespace ql {

class TParametresExportLog : public TRemotable {
  QL_CLASSE(TParametresExportLog, TRemotable)

 public:
  bool Actif = false;
  // Minutes after midnight, 0 to 1439.
  uint32_t Heure = 0;
  String Destination;
};
QL_ARTICLE(TParametresExportLog, Actif, Heure, Destination)

struct ISWGestionStatistiques : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3C7E9A51-D2B8-4F06-9E4A-81B5C0F72D96}");

  virtual void DefinirParametresExportLogJournaliers(TParametresExportLog* AParametres) = 0;
  virtual String GetRepertoireLogs() = 0;
  // The logs of the day ADeltaJour days before today: 0 today's so far,
  // 1 yesterday's.
  virtual void ForcerSauvegardeLogs(int32_t ADeltaJour) = 0;
};
QL_SERVICE_INVOCABLE(ISWGestionStatistiques, (DefinirParametresExportLogJournaliers, "AParametres"),
                     (GetRepertoireLogs), (ForcerSauvegardeLogs, "ADeltaJour"))

QL_DROITS_SERVICE_INVOCABLE(ISWGestionStatistiques,
    (DefinirParametresExportLogJournaliers, DroitNiveau(nasSuperAdministrateur)),
    (GetRepertoireLogs, DroitNiveau(nasSuperAdministrateur)),
    (ForcerSauvegardeLogs, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
