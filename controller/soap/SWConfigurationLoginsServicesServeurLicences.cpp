/*
 * Stores the logins that services use towards data servers and secondary servers, as received over
 * SOAP. Both operations take the same path: the two texts are converted first, then one call hands
 * the identifier and the converted pair to the login store. They differ only in the store method
 * they reach, and so in the kind of server the login is kept for. AffecterClassVar binds the store
 * and has to run before either operation.
 */
#include "controller/soap/SWConfigurationLoginsServicesServeurLicences.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ISWConfigurationLoginsServicesServeurLicences)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWConfigurationLoginsServicesServeurLicences)

void TSWConfigurationLoginsServicesServeurLicences::AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) {
  // Declared as required, which is why both operations dereference the store without testing it.
  DefinirClassVar(AComposants, {ComposantRequis<IMemorisationLoginsServices>(AExtensions)});
}

void TSWConfigurationLoginsServicesServeurLicences::SetInfosLoginServiceServeurDonnees(const String& AIdentService,
                                                                                     const String& ALogin,
                                                                                     const String& AEmpreinte) {
  // Both conversions are arguments of this call, so a malformed login or password raises before
  // the store is entered and nothing is remembered.
  Composants().MemorisationLoginsServices->MemoriserInfosLoginServeurDonnees(
      AIdentService, TypeLoginOffusque::CreateHexa(ALogin), TypeMotDePasseOffusque::CreateHexa(AEmpreinte));
}

void TSWConfigurationLoginsServicesServeurLicences::SetInfosLoginServiceServeurSecondaire(const String& AIdentService,
                                                                                        const String& ALogin,
                                                                                        const String& AEmpreinte) {
  Composants().MemorisationLoginsServices->MemoriserInfosLoginServeurSecondaire(
      AIdentService, TypeLoginOffusque::CreateHexa(ALogin), TypeMotDePasseOffusque::CreateHexa(AEmpreinte));
}

}  // namespace ql
