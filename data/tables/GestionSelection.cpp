/*
 * Turns a set of selected article numbers into display positions or external numbers, and back.
 * The set is the only stored selection, and the index supplies order and membership, answering 0
 * for a number or position it does not hold. Reads in display order pass through
 * GetNumerosSelectionnes, which lets the index filter and sort, while the others walk the set
 * directly. To carry a selection across a table rebuild, external numbers are read before it and
 * matched against the new lines after it.
 */
#include "data/tables/GestionSelection.h"

#include <algorithm>

#include "data/tables/ChampsDerivesXi.h"
#include "data/tables/IndexXi.h"
#include "data/tables/XiObj.h"
#include "framework/champs/InfoChamp.h"
#include "framework/champs/InfosChamps.h"
#include "framework/containers/Generics.Ensemble.h"

namespace ql {

namespace {

// Sorts the values and keeps each once.
void TrierSansRepetitionSelection(std::vector<uint32_t>& AValeurs) {
  std::sort(AValeurs.begin(), AValeurs.end());
  // std::unique drops only adjacent repeats, hence the sort first: 7, 3, 7 becomes 3, 7, 7, then
  // 3, 7.
  AValeurs.erase(std::unique(AValeurs.begin(), AValeurs.end()), AValeurs.end());
}

}  // namespace

// ---- Selection by positions

TGestionSelection::TGestionSelection(TEnsembleNumerosArticles* AEnsemble, TIndexComparaison_* AIndex)
    : TImplemente(true), FEnsemble(AEnsemble), FIndex(AIndex) {}

std::vector<int32_t> TGestionSelection::GetLignesSelectionnees() {
  // Distinct numbers have distinct positions: sorting is enough.
  std::vector<int32_t> lignes;
  for (const uint32_t numero : *FEnsemble) {
    const int32_t rang = FIndex->RangDeNumero(numero);
    if (rang > 0) lignes.push_back(rang);
  }
  std::sort(lignes.begin(), lignes.end());
  return lignes;
}

void TGestionSelection::SetLignesSelectionnees(std::span<const int32_t> ALignes) {
  FEnsemble->Vider();
  // With five lines in the index, positions 0, 2 and 9 select only the second line.
  for (const int32_t ligne : ALignes) {
    const uint32_t numero = FIndex->NumeroDeRang(ligne);
    if (numero != 0) FEnsemble->Ajouter(numero);
  }
}

bool TGestionSelection::EstLigneSelectionnee(int32_t ALigne) {
  // The number at that position, looked up in the set: a position that
  // designates no line is never selected.
  const uint32_t numero = FIndex->NumeroDeRang(ALigne);
  int32_t position = 0;
  return numero != 0 && FEnsemble->Chercher(numero, position);
}

int32_t TGestionSelection::GetPremiereLigneSelectionnee() {
  if (FEnsemble->Nombre() == 0) return 0;
  const std::vector<uint32_t> numeros = GetNumerosSelectionnes();
  // The list can be empty although the set is not, when the index holds none of the selected
  // numbers; front() needs this test.
  return numeros.empty() ? 0 : FIndex->RangDeNumero(numeros.front());
}

int32_t TGestionSelection::GetNbSelectionnes() { return FEnsemble->Nombre(); }

void TGestionSelection::PurgerSelection() {
  // Runs from the end so that a removal does not shift the elements still to be checked.
  for (int32_t i = FEnsemble->Nombre() - 1; i >= 0; --i) {
    if (FIndex->RangDeNumero(FEnsemble->Element(i)) == 0) FEnsemble->Supprimer(i);
  }
}

std::vector<uint32_t> TGestionSelection::GetNumerosSelectionnes() {
  const std::vector<uint32_t> selection = FEnsemble->GetElements();
  // Numbers without an article, or whose mode is modeNonIndexe, are dropped here, so the result
  // can be shorter than GetNbSelectionnes.
  return FIndex->TrierNumeros(selection, false);
}

// ---- Selection by external numbers

TGestionSelectionAvecNumeroArticleExterne::TGestionSelectionAvecNumeroArticleExterne(
    TCustomXi* ATable, const TInfoChamp* AChamp, TEnsembleNumerosArticles* AEnsemble, TIndexComparaison_* AIndex)
    : TImplemente(AEnsemble, AIndex), FTable(ATable), FChamp(AChamp) {}

uint32_t TGestionSelectionAvecNumeroArticleExterne::NumeroExterne(uint32_t ANumeroLigne) const {
  // A number of no line reads the default (zero) content.
  return FChamp->GetCardinal(FTable->GetObjetArticle(ANumeroLigne, absDefaut)->Contenu());
}

uint32_t TGestionSelectionAvecNumeroArticleExterne::GetPremierNumeroExterne() {
  for (const uint32_t numero : GetNumerosSelectionnes()) {
    const uint32_t externe = NumeroExterne(numero);
    // Display order 0, 0, 42 gives 42, or 0 once zero is accepted.
    if (externe != 0 || FAccepterZero) return externe;
  }
  return 0;
}

std::vector<uint32_t> TGestionSelectionAvecNumeroArticleExterne::GetNumerosExternes() {
  std::vector<uint32_t> externes;
  // Walks the whole set, so a selected line the index leaves out still counts, unlike in
  // GetNumerosExternesOrdonnes.
  for (const uint32_t numero : *FEnsemble) {
    const uint32_t externe = NumeroExterne(numero);
    if (externe != 0 || FAccepterZero) externes.push_back(externe);
  }
  TrierSansRepetitionSelection(externes);
  return externes;
}

int32_t TGestionSelectionAvecNumeroArticleExterne::GetNbNumerosExternes() {
  // Counts distinct values, not lines: three lines holding 8, 8 and 5 give 2.
  return static_cast<int32_t>(GetNumerosExternes().size());
}

void TGestionSelectionAvecNumeroArticleExterne::SetNumerosExternes(std::span<const uint32_t> ANumeros) {
  // The single value 0 is what a page saved while nothing was selected: the
  // current selection stays.
  if (ANumeros.size() == 1 && ANumeros[0] == 0) return;
  std::vector<uint32_t> voulus(ANumeros.begin(), ANumeros.end());
  TrierSansRepetitionSelection(voulus);
  FEnsemble->Vider();
  // Goes through the lines rather than the wanted values, since several lines may share one
  // external number and all of them are selected. FAccepterZero is not consulted: 0 and 42
  // together also select the lines holding 0.
  for (const uint32_t numero : FIndex->GetNumeros()) {
    if (std::binary_search(voulus.begin(), voulus.end(), NumeroExterne(numero))) FEnsemble->Ajouter(numero);
  }
}

std::vector<uint32_t> TGestionSelectionAvecNumeroArticleExterne::GetNumerosExternesOrdonnes() {
  std::vector<uint32_t> externes;
  TypeEnsemble<uint32_t> vus;
  for (const uint32_t numero : GetNumerosSelectionnes()) {
    const uint32_t externe = NumeroExterne(numero);
    // The first occurrence fixes the place: 42, 0, 42, 7 gives 42, 0, 7.
    if (vus.Add(externe)) externes.push_back(externe);
  }
  return externes;
}

void TGestionSelectionAvecNumeroArticleExterne::SetAccepterZero(bool AValeur) { FAccepterZero = AValeur; }

IPtr<IGestionSelectionAvecNumeroArticleExterne> CreerGestionSelectionExterne(StringView ANomChamp,
                                                                             TEnsembleNumerosArticles* AEnsemble,
                                                                             TIndexComparaison_* AIndex) {
  TCustomXi* table = AIndex->GetXi();
  const TInfoChamp* champ = GetInfoChamp(table->GetInfosChamps(), ANomChamp);
  // The null test must come first, as the type is read through champ. Callers must expect a null
  // manager.
  if (champ == nullptr || champ->GetTypeInfo() != TypeInfo<uint32_t>()) return nullptr;
  return Creer<TGestionSelectionAvecNumeroArticleExterne>(table, champ, AEnsemble, AIndex);
}

}  // namespace ql
