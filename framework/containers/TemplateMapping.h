// The mappings: sorted tables from keys to values that are values themselves
// (copied by assignment), written once here and instantiated per key and
// value type (TMappingCardinalString, TMappingStringListeCardinal).
//
// Entries are kept in a TTableTriee (slot array, key order and, with the
// reverse lookup, (value, key) order, searched by binary search; arrays grow
// by 10). Copies of a mapping share that storage until one of them changes:
// the one that changes takes its own copy first. Iterators share it the same
// way, so an iterator goes over the entries as they were when it was made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/containers/TablesTriees.h"

namespace ql {

// Lets a range-based for loop drive an enumerator (MoveNext, GetCurrent).
// The enumerator is consumed as the loop goes: it runs once.
template <class TEnumerateur>
class TParcoursEnumerateur {
 public:
  explicit TParcoursEnumerateur(TEnumerateur* AEnumerateur) : FEnumerateur(AEnumerateur) { Avancer(); }
  auto operator*() const { return FEnumerateur->GetCurrent(); }
  TParcoursEnumerateur& operator++() {
    Avancer();
    return *this;
  }
  bool operator==(std::default_sentinel_t) const { return FEnumerateur == nullptr; }

 private:
  void Avancer() {
    if (!FEnumerateur->MoveNext()) FEnumerateur = nullptr;
  }
  TEnumerateur* FEnumerateur;
};

// Goes over the entries of a mapping in key order, or in value order when
// asked and the mapping keeps it; ascending, or descending with AReverse.
template <class TTable>
class TIterateurMapping {
 public:
  bool MoveNext() {
    if (FIndexCourant == FLimIndex) return false;
    FIndexCourant += FReverse ? -1 : 1;
    return true;
  }

 protected:
  TIterateurMapping(std::shared_ptr<const TTable> AAssocs, bool ATriParValeur, bool AReverse)
      : FAssocs(std::move(AAssocs)), FReverse(AReverse) {
    int32_t nombre = 0;
    if (FAssocs) {
      FIndex = ATriParValeur && FAssocs->IndexInverse() ? &FAssocs->IndexParValeur() : &FAssocs->IndexParCle();
      nombre = FAssocs->Count();
    }
    FIndexCourant = FReverse ? nombre : -1;
    FLimIndex = FReverse ? 0 : nombre - 1;
  }

  const typename TTable::TAssoc& AssocCourante() const {
    return FAssocs->Assocs()[static_cast<size_t>((*FIndex)[static_cast<size_t>(FIndexCourant)])];
  }

 private:
  std::shared_ptr<const TTable> FAssocs;  // the entries, kept alive and unchanged
  const std::vector<int32_t>* FIndex = nullptr;  // the order gone over, inside FAssocs
  int32_t FLimIndex;
  int32_t FIndexCourant;
  bool FReverse;
};

// The keys of a mapping; its own enumerator, so it goes straight into a loop:
// for (const auto& cle : mapping.Keys()) ...
template <class TTable>
class TIterateurMappingClef : public TIterateurMapping<TTable> {
 public:
  TIterateurMappingClef(std::shared_ptr<const TTable> AAssocs, bool ATriParValeur, bool AReverse)
      : TIterateurMapping<TTable>(std::move(AAssocs), ATriParValeur, AReverse) {}

  auto GetCurrent() const { return this->AssocCourante().Cle; }
  TIterateurMappingClef& GetEnumerator() { return *this; }
  TParcoursEnumerateur<TIterateurMappingClef> begin() { return TParcoursEnumerateur<TIterateurMappingClef>(this); }
  std::default_sentinel_t end() const { return {}; }
};

// The values of a mapping, each a copy of the stored one; used as the keys'.
template <class TTable>
class TITerateurMappingValeur : public TIterateurMapping<TTable> {
 public:
  TITerateurMappingValeur(std::shared_ptr<const TTable> AAssocs, bool ATriParValeur, bool AReverse)
      : TIterateurMapping<TTable>(std::move(AAssocs), ATriParValeur, AReverse) {}

  auto GetCurrent() const { return this->AssocCourante().Valeur; }
  TITerateurMappingValeur& GetEnumerator() { return *this; }
  TParcoursEnumerateur<TITerateurMappingValeur> begin() {
    return TParcoursEnumerateur<TITerateurMappingValeur>(this);
  }
  std::default_sentinel_t end() const { return {}; }
};

// Keys are unique; no value has a special meaning. An absent key reads as the
// value type's empty value.
template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
class _TEMPLATE_MAPPING {
  using TTable = TTableTriee<TCle, TValeur, TOrdreCle, TOrdreValeur>;

 public:
  using TAssoc = typename TTable::TAssoc;  // (Cle, Valeur)
  using _TAB_ASSOCS = std::vector<TAssoc>;
  using TIterateurClef = TIterateurMappingClef<TTable>;
  using TIterateurValeur = TITerateurMappingValeur<TTable>;

  // Empty, without the reverse lookup.
  _TEMPLATE_MAPPING() = default;
  explicit _TEMPLATE_MAPPING(bool AAvecLookupInverse) : FAvecLookupInverse(AAvecLookupInverse) {}
  static _TEMPLATE_MAPPING Create(bool AAvecLookupInverse) { return _TEMPLATE_MAPPING(AAvecLookupInverse); }
  // A copy of ASource (sharing its storage until either changes).
  static _TEMPLATE_MAPPING Create(const _TEMPLATE_MAPPING& ASource) { return ASource; }
  void Assign(const _TEMPLATE_MAPPING& ASource) { *this = ASource; }

  // Sets the reverse-lookup option and empties the mapping.
  void Init(bool AAvecLookupInverse) {
    FAvecLookupInverse = AAvecLookupInverse;
    Clear();
  }
  // Empties the mapping; storage that no copy shares is kept for reuse.
  void Clear();

  // Replaces the value of ACle, or adds the entry.
  void SetValue(const TCle& ACle, const TValeur& AValeur);
  // The value of ACle, or the empty value when absent.
  TValeur GetValue(const TCle& ACle) const;
  bool TryGetValue(const TCle& ACle, TValeur& AValeur) const;
  bool HasKey(const TCle& ACle) const { return IndexOf(ACle) >= 0; }
  // Whether a key holds AValeur: a binary search with the reverse lookup, a
  // scan without. The second form also gives the smallest such key.
  bool HasValue(const TValeur& AValeur) const { return Lecture().ContientValeur(AValeur); }
  bool HasValue(const TValeur& AValeur, TCle& ACle) const;
  // Removes ACle; false when it was absent.
  bool DelKey(const TCle& ACle);

  // The position of ACle in the key order, -1 when absent.
  int32_t IndexOf(const TCle& ACle) const;
  // The key and the value at a position of the key order (0 to Count - 1);
  // EArgumentOutOfRangeException outside.
  TCle KeyOfIndex(int32_t AIndex) const { return Lecture().AssocParCle(VerifierIndex(AIndex)).Cle; }
  TValeur ValueOfIndex(int32_t AIndex) const { return Lecture().AssocParCle(VerifierIndex(AIndex)).Valeur; }

  // Live entries (NbAssocsIndexees), and slots in use, live or free.
  int32_t Count() const { return Lecture().Count(); }
  int32_t NbAssocs() const { return Lecture().NbAssocs(); }
  bool AvecLookupInverse() const { return FAvecLookupInverse; }

  // Iterators over the keys and the values, in key order or, with
  // ATriParValeur and the reverse lookup, in (value, key) order.
  TIterateurClef Keys(bool ATriParValeur = false, bool AReverse = false) const {
    return TIterateurClef(FStockage, ATriParValeur, AReverse);
  }
  TIterateurValeur Values(bool ATriParValeur = false, bool AReverse = false) const {
    return TIterateurValeur(FStockage, ATriParValeur, AReverse);
  }

  // Whether this mapping and AAutre share their storage (a copy not changed
  // since).
  bool PartageStockage(const _TEMPLATE_MAPPING& AAutre) const {
    return FStockage != nullptr && FStockage == AAutre.FStockage;
  }

 private:
  static constexpr size_t PasCroissance = 10;

  const TTable& Lecture() const;
  // The storage, this mapping's own (copied first when shared).
  TTable& Modifiable();
  int32_t VerifierIndex(int32_t AIndex) const;

  std::shared_ptr<TTable> FStockage;  // nil until the first entry
  bool FAvecLookupInverse = false;
};

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
void _TEMPLATE_MAPPING<TCle, TValeur, TOrdreCle, TOrdreValeur>::Clear() {
  if (FStockage && FStockage.use_count() == 1 && FStockage->IndexInverse() == FAvecLookupInverse) {
    FStockage->Vider(true);
  } else {
    FStockage.reset();
  }
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
void _TEMPLATE_MAPPING<TCle, TValeur, TOrdreCle, TOrdreValeur>::SetValue(const TCle& ACle, const TValeur& AValeur) {
  int32_t position;
  const bool present = Lecture().ChercherCle(ACle, position);
  if (present && TOrdreValeur::Comparer(Lecture().AssocParCle(position).Valeur, AValeur) == 0) return;
  TTable& table = Modifiable();
  if (present) {
    table.ChangerValeurA(position, AValeur);
  } else {
    table.AjouterA(position, ACle, AValeur);
  }
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
TValeur _TEMPLATE_MAPPING<TCle, TValeur, TOrdreCle, TOrdreValeur>::GetValue(const TCle& ACle) const {
  TValeur valeur{};
  TryGetValue(ACle, valeur);
  return valeur;
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
bool _TEMPLATE_MAPPING<TCle, TValeur, TOrdreCle, TOrdreValeur>::TryGetValue(const TCle& ACle,
                                                                           TValeur& AValeur) const {
  const int32_t position = IndexOf(ACle);
  if (position < 0) return false;
  AValeur = Lecture().AssocParCle(position).Valeur;
  return true;
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
bool _TEMPLATE_MAPPING<TCle, TValeur, TOrdreCle, TOrdreValeur>::HasValue(const TValeur& AValeur, TCle& ACle) const {
  const TTable& table = Lecture();
  if (table.IndexInverse()) {
    int32_t position;
    if (!table.ChercherValeur(AValeur, position)) return false;
    ACle = table.AssocParValeur(position).Cle;
    return true;
  }
  for (int32_t position = 0; position < table.Count(); ++position) {
    if (TOrdreValeur::Comparer(table.AssocParCle(position).Valeur, AValeur) == 0) {
      ACle = table.AssocParCle(position).Cle;
      return true;
    }
  }
  return false;
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
bool _TEMPLATE_MAPPING<TCle, TValeur, TOrdreCle, TOrdreValeur>::DelKey(const TCle& ACle) {
  const int32_t position = IndexOf(ACle);
  if (position < 0) return false;
  Modifiable().RetirerA(position, TValeur());
  return true;
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
int32_t _TEMPLATE_MAPPING<TCle, TValeur, TOrdreCle, TOrdreValeur>::IndexOf(const TCle& ACle) const {
  int32_t position;
  return Lecture().ChercherCle(ACle, position) ? position : -1;
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
auto _TEMPLATE_MAPPING<TCle, TValeur, TOrdreCle, TOrdreValeur>::Lecture() const -> const TTable& {
  if (FStockage) return *FStockage;
  static const TTable vide(PasCroissance, false);
  return vide;
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
auto _TEMPLATE_MAPPING<TCle, TValeur, TOrdreCle, TOrdreValeur>::Modifiable() -> TTable& {
  if (!FStockage) {
    FStockage = std::make_shared<TTable>(PasCroissance, FAvecLookupInverse);
  } else if (FStockage.use_count() > 1) {
    FStockage = std::make_shared<TTable>(*FStockage);
  }
  return *FStockage;
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
int32_t _TEMPLATE_MAPPING<TCle, TValeur, TOrdreCle, TOrdreValeur>::VerifierIndex(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) {
    throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
  }
  return AIndex;
}

}  // namespace ql
