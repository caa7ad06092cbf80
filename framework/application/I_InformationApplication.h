// What the running application is: product, kind, version, platform,
// distribution country, the names shown to users and the deployment
// environment. Registered in the process-wide extension dictionary at
// start-up.
#pragma once

#include <cstdint>

#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/application/Type_PaysDistribution.h"
#include "framework/application/Type_Plateforme.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"
#include "framework/objets/Interface.h"

namespace ql {

// The maker's products (one byte); this system's product is PQL_KX. The
// values between name products this system never meets.
QL_ENUMERATION(TypeProduitQuorlane, PQL_NONASSIGNE, PQL_Reserve1, PQL_Reserve2, PQL_Reserve3, PQL_KX)
// Ordinals of two of the maker's other products that this system tells
// apart (their logos and icons): the timetable product and the
// primary-school edition of the school-records product.
inline constexpr uint8_t kProduitEmploiDuTemps = 2;
inline constexpr uint8_t kProduitVieScolairePrimaire = 11;

// The deployment environment, stored and read by its name ("production",
// "staging", "development").
QL_ENUMERATION(TypeEnvironnementDeploiement, edProduction, edStaging, edDevelopment)
// Where the environment is read: nowhere (always production), the user's
// registry store, or the variable "QL_ENVIRONNEMENT".
QL_ENUMERATION(TypeSourceEnvironnement, seAucune, seRegistre, seVariableEnvironnement)

// Options of the application names (NomApplicationPourProduit).
inline constexpr uint32_t kNomApplicationSansNom = 1;       // the version part alone
inline constexpr uint32_t kNomApplicationAvecGenre = 2;     // the name qualified by the kind
inline constexpr uint32_t kNomApplicationAvecPlateforme = 16;  // " (64bit)" at the end

struct IInformationApplication : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6B1D3C52-8E0A-4F37-9C41-2A7E5D9B13F0}");

  virtual TypeVersion GetVersion() = 0;
  // The product's display name ("VELMORA").
  virtual String NomProduit() = 0;
  // The product name qualified by the kind ("Contrôleur VELMORA").
  virtual String Titre() = 0;
  // The product name, a space and the year of the version ("VELMORA 2025");
  // the product name alone for an empty version.
  virtual String NomProduitEtAnnee() = 0;
  // The product code text given at creation.
  virtual String IdProduit() = 0;
  // The kind's code ("CONTROLEUR"); empty for KAP_Indefini.
  virtual String CodeGenreApplication() = 0;
  virtual TypePaysDistribution Pays() = 0;
  // The year of the version's first number, in decimal.
  virtual String AnneeVersion() = 0;
  virtual TypeProduitQuorlane Produit() = 0;
  virtual TypePlateforme Plateforme() = 0;
  virtual TypeGenreApplicationQuorlane GenreApplication() = 0;
  // True when no distribution file said the country: the default was used.
  virtual bool PaysNonLu() = 0;
  virtual TypeEnvironnementDeploiement Environnement() = 0;
  // Sets the environment; with the registry source it is written at once
  // (the registry's failure raises). Main thread.
  virtual void SetEnvironnement(TypeEnvironnementDeploiement AEnvironnement) = 0;
  // NomApplicationPourVersion of the application's own version.
  virtual String NomApplication(int32_t ANombreNumeros, uint32_t AOptions) = 0;
  // NomApplicationPourProduit for the own product and kind.
  virtual String NomApplicationPourVersion(const TypeVersion& AVersion, int32_t ANombreNumeros, uint32_t AOptions) = 0;
  // The name of an application: its product's name (qualified by AGenre
  // with kNomApplicationAvecGenre, none with kNomApplicationSansNom), then
  // the version's year and numbers when ANombreNumeros is not 0, then the
  // platform with kNomApplicationAvecPlateforme.
  virtual String NomApplicationPourProduit(const TypeVersion& AVersion, int32_t ANombreNumeros, uint32_t AOptions,
                                           TypeProduitQuorlane AProduit, TypeGenreApplicationQuorlane AGenre) = 0;
  // The year of a product's major version number, plus ADecalage.
  virtual uint32_t AnneeDeVersionProduit(uint32_t AVersionMajeure, TypeProduitQuorlane AProduit, int32_t ADecalage) = 0;
  // The year of a major version number of the own product.
  virtual uint32_t AnneeDeVersion(uint32_t AVersionMajeure) = 0;
  virtual String AnneeDeVersionEnTexte(uint32_t AVersionMajeure) = 0;
  // True when the environment has a source (registry or variable).
  virtual bool EnvironnementConfigurable() = 0;
  // The bytes the application keeps for its edition and a flag (part of the
  // instance identity).
  virtual uint8_t GetEdition() = 0;
  virtual uint8_t GetDrapeau() = 0;
};

}  // namespace ql
