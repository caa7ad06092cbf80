/*
 * Routes a notification command to the services provider its base holds at that moment, and gives
 * back no result object.
 */
#include "data/netbase/NetDonneeNotification.h"

#include "data/bases/BaseXi.h"
#include "data/netdonnees/CommandeNotification.h"
#include "framework/base/Exception.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"

namespace ql {

TNetDonneeNotification::TNetDonneeNotification(IInterface* ANetBase, TBaseXi* ABaseXi)
    : TNetDonneeSansContenu(ANetBase, kNomNetDonneeNotification), FBaseXi(ABaseXi) {}

IPtr<IResultat> TNetDonneeNotification::TraiterCommande(TCommandeModification& ACommande) {
  auto* notification = dynamic_cast<TCommandeNotification*>(&ACommande);
  if (notification == nullptr) LeverErreurTranstypage();
  const IPtr<IInterlocuteur>& fournisseur = FBaseXi->GetFournisseurServices();
  // With no provider the command is dropped without an error: the caller gets the same null as
  // after a notification applied.
  if (fournisseur) notification->AppliquerNotification(*fournisseur);
  return nullptr;
}

}  // namespace ql
