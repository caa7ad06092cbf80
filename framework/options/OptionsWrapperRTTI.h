// The options wrapper of an option record declared once: its fields and
// their descriptions come from the record's declaration (QL_ARTICLE_ATTRIBUTS
// with DeclNomOptions and DeclOptionsChamps), so no option is listed twice.
//
//   struct TypeOptionsX { bool Actif = false; TypeGroupe Groupe; };
//   QL_ARTICLE_ATTRIBUTS(TypeOptionsX, (DeclNomOptions(...), DeclOptionsChamps({...})), Actif, Groupe)
//   TOptionsWrapperRTTI<TypeOptionsX> wrapper(OptionsX(), kOptionsXDefaut);
//
// A nested record field gives a group: its own fields are options under
// dotted paths ("Groupe.Champ"). Boolean, Integer, Cardinal, String,
// enumeration, set, floating-point and 64-bit fields are options; a field of
// any other type (Word, Byte...) is left out even when it has a description.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/options/OptionsWrapper.h"

namespace ql {

// One option of the record: where its field lies and what it is.
struct TEntreeOptionArticle {
  String Path;  // dotted
  String Description;
  int32_t Offset = 0;  // of the field inside the record
  int32_t Taille = 0;  // in bytes; for a set, the bytes of its storage
  const TTypeInfo* Type = nullptr;
};

// The options of a record type, in field order with nested records walked
// where they stand.
std::vector<TEntreeOptionArticle> TableOptionsArticle(const TTypeInfo* AArticle);

// The wrapper's work that does not depend on the record type.
class TOptionsWrapperArticle : public TOptionsWrapper {
  QL_CLASSE(TOptionsWrapperArticle, TOptionsWrapper)

 public:
  void DeclarerOptions(bool ARelierSeulement) override;

  const std::vector<TEntreeOptionArticle>& TableOptions() const { return FTable; }

 protected:
  // The set's name and the option table of AArticle; the record exposed
  // lies at AAdresse and its default at ADefaut (both kept, not owned).
  TOptionsWrapperArticle(const TTypeInfo* AArticle, void* AAdresse, const void* ADefaut);

 private:
  void* FAdresseArticle;
  const void* FDefaut;
  std::vector<TEntreeOptionArticle> FTable;
};

template <class T>
class TOptionsWrapperRTTI : public TOptionsWrapperArticle {
 public:
  // Exposes AArticle (kept by address), with a copy of ADefaut.
  TOptionsWrapperRTTI(T& AArticle, const T& ADefaut) : TOptionsWrapperRTTI(&AArticle, ADefaut) {}

 protected:
  // AAdresse may be a member of a derived class not yet built: it is only
  // kept here.
  TOptionsWrapperRTTI(T* AAdresse, const T& ADefaut)
      : TOptionsWrapperArticle(TypeInfo<T>(), AAdresse, &FDefautCopie), FDefautCopie(ADefaut) {}

 private:
  T FDefautCopie;
};

}  // namespace ql
