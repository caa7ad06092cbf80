/*
 * Keys sub-families by name within their family and by GUID overall: families 1 and 2 may each
 * have a "Nord", family 1 not two.
 */
#include "controller/TablesUtilisateursBU.h"

#include "controller/CreationIndexBU.h"

namespace ql {

TXiSousFamilleBU::TXiSousFamilleBU(TXiFamilleBU* ATableFamilles)
    : FTableFamilles(ATableFamilles),
      FIndexFamilleNom(CreerIndex(this, true, {u"NumeroFamille", u"Nom"})),
      FIndexGUID(CreerIndex(this, true, {u"GUID"})) {}

void TXiSousFamilleBU::DeclarerReferencements() {
  DeclarerReferencementSimple(u"NumeroFamille", FTableFamilles, false);
}

}  // namespace ql
