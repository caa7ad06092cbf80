// The events of the list of remotely administered servers, and the
// information on the server an application is connected to.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IAbonneListeServeursAdministresADistance : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{931D1BB9-C5FA-404F-97E6-6946C39A2DA5}");

  virtual void SurAjoutServeurAdministreADistance(const String& AIdentifiant) = 0;
  virtual void SurModificationServeurAdministreADistance(const String& AIdentifiant) = 0;
  virtual void SurSuppressionServeurAdministreADistance(const String& AIdentifiant) = 0;
};
QL_SERVICE_INVOCABLE(IAbonneListeServeursAdministresADistance,
                     (SurAjoutServeurAdministreADistance, "AIdentifiant"),
                     (SurModificationServeurAdministreADistance, "AIdentifiant"),
                     (SurSuppressionServeurAdministreADistance, "AIdentifiant"))

// Information on the server an application is connected to; its operations
// come with the console's connection to a server.
struct IInfosServeurConnecte : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E2C86A1F-4B07-4D95-A3E8-1F6D0B9C7A42}");
};

}  // namespace ql
