/*
 * Passes reads and changes of feature switches straight to the shared component, keeping no state
 * of its own. AffecterClassVar stores that component at registration, before any call can use it.
 */
#include "controller/soap/SWActivationFonctionnalite.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ISWActivationFonctionnalite)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWActivationFonctionnalite)

void TSWActivationFonctionnalite::AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) {
  // Required, so a missing component stops the registration, and the operations below can use it
  // without a test.
  DefinirClassVar(AComposants, {ComposantRequis<IActivationFonctionnalite>(AExtensions)});
}

bool TSWActivationFonctionnalite::GetActivation(const String& AIdentifiantFonctionnalite) {
  return Composants().ActivationFonctionnalite->GetActivation(AIdentifiantFonctionnalite);
}

void TSWActivationFonctionnalite::SetActivation(const String& AIdentifiantFonctionnalite, bool AActif) {
  // Whether the set changed matters not: the switches are saved and
  // notified all the same.
  static_cast<void>(Composants().ActivationFonctionnalite->SetActivation(AIdentifiantFonctionnalite, AActif));
}

}  // namespace ql
