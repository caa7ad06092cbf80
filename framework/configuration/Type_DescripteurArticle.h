// The descriptor of an extraction of the operations journal: the fields a
// reader asks for, each with its tag, identifier, value and date. It is the
// record a remote caller sends, passed to the journal's extractor as is.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/serialisation/AttributsRTTI.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

// What a field of the descriptor selects in an event.
QL_ENUMERATION(TypeTagJournal, tjCategorie, tjStatut, tjMessage, tjDate)

struct TypeChampDescripteur {
  TypeTagJournal tag = tjCategorie;
  int32_t ident = 0;
  String valeur;
  TDateTime date = 0;

  friend bool operator==(const TypeChampDescripteur&, const TypeChampDescripteur&) = default;
};
QL_ARTICLE(TypeChampDescripteur, tag, ident, valeur, (date, ::ql::TypeInfoDateTime))

using TypeDescripteurArticle = std::vector<TypeChampDescripteur>;

}  // namespace ql
