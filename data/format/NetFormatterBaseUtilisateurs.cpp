/*
 * Checks the writer's product once the header is read: 5 or 0 passes, 3 raises the wrong-product
 * exception.
 */
#include "data/format/NetFormatterBaseUtilisateurs.h"

namespace ql {

void TNetFormatterBaseUtilisateurs::ApresLectureEntete() {
  const uint8_t produit = GetProduitEcrivain();
  if (produit != GetClasse().CodeProduit() && produit != 0)
    throw EExceptionLectureStream(Creer<TErreur>(ChargerChaineRessource(NetFormatterBaseUtilisateurs_RS_MauvaisProduit)));
}

}  // namespace ql
