/*
 * Serves the consoles' WS-Federation settings in two separate ways. GetFederationMetadata answers
 * directly with the text supplied by the delegation holder. VerifierUrlMetadata returns nothing:
 * it hands the address to FVerifications, whose callbacks SurFichier and SurErreur then notify the
 * consoles under the same call identifier.
 */
#include "controller/servicesdistants/console/ServiceASIntegrationWsFed.h"

#include <utility>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "controller/delegation/cadre/I_DelegationAuthentification.h"
#include "controller/delegation/saml/InterpreteurMetadataWsFed.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

// The two callbacks use this without keeping the service alive; they rely on FVerifications
// belonging to it. FNotification must stay declared before FVerifications, so that it exists for
// as long as a callback may need it.
TServiceASIntegrationWsFed::TServiceASIntegrationWsFed(TListeProxiesServicesInvocables* AListeProxies,
                                                       IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                                       IPtr<IGestionDelegationDAuthentification> AGestionDelegation,
                                                       IPtr<IGestionnaireMiseAjourFichiers> AGestionnaire,
                                                       IPtr<IDossierSpecial> ADossierSpecial,
                                                       TNotificationConsoles<INotifASIntegrationWsFed> ANotification)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FGestionDelegation(std::move(AGestionDelegation)),
      FNotification(std::move(ANotification)),
      FVerifications(std::make_unique<TVerificationsMetadataConsole>(
          std::move(AGestionnaire), std::move(ADossierSpecial),
          TVerificationsMetadataConsole::TRappels{
              [this](const TGUID& AIdAppel, const String& AChemin) { SurFichier(AIdAppel, AChemin); },
              [this](const TGUID& AIdAppel, const String& AMessage) { SurErreur(AIdAppel, AMessage); }})) {}

void TServiceASIntegrationWsFed::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Partagee<IServiceASIntegrationWsFed>(), kTypesClientsAdministration, false));
}

// The identifier and the name are ignored: whatever the console passes, the answer concerns the
// dcLourd delegation of the daWsFs kind.
String TServiceASIntegrationWsFed::GetFederationMetadata(const TGUID& /*AIdentifiant*/, const String& /*ANom*/) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FGestionDelegation) return {};
  // The result is null when the delegation does not offer the WS-Federation interface. The caller
  // then gets an empty text, as it does without a holder, and no error.
  const auto delegation =
      Interroger<IDelegationAuthentificationWsFed>(FGestionDelegation->GetDelegation(dcLourd, daWsFed));
  return delegation ? delegation->GetFederationMetadata() : String();
}

void TServiceASIntegrationWsFed::VerifierUrlMetadata(const TGUID& AIdAppel, const TGUID& /*AIdentifiant*/,
                                                     const String& /*ANom*/, const String& AUrl) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Must come before the check is started: it raises for a session without the right, and no
  // address is then handed on.
  VerifierCapaciteAdministration(TypeCapaciteAdministrationServeur::AdministrerServeur);
  FVerifications->Verifier(AIdAppel, AUrl);
}

void TServiceASIntegrationWsFed::SurFichier(const TGUID& AIdAppel, const String& AChemin) {
  const TInterpreteurMetadataWsFed::TResultatInterpretation resultat =
      TInterpreteurMetadataWsFed::Interpreter(AChemin, u"url");
  // Only the sign-in address and the claims come from the file; the other fields of the record
  // keep their initial values, so a console should not read them as part of the provider's
  // metadata.
  TypeParamAuthWsFed param;
  param.UrlLogin = resultat.UrlLogin;
  param.Claims = resultat.Claims;
  NotifierConsolesSansErreur(FNotification, [&](INotifASIntegrationWsFed& ANotif) {
    ANotif.SurReussiteVerificationMetadata(AIdAppel, param, resultat.ServeurWsFedContacte);
  });
}

// There is no file to interpret on this path, so the status is fixed and the message is passed on
// as received.
void TServiceASIntegrationWsFed::SurErreur(const TGUID& AIdAppel, const String& AMessage) {
  NotifierConsolesSansErreur(FNotification, [&](INotifASIntegrationWsFed& ANotif) {
    ANotif.SurErreurVerificationMetadata(AIdAppel, AMessage, scs_Erreur);
  });
}

}  // namespace ql
