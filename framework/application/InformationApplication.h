// The application information of a running program.
#pragma once

#include <cstdint>

#include "framework/application/I_InformationApplication.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// The registry key whose value named by the executable's full path holds the
// deployment environment (user store).
inline constexpr char16_t kClefEnvironnementDeploiement[] = u"\\Software\\Quorlane\\EnvironnementDeploiement";
// The variable that holds the deployment environment.
inline constexpr char kVariableEnvironnementDeploiement[] = "QL_ENVIRONNEMENT";

// A product's code text: "VELMORA" for PQL_KX, empty for PQL_NONASSIGNE and
// the products this system does not know.
String CodeProduitQuorlane(TypeProduitQuorlane AProduit);
// A product's display name ("VELMORA" for PQL_KX); empty when unknown.
String NomProduitQuorlane(TypeProduitQuorlane AProduit);
// The year of major version AVersionMajeure of a product: for PQL_KX the
// numbers 4 to 15 are the years 2006 to 2017; any other number is the year.
uint32_t AnneeDeVersionSelonProduit(uint32_t AVersionMajeure, TypeProduitQuorlane AProduit);
// The stored name of an environment: "production", "staging", "development".
String NomEnvironnementDeploiement(TypeEnvironnementDeploiement AEnvironnement);
// The environment a name gives, its case ignored; production for any other.
TypeEnvironnementDeploiement EnvironnementDepuisNom(StringView ANom);

// Unchanging once created, but for the environment (main thread).
class TInformationApplication : public TImplemente<TObjetInterfacable, IInformationApplication> {
  QL_CLASSE(TInformationApplication, TObjetInterfacable)

 public:
  // AIdProduit: the product code text; AEdition, ADrapeau: the bytes kept for
  // the edition and a flag; APaysNonLu marks that APays is a default. The
  // environment is read from ASource at once.
  TInformationApplication(String AIdProduit, TypeProduitQuorlane AProduit, TypeGenreApplicationQuorlane AGenre,
                          TypeVersion AVersion, TypePlateforme APlateforme, TypePaysDistribution APays,
                          TypeSourceEnvironnement ASource, uint8_t AEdition = 0, uint8_t ADrapeau = 0,
                          bool APaysNonLu = false);

  TypeVersion GetVersion() override { return FVersion; }
  String NomProduit() override { return FNomProduit; }
  String Titre() override { return FTitre; }
  String NomProduitEtAnnee() override { return FNomProduitEtAnnee; }
  String IdProduit() override { return FIdProduit; }
  String CodeGenreApplication() override { return FCodeGenre; }
  TypePaysDistribution Pays() override { return FPays; }
  String AnneeVersion() override { return FAnneeVersion; }
  TypeProduitQuorlane Produit() override { return FProduit; }
  TypePlateforme Plateforme() override { return FPlateforme; }
  TypeGenreApplicationQuorlane GenreApplication() override { return FGenre; }
  bool PaysNonLu() override { return FPaysNonLu; }
  TypeEnvironnementDeploiement Environnement() override { return FEnvironnement; }
  void SetEnvironnement(TypeEnvironnementDeploiement AEnvironnement) override;
  String NomApplication(int32_t ANombreNumeros, uint32_t AOptions) override;
  String NomApplicationPourVersion(const TypeVersion& AVersion, int32_t ANombreNumeros, uint32_t AOptions) override;
  String NomApplicationPourProduit(const TypeVersion& AVersion, int32_t ANombreNumeros, uint32_t AOptions,
                                   TypeProduitQuorlane AProduit, TypeGenreApplicationQuorlane AGenre) override;
  uint32_t AnneeDeVersionProduit(uint32_t AVersionMajeure, TypeProduitQuorlane AProduit, int32_t ADecalage) override;
  uint32_t AnneeDeVersion(uint32_t AVersionMajeure) override;
  String AnneeDeVersionEnTexte(uint32_t AVersionMajeure) override;
  bool EnvironnementConfigurable() override { return FSourceEnvironnement != seAucune; }
  uint8_t GetEdition() override { return FEdition; }
  uint8_t GetDrapeau() override { return FDrapeau; }

 private:
  TypeEnvironnementDeploiement LireEnvironnement() const;

  String FIdProduit;
  TypeProduitQuorlane FProduit;
  TypeGenreApplicationQuorlane FGenre;
  TypeVersion FVersion;
  TypePlateforme FPlateforme;
  TypePaysDistribution FPays;
  TypeEnvironnementDeploiement FEnvironnement = edProduction;
  TypeSourceEnvironnement FSourceEnvironnement;
  String FAnneeVersion;
  String FNomProduit;
  String FTitre;
  String FNomProduitEtAnnee;
  String FCodeGenre;
  bool FPaysNonLu;
  uint8_t FEdition;
  uint8_t FDrapeau;
};

}  // namespace ql
