/*
 * Gives each declared notification proxy the invoker that carries its calls, then registers it
 * with the client-server manager; a null proxy raises before either step.
 */
#include "framework/invocation/services/DeclProxyNotification.h"

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql {

TDeclProxyNotification::TDeclProxyNotification(TGestionnaireInvocateursMultiplesCS& AGestInvocateursCS,
                                               IPtr<IInvocateurService> AInvocateurService)
    : FGestInvocateursCS(AGestInvocateursCS), FInvocateurService(std::move(AInvocateurService)) {}

TDeclProxyNotification::~TDeclProxyNotification() = default;

void TDeclProxyNotification::DeclarerProxyNotification(const IPtr<IProxyServiceInvocable>& AProxy) {
  if (!AProxy) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  // Set before registration, so that the manager receives a proxy already given its invoker.
  AProxy->SetInvocateur(FInvocateurService);
  FGestInvocateursCS.AjouterProxy(AProxy, apiInvocateurDelencheProxy);
}

}  // namespace ql
