/*
 * Wires service proxies to the invokers of the base manager and keeps its own proxies in
 * FListeProxies. Associer and Dissocier do the wiring for one proxy; the other methods call them
 * for a proxy being added, for this manager's list or for another manager's list. The list does
 * not record the direction of an association, so Dissocier reads it back from the proxy's service.
 * Calls received from outside go straight to the list through InvoquerService.
 */
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/invocation/services/I_InfoServiceInvocable.h"

namespace ql {

TGestionnaireInvocateursMultiplesCS::TGestionnaireInvocateursMultiplesCS()
    : TGestionnaireInvocateursMultiples(geiAbandonner) {}

TGestionnaireInvocateursMultiplesCS::~TGestionnaireInvocateursMultiplesCS() {
  // A destructor is noexcept by default, so an exception leaving ViderListeProxies would end the
  // program. Dissocier can raise when a proxy gives no description or not the expected interface.
  try {
    ViderListeProxies();
  } catch (...) {
    // Every listed proxy was associated once; what cannot be dissociated now
    // goes with the list.
    FListeProxies.Vider();
  }
}

void TGestionnaireInvocateursMultiplesCS::AjouterProxy(const IPtr<IProxyServiceInvocable>& AProxy,
                                                       TypeAssocProxyInvocateurMultiple AAssoc) {
  if (!AProxy) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  const TGUID guid = AProxy->GetGuidService();
  // Done before the list is touched: if it raises, the list and the proxy it holds for this
  // service stay as they were. With P1 listed and P2 added under the same GUID, P2 is wired, P1 is
  // dissociated, then P2 is listed.
  Associer(AProxy, AAssoc);
  // The proxy it replaces in the list would otherwise stay wired to the
  // invoker, out of reach of ViderListeProxies.
  if (FListeProxies.ProxyRecense(guid)) {
    IPtr<IProxyServiceInvocable> remplace = FListeProxies.GetProxy(guid);
    // Adding the listed proxy again must skip this call, which would undo the association just
    // made.
    if (remplace != AProxy) Dissocier(remplace);
  }
  FListeProxies.AjouterProxy(AProxy);
}

void TGestionnaireInvocateursMultiplesCS::AbonnerProxies(TGestionnaireInvocateursMultiplesCS& AAutre,
                                                         TypeAssocProxyInvocateurMultiple AAssoc) {
  // The proxies are AAutre's but the invokers are this manager's. Nothing enters FListeProxies, so
  // ViderListeProxies does not undo these associations: DesabonnerProxies must run while AAutre
  // still lists the same proxies.
  for (const IPtr<IProxyServiceInvocable>& proxy : AAutre.FListeProxies.TableauProxies(kTousTypesClients))
    Associer(proxy, AAssoc);
}

void TGestionnaireInvocateursMultiplesCS::DesabonnerProxies(TGestionnaireInvocateursMultiplesCS& AAutre) {
  for (const IPtr<IProxyServiceInvocable>& proxy : AAutre.FListeProxies.TableauProxies(kTousTypesClients))
    Dissocier(proxy);
}

void TGestionnaireInvocateursMultiplesCS::ViderListeProxies() {
  // Dissociating comes first because the list is what gives access to the proxies. If one raises,
  // the list is left unemptied, which is why the destructor empties it itself.
  for (const IPtr<IProxyServiceInvocable>& proxy : FListeProxies.TableauProxies(kTousTypesClients)) Dissocier(proxy);
  FListeProxies.Vider();
}

std::vector<IPtr<IProxyServiceInvocable>> TGestionnaireInvocateursMultiplesCS::TableauProxies(
    int32_t ATypeDeClient) const {
  return FListeProxies.TableauProxies(static_cast<uint32_t>(ATypeDeClient));
}

bool TGestionnaireInvocateursMultiplesCS::ProxyDeclare(const TGUID& AGuidService) const {
  // The cast turns -1 into 0xFFFFFFFF, a mask with each bit set, so no client kind is filtered
  // out.
  return FListeProxies.ProxyOffertA(AGuidService, static_cast<uint32_t>(-1)) != nullptr;
}

std::vector<uint8_t> TGestionnaireInvocateursMultiplesCS::InvoquerService(
    const TGUID& AGuidService, int32_t AIndiceMethode, const std::vector<uint8_t>& AParametres,
    const std::vector<uint8_t>& ADonneesAnnexes, const IPtr<IGestionDonneesAnnexes>& AGestionDonneesAnnexes,
    const IPtr<IContexteSerialisation>& AContexteSerialisation, uint32_t AAutorisations) {
  return FListeProxies.InvoquerService(AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes,
                                       AGestionDonneesAnnexes, AContexteSerialisation, AAutorisations);
}

namespace {

IPtr<IInfoServiceInvocable> DescriptionProxyNotification(const IPtr<IProxyServiceInvocable>& AProxy) {
  IPtr<IInfoServiceInvocable> description = InterfaceExigee<IAvecInfoServiceInvocable>(AProxy)->GetInfoService();
  // A null description is refused here, so that callers can dereference the result without a test.
  if (!description) LeverErreurInterfaceNonSupportee();
  return description;
}

// The proxy as the interface it stands for (its generated interface).
IPtr<IInterface> ProxyCommeInterface(const IPtr<IProxyServiceInvocable>& AProxy, const TGUID& AGuid) {
  IPtr<IInterface> interface;
  if (AProxy->QueryInterface(AGuid, interface) != S_OK || !interface) LeverErreurInterfaceNonSupportee();
  return interface;
}

}  // namespace

void TGestionnaireInvocateursMultiplesCS::Associer(const IPtr<IProxyServiceInvocable>& AProxy,
                                                   TypeAssocProxyInvocateurMultiple AAssoc) {
  // The description and the invoker are obtained before the proxy is changed, so a raise at this
  // stage leaves it unwired.
  const IPtr<IInfoServiceInvocable> description = DescriptionProxyNotification(AProxy);
  const IPtr<IInvocateurMultipleInterface> invocateur = GetInvocateurDeService(description);
  if (AAssoc == apiProxyDelencheInvocateur)
    AProxy->SetService(invocateur->Invocateur());
  else
    invocateur->AjouterAbonne(ProxyCommeInterface(AProxy, description->GetGuidService()), false);
}

void TGestionnaireInvocateursMultiplesCS::Dissocier(const IPtr<IProxyServiceInvocable>& AProxy) {
  // A service that is set marks the direction apiProxyDelencheInvocateur, and clearing it is
  // enough, with no description needed. A proxy without one is treated as a subscriber.
  if (AProxy->GetService()) {
    AProxy->SetService(nullptr);
    return;
  }
  const IPtr<IInfoServiceInvocable> description = DescriptionProxyNotification(AProxy);
  // The subscriber is named by the same interface query as in Associer, so that the invoker is
  // given the interface it was given on subscribing.
  GetInvocateurDeService(description)->RetirerAbonne(ProxyCommeInterface(AProxy, description->GetGuidService()));
}

}  // namespace ql
