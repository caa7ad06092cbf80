/*
 * Links client-server tables to the names that stand for them in serialized data. Writing takes
 * the name from the table's persistence delegate; reading goes from the formatter's context to the
 * base, then to the item and its table. A link that is absent gives an empty name or a null
 * pointer, which callers must test.
 */
#include "data/netdonnees/TableXiParNom.h"

#include "data/netdonnees/CommandeModification.h"
#include "data/netdonnees/CustomNetDonnee.h"
#include "data/tables/I_GetCustomXi.h"
#include "data/tables/XiCS.h"
#include "framework/serialisation/I_ContexteSerialisation.h"

namespace ql {

String NomTableXiDansFichier(TXiClientServeur_* ATable) {
  if (ATable == nullptr) return String();
  const IPtr<IPersistanceXi> persistance = ATable->GetPersistance();
  return persistance ? persistance->GetNom() : String();
}

TCustomNetDonnee* NetDonneeDuContexte(IFormatter& AFormateur, StringView ANom) {
  const IPtr<IContexteSerialisation> contexte = AFormateur.GetContexteSerialisation();
  IPtr<IInterface> base;
  IPtr<IListeNetDonnees> liste;
  // The order matters: each test relies on the pointer obtained by the one before it.
  if (!contexte || !contexte->TryGetInterface(kNomContexteNetBase, base) || !Supports<IListeNetDonnees>(base, liste))
    return nullptr;
  return liste->TrouverNetDonnee(ANom);
}

TXiClientServeur_* TableXiDuContexte(IFormatter& AFormateur, const String& ANom) {
  TCustomNetDonnee* donnee = NetDonneeDuContexte(AFormateur, ANom);
  IPtr<IGetCustomXi> avecXi;
  if (donnee == nullptr || !Supports<IGetCustomXi>(IPtr<IInterface>(static_cast<INetEnvoiPartiel*>(donnee)), avecXi))
    return nullptr;
  // Also gives null when the item's table is of another kind.
  return dynamic_cast<TXiClientServeur_*>(avecXi->GetCustomXi());
}

}  // namespace ql
