// The notification of delegation changes to the product's server
// applications (their web servers among them): the master holder multicasts
// it one way after each change (GestionDelegationDAuthentificationMaitre.h);
// configurations cross by value. TNotifieurParametrageDelegation declares it
// to the controller's client-server manager of multicast invokers, offered
// to every client kind under the option value 256.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/delegation/cadre/I_ParametresDelegationAuthentification.h"
#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclProxyNotification.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/objets/Interface.h"

namespace ql {

using TArrayParametresDelegationAuthentification = std::vector<IPtr<IParametresDelegationAuthentification>>;

// The option value of the notification's description and of the App
// settings service's reading operations.
inline constexpr uint32_t kAutorisationsParametrageDelegation = 256;

struct INotifCSParametrageDelegation : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5478EE2B-93D5-4771-91A5-2CBB179F2315}");

  virtual void SurModification(const IPtr<IParametresDelegationAuthentification>& AParametres) = 0;
  virtual void SurSuppression(TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres) = 0;
  // The SHA-1 thumbprint of the new certificate; empty without one.
  virtual void SurModificationCertificat(const std::vector<uint8_t>& AEmpreinteSHA1) = 0;
};
QL_SERVICE_INVOCABLE(INotifCSParametrageDelegation, (SurModification, "AParametres"),
                     (SurSuppression, "AProtocole, AIdParametres"), (SurModificationCertificat, "AEmpreinteSHA1"))

// The whole notification's description, with kAutorisationsParametrageDelegation.
IPtr<TInfoServiceInvocable> InfoNotifCSParametrageDelegation();

class TNotifieurParametrageDelegation : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;

 private:
  void DefinirProxies() override;
};

}  // namespace ql
