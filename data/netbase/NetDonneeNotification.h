// The item "NOTIFICATIONS" of a database: stores nothing in the file; the
// notification commands played on it call the notified services, or
// complete pending calls, through its base's services provider.
#pragma once

#include "data/netdonnees/NetDonneeSansContenu.h"

namespace ql {

class TBaseXi;

inline constexpr char16_t kNomNetDonneeNotification[] = u"NOTIFICATIONS";

class TNetDonneeNotification : public TNetDonneeSansContenu {
  QL_CLASSE(TNetDonneeNotification, TNetDonneeSansContenu)

 public:
  // ABaseXi, not owned, is the base of tables of the database ANetBase.
  TNetDonneeNotification(IInterface* ANetBase, TBaseXi* ABaseXi);

  // Applies a "NO" command with the base's services provider; any other
  // command raises EInvalidCast.
  [[nodiscard]] IPtr<IResultat> TraiterCommande(TCommandeModification& ACommande) override;

 private:
  TBaseXi* FBaseXi;
};

}  // namespace ql
