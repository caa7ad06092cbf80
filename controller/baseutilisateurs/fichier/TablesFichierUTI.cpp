/*
 * Creates the in-memory side of the user base's tables and returns one stored form for each, in a
 * fixed order. Tables with a stored form go through InstancierCorpsUTI with a name, a first
 * version and a size. The others go through SansCorpsTableUTI, which registers the table type
 * alone. The data version of the base is read once, before the tables are created, and decides
 * whether the group table is enciphered.
 */
#include "controller/baseutilisateurs/fichier/TablesFichierUTI.h"

#include <typeinfo>
#include <vector>

#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/NetXiBaseUtilisateurs.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/baseutilisateurs/fichier/InstanciationCorpsUTI.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"

namespace ql {
namespace {

// A table whose stored form this program does not write: its in-memory
// table hands out its Idents alone.
template <class TTable>
TNetXi* SansCorpsTableUTI(TNetBaseUTI& ANetBase) {
  // The null first argument stands where a table would give its stored form, so typeid alone
  // identifies the table. The cast is not checked at run time: a null result stays null, and
  // anything else must really be a TNetXi.
  return static_cast<TNetXi*>(ANetBase.CreerNetDonnee(nullptr, typeid(TTable), {}));
}

}  // namespace

TCorpsTablesFichierUTI InstancierTablesFichierUTI(TNetBaseUTI& ANetBase) {
  // First version shared by the six tables below that pass v6; the two model tables start at {4}
  // and the group table passes an empty list.
  const std::vector<uint32_t> v6{6, 0, 0, 0};
  // The user, group and user-to-data-server blocks are enciphered from 8.0.10 on.
  const bool chiffre = TypeVersion::Comparer(ANetBase.GetVersionDonnees(), TypeVersion::Create({8, 0, 10})) >= 0;
  // Position is the only link between an entry and its TypeTableFichierUTI value:
  // TXiServeurDonnees is ninth, hence index 8, TFU_ServeurDonnees. All entries are TNetXi*, so two
  // swapped lines would still compile. Braced initialisers are evaluated left to right, which also
  // makes this the order of the declarations.
  return {
      SansCorpsTableUTI<TXiCompteExpediteur>(ANetBase),
      InstancierCorpsUTI<TNetFamilleBU, TXiFamilleBU>(ANetBase, {u"FAMILLEBU", v6, 29}),
      InstancierCorpsUTI<TNetGroupeUtilisateurs, TXiGroupeUtilisateurs>(
          ANetBase, {u"GroupeUtilisateurs", {}, 50, false, chiffre, SD_Sensible}),
      InstancierCorpsUTI<TNetModeleServeurDonnees, TXiModeleServeurDonnees>(ANetBase,
                                                                             {u"ModeleServeurDonnees", {4}, 50}),
      SansCorpsTableUTI<TXiNotificationApplicative>(ANetBase),
      InstancierCorpsUTI<TNetPaysBU, TXiPaysBU>(ANetBase, {u"PAYSBU", v6, 37}),
      SansCorpsTableUTI<TXiPolitiqueSecurite>(ANetBase),
      InstancierCorpsUTI<TNetRegionBU, TXiRegionBU>(ANetBase, {u"REGIONBU", v6, 15}),
      SansCorpsTableUTI<TXiServeurDonnees>(ANetBase),
      SansCorpsTableUTI<TXiServeurSecondaire>(ANetBase),
      InstancierCorpsUTI<TNetSousFamilleBU, TXiSousFamilleBU>(ANetBase, {u"SOUSFAMILLEBU", v6, 33}),
      SansCorpsTableUTI<TXiUtilisateurServeurDonnees>(ANetBase),
      InstancierCorpsUTI<TNetVilleBU, TXiVilleBU>(ANetBase, {u"VILLEBU", v6, 31}),
      SansCorpsTableUTI<TXiUtilisateur>(ANetBase),
      SansCorpsTableUTI<TXiAffectationUtilisateur>(ANetBase),
      SansCorpsTableUTI<TXiCibleNotificationApplicative>(ANetBase),
      SansCorpsTableUTI<TXiContexteNotificationApplicative>(ANetBase),
      SansCorpsTableUTI<TXiIdSourceIdentifiant>(ANetBase),
      SansCorpsTableUTI<TXiInformationsExpediteur>(ANetBase),
      InstancierCorpsUTI<TNetModeleAffectationUtilisateur, TXiModeleAffectationUtilisateur>(
          ANetBase, {u"ModeleAffectationUtilisateur", {4}, 16}),
      InstancierCorpsUTI<TNetRelationFamilleBU, TXiRelationFamilleBU>(ANetBase, {u"RELATIONFAMILLEBU", v6, 17}),
      SansCorpsTableUTI<TXiSourceConnexionConnue>(ANetBase),
  };
}

void RemettreInterventionsCorpsUTI(TNetXi* ACorps, const IPtr<IInterventionsBaseUtilisateurs>& AInterventions) {
  // No stored form of these tables takes interventions yet.
  static_cast<void>(ACorps);
  static_cast<void>(AInterventions);
}

}  // namespace ql
