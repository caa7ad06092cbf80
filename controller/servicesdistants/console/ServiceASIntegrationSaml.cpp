/*
 * Checks SAML metadata addresses for the consoles and reports the outcome by notification, since
 * the call itself returns nothing. VerifierUrlMetadata hands the address to FVerifications, which
 * answers through one of two callbacks, SurFichier or SurErreur. The call identifier travels along
 * the whole path, so that a console can match the notification with its request.
 */
#include "controller/servicesdistants/console/ServiceASIntegrationSaml.h"

#include <utility>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "controller/delegation/saml/InterpreteurMetadataSaml.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

// The callbacks capture this without owning it, which holds because the service alone owns
// FVerifications. FNotification is declared before FVerifications, so it is built first and
// destroyed last, and a callback can count on it.
TServiceASIntegrationSaml::TServiceASIntegrationSaml(TListeProxiesServicesInvocables* AListeProxies,
                                                     IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                                     IPtr<IGestionnaireMiseAjourFichiers> AGestionnaire,
                                                     IPtr<IDossierSpecial> ADossierSpecial,
                                                     TNotificationConsoles<INotifASIntegrationSaml> ANotification)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FNotification(std::move(ANotification)),
      FVerifications(std::make_unique<TVerificationsMetadataConsole>(
          std::move(AGestionnaire), std::move(ADossierSpecial),
          TVerificationsMetadataConsole::TRappels{
              [this](const TGUID& AIdAppel, const String& AChemin) { SurFichier(AIdAppel, AChemin); },
              [this](const TGUID& AIdAppel, const String& AMessage) { SurErreur(AIdAppel, AMessage); }})) {}

void TServiceASIntegrationSaml::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Partagee<IServiceASIntegrationSaml>(), kTypesClientsAdministration, false));
}

void TServiceASIntegrationSaml::VerifierUrlMetadata(const TGUID& AIdAppel, const TGUID& /*AIdentifiant*/,
                                                    const String& /*ANom*/, const String& AUrl) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Raises when the right is lacking, so it has to stay ahead of the line that starts the check.
  VerifierCapaciteAdministration(TypeCapaciteAdministrationServeur::AdministrerServeur);
  FVerifications->Verifier(AIdAppel, AUrl);
}

// A file that arrived but could not be read is also told through the success notification; the
// console has to look at the status passed last to tell the two apart.
void TServiceASIntegrationSaml::SurFichier(const TGUID& AIdAppel, const String& AChemin) {
  const TInterpreteurMetadataSaml::TResultatInterpretation resultat =
      TInterpreteurMetadataSaml::Interpreter(AChemin, u"url");
  NotifierConsolesSansErreur(FNotification, [&](INotifASIntegrationSaml& ANotif) {
    ANotif.SurReussiteVerificationMetadata(AIdAppel, resultat.UrlLogin, resultat.Claims, resultat.ServeurWsFedContacte);
  });
}

void TServiceASIntegrationSaml::SurErreur(const TGUID& AIdAppel, const String& AMessage) {
  NotifierConsolesSansErreur(FNotification, [&](INotifASIntegrationSaml& ANotif) {
    ANotif.SurErreurVerificationMetadata(AIdAppel, AMessage, scs_Erreur);
  });
}

}  // namespace ql
