/*
 * Forwards both index builders to TXiClientServeur_, so the user base's tables need not include
 * its header themselves.
 */
#include "controller/baseutilisateurs/CreationIndexBU.h"

#include "data/tables/XiCS.h"

namespace ql {

TIndexComparaison_* CreerIndex(TCustomXi* AXi, bool AUnique, std::initializer_list<String> AChamps,
                               StringView AChampFiltre) {
  return TXiClientServeur_::CreerIndex(AXi, AUnique, AChamps, AChampFiltre);
}

TIndexComparaison_* CreerIndexAvecMode(TCustomXi* AXi, TProcModeIndex_ AModeProc,
                                       std::initializer_list<String> AChamps) {
  // The filter carries only the mode procedure; its second member stays null.
  return TXiClientServeur_::CreerIndexAvecFiltre(AXi, TFiltreIndexXi{AModeProc, nullptr}, AChamps);
}

}  // namespace ql
