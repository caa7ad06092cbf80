#include "web/ArbreDependencesJS.h"

#include <algorithm>

#include "framework/base/ListeChaines.h"
#include "web/DeclarationProjetHttp.h"

namespace ql {

TArbreDependencesJS::TArbreDependencesJS(bool AAvecMappingTS, TStringList& AErreurs, bool AAvecControlesRequire)
    : FAvecMappingTS(AAvecMappingTS), FErreurs(AErreurs), FAvecControlesRequire(AAvecControlesRequire) {}

TArbreDependencesJS::~TArbreDependencesJS() = default;

void TArbreDependencesJS::Demarrer(TDeclarationProjetHttp& ADeclarationProjetHttp, const String& /*ANomEspace*/,
                                   bool AProd) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FDeclarationProjetHttp = &ADeclarationProjetHttp;
  FProd = AProd;
}

void TArbreDependencesJS::RemplirRessources(TDictionnaireRessourcesHttp* /*ARessources*/) const {
  QL_VERIFIER_SEQUENCE(FSequence);
}

void TArbreDependencesJS::RemplirListeDependances(TDictionnaireGroupesHttp& /*AListeJs*/,
                                                  TDictionnaireGroupesHttp& /*AListeCss*/) const {
  QL_VERIFIER_SEQUENCE(FSequence);
}

std::vector<String> TArbreDependencesJS::GetGroupessTries(const TDictionnaireGroupesHttp& AListe) {
  std::vector<std::pair<int32_t, String>> positions;
  positions.reserve(AListe.size());
  for (const auto& [nom, groupe] : AListe) positions.emplace_back(groupe.OrdreApparition, nom);
  std::stable_sort(positions.begin(), positions.end(),
                   [](const auto& A, const auto& B) { return A.first < B.first; });
  std::vector<String> noms;
  noms.reserve(positions.size());
  for (auto& [position, nom] : positions) noms.push_back(std::move(nom));
  return noms;
}

}  // namespace ql
