#include "controller/soap/SWConfigurationLoginsServicesServeurLicences.h"

#include "framework/base/Exception.h"
#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ISWConfigurationLoginsServicesServeurLicences)

namespace {

// Raises unless the service identifier is set.
void VerifierServiceLoginsServices(const String& AIdentService) {
  if (AIdentService.empty())
    throw Exception(ChargerChaineRessource(SWConfigurationLoginsServicesServeurLicences_RS_ServiceVide));
}

}  // namespace

void TSWConfigurationLoginsServicesServeurLicences::AffecterClassVar(const TDictionnaireExtensions& AExtensions) {
  DefinirClassVar({ComposantRequis<IMemorisationLoginsServices>(AExtensions)});
}

void TSWConfigurationLoginsServicesServeurLicences::SetInfosLoginServiceServeurDonnees(const String& AIdentService,
                                                                                     const String& ALogin,
                                                                                     const String& AEmpreinte) {
  VerifierServiceLoginsServices(AIdentService);
  Composants().MemorisationLoginsServices->MemoriserInfosLoginServeurDonnees(
      AIdentService, TypeLoginOffusque::CreateHexa(ALogin), TypeMotDePasseOffusque::CreateHexa(AEmpreinte));
}

void TSWConfigurationLoginsServicesServeurLicences::SetInfosLoginServiceServeurSecondaire(const String& AIdentService,
                                                                                        const String& ALogin,
                                                                                        const String& AEmpreinte) {
  VerifierServiceLoginsServices(AIdentService);
  Composants().MemorisationLoginsServices->MemoriserInfosLoginServeurSecondaire(
      AIdentService, TypeLoginOffusque::CreateHexa(ALogin), TypeMotDePasseOffusque::CreateHexa(AEmpreinte));
}

}  // namespace ql
