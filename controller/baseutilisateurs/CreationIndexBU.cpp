#include "controller/baseutilisateurs/CreationIndexBU.h"

#include <memory>

#include "framework/champs/ComparateurChamps.h"

namespace ql {

TIndexComparaison_* CreerIndex(TCustomXi* AXi, bool AUnique, std::initializer_list<String> AChamps,
                               StringView AChampFiltre) {
  TFiltreIndexXi filtre = AXi->CreerFiltreChampBool(AChampFiltre, AUnique);
  return TIndexComparaison_::Creer(AXi, TComparateurChamps::CreerDepuisChamps(AChamps, *AXi->GetInfosChamps()),
                                   filtre.Procedure, std::move(filtre.Filtre));
}

TIndexComparaison_* CreerIndexAvecMode(TCustomXi* AXi, TProcModeIndex_ AModeProc,
                                       std::initializer_list<String> AChamps) {
  return TIndexComparaison_::Creer(AXi, TComparateurChamps::CreerDepuisChamps(AChamps, *AXi->GetInfosChamps()),
                                   AModeProc, nullptr);
}

}  // namespace ql
