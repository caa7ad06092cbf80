/*
 * Finds option descriptions by walking the attributes attached to a record's type information.
 */
#include "framework/application/DeclOption.h"

namespace ql {

const DeclNomOptions* NomOptions(const TTypeInfo* AArticle) {
  return TContexteRtti::PremierAttribut<DeclNomOptions>(AArticle);
}

const DeclOption* OptionDuChamp(const TTypeInfo* AArticle, std::string_view AChamp) {
  // The first exact match, case included, wins; the pointer returned aims inside the attribute.
  for (const TCustomAttribute* attribut : TContexteRtti::GetAttributes(AArticle))
    if (const auto* champs = dynamic_cast<const DeclOptionsChamps*>(attribut))
      for (const TDeclOptionChamp& champ : champs->Champs())
        if (champ.Champ == AChamp) return &champ.Option;
  return nullptr;
}

}  // namespace ql
