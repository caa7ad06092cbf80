/*
 * Holds one mutable instance of each option record, built on the first call from its default
 * constant, then handed out by reference.
 */
#include "framework/application/Type_OptionsCommunProduits.h"

namespace ql {

TypeOptionsCommunProduits& OptionsCommunProduits() {
  static TypeOptionsCommunProduits options = kOptionsCommunProduitsDefaut;
  return options;
}

TypeOptionsCommunProduitsFichiersInternet& OptionsCommunProduitsFichiersInternet() {
  static TypeOptionsCommunProduitsFichiersInternet options = kOptionsCommunProduitsFichiersInternetDefaut;
  return options;
}

}  // namespace ql
