/*
 * Gathers the serialised commands flagged for client broadcast into one block and sends it with a
 * single notification call on the base's invoker manager. The factory ties a broadcaster to one
 * manager, and InstallerJournalisationCommandes gives a base its writer and optional broadcaster
 * before it turns command writing on. Broadcasting consumes its input: every command comes back
 * with an empty stream.
 */
#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"

#include "data/bases/DeclProxyNotifBaseXi.h"
#include "data/netbase/I_NotifieurCSCommandesModifications.h"
#include "data/netbase/NetBase.h"
#include "framework/base/Exception.h"
#include "framework/invocation/serialiseurs/FluxOctetsPartages.h"

namespace ql {

namespace {

bool ProxyNotifieurCommandesDeclare(const TGestionnaireInvocateursMultiplesCS& AGestionnaire) {
  return AGestionnaire.ProxyDeclare(INotifieurCSCommandesModifications::IID);
}

}  // namespace

void TNotifiantCommandesModificationsNotificationsCS::NotifierCommandes(std::vector<TypeCommandeSerialisee>& ACommandes,
                                                                        const TGUID& AIdSource) {
  // Checked before any stream is touched, so this failure leaves the caller's commands whole.
  if (!ProxyNotifieurCommandesDeclare(FGestionnaire))
    throw Exception(ChargerChaineRessource(NotifiantCommandesModificationsNotificationsCS_RS_NotifieurAbsent));
  // Adding up the sizes first lets the block be reserved at once: broadcast streams of 100 and 40
  // bytes beside an unflagged one of 500 give 140.
  size_t taille = 0;
  for (const TypeCommandeSerialisee& commande : ACommandes)
    if (commande.Actions.Contient(ACS_DiffusionClient)) taille += commande.Flux.size();
  // The commands meant for broadcast joined after one another in one shared
  // block, which the multicast and the proxies then pass along uncopied.
  TFluxOctetsPartages flux;
  flux.AjusterCapacite(static_cast<int64_t>(taille));
  for (TypeCommandeSerialisee& commande : ACommandes) {
    if (commande.Actions.Contient(ACS_DiffusionClient))
      flux.Write(commande.Flux.data(), static_cast<int64_t>(commande.Flux.size()));
    // Swapping with an empty vector releases the memory at once, where clear() would keep the
    // capacity.
    std::vector<uint8_t>().swap(commande.Flux);
  }
  const TOctetsPartages octets = flux.Terminer();
  FGestionnaire.CibleInvocateur<INotifieurCSCommandesModifications>().SurNotificationCommandes(octets, AIdSource);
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
  // A null notifiant means no instantiator was given.
  ABase.SetEcrivainDirect(AEcrivain, notifiant);
  ABase.SetEcritureCommandesActive(true);
}

}  // namespace ql
