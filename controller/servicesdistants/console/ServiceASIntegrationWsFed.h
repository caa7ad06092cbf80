// The controller's service through which the console reads the heavy
// client's WS-Federation metadata and checks a provider's federation
// metadata address before it saves it (VerificationsMetadataConsole.h: one
// download per call identifier through the file-update manager, https
// only). The downloaded copy is read with TInterpreteurMetadataWsFed and the
// console is told "SurReussiteVerificationMetadata" with a record holding
// its sign-in address and claims, and the reading's status (scs_Erreur with
// empty values for an unreadable file); a failed download or a refused
// address is told "SurErreurVerificationMetadata" with the message and
// scs_Erreur.
//
//   CreerService<TServiceASIntegrationWsFed>(liste, fournisseurSession, gestionDelegation, gestionnaireMaj,
//                                            dossiers, notification);
//
// VerifierUrlMetadata checks first that the caller's session may administer
// the server ("Droits insuffisants", nothing fetched); without the update
// manager or the special folders it does nothing. Offered to the
// administration clients only. Main thread only.
#pragma once

#include <memory>

#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/delegation/I_NotifASIntegrationWsFed.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "controller/servicesdistants/console/I_ServiceASIntegrationWsFed.h"
#include "controller/servicesdistants/console/VerificationsMetadataConsole.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TServiceASIntegrationWsFed : public TImplemente<TServiceInvocableAvecSession, IServiceASIntegrationWsFed> {
  QL_CLASSE(TServiceASIntegrationWsFed, TServiceInvocableAvecSession)

 public:
  TServiceASIntegrationWsFed(TListeProxiesServicesInvocables* AListeProxies,
                             IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                             IPtr<IGestionDelegationDAuthentification> AGestionDelegation,
                             IPtr<IGestionnaireMiseAjourFichiers> AGestionnaire, IPtr<IDossierSpecial> ADossierSpecial,
                             TNotificationConsoles<INotifASIntegrationWsFed> ANotification);

  String GetFederationMetadata(const TGUID& AIdentifiant, const String& ANom) override;
  void VerifierUrlMetadata(const TGUID& AIdAppel, const TGUID& AIdentifiant, const String& ANom,
                           const String& AUrl) override;

  [[nodiscard]] size_t NombreVerificationsEnAttente() const { return FVerifications->NombreEnAttente(); }

 protected:
  void DeclarerProxies() override;

 private:
  void SurFichier(const TGUID& AIdAppel, const String& AChemin);
  void SurErreur(const TGUID& AIdAppel, const String& AMessage);

  IPtr<IGestionDelegationDAuthentification> FGestionDelegation;
  TNotificationConsoles<INotifASIntegrationWsFed> FNotification;
  std::unique_ptr<TVerificationsMetadataConsole> FVerifications;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
