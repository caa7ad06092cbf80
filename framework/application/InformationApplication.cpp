#include "framework/application/InformationApplication.h"

namespace ql {

String NomProduitQuorlane(TypeProduitQuorlane AProduit) {
  return AProduit == kProduitPlanning ? String(u"Velmora") : String();
}

TInformationApplication::TInformationApplication(String ANom, TypeProduitQuorlane AProduit,
                                                 TypeGenreApplicationQuorlane AGenre, TypeVersion AVersion,
                                                 uint8_t AEdition, uint8_t APays, uint8_t ADrapeau, bool APaysParDefaut)
    : TImplemente(true),
      FNom(std::move(ANom)),
      FProduit(AProduit),
      FGenre(AGenre),
      FVersion(std::move(AVersion)),
      FEdition(AEdition),
      FPays(APays),
      FDrapeau(ADrapeau),
      FPaysParDefaut(APaysParDefaut) {}

String TInformationApplication::GetTitre() {
  const String libelle = LibelleGenreApplication(FGenre);
  if (libelle.empty()) return FNom;
  if (FNom.empty()) return libelle;
  return FNom + u" " + libelle;
}

}  // namespace ql
