/*
 * Publishes a service object through proxies in a shared list and withdraws them again. Each
 * declaration ties a proxy to this object and records its GUID; withdrawal works from those
 * recorded GUIDs.
 */
#include "framework/invocation/services/ServiceInvocable.h"

#include <algorithm>

#include "framework/base/TextesBibliotheque.h"

namespace ql {

TServiceInvocable::TServiceInvocable(TListeProxiesServicesInvocables* AListeProxies)
    : TObjetInterfacable(true), ListeProxies(AListeProxies) {}

void TServiceInvocable::DeclarerProxy(const IPtr<IProxyServiceInvocable>& AProxy) {
  if (!AProxy || ListeProxies == nullptr) {
    throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  }
  AProxy->SetService(IPtr<IInterface>(static_cast<IInterface*>(this)));
  ListeProxies->AjouterProxy(AProxy);
  const TGUID guid = AProxy->GetGuidService();
  if (std::find(FGuidsDeclares.begin(), FGuidsDeclares.end(), guid) == FGuidsDeclares.end()) {
    FGuidsDeclares.push_back(guid);
  }
}

void TServiceInvocable::RetirerProxies() {
  if (ListeProxies == nullptr) return;
  // Kept alive until the end: removing the last proxy may release the last
  // reference to this object.
  const IPtr<IInterface> moiMeme(static_cast<IInterface*>(this));
  // The record is emptied before the list is touched, so a nested or repeated call finds nothing
  // left to withdraw.
  const std::vector<TGUID> guids = std::move(FGuidsDeclares);
  FGuidsDeclares.clear();
  for (const TGUID& guid : guids) {
    if (!ListeProxies->ProxyRecense(guid)) continue;
    // An entry that now serves another object under the same GUID stays in place.
    if (ListeProxies->GetProxy(guid)->GetService() == moiMeme) ListeProxies->SetProxy(guid, nullptr);
  }
}

void TServiceInvocable::DeclarerProxiesApresConstruction() {
  if (FProxiesDeclares) return;
  // Set before declaring and kept after a failure, so a later call returns without retrying.
  FProxiesDeclares = true;
  try {
    DeclarerProxies();
  } catch (...) {
    RetirerProxies();
    throw;
  }
}

}  // namespace ql
