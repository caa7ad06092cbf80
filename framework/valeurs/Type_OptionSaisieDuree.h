// Options of the duration editors.
#pragma once

#include "framework/base/TypeInfo.h"

namespace ql {

// SD_EnCentieme: the number typed is decimal hours; SD_EnSequence: it counts
// steps of the sequence duration. The others are read by the editors.
QL_ENUMERATION(TypeOptionSaisieDuree, SD_EnCentieme, SD_TraitementHeure, SD_AutoriserValeurVide,
               SD_AutoriserValeurIndefinie, SD_EnSequence)
using TypeOptionsSaisieDuree = TSetOf<TypeOptionSaisieDuree>;

}  // namespace ql
