// The contract between the controller and the product's server applications
// about delegation configurations: the applications push the
// configurations they need and read the controller's and the common
// parameters (IServiceParametrageDelegation), and are told of every later
// change (INotifCSParametrageDelegation, multicast one way by the master
// holder). Configurations cross by value, in their binary form followed by
// their protocol's settings, and belong to the receiving side.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/delegation/cadre/I_ParametresDelegationAuthentification.h"
#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/objets/Interface.h"

namespace ql {

using TArrayParametresDelegationAuthentification = std::vector<IPtr<IParametresDelegationAuthentification>>;

// The option value of the reading operations' and of the notification's
// descriptions.
inline constexpr uint32_t kAutorisationsParametrageDelegation = 256;

struct IServiceParametrageDelegation : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2A3A1AB3-5772-4532-84AD-B94B475C43AF}");

  // The controller's configuration equivalent to AParametres: created
  // under its identifier when none corresponds, updated when the one that
  // does is inactive and differs, never changed when it is active.
  virtual IPtr<IParametresDelegationAuthentification> VerifierParametresV1(
      const IPtr<IParametresDelegationAuthentification>& AParametres) = 0;
  // The configuration of that protocol and identifier (nil when none) and
  // whether it is active.
  virtual IPtr<IParametresDelegationAuthentification> VerifierParametresV2(TypeDelegationAuthentification AProtocole,
                                                                           const TGUID& AIdentifiant,
                                                                           bool& AActif) = 0;
  // Stores a copy under a unique name; its identifier.
  virtual TGUID AjouterParametres(const IPtr<IParametresDelegationAuthentification>& AParametres) = 0;
  // The stored configuration of the same protocol and identifier takes the
  // name and the settings of AParametres; raises "Configuration de
  // délégation d'authentification introuvable" when there is none.
  virtual void ModifierParametres(const IPtr<IParametresDelegationAuthentification>& AParametres) = 0;
  // One configuration or nil.
  virtual IPtr<IParametresDelegationAuthentification> GetParametresDeProtocole(TypeDelegationAuthentification AProtocole,
                                                                               const TGUID& AIdentifiant) = 0;
  virtual TArrayParametresDelegationAuthentification RecupererTousLesParametres() = 0;
  // Removes it; the answer is always empty.
  virtual TArrayParametresDelegationAuthentification SupprimerParametres(TypeDelegationAuthentification AProtocole,
                                                                         const TGUID& AIdParametres) = 0;
  // A copy of the common parameters: certificate, forced-entity flag,
  // entity id and the five templates.
  virtual IPtr<IParametresCommunDelegationAuthentification> RecupererConfigurationCommune() = 0;
};
QL_SERVICE_INVOCABLE(IServiceParametrageDelegation, (VerifierParametresV1, "AParametres"),
                     (VerifierParametresV2, "AProtocole, AIdentifiant, out AActif"), (AjouterParametres, "AParametres"),
                     (ModifierParametres, "AParametres"), (GetParametresDeProtocole, "AProtocole, AIdentifiant"),
                     (RecupererTousLesParametres), (SupprimerParametres, "AProtocole, AIdParametres"),
                     (RecupererConfigurationCommune))
// Only the product's server processes, the application and an
// administrator's console: a configuration names the provider whose answer
// logs a user in (AccesProcessusServeur.h).
QL_DROITS_SERVICE_INVOCABLE(IServiceParametrageDelegation,
    (VerifierParametresV1, DroitNiveau(nasProcessusServeur)),
    (VerifierParametresV2, DroitNiveau(nasProcessusServeur)),
    (AjouterParametres, DroitNiveau(nasProcessusServeur)),
    (ModifierParametres, DroitNiveau(nasProcessusServeur)),
    (GetParametresDeProtocole, DroitNiveau(nasProcessusServeur)),
    (RecupererTousLesParametres, DroitNiveau(nasProcessusServeur)),
    (SupprimerParametres, DroitNiveau(nasProcessusServeur)),
    (RecupererConfigurationCommune, DroitNiveau(nasProcessusServeur)))

struct INotifCSParametrageDelegation : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5478EE2B-93D5-4771-91A5-2CBB179F2315}");

  virtual void SurModification(const IPtr<IParametresDelegationAuthentification>& AParametres) = 0;
  virtual void SurSuppression(TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres) = 0;
  // The SHA-1 thumbprint of the new certificate; empty without one.
  virtual void SurModificationCertificat(const std::vector<uint8_t>& AEmpreinteSHA1) = 0;
};
QL_SERVICE_INVOCABLE(INotifCSParametrageDelegation, (SurModification, "AParametres"),
                     (SurSuppression, "AProtocole, AIdParametres"), (SurModificationCertificat, "AEmpreinteSHA1"))

// The descriptions both sides make their proxies from: the service's
// reading operations, and the whole notification, with the option value
// kAutorisationsParametrageDelegation.
IPtr<TInfoServiceInvocable> InfoServiceParametrageDelegation();
IPtr<TInfoServiceInvocable> InfoNotifCSParametrageDelegation();

}  // namespace ql
