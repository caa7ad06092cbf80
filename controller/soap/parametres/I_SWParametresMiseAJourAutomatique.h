// The contract of the SOAP port ParametresMiseAJourAutomatique: whether the
// update service installs new versions by itself, at which minute of the day
// and at the program's start.
#pragma once

#include <cstdint>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "web/http/soap/TypesSoap.h"

namespace ql {

class TInfosMiseAJourAutomatique : public TRemotable {
  QL_CLASSE(TInfosMiseAJourAutomatique, TRemotable)

 public:
  bool Active = false;
  // Minutes after midnight.
  uint32_t HeureFixe = 0;
  bool AuDemarrage = false;
};
QL_ARTICLE(TInfosMiseAJourAutomatique, Active, HeureFixe, AuDemarrage)

struct ISWParametresMiseAJourAutomatique : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C62B91E4-0D7A-4F38-9E15-A4D80B37F2C6}");

  virtual void SetParametresMiseAJourAutomatique(TInfosMiseAJourAutomatique* AParametres) = 0;
  // The update's minute: ADate's time of day, to the nearest minute.
  virtual void AffecterHeureFixeParDatetime(TDateHeureSoap ADate) = 0;
};
QL_SERVICE_INVOCABLE(ISWParametresMiseAJourAutomatique, (SetParametresMiseAJourAutomatique, "AParametres"),
                     (AffecterHeureFixeParDatetime, "ADate"))

QL_DROITS_SERVICE_INVOCABLE(ISWParametresMiseAJourAutomatique,
    (SetParametresMiseAJourAutomatique, DroitNiveau(nasSuperAdministrateur)),
    (AffecterHeureFixeParDatetime, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
