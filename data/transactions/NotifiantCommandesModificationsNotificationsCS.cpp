#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"

#include <utility>

#include "data/bases/DeclProxyNotifBaseXi.h"
#include "data/netbase/I_NotifieurCSCommandesModifications.h"
#include "data/netbase/NetBase.h"
#include "framework/base/Exception.h"

namespace ql {

namespace {

bool ProxyNotifieurCommandesDeclare(const TGestionnaireInvocateursMultiplesCS& AGestionnaire) {
  return AGestionnaire.ProxyDeclare(INotifieurCSCommandesModifications::IID);
}

}  // namespace

void TNotifiantCommandesModificationsNotificationsCS::NotifierCommandes(std::vector<TypeCommandeSerialisee>& ACommandes,
                                                                        const TGUID& AIdSource) {
  if (!ProxyNotifieurCommandesDeclare(FGestionnaire))
    throw Exception(ChargerChaineRessource(NotifiantCommandesModificationsNotificationsCS_RS_NotifieurAbsent));
  size_t taille = 0;
  for (const TypeCommandeSerialisee& commande : ACommandes)
    if (commande.Actions.Contient(ACS_DiffusionClient)) taille += commande.Flux.size();
  std::vector<uint8_t> flux;
  for (TypeCommandeSerialisee& commande : ACommandes) {
    if (commande.Actions.Contient(ACS_DiffusionClient)) {
      // The bytes of the one command that holds them all are taken as
      // they are, the others joined after one another.
      if (flux.empty() && commande.Flux.size() == taille) {
        flux = std::move(commande.Flux);
      } else {
        flux.reserve(taille);
        flux.insert(flux.end(), commande.Flux.begin(), commande.Flux.end());
      }
    }
    std::vector<uint8_t>().swap(commande.Flux);
  }
  FGestionnaire.GetInvocateur<INotifieurCSCommandesModifications>()
      ->InvocateurDe<INotifieurCSCommandesModifications>()
      ->SurNotificationCommandes(flux, AIdSource);
}

IPtr<INotifiantCommandesModifications> TInstanciateurNotifiantCommandesModificationsNotificationsCS::InstancierNotifiant(
    TGestionnaireInvocateursMultiplesCS& AGestionnaire) {
  return Creer<TNotifiantCommandesModificationsNotificationsCS>(AGestionnaire);
}

void InstallerJournalisationCommandes(TNetBase& ABase, const IPtr<IEcrivainDirectCommandesModifications>& AEcrivain,
                                      const IPtr<IInstanciateurNotifiantCommandesModifications>& AInstanciateur) {
  IPtr<INotifiantCommandesModifications> notifiant;
  if (AInstanciateur) {
    if (ABase.GetBase() == nullptr) LeverErreurTranstypage();
    notifiant = AInstanciateur->InstancierNotifiant(GestionnaireInvocateursDeBaseXi(*ABase.GetBase()));
  }
  ABase.SetEcrivainDirect(AEcrivain, notifiant);
  ABase.SetEcritureCommandesActive(true);
}

}  // namespace ql
