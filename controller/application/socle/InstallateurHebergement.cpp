/*
 * Makes one hosting object over the settings and the interlocutor's notifications, then publishes
 * it three ways: to the initialisation notifiers, in the dictionary and in the siHebergement slot.
 */
#include "controller/application/socle/InstallateurHebergement.h"

#include "comm/notifications/NotifInfosHebergement.h"
#include "controller/parametres/InfosHebergementServeur.h"

namespace ql {

TPorteeEnregistrements InstallerHebergement(TContexteInstallationControleur& AContexte) {
  TComposantsControleur& composants = AContexte.Composants;
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  // The interlocutor and its initialisation subscriber must already exist. They are components,
  // not slots, so the declaration in the header does not show this dependency. Both thresholds
  // receive the same value, 30.
  const IPtr<TInfosHebergementServeur> hebergement = Creer<TInfosHebergementServeur>(
      AContexte.Prendre<siPersistance>(), composants.FInterlocuteur->GetNotificationsCS(), kSeuilHebergement,
      kSeuilHebergement);
  composants.FAbonneurPourNotifieurInitialisation->AjouterNotifieur(hebergement);
  portee.Enregistrer(IInfosHebergement::IID, hebergement);
  DeclarerProxiesNotification<TNotifInfosHebergement>(
      *composants.FInterlocuteur->GetNotificationsCS(), IPtr<IInvocateurService>(composants.FInvocateurNotification));
  AContexte.Donner<siHebergement>(hebergement);
  return portee;
}

}  // namespace ql
