// Declarations of option records: the description of each option and the
// name of each option set, carried as attributes of the record's type
// information so that generic code (the options wrappers) can list them.
//
// An option record declares its fields with QL_ARTICLE_ATTRIBUTS, giving its
// set name and the description of each field that is an option (a nested
// record field is a group; {"Champ"} alone makes an option without
// description):
//
//   QL_ARTICLE_ATTRIBUTS(TypeOptionsX,
//       (DeclNomOptions(TypeOptionsX_RS_Nom),
//        DeclOptionsChamps({{"Actif", TypeOptionsX_RS_Actif}, {"Groupe", TypeOptionsX_RS_Groupe}})),
//       Actif, Groupe)
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"
#include "framework/serialisation/AttributsRTTI.h"

namespace ql {

// The description of one option. The text is read through the resource
// strings each time, so a language module installed later applies.
class DeclOption : public TCustomAttribute {
  QL_CLASSE(DeclOption, TCustomAttribute)

 public:
  // An option whose description is empty (the record lists it as an option
  // without a text to show).
  DeclOption() = default;
  DeclOption(const TResourceString& ADescription) : FRessource(&ADescription) {}  // NOLINT: implicit on purpose
  explicit DeclOption(String ADescription) : FTexte(std::move(ADescription)) {}

  String Description() const { return FRessource ? ChargerChaineRessource(*FRessource) : FTexte; }

 private:
  const TResourceString* FRessource = nullptr;
  String FTexte;
};

// Put on the option record type itself: its text names the option set.
class DeclNomOptions : public DeclOption {
  QL_CLASSE(DeclNomOptions, DeclOption)

 public:
  using DeclOption::DeclOption;
};

// One field of an option record with its description.
struct TDeclOptionChamp {
  TDeclOptionChamp(std::string_view AChamp, DeclOption AOption = DeclOption())  // NOLINT: implicit on purpose
      : Champ(AChamp), Option(std::move(AOption)) {}

  std::string_view Champ;  // the field's name, as QL_ARTICLE lists it
  DeclOption Option;
};

// The descriptions of the fields of an option record (C++ keeps no attributes
// on fields: the record's type carries them for its fields).
class DeclOptionsChamps : public TCustomAttribute {
  QL_CLASSE(DeclOptionsChamps, TCustomAttribute)

 public:
  DeclOptionsChamps(std::initializer_list<TDeclOptionChamp> AChamps) : FChamps(AChamps) {}

  const std::vector<TDeclOptionChamp>& Champs() const { return FChamps; }

 private:
  std::vector<TDeclOptionChamp> FChamps;
};

// The set name of an option record; nil when the type carries none.
const DeclNomOptions* NomOptions(const TTypeInfo* AArticle);
// The description of the field AChamp of the record; nil when that field is
// not an option.
const DeclOption* OptionDuChamp(const TTypeInfo* AArticle, std::string_view AChamp);

}  // namespace ql
