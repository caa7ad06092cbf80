// The controller's service through which the console checks a SAML metadata
// address before it saves it (VerificationsMetadataConsole.h: one download
// per call identifier through the file-update manager, https only). The
// downloaded copy is read with TInterpreteurMetadataSaml and the console is
// told "SurReussiteVerificationMetadata" with its login address, its claims
// and the reading's status (scs_Erreur with empty values for an unreadable
// file); a failed download or a refused address is told
// "SurErreurVerificationMetadata" with the message and scs_Erreur.
//
//   CreerService<TServiceASIntegrationSaml>(liste, fournisseurSession, gestionnaireMaj, dossiers, notification);
//
// The call checks first that the caller's session may administer the
// server ("Droits insuffisants", nothing fetched). Without the update
// manager or the special folders it does nothing. Offered to the
// administration clients only. Main thread only.
#pragma once

#include <memory>

#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "controller/servicesdistants/console/I_ServiceASIntegrationSaml.h"
#include "controller/servicesdistants/console/VerificationsMetadataConsole.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/delegation/I_NotifASIntegrationSaml.h"

namespace ql {

class TServiceASIntegrationSaml : public TImplemente<TServiceInvocableAvecSession, IServiceASIntegrationSaml> {
  QL_CLASSE(TServiceASIntegrationSaml, TServiceInvocableAvecSession)

 public:
  TServiceASIntegrationSaml(TListeProxiesServicesInvocables* AListeProxies,
                            IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                            IPtr<IGestionnaireMiseAjourFichiers> AGestionnaire, IPtr<IDossierSpecial> ADossierSpecial,
                            TNotificationConsoles<INotifASIntegrationSaml> ANotification);

  void VerifierUrlMetadata(const TGUID& AIdAppel, const TGUID& AIdentifiant, const String& ANom,
                           const String& AUrl) override;

  [[nodiscard]] size_t NombreVerificationsEnAttente() const { return FVerifications->NombreEnAttente(); }

 protected:
  void DeclarerProxies() override;

 private:
  void SurFichier(const TGUID& AIdAppel, const String& AChemin);
  void SurErreur(const TGUID& AIdAppel, const String& AMessage);

  TNotificationConsoles<INotifASIntegrationSaml> FNotification;
  std::unique_ptr<TVerificationsMetadataConsole> FVerifications;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
