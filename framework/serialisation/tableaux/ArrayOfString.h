// The serializable array of strings (lists of file names and the like),
// with its sorted mode: kept in the order of the strings' value methods (the
// user's locale ignoring case, descending in mode 1), searched by halving
// while it is sorted.
//
//   TObjetPossede<TArrayOfString> noms = CreerPossede<TArrayOfString>();
//   noms->SetToujoursTrie(true);
//   noms->Ajouter(u"b");
//   noms->Ajouter(u"a");  // answers 0: "a" goes before "b"
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/serialisation/parametres/ParametreString.h"
#include "framework/serialisation/tableaux/CustomArray.h"

namespace ql {

class TArrayOfString;

// Walks the elements of an array from the first: MoveNext, then GetCurrent.
class TIterateurArrayOfString : public TObject {
  QL_CLASSE(TIterateurArrayOfString, TObject)

 public:
  explicit TIterateurArrayOfString(const TArrayOfString& ATableau) : FTableau(&ATableau) {}

  // Advances; false once past the last element.
  bool MoveNext();
  const String& GetCurrent() const;

 private:
  const TArrayOfString* FTableau;  // not owned
  int32_t FIndiceCourant = -1;
};

class TArrayOfString : public TCustomArray {
  QL_CLASSE(TArrayOfString, TCustomArray)

 public:
  // An empty array whose storage holds ATaille strings (none for a negative
  // size), growing by AIncrementTaille slots when full. Its owner frees it.
  explicit TArrayOfString(int32_t ATaille = 0, int32_t AIncrementTaille = CIncrementTailleParDefaut);

  // ---- Elements ----

  // The element; the empty string outside 0..count-1.
  const String& GetElement(int32_t APosition) const;
  // Replaces the element (the old one released when LibererElements is set)
  // and clears Trie; refused, nothing done, when always sorted or outside
  // 0..count-1.
  void SetElement(int32_t APosition, String AValeur);
  // Inserts at APosition (0..count) and clears Trie; false, nothing done,
  // when always sorted or outside.
  bool Inserer(String AValeur, int32_t APosition);
  // Not always sorted: appends, clears Trie. Always sorted: inserts at the
  // value's sorted place (found by Trouver forward from 0), unless an equal
  // element is there and duplicates are not allowed. Answers the position
  // (the equal element's when nothing was inserted).
  int32_t Ajouter(String AValeur);
  // Removes the first ANombre occurrences (every one for a negative number)
  // and answers how many went.
  int32_t Supprimer(StringView AValeur, int32_t ANombre);
  // Removes every occurrence; true when one went.
  bool SupprimerTout(StringView AValeur);

  // Searches AValeur from ADebut, forward or backward. False, with the
  // position at ADebut, for a start outside 0..count-1.
  // While the array is sorted by this mode and parameter, by halving:
  // forward the position is the first element not less than the value,
  // backward the last element not greater. Otherwise element by element: the
  // equal element's position, else the count (forward) or -1 (backward).
  bool Rechercher(StringView AValeur, uint32_t AMode, const IPtr<IInterface>& AParamComparaison, int32_t& APosition,
                  int32_t ADebut = 0, bool AEnAvant = true) const;
  // Rechercher with the array's own mode and parameter.
  bool Trouver(StringView AValeur, int32_t& APosition, int32_t ADebut = 0, bool AEnAvant = true) const;

  TIterateurArrayOfString GetEnumerator() const { return TIterateurArrayOfString(*this); }

  // ---- Operations of TCustomArray ----

  int32_t GetNombreElements() const override { return static_cast<int32_t>(FElements.size()); }
  void SetNombreElements(int32_t ANombre) override;
  int32_t GetTaille() const override { return FTaille; }
  void SetTaille(int32_t ATaille) override;
  void LibererElement(int32_t APosition) override;
  int32_t ComparerElements(int32_t APosition1, int32_t APosition2, uint32_t AMode) const override;
  void SerialiserElement(int32_t APosition, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserElement(int32_t APosition, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Echanger(int32_t APosition1, int32_t APosition2) override;
  void SupprimerIndice(int32_t APosition) override;
  bool EstValeurNulle(int32_t APosition) const override;
  // Also copies the count and every element; the storage size becomes the
  // count.
  void Assigner(const TCustomArray& ASource) override;
  void AjouterTableau(const TCustomArray& ASource) override;
  void SupprimerTableau(const TCustomArray& ASource) override;
  void Deplacer(int32_t AOrigine, int32_t ADestination) override;

  // The parameters are IParametreString (EInvalidCast "Interface non
  // supportée" for another kind).
  void GetElementDansParametre(int32_t APosition, const IPtr<ICustomParametre>& AParametre) const override;
  void SetElementDepuisParametre(int32_t APosition, const IPtr<ICustomParametre>& AParametre) override;
  bool InsererParametre(const IPtr<ICustomParametre>& AParametre, int32_t APosition) override;
  int32_t AjouterParametre(const IPtr<ICustomParametre>& AParametre) override;
  int32_t SupprimerParametre(const IPtr<ICustomParametre>& AParametre, int32_t ANombre) override;
  bool RechercherParametre(const IPtr<ICustomParametre>& AParametre, uint32_t AMode,
                           const IPtr<IInterface>& AParamComparaison, int32_t& APosition, int32_t ADebut,
                           bool AEnAvant) const override;

  // The entry of the strings' type ("STRING").
  static IPtr<IMetaInfo> GetMetaInfoTypeElements();
  IPtr<IMetaInfoClasse> GetMetaInfoClasse() override { return DeclarerMetaInfoClasse<TArrayOfString>(); }

 protected:
  // Releases the elements.
  ~TArrayOfString() override;

 private:
  // Inserts at a position known to lie in 0..count, the storage growing by
  // IncrementTaille slots (one at least) when full.
  void InsererA(String AValeur, int32_t APosition);

  // The elements, as many as the count. The storage size is kept as a
  // number: memory is taken only for elements actually held, so that a
  // storage size read from outside data allocates nothing.
  std::vector<String> FElements;
  int32_t FTaille;
};

}  // namespace ql
