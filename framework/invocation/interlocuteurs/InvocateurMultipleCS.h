// The client-server manager of multicast invokers: a manager of invokers
// (InvocateurMultiple.h) that also keeps the service proxies standing for
// remote programs, each wired to the invoker of its interface in one of two
// directions:
// - apiInvocateurDelencheProxy: the proxy is a subscriber of the local
//   invoker, so that a local notification is serialized and sent through the
//   proxy's invoker;
// - apiProxyDelencheInvocateur: the invoker's target is the proxy's
//   implementation, so that a notification received from the remote program
//   (InvoquerService) is multicast to the local subscribers.
// Policy geiAbandonner: a proxy that raises (its program cannot be reached)
// stops the notification and its exception reaches the sender.
//
// Every proxy given to it offers its description (IAvecInfoServiceInvocable),
// as generic proxies do (EInvalidCast "Interface non supportée" otherwise).
// Used on the thread that runs its interlocutor; no lock.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/TypeInfo.h"
#include "framework/invocation/I_GestionDonneesAnnexes.h"
#include "framework/invocation/services/I_ProxyServiceInvocable.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"

namespace ql {

QL_ENUMERATION(TypeAssocProxyInvocateurMultiple, apiProxyDelencheInvocateur, apiInvocateurDelencheProxy)

class TGestionnaireInvocateursMultiplesCS : public TGestionnaireInvocateursMultiples {
 public:
  // No proxies, policy geiAbandonner.
  TGestionnaireInvocateursMultiplesCS();
  // Dissociates and drops its proxies first.
  ~TGestionnaireInvocateursMultiplesCS() override;

  // Adds AProxy to the list (replacing, and dissociating, the proxy of the
  // same service), then associates it in the direction AAssoc. A proxy
  // already subscribed stays subscribed once.
  void AjouterProxy(const IPtr<IProxyServiceInvocable>& AProxy, TypeAssocProxyInvocateurMultiple AAssoc);
  // Associates every proxy of AAutre's list with this manager's invokers, in
  // the direction AAssoc; the proxies stay in AAutre's list.
  void AbonnerProxies(TGestionnaireInvocateursMultiplesCS& AAutre, TypeAssocProxyInvocateurMultiple AAssoc);
  // Dissociates every proxy of AAutre's list from this manager's invokers.
  void DesabonnerProxies(TGestionnaireInvocateursMultiplesCS& AAutre);
  // Dissociates every proxy of the list, then empties it.
  void ViderListeProxies();

  // The proxies serving the client kind ATypeDeClient (a mask; -1 for all),
  // in the order they were added.
  std::vector<IPtr<IProxyServiceInvocable>> TableauProxies(int32_t ATypeDeClient) const;
  // Whether TableauProxies(-1) holds the proxy of AGuidService, found by its
  // GUID without making the array.
  [[nodiscard]] bool ProxyDeclare(const TGUID& AGuidService) const;

  // A notification received from a remote program: method AIndiceMethode of
  // the service AGuidService with its serialized parameters, run on the
  // proxy's implementation (TListeProxiesServicesInvocables::InvoquerService).
  std::vector<uint8_t> InvoquerService(const TGUID& AGuidService, int32_t AIndiceMethode,
                                       const std::vector<uint8_t>& AParametres,
                                       const std::vector<uint8_t>& ADonneesAnnexes,
                                       const IPtr<IGestionDonneesAnnexes>& AGestionDonneesAnnexes,
                                       const IPtr<IContexteSerialisation>& AContexteSerialisation,
                                       uint32_t AAutorisations);

 private:
  void Associer(const IPtr<IProxyServiceInvocable>& AProxy, TypeAssocProxyInvocateurMultiple AAssoc);
  void Dissocier(const IPtr<IProxyServiceInvocable>& AProxy);

  TListeProxiesServicesInvocables FListeProxies;
};

}  // namespace ql
