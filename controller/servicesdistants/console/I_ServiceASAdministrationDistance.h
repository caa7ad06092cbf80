// The remote service through which the console reads and changes the TCP
// access of the controller's remote administration: switched on or off, its
// listen address and port, and the IP blocks allowed to connect. An
// administration surface: offered to the administration clients only.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "framework/reseau/AdresseIp.h"

namespace ql {

struct TypeParametresAdministrationDistance {
  bool Activer = false;
  // An IPv4 address text.
  String AdresseEcoute;
  uint16_t PortTCP = 0;

  friend bool operator==(const TypeParametresAdministrationDistance&,
                         const TypeParametresAdministrationDistance&) = default;
};
QL_ARTICLE(TypeParametresAdministrationDistance, Activer, AdresseEcoute, PortTCP)

using TypeBlocsIp = std::vector<TypeBlocIp>;

struct IServiceASAdministrationDistance : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{005F32DF-4778-4C09-9490-0B68C3DB3631}");

  // TCP off and the default port, saved.
  virtual void InitialiserParametres() = 0;
  // AMessage: why the last TCP activation failed; empty when none did.
  virtual void GetParametresAdministration(TypeParametresAdministrationDistance& AAdministrationDistance,
                                           TypeBlocsIp& ABlocsIpAutorisees, String& AMessage) = 0;
  // Saves, then rebuilds the TCP listener; raises what the activation
  // raises.
  virtual void SetParametresAdministration(bool AActiver, const String& AAdresseEcoute, uint16_t APortTCP) = 0;
  virtual void AffecterBlocsIpAutorisees(const TypeBlocsIp& ABlocsIpAutorisees) = 0;
};
QL_SERVICE_INVOCABLE(IServiceASAdministrationDistance, (InitialiserParametres),
                     (GetParametresAdministration, "out AAdministrationDistance, out ABlocsIpAutorisees, out AMessage"),
                     (SetParametresAdministration, "AActiver, AAdresseEcoute, APortTCP"),
                     (AffecterBlocsIpAutorisees, "ABlocsIpAutorisees"))
// The right each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h), checked
// by the serving list before the call runs; an operation missing here is
// refused. Reading the settings is any console's (the call carries no session); changing them is the
// server administrator's.
QL_DROITS_SERVICE_INVOCABLE(IServiceASAdministrationDistance,
    (InitialiserParametres, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (GetParametresAdministration, DroitNiveau(nasSansSession)),
    (SetParametresAdministration, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (AffecterBlocsIpAutorisees, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)))

}  // namespace ql
