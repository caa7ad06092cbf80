/*
 * Builds and keeps the run-time descriptions of records and static arrays that the field and array
 * declarations ask for. Each declaring function fills one entry and hands it to a single
 * process-wide registry, which returns the address of the entry's type information. That address
 * is the key: the lookup functions use it to get back to the field list or array layout. The
 * Boolean helpers walk those descriptions recursively to turn a record type into a flat list of
 * byte offsets, which can then be checked against raw memory.
 */
#include "framework/base/TypeInfoArticle.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace ql {

namespace {

// The type information of a record or a static array with its type data.
struct TTypeInfoEtendue {
  // Info.Kind tells which of the two data members below is filled; the other keeps its defaults.
  TTypeInfo Info;
  TDonneesArticle Article;
  TDonneesTableauStatique Tableau;
  // Owns the pointers that Tableau.Dimensions views, so the entry must stay at one address with
  // this vector unchanged.
  std::vector<const TTypeInfo*> Dimensions;
};

// Keeps the type data of the declared records and static arrays, found from
// their type information. Declarations are made once per type (under the
// type's own static initialisation), lookups from any thread.
class TRegistreTypesEtendus {
 public:
  const TTypeInfo* Ajouter(std::unique_ptr<TTypeInfoEtendue> AType) {
    std::unique_lock verrou(FVerrou);
    const TTypeInfoEtendue* type = FTypes.emplace_back(std::move(AType)).get();
    FParInfo.emplace(&type->Info, type);
    return &type->Info;
  }

  // The returned address stays valid because a deque does not move its elements when it grows at
  // the end.
  const TTypeInfo* AjouterDimension(const TTypeInfo& ADimension) {
    std::unique_lock verrou(FVerrou);
    return &FDimensions.emplace_back(ADimension);
  }

  // The result is used after the lock is released, which works because entries are neither removed
  // nor changed once added.
  const TTypeInfoEtendue* Chercher(const TTypeInfo* AInfo) const {
    std::shared_lock verrou(FVerrou);
    const auto trouve = FParInfo.find(AInfo);
    return trouve == FParInfo.end() ? nullptr : trouve->second;
  }

 private:
  mutable std::shared_mutex FVerrou;
  std::deque<std::unique_ptr<TTypeInfoEtendue>> FTypes;
  std::deque<TTypeInfo> FDimensions;
  std::unordered_map<const TTypeInfo*, const TTypeInfoEtendue*> FParInfo;
};

TRegistreTypesEtendus& RegistreTypesEtendus() {
  // Created on first use, so a declaration run during another unit's static initialisation finds
  // it ready.
  static TRegistreTypesEtendus registre;
  return registre;
}

}  // namespace

const TDonneesArticle* DonneesArticle(const TTypeInfo* ATypeInfo) {
  // The registry holds arrays too, so without the kind test an array would answer with its empty
  // Article.
  if (ATypeInfo == nullptr || ATypeInfo->Kind != TTypeKind::tkRecord) return nullptr;
  const TTypeInfoEtendue* type = RegistreTypesEtendus().Chercher(ATypeInfo);
  return type ? &type->Article : nullptr;
}

const TDonneesTableauStatique* DonneesTableauStatique(const TTypeInfo* ATypeInfo) {
  if (ATypeInfo == nullptr || ATypeInfo->Kind != TTypeKind::tkArray) return nullptr;
  const TTypeInfoEtendue* type = RegistreTypesEtendus().Chercher(ATypeInfo);
  return type ? &type->Tableau : nullptr;
}

const TTypeInfo* DeclarerArticle(const char* ANom, uint32_t ATaille, std::span<const TDeclarationChamp> AChamps) {
  auto type = std::make_unique<TTypeInfoEtendue>();
  type->Info.Kind = TTypeKind::tkRecord;
  type->Info.Name = ANom;
  type->Article.Taille = ATaille;
  // Only a view is kept: the caller's field array must outlive the registry entry, as the static
  // array in QL_ARTICLE does.
  type->Article.Champs = AChamps;
  return RegistreTypesEtendus().Ajouter(std::move(type));
}

const TTypeInfo* DeclarerTableauStatique(const char* ANom, uint32_t ATailleElement, const TTypeInfo* ATypeElement,
                                         std::span<const TTypeInfo* const> ADimensions) {
  auto type = std::make_unique<TTypeInfoEtendue>();
  type->Info.Kind = TTypeKind::tkArray;
  type->Info.Name = ANom;
  type->Info.ElementType = ATypeElement;
  // Copied because the caller's list may be a local array, as in TypeInfoTableauStatique.
  type->Dimensions.assign(ADimensions.begin(), ADimensions.end());
  int64_t nombre = 1;
  // Bounds are inclusive, hence the + 1: one dimension 0..2 gives 3 elements, and with 4-byte
  // elements Taille is 12.
  for (const TTypeInfo* dimension : ADimensions) nombre *= dimension->MaxValue - dimension->MinValue + 1;
  type->Tableau.TailleElement = ATailleElement;
  type->Tableau.NombreElements = nombre;
  type->Tableau.Taille = static_cast<uint32_t>(nombre * ATailleElement);
  type->Tableau.TypeElement = ATypeElement;
  type->Tableau.Dimensions = type->Dimensions;
  return RegistreTypesEtendus().Ajouter(std::move(type));
}

const TTypeInfo* CreerDimensionPositions(int64_t ANombre) {
  TTypeInfo dimension = *TypeInfo<int32_t>();
  dimension.MinValue = 0;
  dimension.MaxValue = ANombre - 1;
  return RegistreTypesEtendus().AjouterDimension(dimension);
}

const TTypeInfo* CreerDimensionEnumeration(const TTypeInfo* AEnumeration, int64_t ANombre) {
  TTypeInfo dimension = *AEnumeration;
  dimension.MaxValue = dimension.MinValue + ANombre - 1;
  // The min keeps the request within the names present when the enumeration lists fewer than
  // ANombre.
  dimension.Noms = dimension.Noms.first(std::min(dimension.Noms.size(), static_cast<size_t>(ANombre)));
  return RegistreTypesEtendus().AjouterDimension(dimension);
}

namespace {

void AjouterBooleens(const TTypeInfo* AType, uint32_t AOffset, std::vector<uint32_t>& ABooleens) {
  if (AType == nullptr) return;
  if (AType == TypeInfo<bool>()) {
    ABooleens.push_back(AOffset);
    return;
  }
  if (const TDonneesArticle* article = DonneesArticle(AType)) {
    for (const TDeclarationChamp& champ : article->Champs)
      AjouterBooleens(champ.TypeInfo(), AOffset + static_cast<uint32_t>(champ.Offset), ABooleens);
    return;
  }
  if (const TDonneesTableauStatique* tableau = DonneesTableauStatique(AType)) {
    std::vector<uint32_t> element;
    // The element is walked once from offset 0, then its offsets are repeated for each position:
    // with AOffset 8, TailleElement 4 and a Boolean at 1, three elements give 9, 13 and 17.
    AjouterBooleens(tableau->TypeElement, 0, element);
    for (int64_t i = 0; i < tableau->NombreElements; ++i)
      for (const uint32_t offset : element)
        ABooleens.push_back(AOffset + static_cast<uint32_t>(i) * tableau->TailleElement + offset);
  }
}

}  // namespace

std::vector<uint32_t> BooleensArticle(const TTypeInfo* ARecord) {
  std::vector<uint32_t> booleens;
  // A bare Boolean or array type gives an empty list here, although the recursive walk would
  // accept it.
  if (DonneesArticle(ARecord) != nullptr) AjouterBooleens(ARecord, 0, booleens);
  return booleens;
}

bool BooleensValides(std::span<const uint32_t> ABooleens, const void* AValeur) {
  // Read as bytes, since loading a bool that holds neither 0 nor 1 is undefined; an empty offset
  // list gives true.
  const auto* octets = static_cast<const uint8_t*>(AValeur);
  for (const uint32_t offset : ABooleens)
    if (octets[offset] > 1) return false;
  return true;
}

}  // namespace ql
