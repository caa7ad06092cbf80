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

const TTypeInfo* QlTypeInfo(const TypeOptionsCommunProduits*) {
  static const TTypeInfo* const info = TContexteRtti::DeclarerAttributs(
      DeclarerArticle("TypeOptionsCommunProduits", sizeof(TypeOptionsCommunProduits), {}),
      DeclNomOptions(Type_OptionsCommunProduits_RS_NomOptions));
  return info;
}

const TTypeInfo* QlTypeInfo(const TypeOptionsCommunProduitsFichiersInternet*) {
  static const TTypeInfo* const info = TContexteRtti::DeclarerAttributs(
      DeclarerArticle("TypeOptionsCommunProduitsFichiersInternet", sizeof(TypeOptionsCommunProduitsFichiersInternet),
                      {}),
      DeclNomOptions(Type_OptionsCommunProduits_RS_NomOptionsFichiersInternet));
  return info;
}

}  // namespace ql
