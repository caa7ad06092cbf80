// The process-wide developer option records of the product range and their
// declarations (set names and option descriptions), including the libraries'
// record TypeOptionsLibrairies. Include this header wherever the records are
// walked by their type information.
#pragma once

#include "framework/application/DeclOption.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql {

QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairies,
                     (DeclNomOptions(Type_OptionsLibrairies_RS_NomOptions),
                      DeclOptionsChamps({{"ComparaisonsParIcu", Type_OptionsLibrairies_RS_ComparaisonsParIcu}})),
                     ComparaisonsParIcu, EspionStructureQuorlane)

QL_RESOURCESTRING(Type_OptionsCommunProduits_RS_NomOptions, u"Options CommunProduits")
QL_RESOURCESTRING(Type_OptionsCommunProduits_RS_NomOptionsFichiersInternet, u"Options CommunProduits Fichiers Internet")

// The options shared by the products of the range. No option is defined yet:
// the set exists so that its name is known to the options file.
struct TypeOptionsCommunProduits {};

// The options of the products' Internet files; none defined yet either.
struct TypeOptionsCommunProduitsFichiersInternet {};

inline constexpr TypeOptionsCommunProduits kOptionsCommunProduitsDefaut{};
inline constexpr TypeOptionsCommunProduitsFichiersInternet kOptionsCommunProduitsFichiersInternetDefaut{};

// The process's instances, initialised from the default constants. Changed
// on the main thread while the application starts, read afterwards.
TypeOptionsCommunProduits& OptionsCommunProduits();
TypeOptionsCommunProduitsFichiersInternet& OptionsCommunProduitsFichiersInternet();

// Option records without fields declare their type information by hand (a
// field list cannot be empty).
const TTypeInfo* QlTypeInfo(const TypeOptionsCommunProduits*);
const TTypeInfo* QlTypeInfo(const TypeOptionsCommunProduitsFichiersInternet*);

}  // namespace ql
