// The application information of a running program.
#pragma once

#include <cstdint>

#include "framework/application/I_InformationApplication.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// The name of a product of the range ("Velmora" for kProduitPlanning); empty
// for an unknown product.
String NomProduitQuorlane(TypeProduitQuorlane AProduit);

// Unchanging once created. Freed at its last reference.
class TInformationApplication : public TImplemente<TObjetInterfacable, IInformationApplication> {
  QL_CLASSE(TInformationApplication, TObjetInterfacable)

 public:
  // ANom: the application's name; AEdition, APays, ADrapeau: the bytes the
  // application keeps for its edition, its distribution country and a flag.
  // APaysParDefaut marks that APays is the default, not a read country.
  TInformationApplication(String ANom, TypeProduitQuorlane AProduit, TypeGenreApplicationQuorlane AGenre,
                          TypeVersion AVersion, uint8_t AEdition, uint8_t APays, uint8_t ADrapeau,
                          bool APaysParDefaut = false);

  TypeVersion GetVersion() override { return FVersion; }
  String GetTitre() override;
  String GetNom() override { return FNom; }
  TypeProduitQuorlane GetProduit() override { return FProduit; }
  TypeGenreApplicationQuorlane GetGenre() override { return FGenre; }
  TypePaysDistribution GetPaysDistribution() override { return static_cast<TypePaysDistribution>(FPays); }
  uint8_t GetEdition() override { return FEdition; }
  uint8_t GetDrapeau() override { return FDrapeau; }
  bool GetPaysParDefaut() override { return FPaysParDefaut; }

 private:
  String FNom;
  TypeProduitQuorlane FProduit;
  TypeGenreApplicationQuorlane FGenre;
  TypeVersion FVersion;
  uint8_t FEdition;
  uint8_t FPays;
  uint8_t FDrapeau;
  bool FPaysParDefaut;
};

}  // namespace ql
