// What the running application is: product, kind, version, distribution
// country. Registered in the process-wide extension dictionary at start-up.
#pragma once

#include <cstdint>

#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/application/Type_PaysDistribution.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

// The maker's products (one byte); this system's product is kProduitPlanning.
using TypeProduitQuorlane = uint8_t;
inline constexpr TypeProduitQuorlane kProduitNonAssigne = 0;
inline constexpr TypeProduitQuorlane kProduitPlanning = 4;

struct IInformationApplication : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6B1D3C52-8E0A-4F37-9C41-2A7E5D9B13F0}");

  virtual TypeVersion GetVersion() = 0;
  // The application's name and its kind's label: "Velmora Administration Contrôleur".
  virtual String GetTitre() = 0;
  virtual String GetNom() = 0;
  virtual TypeProduitQuorlane GetProduit() = 0;
  virtual TypeGenreApplicationQuorlane GetGenre() = 0;
  virtual TypePaysDistribution GetPaysDistribution() = 0;
  virtual uint8_t GetEdition() = 0;
  virtual uint8_t GetDrapeau() = 0;
  // True when no distribution file said the country: the default was used.
  virtual bool GetPaysParDefaut() = 0;
};

}  // namespace ql
