// The remote contract through which a server process asks the controller to
// load a data server or a secondary server, to put the loaded server in
// service and to take it out of service while keeping it loaded; and the
// exception it answers to a process that may not use that server. The
// identifier, the order of the operations and their parameters are the
// protocol the server processes speak, so none of them changes.
//
//   licence->ChargerServeurDonnees(guidServeur, u"poste1", {u"10.0.0.5"});
//   licence->DemanderMiseEnService(KAP_ServeurDonnees, guidServeur);
#pragma once

#include <vector>

#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"

namespace ql {

QL_RESOURCESTRING(I_ServiceLicenceServeur_RS_LancementImpossible, u"Lancement impossible")
QL_RESOURCESTRING(I_ServiceLicenceServeur_RS_AutorisationsPublication,
                  u"Vous n'avez pas les autorisations nécessaires pour utiliser cette publication")
QL_RESOURCESTRING(I_ServiceLicenceServeur_RS_AutorisationsPublicationDetails_SS, u"%s (%s)")

// The caller may not launch, put in service or take out of service that
// server. Titled "Lancement impossible"; the details, when given, follow the
// message in brackets. Crosses a remote call as itself.
class EExceptionPublicationDroitsInsuffisants : public EExceptionSerialisableAvecTitre {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EExceptionPublicationDroitsInsuffisants, EExceptionSerialisableAvecTitre)

 public:
  explicit EExceptionPublicationDroitsInsuffisants(const String& ADetails = String());
};

struct IServiceLicenceServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0029155F-874D-40CF-96AC-CB21D21060FF}");

  // AIdentServeur: the server's GUID text; ANomPoste and AAdressesIPLocales:
  // the station the process runs on.
  virtual void ChargerServeurDonnees(const String& AIdentServeur, const String& ANomPoste,
                                     const std::vector<String>& AAdressesIPLocales) = 0;
  virtual void ChargerServeurSecondaire(const String& AIdentServeur, const String& ANomPoste,
                                        const std::vector<String>& AAdressesIPLocales) = 0;
  // AGenreClient: the kind of the calling process, which tells a data server
  // from a secondary server.
  virtual void DemanderMiseEnService(TypeGenreApplicationQuorlane AGenreClient, const String& AGuidServeur) = 0;
  virtual void QuitterService(TypeGenreApplicationQuorlane AGenreClient, const String& AGuidServeur) = 0;
};
QL_SERVICE_INVOCABLE(IServiceLicenceServeur,
                     (ChargerServeurDonnees, "AIdentServeur, ANomPoste, AAdressesIPLocales"),
                     (ChargerServeurSecondaire, "AIdentServeur, ANomPoste, AAdressesIPLocales"),
                     (DemanderMiseEnService, "AGenreClient, AGuidServeur"),
                     (QuitterService, "AGenreClient, AGuidServeur"))
// The right of each operation, checked before it runs; the right on that server is the method's own check; a server
// leaving service is checked to be the caller's own.
QL_DROITS_SERVICE_INVOCABLE(IServiceLicenceServeur,
                            (ChargerServeurDonnees, DroitDeSession<IDroitGestionServeur>()),
                            (ChargerServeurSecondaire, DroitDeSession<IDroitGestionServeur>()),
                            (DemanderMiseEnService, DroitDeSession<IDroitGestionServeur>()),
                            (QuitterService, kDroitLibre))

}  // namespace ql
