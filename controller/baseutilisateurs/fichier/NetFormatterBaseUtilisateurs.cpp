/*
 * Checks, once a header has been read, that the product that wrote the file is one the user base
 * accepts, and stops the load with an exception otherwise.
 */
#include "controller/baseutilisateurs/fichier/NetFormatterBaseUtilisateurs.h"

#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/fichier/NetFichierParametresUtilisateurs.h"
#include "data/netdonnees/NetException.h"

namespace ql {

void TNetFormatterBaseUtilisateurs::ApresLectureEntete() {
  const auto* fichier = dynamic_cast<const TNetFichierParametresUtilisateurs*>(GetFichier());
  if (fichier == nullptr) return;
  // Recorded before the check, so the base knows the writer product even when the file is refused.
  fichier->GetNetBase().SetProduitEcrivainLu(GetProduitEcrivain());
  if (fichier->GetNetBase().AccepteProduit(GetProduitEcrivain())) return;
  throw EExceptionLectureStream(Creer<TErreur>(ChargerChaineRessource(NetFormatterBaseUtilisateurs_RS_MauvaisProduit)));
}

}  // namespace ql
