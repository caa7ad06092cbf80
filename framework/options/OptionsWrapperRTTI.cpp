/*
 * Turns the type information of an option record into a flat table, then binds each entry to the
 * memory of a live record. The constructor has ParcourirChamps walk the fields and nested records,
 * which gives each described field a dotted path and an offset. DeclarerOptions later adds that
 * offset to two base addresses, the record's and its default's, so both must have the layout of
 * the type the table was built from.
 */
#include "framework/options/OptionsWrapperRTTI.h"

#include <string_view>

#include "framework/application/DeclOption.h"

namespace ql {

namespace {

// Appends to ATable in field order and calls itself for nested records. ABase is the offset of
// AArticle inside the outermost record: a group at offset 8 with a field at its own offset 4 gives
// 12, under the path "Groupe.Champ".
void ParcourirChamps(const TTypeInfo* AArticle, const String& APrefixe, int32_t ABase,
                     std::vector<TEntreeOptionArticle>& ATable) {
  const TDonneesArticle* donnees = DonneesArticle(AArticle);
  if (donnees == nullptr) return;
  for (const TDeclarationChamp& champ : donnees->Champs) {
    const TTypeInfo* type = champ.TypeInfo();
    if (type == nullptr) continue;
    const String nom = Latin1VersString(champ.Nom);
    const int32_t offset = ABase + champ.Offset;
    if (const DeclOption* option = OptionDuChamp(AArticle, champ.Nom)) {
      // For a set the size comes from its type's storage; LierSetEnum later receives it.
      const int32_t taille =
          type->Kind == TTypeKind::tkSet ? type->TailleStockage : static_cast<int32_t>(champ.Taille);
      ATable.push_back({APrefixe + nom, option->Description(), offset, taille, type});
    }
    // A group is walked whether or not it has a description; the entry of a described group
    // matches no case in DeclarerOptions.
    if (type->Kind == TTypeKind::tkRecord) ParcourirChamps(type, APrefixe + nom + u".", offset, ATable);
  }
}

}  // namespace

std::vector<TEntreeOptionArticle> TableOptionsArticle(const TTypeInfo* AArticle) {
  std::vector<TEntreeOptionArticle> table;
  ParcourirChamps(AArticle, String(), 0, table);
  return table;
}

// Only stores the two addresses: TOptionsWrapperRTTI builds its copy of the default after this
// base, so the record must not be read here.
TOptionsWrapperArticle::TOptionsWrapperArticle(const TTypeInfo* AArticle, void* AAdresse, const void* ADefaut)
    : FAdresseArticle(AAdresse), FDefaut(ADefaut), FTable(TableOptionsArticle(AArticle)) {
  if (const DeclNomOptions* nom = NomOptions(AArticle)) SetNom(nom->Description());
}

void TOptionsWrapperArticle::DeclarerOptions(bool ARelierSeulement) {
  for (const TEntreeOptionArticle& entree : FTable) {
    void* valeur = static_cast<uint8_t*>(FAdresseArticle) + entree.Offset;
    const void* defaut = static_cast<const uint8_t*>(FDefaut) + entree.Offset;
    const TTypeInfo* type = entree.Type;
    // Exact types are compared by the address of their type information; the kind tests below take
    // what remains.
    if (type == TypeInfo<bool>()) {
      LierBoolean(entree.Path, *static_cast<bool*>(valeur), *static_cast<const bool*>(defaut), entree.Description,
                  ARelierSeulement);
    } else if (type == TypeInfo<uint32_t>()) {
      LierCardinal(entree.Path, *static_cast<uint32_t*>(valeur), *static_cast<const uint32_t*>(defaut),
                   entree.Description, ARelierSeulement);
    } else if (type == TypeInfo<int32_t>()) {
      LierInteger(entree.Path, *static_cast<int32_t*>(valeur), *static_cast<const int32_t*>(defaut),
                  entree.Description, ARelierSeulement);
    } else if (type == TypeInfo<String>()) {
      LierString(entree.Path, *static_cast<String*>(valeur), *static_cast<const String*>(defaut),
                 entree.Description, ARelierSeulement);
    } else if (type->Kind == TTypeKind::tkEnumeration) {
      // The C++ type of the enumeration is unknown here, so raw addresses go along with the type
      // information.
      LierEnum(entree.Path, valeur, defaut, type, entree.Description, ARelierSeulement);
    } else if (type->Kind == TTypeKind::tkSet) {
      LierSetEnum(entree.Path, valeur, defaut, entree.Taille, type, entree.Description, ARelierSeulement);
    } else if (type->Kind == TTypeKind::tkFloat && entree.Taille == sizeof(TDateTime)) {
      // Every 8-byte float, Double included, is bound as a date-time.
      LierDateTime(entree.Path, *static_cast<TDateTime*>(valeur), *static_cast<const TDateTime*>(defaut),
                   entree.Description, ARelierSeulement);
    } else if (type->Kind == TTypeKind::tkFloat && entree.Taille == sizeof(float)) {
      // A 4-byte float goes through a double, never written 8 bytes wide.
      TDateTime v = *static_cast<float*>(valeur);
      const TDateTime d = *static_cast<const float*>(defaut);
      LierDateTime(entree.Path, v, d, entree.Description, ARelierSeulement);
      *static_cast<float*>(valeur) = static_cast<float>(v);
    } else if (type->Kind == TTypeKind::tkInt64 && entree.Taille == sizeof(int64_t)) {
      LierInt64(entree.Path, *static_cast<int64_t*>(valeur), *static_cast<const int64_t*>(defaut),
                entree.Description, ARelierSeulement);
    }
    // Any other type is no option.
  }
}

}  // namespace ql
