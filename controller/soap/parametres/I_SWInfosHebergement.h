// The contract of the SOAP port InfosHebergement: the host records the
// controller's hosted-customer number and its publication information.
#pragma once

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ISWInfosHebergement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E7A35C18-94B2-4D6F-8C01-5B2F96D4A3E7}");

  virtual void SetNumeroHeberge(const String& ANumeroHeberge) = 0;
  // ATypePublication: a value name of TypePublicationHebergement.
  virtual void AffecterInformationsPublicationHebergement(const String& ATypePublication, const String& AValeur) = 0;
};
QL_SERVICE_INVOCABLE(ISWInfosHebergement, (SetNumeroHeberge, "ANumeroHeberge"),
                     (AffecterInformationsPublicationHebergement, "ATypePublication, AValeur"))

QL_DROITS_SERVICE_INVOCABLE(ISWInfosHebergement,
    (SetNumeroHeberge, DroitNiveau(nasSuperAdministrateur)),
    (AffecterInformationsPublicationHebergement, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
