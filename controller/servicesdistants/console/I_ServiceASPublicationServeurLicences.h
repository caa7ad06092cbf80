// The remote service through which the console shows and edits how the
// controller is published on the network (the UDP announcement, its IPv4
// multicast group, the TCP port and the listen address) and puts the user
// base into or out of service. An administration surface: offered to the
// administration clients only.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "data/administration/Type_ContextesServeurDonnees.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

// Kept in the service's own namespace: the data servers' publication
// addresses are another record of the same name.
namespace ServiceASPublicationServeurLicences {

// The controller's publication as the console shows it.
struct TypeParametresPublication {
  bool ActiverUDP = false;
  // The IPv4 addresses of the controller's machine, dotted.
  std::vector<String> ListeAdressesEcoutes;
  String AdresseEcoute;
  uint16_t PortUDP = 0;
  // The IPv4 multicast group, as text.
  String AdresseGroupeMulticastIPV4;
  uint16_t PortTCP = 0;
};
QL_ARTICLE(TypeParametresPublication, ActiverUDP, ListeAdressesEcoutes, AdresseEcoute, PortUDP,
           AdresseGroupeMulticastIPV4, PortTCP)

}  // namespace ServiceASPublicationServeurLicences

struct TypeInfosEtatServeur {
  // The user base is in service.
  bool Actif = false;
};
QL_ARTICLE(TypeInfosEtatServeur, Actif)

struct IServiceASPublicationServeurLicences : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{BF274CF7-5E35-4FD9-950B-776F12513EA4}");

  virtual ServiceASPublicationServeurLicences::TypeParametresPublication GetParametresPublication() = 0;
  virtual void SetActiverUDP(bool AActiver) = 0;
  virtual void SetPortUDP(uint16_t APortUDP) = 0;
  // AAdresse: an IPv4 address text.
  virtual void SetAdresseGroupeMulticastIPV4(const String& AAdresse) = 0;
  virtual void SetPortTCP(uint16_t APortTCP) = 0;
  virtual void SetAdresseEcoute(const String& AAdresseEcoute) = 0;
  virtual void InitialiserParametres() = 0;
  virtual void MettreEnService(const TypeContexteActivation& AContexte) = 0;
  virtual void ArreterMiseEnService(const TypeContexteDesactivation& AContexte) = 0;
  virtual TypeInfosEtatServeur GetInfosEtatServeur() = 0;
};
QL_SERVICE_INVOCABLE(IServiceASPublicationServeurLicences, (GetParametresPublication), (SetActiverUDP, "AActiver"),
                     (SetPortUDP, "APortUDP"), (SetAdresseGroupeMulticastIPV4, "AAdresse"),
                     (SetPortTCP, "APortTCP"), (SetAdresseEcoute, "AAdresseEcoute"), (InitialiserParametres),
                     (MettreEnService, "AContexte"), (ArreterMiseEnService, "AContexte"), (GetInfosEtatServeur))
// The right each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h), checked
// by the serving list before the call runs; an operation missing here is
// refused. Reading is any console's (the calls carry no session); every change needs the right to put
// the base into service.
QL_DROITS_SERVICE_INVOCABLE(IServiceASPublicationServeurLicences,
    (GetParametresPublication, DroitNiveau(nasSansSession)),
    (SetActiverUDP, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::GererMiseEnService)),
    (SetPortUDP, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::GererMiseEnService)),
    (SetAdresseGroupeMulticastIPV4, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::GererMiseEnService)),
    (SetPortTCP, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::GererMiseEnService)),
    (SetAdresseEcoute, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::GererMiseEnService)),
    (InitialiserParametres, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::GererMiseEnService)),
    (MettreEnService, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::GererMiseEnService)),
    (ArreterMiseEnService, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::GererMiseEnService)),
    (GetInfosEtatServeur, DroitNiveau(nasSansSession)))

}  // namespace ql
