/*
 * Brings published modification commands from the base's multiple-invocation manager to the
 * command reader of the database object. A notification reaches the subscriber, which passes it to
 * the manager object, which looks up the reader at that moment and plays the block. Installation
 * registers the object with its base first and subscribes it second; destruction silences the
 * subscriber first and withdraws it second.
 */
#include "data/netbase/GestionNotificationsCommandesModifications.h"

#include "data/bases/BaseXi.h"
#include "data/netbase/LectureEcritureCommandesModifications.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"

namespace ql {

// Forwards the notifications to the manager until it is detached: a call
// already queued when the manager goes reaches no one.
class TAbonnementNotificationsCommandes : public TImplemente<TObjetInterfacable, INotifieurCSCommandesModifications> {
  QL_CLASSE(TAbonnementNotificationsCommandes, TObjetInterfacable)

 public:
  explicit TAbonnementNotificationsCommandes(INotifieurCSCommandesModifications* AGestion)
      : TImplemente(true), FGestion(AGestion) {}
  void SurNotificationCommandes(const TOctetsPartages& AFluxCommandes, const TGUID& AIdProxiesSource) override {
    if (FGestion != nullptr) FGestion->SurNotificationCommandes(AFluxCommandes, AIdProxiesSource);
  }
  void Detacher() { FGestion = nullptr; }

 private:
  INotifieurCSCommandesModifications* FGestion;
};

TGestionNotificationsCommandesModifications* TGestionNotificationsCommandesModifications::Installer(
    ICommandesNetBase& ABaseDeDonnees) {
  auto* gestion = Nouveau<TGestionNotificationsCommandesModifications>(ABaseDeDonnees);
  // Until the registration succeeds nobody else frees the object, so a failure frees it here. Once
  // registered it belongs to the base, which is why the subscription stands outside the try: a
  // Free there would be followed by a second one from the base.
  try {
    ABaseDeDonnees.GetBaseXi()->EnregistrerObjet<TGestionNotificationsCommandesModifications>(gestion, true);
  } catch (...) {
    gestion->Free();
    throw;
  }
  gestion->SuivreGestionnaireInvocateurs();
  return gestion;
}

TGestionNotificationsCommandesModifications::TGestionNotificationsCommandesModifications(
    ICommandesNetBase& ABaseDeDonnees)
    : TImplemente(false), FBaseDeDonnees(ABaseDeDonnees), FBase(ABaseDeDonnees.GetBaseXi()) {}

TGestionNotificationsCommandesModifications::~TGestionNotificationsCommandesModifications() {
  // Null when the base never had a multiple-invocation manager, since the subscriber is created at
  // the first subscription.
  if (FAbonnement) FAbonnement->Detacher();
  if (FGestionnaireAbonnement != nullptr)
    FGestionnaireAbonnement->GetInvocateur<INotifieurCSCommandesModifications>()->RetirerAbonne(FAbonnement);
}

void TGestionNotificationsCommandesModifications::SuivreGestionnaireInvocateurs() {
  TGestionnaireInvocateursMultiples* const gestionnaire = FBase->GetGestionnaireInvocateursMultiples();
  // Calling again with an unchanged manager must not add the subscriber twice; this also ends the
  // call when there was none and still is none.
  if (gestionnaire == FGestionnaireAbonnement) return;
  if (FGestionnaireAbonnement != nullptr)
    FGestionnaireAbonnement->GetInvocateur<INotifieurCSCommandesModifications>()->RetirerAbonne(FAbonnement);
  // Recorded even when null, so that neither the destructor nor a later move goes back to the
  // manager just left.
  FGestionnaireAbonnement = gestionnaire;
  if (gestionnaire == nullptr) return;
  if (!FAbonnement) FAbonnement = Creer<TAbonnementNotificationsCommandes>(this);
  gestionnaire->GetInvocateur<INotifieurCSCommandesModifications>()->AjouterAbonne(FAbonnement);
}

void TGestionNotificationsCommandesModifications::SurNotificationCommandes(const TOctetsPartages& AFluxCommandes,
                                                                           const TGUID& AIdProxiesSource) {
  TLectureEcritureCommandesModifications* lecteur = FBaseDeDonnees.GetLectureEcritureCommandes();
  if (lecteur == nullptr || AFluxCommandes.empty()) return;
  TGUID idProxies{};
  // Without a link the identifiers are not compared, and the commands are played as those of
  // another program.
  const bool estEmetteur = FBaseDeDonnees.TryGetIdProxies(idProxies) && idProxies == AIdProxiesSource;
  lecteur->LireCommandes(TLectureEcritureCommandesModifications::TBloc(AFluxCommandes.begin(), AFluxCommandes.end()),
                         FBase->GetGestionnaireInvocateursMultiples(), estEmetteur);
}

}  // namespace ql
