// How the user base's tables build their comparison indexes: from field
// names, unique or not, optionally limited to the articles whose Boolean
// field is set, or with a mode procedure of the table's own.
//
//   FIndexNom = CreerIndex(this, true, {u"Nom"});
//   FIndexPartiel = CreerIndex(this, false, {u"Nom"}, u"Actif");   // only the active articles
#pragma once

#include <cstdint>
#include <initializer_list>

#include "data/tables/IndexXi.h"
#include "data/tables/XiObj.h"
#include "framework/base/Chaine.h"

namespace ql {

// An index over AChamps, compared by the record's field comparers; every
// article placed (uniquely when AUnique) without AChampFiltre, else only
// those whose Boolean field AChampFiltre is set. The table owns it.
TIndexComparaison_* CreerIndex(TCustomXi* AXi, bool AUnique, std::initializer_list<String> AChamps,
                               StringView AChampFiltre = {});
// The same with the table's own index-mode procedure.
TIndexComparaison_* CreerIndexAvecMode(TCustomXi* AXi, TProcModeIndex_ AModeProc,
                                       std::initializer_list<String> AChamps);

}  // namespace ql
