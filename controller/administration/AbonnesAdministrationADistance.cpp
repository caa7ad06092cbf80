/*
 * Re-arms the server's pipe, journals its connections and tells the consoles of the machine, pipe
 * after pipe, that the server has started. The announcement is a chain: Demarrer opens a link, its
 * subscriber signals the console from a step posted to the main loop, TerminerLien queues the
 * deactivation, and the callback run after it calls Suivant, which posts the next opening. Posted
 * steps and callbacks hold a counted reference to their object, so it lives until they have run.
 * Members that must serve once are emptied before they are used, which makes a second call
 * harmless.
 */
#include "controller/administration/AbonnesAdministrationADistance.h"

#include <algorithm>
#include <utility>

#include "comm/administration/InterfaceSignalementServeursAdministrables.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/TimeoutInterlocuteur.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/transport/PointDAttacheTubesNommes.h"
#include "controller/administration/GestionAdministrationADistance.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"

namespace ql {

// FProchainPassage is computed from FHorloge, so FHorloge must stay declared before it: members
// are initialised in the order of their declaration.
TServiceSurveillanceTubeNommeServeur::TServiceSurveillanceTubeNommeServeur(std::function<void()> ARearmer,
                                                                           IPtr<IHorlogeTicks> AHorloge)
    : FRearmer(std::move(ARearmer)),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))),
      FProchainPassage(FHorloge->GetTickCountMs() + kPeriodeMs) {}

bool TServiceSurveillanceTubeNommeServeur::Executer() {
  const int64_t maintenant = FHorloge->GetTickCountMs();
  if (maintenant < FProchainPassage) return true;
  // Counted from now, not from the missed deadline, so a late pass is not made up for: created at
  // tick 1000, the first deadline is 5000; a call at 9500 re-arms once and sets 13500. Set before
  // FRearmer, so a re-arm that throws also waits a full period.
  FProchainPassage = maintenant + kPeriodeMs;
  if (!FinBoucleApplicationDemandee() && FRearmer) {
    ++FNombreReactivations;
    FRearmer();
  }
  return true;
}

// Nothing below tests FJournal, so a journal is required as soon as AVerbosite reaches 1.
TAbonneInterlocuteurTNServeur::TAbonneInterlocuteurTNServeur(IPtr<ICustomJournal> AJournal, int32_t AVerbosite)
    : TImplemente(true), FJournal(std::move(AJournal)), FVerbosite(AVerbosite) {}

void TAbonneInterlocuteurTNServeur::SurConnexion(const IPtr<IInterlocuteur>& AInterlocuteur) {
  if (FVerbosite >= 1 && AInterlocuteur)
    FJournal->EcrireFormat(GestionAdministrationADistance_RS_ConnexionEtablie_X,
                           static_cast<int64_t>(AInterlocuteur->GetRoles()));
}

void TAbonneInterlocuteurTNServeur::SurDeconnexion(const IPtr<IInterlocuteur>& AInterlocuteur) {
  if (FVerbosite >= 1 && AInterlocuteur)
    FJournal->EcrireFormat(GestionAdministrationADistance_RS_ConnexionRompue_X,
                           static_cast<int64_t>(AInterlocuteur->GetRoles()));
}

void TAbonneInterlocuteurTNServeur::SurTrace(const String& AMessage) {
  if (FVerbosite >= 2) FJournal->EcrireFormat(GestionAdministrationADistance_RS_Trace_S, AMessage);
}

void TAbonneInterlocuteurTNServeur::SurErreur(const IPtr<IInterlocuteur>& AInterlocuteur, const String& AMessage,
                                              bool) {
  // Unlike a connection, an error without an interlocutor is still written, with 0 as its roles.
  if (FVerbosite >= 1)
    FJournal->EcrireFormat(GestionAdministrationADistance_RS_Erreur_SX, AMessage,
                           static_cast<int64_t>(AInterlocuteur ? AInterlocuteur->GetRoles() : 0));
}

TTraitementDiffereDesactivationInterlocuteur::TTraitementDiffereDesactivationInterlocuteur(
    IPtr<IInterlocuteur> AInterlocuteur, std::function<void()> AApres)
    : FInterlocuteur(std::move(AInterlocuteur)), FApres(std::move(AApres)) {
  FNom = u"DesactivationInterlocuteur";
}

TTraitementDiffereDesactivationInterlocuteur::~TTraitementDiffereDesactivationInterlocuteur() {
  // An exception leaving a destructor would end the process, hence the catch of everything.
  try {
    Desactiver();
  } catch (...) {
    // Freed while the application stops: the link goes with the process.
  }
}

bool TTraitementDiffereDesactivationInterlocuteur::Executer() {
  Desactiver();
  return true;
}

void TTraitementDiffereDesactivationInterlocuteur::Desactiver() {
  // Both members are emptied before anything is called: the destructor, which comes here again
  // after Executer, finds nothing left to close and does not run the callback twice.
  const IPtr<IInterlocuteur> interlocuteur = std::move(FInterlocuteur);
  FInterlocuteur = nullptr;
  const std::function<void()> apres = std::exchange(FApres, nullptr);
  // The connector is reached through the concrete class. An interlocutor of another class is
  // merely released, and the callback still runs.
  if (auto* routeur = dynamic_cast<TInterlocuteur*>(interlocuteur.Get())) {
    routeur->ActiverConnecteur(false);
    routeur->Fermer();
  }
  if (apres) apres();
}

TAbonneInterlocuteurClientAdminServeur::TAbonneInterlocuteurClientAdminServeur(
    IPtr<IInterlocuteur> AInterlocuteur, IPtr<IGestionTraitementDiffere> ATraitementDiffere,
    std::function<void()> AFin)
    : TImplemente(true),
      FInterlocuteur(std::move(AInterlocuteur)),
      FTraitementDiffere(std::move(ATraitementDiffere)),
      FFin(std::move(AFin)) {}

void TAbonneInterlocuteurClientAdminServeur::SurConnexion(const IPtr<IInterlocuteur>&) {
  // FSignale lets one connection through per subscriber; FInterlocuteur is nil once TerminerLien
  // has run.
  if (FSignale || !FInterlocuteur) return;
  FSignale = true;
  // Once the tables of the link have settled on both sides.
  const IPtr<TAbonneInterlocuteurClientAdminServeur> garde(this);
  TBouclePrincipale::Poster([garde] {
    try {
      // An error may have ended the link between the posting and this step; there is then nobody
      // to tell, and TerminerLien returns at once.
      if (garde->FInterlocuteur) garde->Signaler();
    } catch (const std::exception&) {
      // A console that cannot be told is not an error of the server.
    }
    // Outside the try, so that a console that could not be told still has its link ended and the
    // next pipe gets its turn.
    garde->TerminerLien();
  });
}

void TAbonneInterlocuteurClientAdminServeur::Signaler() {
  for (const IPtr<IInterlocuteur>& console : FInterlocuteur->GetInterlocuteursConnectes()) {
    auto* image = dynamic_cast<TInterlocuteur*>(console.Get());
    if (image == nullptr || !image->EstImage()) continue;
    // The service is looked up among the proxies, so they must be loaded first.
    if (!image->ProxiesCharges()) image->ChargerProxies(nullptr);
    if (TListeProxiesServicesInvocables* services = console->GetServices())
      if (const IPtr<IServiceSignalerServeurAdministrable> signalement =
              services->GetService<IServiceSignalerServeurAdministrable>())
        signalement->SignalerDemarrageServeur();
  }
}

void TAbonneInterlocuteurClientAdminServeur::TerminerLien() {
  // SurErreur and the posted step can both come here; taking the member first means that only the
  // first of them queues the deactivation.
  const IPtr<IInterlocuteur> interlocuteur = std::move(FInterlocuteur);
  FInterlocuteur = nullptr;
  if (!interlocuteur) return;
  // The subscriber may go with the subscription: held until the end.
  const IPtr<TAbonneInterlocuteurClientAdminServeur> garde(this);
  // Unsubscribed before the deactivation is queued, so that events raised by the closing no longer
  // come back here.
  if (auto* routeur = dynamic_cast<TInterlocuteur*>(interlocuteur.Get()))
    routeur->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(this));
  FTraitementDiffere->Ajouter(
      IPtr<ITraitementDiffere>(
          Creer<TTraitementDiffereDesactivationInterlocuteur>(interlocuteur, std::exchange(FFin, nullptr))),
      false);
}

TAnnonceDemarrageConsoles::TAnnonceDemarrageConsoles(std::vector<String> ATubes, TypeLiensConsoles ALiens)
    : TObjetInterfacable(true), FLiens(std::move(ALiens)) {
  // Keeps the first occurrence and its rank: A, B, A gives A, B.
  for (String& tube : ATubes)
    if (std::find(FTubes.begin(), FTubes.end(), tube) == FTubes.end()) FTubes.push_back(std::move(tube));
  // FTraitementDiffereLocal is set only for a queue made here, which is how Arreter knows to leave
  // a supplied queue running.
  if (!FLiens.TraitementDiffere) {
    FTraitementDiffereLocal = Creer<TGestionTraitementDiffere>();
    FLiens.TraitementDiffere = IPtr<IGestionTraitementDiffere>(FTraitementDiffereLocal);
  }
}

TAnnonceDemarrageConsoles::~TAnnonceDemarrageConsoles() {
  try {
    Arreter();
  } catch (...) {
    // The lists of services may already be gone at the end of the process.
  }
}

void TAnnonceDemarrageConsoles::Arreter() {
  if (const IPtr<TGestionTraitementDiffere> local = std::exchange(FTraitementDiffereLocal, nullptr)) local->Arreter();
}

void TAnnonceDemarrageConsoles::Demarrer() {
  // FSuivant is the index of the next pipe to open; once it has moved, a further call does
  // nothing.
  if (FSuivant != 0 || FTubes.empty()) return;
  Ouvrir(FTubes[FSuivant++]);
}

void TAnnonceDemarrageConsoles::Ouvrir(const String& ATube) {
  const IPtr<IFabriqueInvocateursInterlocuteurs> fabrique = Creer<TFabriqueInvocateursInterlocuteurs>(
      TGestionAdministrationADistance::kTypeClientInvocateurs, FLiens.Attente, Creer<TTimeoutInterlocuteur>());
  const IPtr<IPointDAttacheCanauxCommunication> point =
      Creer<TPointDAttacheClientTubeNomme>(ATube, kGenericReadWrite, 0);
  const IPtr<TInterlocuteurServiceCommunication> lien = Creer<TInterlocuteurServiceCommunication>(
      TGestionAdministrationADistance::kRolesLienConsole,
      Creer<TConnecteurPointDAttache>(point, FLiens.Attente, fabrique, TGestionAdministrationADistance::kVersionEchanges),
      FLiens.Description, false, std::nullopt, nullptr);
  const IPtr<TAnnonceDemarrageConsoles> garde(this);
  // Subscribed before the activation, so that no connection is missed. The subscriber holds the
  // link, which is only a local here, and the callback holds the announcement.
  lien->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(Creer<TAbonneInterlocuteurClientAdminServeur>(
      IPtr<IInterlocuteur>(lien), FLiens.TraitementDiffere, [garde] { garde->Suivant(); })));
  // Set before the activation so that Terminee stays false while the last pipe is being opened;
  // taken back if the activation throws.
  FLienOuvert = true;
  try {
    lien->ActiverConnecteur(true);
  } catch (...) {
    FLienOuvert = false;
    throw;
  }
}

void TAnnonceDemarrageConsoles::Suivant() {
  FLienOuvert = false;
  // With two pipes, the end of the first finds FSuivant at 1 and posts the second opening, which
  // moves it to 2; the end of the second stops here, and Terminee becomes true.
  if (FSuivant >= FTubes.size()) return;
  // Outside the notification of the link that has just ended.
  const IPtr<TAnnonceDemarrageConsoles> garde(this);
  FLienOuvert = true;
  TBouclePrincipale::Poster([garde] {
    garde->FLienOuvert = false;
    // A link that opens calls Suivant at its own end, so the loop stops there. One that fails to
    // open would never call it, so the loop tries the next pipe itself.
    while (garde->FSuivant < garde->FTubes.size()) {
      try {
        garde->Ouvrir(garde->FTubes[garde->FSuivant++]);
        return;
      } catch (const std::exception&) {
        // A console that cannot be reached is not an error of the server.
      }
    }
  });
}

TAbonneNotificationsMessageServeur::TAbonneNotificationsMessageServeur(TDiffusion ADiffuser)
    : TImplemente(true), FDiffuser(std::move(ADiffuser)) {}

void TAbonneNotificationsMessageServeur::SurAjoutMessage(const String& AMessage, const String& ATitre,
                                                         bool AFormatHTML) {
  // Without a relay function the message is dropped.
  if (FDiffuser) FDiffuser(AMessage, ATitre, AFormatHTML);
}

}  // namespace ql
