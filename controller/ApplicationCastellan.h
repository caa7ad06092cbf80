// The controller's application object and composition root. Its Initialiser
// takes the controller's single instance place (a second controller on the
// same data root ends there, before the service frame sends any status),
// starts the service frame with a stop estimate of 30000 ms and registers the
// deferred work queue. The main loop is reported as running before it and as
// stopping after it; "Redémarrage du contrôleur" and "Arrêt du contrôleur"
// frame the run in the operations journal. Outside the service manager the
// console's stop signals end it (SIGINT, SIGTERM); under it, the frame's.
#pragma once

#include "controller/ApplicationCommuneQuorlane.h"
#include "controller/ImplClientSvcMajNonGraphique.h"
#include "framework/base/ChaineRessource.h"
#include "framework/application/I_GestionInstancesApplication.h"
#include "framework/traces/I_Journal.h"

namespace ql {

QL_RESOURCESTRING(ApplicationCastellan_RS_TitreApplication, u"Contrôleur VELMORA")
QL_RESOURCESTRING(ApplicationCastellan_RS_DescriptionService,
                  u"Contrôleur VELMORA. Gestion de plannings annuels pour l'enseignement supérieur et la formation.")
QL_RESOURCESTRING(ApplicationCastellan_RS_RedemarrageControleur, u"Redémarrage du contrôleur")
QL_RESOURCESTRING(ApplicationCastellan_RS_ArretControleur, u"Arrêt du contrôleur")

// The service frame's stop estimate, and the hint of the ordered stop.
inline constexpr uint32_t kEstimationTempsArretControleur = 30000;
// The data folder's folder of the controller's journals.
inline constexpr char16_t kDossierJournaux[] = u"Journaux";
// The periodic journals the controller creates in its journals folder: each
// writes a file a day in the folder of its own name.
inline constexpr char16_t kJournalDeconnexionClientsMorts[] = u"DeconnexionClientsMorts";
inline constexpr char16_t kDossierJournalClientsMorts[] = u"DetectionClientsMorts";
inline constexpr char16_t kDossierJournalDelegationAuthentification[] = u"SSO";
inline constexpr char16_t kJournalEmail[] = u"EMail";
inline constexpr char16_t kJournalGestionJetons[] = u"GestionJetons";
inline constexpr char16_t kExtensionJournaux[] = u".log";
// The operations journal's category of the controller's life events.
inline constexpr char16_t kCategorieJournalHistorique[] = u"HIST";

class TApplicationCastellan : public TApplicationCommuneQuorlane {
 public:
  using TApplicationCommuneQuorlane::TApplicationCommuneQuorlane;

  String TitreApplication() override { return ChargerChaineRessource(ApplicationCastellan_RS_TitreApplication); }

 protected:
  // The console's stop manager, the common layer's steps, the instance place
  // (refused: an exception with an empty message, shown nowhere), the service
  // frame started with the controller's service parameters (under the
  // service manager, its stop manager replaces the console's), then each
  // long-lived component registered under its interface.
  void Initialiser() override;
  // The frame's parameters released, the registrations removed in the
  // reverse order of their use, the common layer's steps, then the stop
  // signals given back.
  void Finaliser() override;
  // Starts the update client; unless it is applying an update, reports the
  // service running and journals "Redémarrage du contrôleur".
  void AvantBouclePrincipale() override;
  // Stops the update client and every disconnection watch, reports stop
  // pending (30000 ms), closes every interlocutor and every session, frees
  // the instance place, journals "Arrêt du contrôleur" and clears the
  // operations journal's path converter, then stops the deferred work queue.
  void ApresBouclePrincipale() override;

 protected:
  // The journals held for the components that write to them (the dead
  // clients' one is the TCP server's).
  IPtr<ICustomJournal> FJournalDeconnexionClientsMorts;
  IPtr<ICustomJournal> FJournalDelegationAuthentification;
  IPtr<ICustomJournal> FJournalEmail;
  IPtr<ICustomJournal> FJournalGestionJetons;
  // The update client, also registered under IClientSvcMaj and
  // IClientSvcMajPrincipal: its connection is started and stopped here.
  IPtr<TClientSvcMajNonGraphiquePrincipal> FClientSvcMaj;

 private:
  // The operations journal's "HIST" entry of level 0.
  void JournaliserHistorique(StringView AMessage);
  // A periodic journal of the journals folder: its files are those of the
  // folder ADossier with the journals' extension.
  IPtr<ICustomJournal> CreerJournalPeriodique(StringView ANom, StringView ADossier);

  IPtr<IGestionInstancesApplication> FGestionInstancesApplication;
  String FDossierJournaux;
};

}  // namespace ql
