// The wrappers of the product range's shared developer options.
#pragma once

#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/options/OptionsWrapperRTTI.h"

namespace ql {

// The process's own options; read from their options files at start-up.
class TOptionsWrapperCommunProduits : public TOptionsWrapperRTTI<TypeOptionsCommunProduits> {
  QL_CLASSE(TOptionsWrapperCommunProduits, TOptionsWrapperArticle)

 public:
  TOptionsWrapperCommunProduits();
};

class TOptionsWrapperCommunProduitsFichiersInternet
    : public TOptionsWrapperRTTI<TypeOptionsCommunProduitsFichiersInternet> {
  QL_CLASSE(TOptionsWrapperCommunProduitsFichiersInternet, TOptionsWrapperArticle)

 public:
  TOptionsWrapperCommunProduitsFichiersInternet();
};

// The options of a controller seen from the console, on records of the
// wrappers' own.
class TOptionsWrapperCommunProduitsAS : public TOptionsWrapperRTTI<TypeOptionsCommunProduits> {
  QL_CLASSE(TOptionsWrapperCommunProduitsAS, TOptionsWrapperArticle)

 public:
  TOptionsWrapperCommunProduitsAS();

 private:
  TypeOptionsCommunProduits FOptions{};
};

class TOptionsWrapperCommunProduitsFichiersInternetAS
    : public TOptionsWrapperRTTI<TypeOptionsCommunProduitsFichiersInternet> {
  QL_CLASSE(TOptionsWrapperCommunProduitsFichiersInternetAS, TOptionsWrapperArticle)

 public:
  TOptionsWrapperCommunProduitsFichiersInternetAS();

 private:
  TypeOptionsCommunProduitsFichiersInternet FOptions{};
};

}  // namespace ql
