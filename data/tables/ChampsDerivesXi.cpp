/*
 * Keeps values derived from a table's articles: ranks written in comparer order, Booleans computed
 * by a callback, and number sets that follow deletions and transactions. The creation functions at
 * the end check the named fields, then build objects whose MettreAJour does the work. A pass edits
 * a copy of an article's content and stores it through RemplacerArticle. The parent variants reuse
 * the plain ones: one swaps in a tree comparer, the other changes the visiting order. A number set
 * and its hook point at each other, and whichever is destroyed first clears the other's pointer.
 */
#include "data/tables/ChampsDerivesXi.h"

#include <algorithm>

#include "framework/champs/InfoChamp.h"
#include "framework/champs/InfosChamps.h"
#include "framework/containers/Generics.Commun.h"

namespace ql {

namespace {

// The field of that name with the expected type information; a name the
// record lacks, or a field of another type, raises EArgumentException.
const TInfoChamp* ChampDeriveVerifie(const TCustomXi* AXi, StringView ANom, const TTypeInfo* AType1,
                                     const TTypeInfo* AType2) {
  const TInfoChamp* champ = AXi->GetInfosChamps()->GetInfoChamp(ANom);
  if (champ == nullptr || (champ->GetTypeInfo() != AType1 && champ->GetTypeInfo() != AType2))
    LeverArgumentNonValide();
  return champ;
}

const TInfoChamp* ChampRangVerifie(const TCustomXi* AXi, StringView ANom) {
  return ChampDeriveVerifie(AXi, ANom, TypeInfo<int32_t>(), TypeInfo<uint32_t>());
}

const TInfoChamp* ChampParentVerifie(const TCustomXi* AXi, StringView ANom) {
  return ChampDeriveVerifie(AXi, ANom, TypeInfo<uint32_t>(), TypeInfo<uint32_t>());
}

const TInfoChamp* ChampBoolVerifie(const TCustomXi* AXi, StringView ANom) {
  return ChampDeriveVerifie(AXi, ANom, TypeInfo<bool>(), TypeInfo<bool>());
}

}  // namespace

// ---- Rank fields

TChampTri::TChampTri(TCustomXi* AXi, const TInfoChamp* AChampRang, TComparateurContenu_ AComparateur)
    : TImplemente(true), FXi(AXi), FChampRang(AChampRang), FComparateur(AComparateur) {}

void TChampTri::MettreAJour() {
  const int32_t nombre = FXi->GetNbArticles();
  if (nombre <= 1) return;
  // The cached numbers are distinct, so the same count with every number still alive means the
  // same set of articles. After one deletion and one insertion the count agrees, but the deleted
  // number fails ArticleExiste unless it was given out again, and then the set is the same.
  const bool valide = static_cast<int32_t>(FOrdre.size()) == nombre &&
                      std::all_of(FOrdre.begin(), FOrdre.end(), [&](uint32_t ANumero) { return FXi->ArticleExiste(ANumero); });
  if (!valide) FOrdre = FXi->GetNumerosArticles();
  const int32_t place = FChampRang->Offset();
  bool enOrdre = true;
  for (std::size_t i = 1; i < FOrdre.size() && enOrdre; ++i) {
    const uint32_t p = FOrdre[i - 1];
    const uint32_t c = FOrdre[i];
    const void* contenuP = FXi->GetContenuArticle(p);
    const void* contenuC = FXi->GetContenuArticle(c);
    // Strictly ascending is enough and gaps are accepted: stored ranks 2, 5, 9 pass and are not
    // renumbered, while 2, 2 forces a rewrite.
    if (TCustomXi::LireEntier(contenuP, place) >= TCustomXi::LireEntier(contenuC, place)) {
      enOrdre = false;
      break;
    }
    const int32_t comparaison = FComparateur(contenuP, contenuC, 0);
    enOrdre = comparaison < 0 || (comparaison == 0 && p < c);
  }
  if (enOrdre) return;
  // FOrdre takes the new order before any rank is written. If a write fails midway, the next call
  // checks the stored ranks along FOrdre and rewrites them unless they ascend.
  FOrdre = FXi->TrierNumeros(FOrdre, FComparateur, nullptr, nullptr, false);
  TBufferContenuXi buffer(*FXi, false);
  for (std::size_t i = 0; i < FOrdre.size(); ++i) {
    FXi->LireArticle(FOrdre[i], buffer.Contenu());
    TCustomXi::EcrireEntier(buffer.Contenu(), place, static_cast<int32_t>(i + 1));
    FXi->RemplacerArticle(FOrdre[i], buffer.Contenu());
  }
}

TChampTriAvecParente::TChampTriAvecParente(TCustomXi* AXi, const TInfoChamp* AChampRang,
                                           const TInfoChamp* AChampParent, TComparateurContenu_ AComparateur)
    : TChampTri(AXi, AChampRang,
                {[](const void* AObjet, const void* A, const void* B, int32_t) {
                   return static_cast<TChampTriAvecParente*>(const_cast<void*>(AObjet))->ComparerArbre(A, B);
                 },
                 nullptr}),
      FComparateurAppelant(AComparateur),
      FPlaceParent(AChampParent->Offset()) {
  // The comparer given to the base has no object yet; with this set, the base pass calls back into
  // ComparerArbre, which needs the scratch chains and the caller's comparer held here.
  FComparateur.Objet = this;
}

void TChampTriAvecParente::MettreAJour() {
  TChampTri::MettreAJour();
  FListe1.clear();
  FListe2.clear();
}

uint32_t TChampTriAvecParente::Parent(uint32_t ANumero) const {
  const void* contenu = FXi->GetContenuArticle(ANumero);
  return contenu != nullptr ? static_cast<uint32_t>(TCustomXi::LireEntier(contenu, FPlaceParent)) : 0;
}

void TChampTriAvecParente::Ascendance(const void* AContenu, std::vector<uint32_t>& AChaine) const {
  AChaine.clear();
  // Only the number comes from AContenu; the parent links, the first included, are read from the
  // table. A parent of 0 or a number without an article ends the chain.
  uint32_t courant = TCustomXi::NumeroDeContenu(AContenu);
  while (courant != 0 && FXi->ArticleExiste(courant)) {
    const auto deja = std::find(AChaine.begin(), AChaine.end(), courant);
    if (deja != AChaine.end()) {
      // A loop: its smallest number counts as a root, whichever article the
      // chain started from.
      const auto racine = std::min_element(deja, AChaine.end());
      // With 5 under 8, 8 under 3 and 3 under 5, the chain from 5 is 5, 8, 3, from 8 it is 8, 3
      // and from 3 just 3, so all agree that 3 is the root.
      AChaine.erase(racine + 1, AChaine.end());
      return;
    }
    AChaine.push_back(courant);
    courant = Parent(courant);
  }
}

int32_t TChampTriAvecParente::ComparerArbre(const void* A, const void* B) {
  Ascendance(A, FListe1);
  Ascendance(B, FListe2);
  const uint32_t parentA = FListe1.size() > 1 ? FListe1[1] : 0;
  const uint32_t parentB = FListe2.size() > 1 ? FListe2[1] : 0;
  if (parentA == parentB) return FComparateurAppelant(A, B, 0);
  if (std::find(FListe1.begin() + 1, FListe1.end(), FListe2[0]) != FListe1.end()) return 1;
  if (std::find(FListe2.begin() + 1, FListe2.end(), FListe1[0]) != FListe2.end()) return -1;
  // The chains end with the root, so walking them backwards skips the shared ancestors. For 9, 4,
  // 1 against 7, 2, 1 the walk passes 1 and compares 4 with 2.
  auto i = FListe1.rbegin();
  auto j = FListe2.rbegin();
  while (i != FListe1.rend() && j != FListe2.rend() && *i == *j) {
    ++i;
    ++j;
  }
  if (i == FListe1.rend() || j == FListe2.rend()) return 0;
  const int32_t comparaison = FComparateurAppelant(FXi->GetContenuArticle(*i), FXi->GetContenuArticle(*j), 0);
  if (comparaison != 0) return comparaison;
  // Tied ancestors must still be separated, or their descendants would mix; in the example above a
  // tie puts the branch of 2 first.
  return *i < *j ? -1 : 1;
}

// ---- Computed Boolean fields

TCalculChampBool::TCalculChampBool(TCustomXi* AXi, const TInfoChamp* AChampBool, TFiltreNumeroXi AFonction,
                                   const void* AObjetFonction)
    : TImplemente(true), FXi(AXi), FChampBool(AChampBool), FFonction(AFonction), FObjetFonction(AObjetFonction) {}

void TCalculChampBool::CalculerEtStocker(uint32_t ANumero) {
  const void* contenu = FXi->GetContenuArticle(ANumero);
  const bool valeur = FFonction(FObjetFonction, ANumero, contenu);
  const int32_t place = FChampBool->Offset();
  if (valeur == (TCustomXi::LireOctet(contenu, place) != 0)) return;
  // The buffer is allocated at the first change of a pass and reused until RendreBuffer, so a pass
  // without changes allocates none.
  if (FBuffer == nullptr) FBuffer = FXi->AllouerBufferContenu(false);
  FXi->CopierContenu(contenu, FBuffer);
  TCustomXi::EcrireOctet(FBuffer, place, valeur ? 1 : 0);
  FXi->RemplacerArticle(ANumero, FBuffer);
}

void TCalculChampBool::RendreBuffer() {
  FXi->LibererBufferContenu(FBuffer, true);
  FBuffer = nullptr;
}

void TCalculChampBool::MettreAJour() {
  try {
    TypeParcoursNumerosXi parcours;
    parcours.Debut(FXi);
    while (parcours.Suivant()) CalculerEtStocker(parcours.Courant);
  } catch (...) {
    RendreBuffer();
    throw;
  }
  RendreBuffer();
}

TCalculChampBoolAvecParente::TCalculChampBoolAvecParente(TCustomXi* AXi, const TInfoChamp* AChampBool,
                                                         const TInfoChamp* AChampParent, TFiltreNumeroXi AFonction,
                                                         const void* AObjetFonction)
    : TCalculChampBool(AXi, AChampBool, AFonction, AObjetFonction), FChampParent(AChampParent) {}

void TCalculChampBoolAvecParente::MettreAJour() {
  const uint32_t base = FXi->GetBaseNumeros();
  // Numbers start just after base, which leaves slot 0 unused: with base 100 and 3 positions, 101
  // to 103 use slots 1 to 3, hence the extra one.
  FVisites.assign(static_cast<std::size_t>(FXi->NbPositions()) + 1, false);
  const auto visite = [&](uint32_t ANumero) { return FVisites[ANumero - base]; };
  try {
    TypeParcoursNumerosXi parcours;
    parcours.Debut(FXi);
    while (parcours.Suivant()) {
      // The article and its ancestors not visited yet, marked as they are
      // met so that a loop of parents ends; then computed from the top.
      FChaine.clear();
      uint32_t courant = parcours.Courant;
      // ArticleExiste is tested before visite because a parent field can hold a number that has no
      // slot in FVisites.
      while (courant != 0 && FXi->ArticleExiste(courant) && !visite(courant)) {
        FVisites[courant - base] = true;
        FChaine.push_back(courant);
        courant = FChampParent->GetCardinal(FXi->GetContenuArticle(courant));
      }
      // FChaine runs from child to ancestor, so 9, 4, 1 is computed as 1, 4, 9 and a parent's
      // value is stored before its child is evaluated. In a loop, the member met last is computed
      // first, before its own parent.
      for (auto numero = FChaine.rbegin(); numero != FChaine.rend(); ++numero) CalculerEtStocker(*numero);
    }
  } catch (...) {
    RendreBuffer();
    throw;
  }
  RendreBuffer();
}

// ---- Number sets

TWrapperCollection::~TWrapperCollection() {
  GetXi()->RetirerHook(this);
  if (FEnsemble != nullptr) {
    // Cleared first, so that the set's destructor does not delete this hook a second time.
    FEnsemble->FHook = nullptr;
    delete FEnsemble;
  }
}

void TWrapperCollection::SurSuppression(std::span<const uint32_t> ANumeros) {
  for (const uint32_t numero : ANumeros) FEnsemble->Enlever(numero);
}

void TWrapperCollection::SurVidage() { FEnsemble->Vider(); }

// The set keeps the transaction's record itself, so no state is returned and the two closing calls
// ignore theirs.
std::unique_ptr<TEtatHookXi> TWrapperCollection::OuvertureTransaction() {
  FEnsemble->DemarrerTransaction();
  return nullptr;
}

void TWrapperCollection::AnnulationTransaction(TEtatHookXi*) { FEnsemble->AnnulerTransaction(); }

void TWrapperCollection::ValidationTransaction(TEtatHookXi*) { FEnsemble->ValiderTransaction(); }

TEnsembleNumerosArticles::TEnsembleNumerosArticles(TCustomXi* AXi) : FHook(new TWrapperCollection(AXi, this)) {
  AXi->AjouterHook(FHook);
}

TEnsembleNumerosArticles::~TEnsembleNumerosArticles() {
  if (FHook != nullptr) {
    // With FEnsemble null, the hook's destructor only detaches from the table and does not delete
    // this set again.
    FHook->FEnsemble = nullptr;
    delete FHook;
  }
}

// ---- Creation through the table

IPtr<IChampTri> TCustomXi::CreerChampTri(TCustomXi* AXi, StringView AChampRang, TComparateurContenu_ AComparateur) {
  return Creer<TChampTri>(AXi, ChampRangVerifie(AXi, AChampRang), AComparateur);
}

IPtr<IChampTri> TCustomXi::CreerChampTriAvecParente(TCustomXi* AXi, StringView AChampRang, StringView AChampParent,
                                                    TComparateurContenu_ AComparateur) {
  return Creer<TChampTriAvecParente>(AXi, ChampRangVerifie(AXi, AChampRang), ChampParentVerifie(AXi, AChampParent),
                                     AComparateur);
}

IPtr<IMajChampBool> TCustomXi::CreerCalculChampBool(TCustomXi* AXi, StringView AChampBool, TFiltreNumeroXi AFonction,
                                                    const void* AObjetFonction) {
  // AObjetFonction is kept as a bare pointer and handed to AFonction for each article computed, so
  // it must stay valid for as long as MettreAJour may be called.
  return Creer<TCalculChampBool>(AXi, ChampBoolVerifie(AXi, AChampBool), AFonction, AObjetFonction);
}

IPtr<IMajChampBool> TCustomXi::CreerCalculChampBoolAvecParente(TCustomXi* AXi, StringView AChampBool,
                                                               StringView AChampParent, TFiltreNumeroXi AFonction,
                                                               const void* AObjetFonction) {
  return Creer<TCalculChampBoolAvecParente>(AXi, ChampBoolVerifie(AXi, AChampBool),
                                            ChampParentVerifie(AXi, AChampParent), AFonction, AObjetFonction);
}

}  // namespace ql
