// How deep below the maker's folder a special folder goes.
#pragma once

#include <cstdint>

namespace ql {

enum TypeNiveauDossierSpecial : uint8_t {
  NDS_Societe,            // the maker's folder
  NDS_Produit,            // + the product's folder
  NDS_Application,        // + the application's folder
  NDS_ApplicationCommun,  // + "TOUTES VERSIONS"
  NDS_AppliVersionnee,    // + "VERSION <version>"
};

}  // namespace ql
