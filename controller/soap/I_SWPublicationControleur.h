// The contract of the SOAP port PublicationControleur: whether the
// controller's user base is in service, putting it into and out of service,
// the publication settings of the controller (UDP announcement switch and
// port, TCP port) and the address heavy clients use from outside.
//
// The operations are declared in the port's order, which is also the order
// of its WSDL; the parameter names are the request's element names.
#pragma once

#include <cstdint>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "web/http/soap/TypesSoap.h"

namespace ql {

class TInfosPublication : public TRemotable {
  QL_CLASSE(TInfosPublication, TRemotable)

 public:
  bool ActiverUdp = false;
  uint16_t PortUdp = 0;
  uint16_t PortTcp = 0;
};
QL_ARTICLE(TInfosPublication, ActiverUdp, PortUdp, PortTcp)

class TContexteArretMiseEnService : public TRemotable {
  QL_CLASSE(TContexteArretMiseEnService, TRemotable)

 public:
  // Stop even while data servers are connected.
  bool ForcerArret = false;
};
QL_ARTICLE(TContexteArretMiseEnService, ForcerArret)

class TInfosConnexionExterneClientLourd : public TRemotable {
  QL_CLASSE(TInfosConnexionExterneClientLourd, TRemotable)

 public:
  String Designation;
  String AdresseExterne;
  uint16_t PortExterne = 0;
};
QL_ARTICLE(TInfosConnexionExterneClientLourd, Designation, AdresseExterne, PortExterne)

// The stop was refused because data servers are connected; the message
// lists the connected applications.
class REDesactivationImpossibleClientsConnectes : public ERemotableException {
  QL_CLASSE(REDesactivationImpossibleClientsConnectes, ERemotableException)

 public:
  using ERemotableException::ERemotableException;
};
// No detail field: the fault's text is the whole answer.
inline auto QlChampsArticle(const REDesactivationImpossibleClientsConnectes*) {
  return TChampsArticle<REDesactivationImpossibleClientsConnectes>{};
}

// Putting into service was refused because no super administrator has a
// usable password.
class REMiseEnServiceImpossibleMdpSPRNonValide : public ERemotableException {
  QL_CLASSE(REMiseEnServiceImpossibleMdpSPRNonValide, ERemotableException)

 public:
  using ERemotableException::ERemotableException;
};
inline auto QlChampsArticle(const REMiseEnServiceImpossibleMdpSPRNonValide*) {
  return TChampsArticle<REMiseEnServiceImpossibleMdpSPRNonValide>{};
}

struct ISWPublicationControleur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7B2E4C91-3D58-4A06-8F1B-C94E2A7D6053}");

  virtual bool EstEnService() = 0;
  // Raises REDesactivationImpossibleClientsConnectes when data servers are
  // connected and AContexte does not force the stop.
  virtual void ArreterMiseEnService(TContexteArretMiseEnService* AContexte) = 0;
  // Raises REMiseEnServiceImpossibleMdpSPRNonValide when no super
  // administrator has a usable password.
  virtual void MettreEnService() = 0;
  virtual void InitialiserParametres() = 0;
  // A new object, freed by the run time once encoded.
  virtual TInfosPublication* GetParametresPublication() = 0;
  virtual void SetParametresPublication(TInfosPublication* AParam) = 0;
  virtual void SetInfosConnexionExterneClientLourd(TInfosConnexionExterneClientLourd* AParametres) = 0;
};
QL_SERVICE_INVOCABLE(ISWPublicationControleur, (EstEnService), (ArreterMiseEnService, "AContexte"),
                     (MettreEnService), (InitialiserParametres), (GetParametresPublication),
                     (SetParametresPublication, "AParam"),
                     (SetInfosConnexionExterneClientLourd, "AParametres"))

// The level each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h); an operation missing
// here is refused.
QL_DROITS_SERVICE_INVOCABLE(ISWPublicationControleur,
    (EstEnService, DroitNiveau(nasSuperAdministrateur)),
    (ArreterMiseEnService, DroitNiveau(nasSuperAdministrateur)),
    (MettreEnService, DroitNiveau(nasSuperAdministrateur)),
    (InitialiserParametres, DroitNiveau(nasSuperAdministrateur)),
    (GetParametresPublication, DroitNiveau(nasSuperAdministrateur)),
    (SetParametresPublication, DroitNiveau(nasSuperAdministrateur)),
    (SetInfosConnexionExterneClientLourd, DroitNiveau(nasSuperAdministrateur)))


// The typed faults of the port's operations.
void DeclarerFautesSoap(const ISWPublicationControleur*);

}  // namespace ql
