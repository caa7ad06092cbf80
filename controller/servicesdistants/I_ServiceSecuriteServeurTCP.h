// The remote service through which an administration client reads and
// changes the security settings of the controller's TCP server (blacklisting
// modes, security level, application filtering, blocked address blocks),
// reads the connected workstations and the saturation dates of the presence
// limiter, and unblocks the suspended addresses.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/objets/Interface.h"
#include "framework/reseau/Type_CommIp.h"
#include "framework/valeurs/Type_DateTime.h"
#include "security/Type_ParametreInterdictionApplication.h"
#include "security/Type_ParametreSecuriteClientServeur.h"

namespace ql {

using TArrayIPsPosteConnecte = std::vector<TypeIPPosteConnecte>;

struct IServiceSecuriteServeurTCP : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{40F51CBA-5ED6-4DF6-8A5E-F9C779446FA2}");

  virtual bool GetModePasDeBlackListage() = 0;
  // Whether machines rather than addresses are blacklisted.
  virtual bool GetModeBlackListageMachine() = 0;
  // The connected workstations, in key order, none without an address.
  virtual TArrayIPsPosteConnecte GetListePostesConnectes() = 0;
  // The saturation dates of the presence limiter, latest first.
  virtual std::vector<TDateTime> GetDatesSaturation() = 0;
  virtual int32_t GetNiveauSecurite() = 0;
  // Every setting at once.
  virtual void GetParametres(int32_t& ANiveauSecurite, bool& AFiltrageDesApplications, bool& AGererParInterdiction,
                             TypeParametreInterdictionApplication& AInterdictionApplication,
                             TypeBlocsIpBlacklistage& ABlocsIpBlacklistage) = 0;
  // The modes and the level clear the blacklist and apply the level's
  // parameters again; every setter saves the settings.
  virtual void SetModePasDeBlackListage(bool AValeur) = 0;
  virtual void SetModeBlackListageMachine(bool AValeur) = 0;
  virtual void SetNiveauSecurite(int32_t ANiveauSecurite) = 0;
  virtual void SetOptionsSecurite(bool AFiltrageDesApplications, bool AGererParInterdiction) = 0;
  virtual void SetInterdictionApplication(const TypeParametreInterdictionApplication& AInterdictionApplication) = 0;
  virtual void SetBlocsIpBlacklistage(const TypeBlocsIpBlacklistage& ABlocsIpBlacklistage) = 0;
  // Unblocks every suspended address; journalled.
  virtual void EffacerBlackList() = 0;
};
QL_SERVICE_INVOCABLE(IServiceSecuriteServeurTCP,
                     (GetModePasDeBlackListage),
                     (GetModeBlackListageMachine),
                     (GetListePostesConnectes),
                     (GetDatesSaturation),
                     (GetNiveauSecurite),
                     (GetParametres,
                      "out ANiveauSecurite, out AFiltrageDesApplications, out AGererParInterdiction, "
                      "out AInterdictionApplication, out ABlocsIpBlacklistage"),
                     (SetModePasDeBlackListage, "AValeur"),
                     (SetModeBlackListageMachine, "AValeur"),
                     (SetNiveauSecurite, "ANiveauSecurite"),
                     (SetOptionsSecurite, "AFiltrageDesApplications, AGererParInterdiction"),
                     (SetInterdictionApplication, "AInterdictionApplication"),
                     (SetBlocsIpBlacklistage, "ABlocsIpBlacklistage"),
                     (EffacerBlackList))
// The right each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h), checked
// by the serving list before the call runs; an operation missing here is
// refused. The level's reading is anyone's (it carries no session); the workstations and the settings
// are the server administrator's.
QL_DROITS_SERVICE_INVOCABLE(IServiceSecuriteServeurTCP,
    (GetModePasDeBlackListage, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (GetModeBlackListageMachine, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (GetListePostesConnectes, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (GetDatesSaturation, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (GetNiveauSecurite, DroitNiveau(nasSansSession)),
    (GetParametres, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (SetModePasDeBlackListage, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (SetModeBlackListageMachine, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (SetNiveauSecurite, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (SetOptionsSecurite, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (SetInterdictionApplication, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (SetBlocsIpBlacklistage, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (EffacerBlackList, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)))

// The method options of the declaration: the lists and the settings carry
// 0x1000, the level 0x100 (no session: anyone may read it), the others none.
// The lists and the settings are the super administrator's only, so their
// calls carry the caller's session: 0x100 would send none and refuse them to
// every caller in another process.
inline constexpr uint32_t kOptionsListesSecuriteServeurTCP = 0x1000;
inline constexpr uint32_t kOptionsNiveauSecuriteServeurTCP = 0x100;

// The service's description with those options, as both sides declare it.
[[nodiscard]] IPtr<TInfoServiceInvocable> InfoServiceSecuriteServeurTCP();

}  // namespace ql
