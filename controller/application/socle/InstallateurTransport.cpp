/*
 * Builds the server, then the chain that speaks through it: invoker factory, connector,
 * interlocutor, notification invoker and initialisation subscriber, each made from the one before
 * or from the interlocutor. The components hold the long-lived objects, and the context slots pass
 * the factory, connector and identification on to later installers. Since withdrawals run in
 * reverse, each AuRetrait is placed according to what must still exist when it runs.
 */
#include "controller/application/socle/InstallateurTransport.h"

#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/TimeoutInterlocuteur.h"
#include "controller/administration/ControleurEtatApplication.h"
#include "controller/administration/I_ControleurEtatApplication.h"
#include "framework/systeme/QLPath.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/traces/TraceSimple.h"
#include "security/UtilitaireInfoProtection.h"

namespace ql {

TPorteeEnregistrements InstallerTransport(TContexteInstallationControleur& AContexte) {
  TComposantsControleur& composants = AContexte.Composants;
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  composants.FJournalDeconnexionClientsMorts = CreerJournalPeriodique(
      AContexte, kJournalDeconnexionClientsMorts, kDossierJournalClientsMorts, kOptionsJournalClientsMorts);
  portee.AuRetrait([&composants] { composants.FJournalDeconnexionClientsMorts = nullptr; });
  // Made before the server, which shares it: a filter placed in it later takes effect without
  // rebuilding the server.
  composants.FRefFiltreSockets = std::make_shared<TRefFiltreSocketsTcp>();
  composants.FServeur = Creer<TQLServeurLicences>(AContexte.Information, kPortServeurControleur,
                                                  composants.FJournalDeconnexionClientsMorts, AContexte.JournalAdmin,
                                                  composants.FRefFiltreSockets);
  // Declared before the interlocutor exists, so a start that fails in between finds it null, which
  // the test below allows for. Being declared ahead of the server's registration, it runs after
  // the server's entry has gone.
  portee.AuRetrait([&composants] {
    composants.FServeur = nullptr;
    composants.FAbonneurPourNotifieurInitialisation = nullptr;
    composants.FInvocateurNotification = nullptr;
    // The remote services hold the interlocutor: they leave its list first
    // (the stop already emptied it unless the run never started).
    if (composants.FInterlocuteur) composants.FInterlocuteur->GetServices()->Vider();
    composants.FInterlocuteur = nullptr;
    composants.FRefFiltreSockets = nullptr;
  });
  portee.Enregistrer(IServeur::IID, composants.FServeur);
  // Follows the server's registration so that it runs before that entry is removed. It detaches
  // the trace while the server is still there.
  portee.AuRetrait([&composants] {
    if (composants.FServeur) composants.FServeur->SetTraceFormatEchanges(nullptr);
  });
  portee.Enregistrer(IControleurEtatApplication::IID,
                     Creer<TControleurEtatApplication>(AContexte.Prendre<siPersistance>()));
  // The interlocutor manager keeps the interlocutor, and with it its
  // connector and invokers.
  AContexte.Donner<siFabriqueInvocateurs>(Creer<TFabriqueInvocateursInterlocuteurs>(
      kTypeClientControleur, AContexte.Attente, Creer<TTimeoutInterlocuteur>()));
  // Ties the server to the invoker factory, so it needs both; the interlocutor below then takes it
  // from the slot.
  AContexte.Donner<siConnecteur>(
      Creer<TConnecteurVclCS>(composants.FServeur, AContexte.Attente, AContexte.Prendre<siFabriqueInvocateurs>()));
  AContexte.Donner<siIdentification>(TUtilitaireInfoProtection::ConstruireInfoStd(AContexte.Information.Get()));
  composants.FInterlocuteur =
      Creer<TInterlocuteurServiceCommunication>(kRolesInterlocuteurControleur, AContexte.Prendre<siConnecteur>(),
                                                AContexte.Prendre<siIdentification>(), true, std::nullopt, nullptr);
  // Set before the interlocutor is published, so that whoever finds it through the manager sees
  // the restricted client kinds.
  composants.FInterlocuteur->SetTypeClientCanaux(kTypesClientsProduits);
  composants.FInvocateurNotification = Creer<TInvocateurNotificationInterlocuteur>(
      IPtr<IInterlocuteur>(composants.FInterlocuteur), kTypeClientControleur);
  // From here other code can obtain the interlocutor through the manager, which is why its
  // channels and its notification invoker are prepared first.
  AContexte.Dictionnaire.Get<IGestionnaireInterlocuteurs>(false)->Publier(composants.FInterlocuteur);
  composants.FAbonneurPourNotifieurInitialisation =
      Creer<TAbonneurInterlocuteurPourNotifieurInitialisation>(IPtr<IInterlocuteur>(composants.FInterlocuteur));
  // The exchange trace starts empty, at the level the options give.
  auto traceEchanges = std::make_unique<TTraceSimple>(
      String(kTraceFormatEchanges),
      TPath::Combine({AContexte.DossierJournaux, kTraceFormatEchanges, kFichierTraceFormatEchanges}), true, 2, true);
  // Cleared and set to its level while still owned here: the move below leaves this pointer empty,
  // and the server then owns the trace.
  traceEchanges->Effacer();
  traceEchanges->Activer(OptionsLibrairies().reseau.TraceFormatEchangeServeur);
  composants.FServeur->SetTraceFormatEchanges(std::move(traceEchanges));
  return portee;
}

}  // namespace ql
