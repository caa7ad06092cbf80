/*
 * Keeps strings in a vector, optionally sorted, with a separate logical capacity FTaille that
 * stays at or above the count. Insertions end in InsererA and searches in Rechercher, which halves
 * when the sorted flag and the comparison settings allow it and otherwise walks the elements.
 * Methods that may break the order clear the flag, and a permanently sorted array refuses them and
 * accepts new values through Ajouter alone. The variants taking a parameter object unwrap its
 * string and call the plain methods.
 */
#include "framework/serialisation/tableaux/ArrayOfString.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/parametres/MethodesString.h"

namespace ql {

// ---- TIterateurArrayOfString ----

bool TIterateurArrayOfString::MoveNext() {
  // The index stops at the count, so further calls after the end keep answering false without
  // running past it. The count is read again at each call.
  if (FIndiceCourant < FTableau->GetNombreElements()) ++FIndiceCourant;
  return FIndiceCourant < FTableau->GetNombreElements();
}

// Past the end this gives GetElement's empty string rather than an invalid access.
const String& TIterateurArrayOfString::GetCurrent() const { return FTableau->GetElement(FIndiceCourant); }

// ---- TArrayOfString ----

TArrayOfString::TArrayOfString(int32_t ATaille, int32_t AIncrementTaille)
    : TCustomArray(AIncrementTaille), FTaille(std::max(ATaille, 0)) {}

// Emptying here, while the object is still a TArrayOfString, lets virtual calls reach this class's
// overrides; from the base destructor they no longer would.
TArrayOfString::~TArrayOfString() { Vider(); }

IPtr<IMetaInfo> TArrayOfString::GetMetaInfoTypeElements() { return TMethodesString::DeclarerMetaInfo(); }

// ---- Count and storage ----

void TArrayOfString::SetNombreElements(int32_t ANombre) {
  if (ANombre < 0) throw ERangeError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurVerificationEtendue));
  // Growing adds empty strings at the end; shrinking drops the last elements.
  FElements.resize(static_cast<size_t>(ANombre));
  // The capacity only rises here: with FTaille at 16, a count of 20 makes it 20, and a later count
  // of 4 leaves it at 20.
  FTaille = std::max(FTaille, ANombre);
}

void TArrayOfString::SetTaille(int32_t ATaille) {
  // A capacity that would not exceed the count is ignored, so this never loses elements.
  if (ATaille <= GetNombreElements()) return;
  FTaille = ATaille;
  if (FElements.capacity() > static_cast<size_t>(ATaille)) FElements.shrink_to_fit();
}

void TArrayOfString::InsererA(String AValeur, int32_t APosition) {
  // The position is not checked here: callers must pass 0 to the count, inclusive.
  const int32_t nombre = GetNombreElements();
  if (nombre >= FTaille) {
    // Grows by at least one even when the increment is zero or negative: 8 with an increment of 4
    // gives 12, with 0 gives 9. The sum is made in 64 bits and capped, so it cannot overflow.
    const int64_t agrandie = int64_t{FTaille} + std::max(GetIncrementTaille(), 1);
    FTaille = static_cast<int32_t>(std::min<int64_t>(agrandie, std::numeric_limits<int32_t>::max()));
  }
  FElements.insert(FElements.begin() + APosition, std::move(AValeur));
}

// ---- Elements ----

const String& TArrayOfString::GetElement(int32_t APosition) const {
  // Static because a reference is returned: a local string would be gone by then. A reference to a
  // real element lasts only until the vector is next changed.
  static const String vide;
  if (APosition < 0 || APosition >= GetNombreElements()) return vide;
  return FElements[static_cast<size_t>(APosition)];
}

void TArrayOfString::SetElement(int32_t APosition, String AValeur) {
  // Writing at a chosen place could break a permanent order, so it is silently ignored there, as
  // is a bad position.
  if (GetToujoursTrie() || APosition < 0 || APosition >= GetNombreElements()) return;
  if (GetLibererElements()) LibererElement(APosition);
  FElements[static_cast<size_t>(APosition)] = std::move(AValeur);
  // The new value may be out of order; with the flag left set, Rechercher would halve over
  // unsorted elements and miss matches.
  SetTrie(false);
}

bool TArrayOfString::Inserer(String AValeur, int32_t APosition) {
  // A position equal to the count is accepted and appends.
  if (GetToujoursTrie() || APosition < 0 || APosition > GetNombreElements()) return false;
  InsererA(std::move(AValeur), APosition);
  SetTrie(false);
  return true;
}

int32_t TArrayOfString::Ajouter(String AValeur) {
  if (!GetToujoursTrie()) {
    const int32_t position = GetNombreElements();
    InsererA(std::move(AValeur), position);
    SetTrie(false);
    return position;
  }
  int32_t position = 0;
  // In a sorted array Trouver leaves the first position whose element is not before the value, so
  // inserting there keeps the order: "b" into "a", "c" goes to 1. In an empty array the position
  // stays 0. A refused duplicate returns the position of the element already there.
  if (!Trouver(AValeur, position, 0, true) || GetDoublonsAutorises()) InsererA(std::move(AValeur), position);
  return position;
}

int32_t TArrayOfString::Supprimer(StringView AValeur, int32_t ANombre) {
  int32_t supprimes = 0;
  int32_t position = 0;
  // The elements before a removed one were searched already: the search goes
  // on from its position.
  for (int32_t reste = ANombre; reste != 0 && Trouver(AValeur, position, position, true); --reste) {
    SupprimerIndice(position);
    ++supprimes;
  }
  return supprimes;
}

bool TArrayOfString::SupprimerTout(StringView AValeur) { return Supprimer(AValeur, -1) > 0; }

bool TArrayOfString::Rechercher(StringView AValeur, uint32_t AMode, const IPtr<IInterface>& AParamComparaison,
                                int32_t& APosition, int32_t ADebut, bool AEnAvant) const {
  // A start outside the array gives false with APosition equal to that start, which Ajouter relies
  // on when the array is empty.
  APosition = ADebut;
  const int32_t nombre = GetNombreElements();
  if (ADebut < 0 || ADebut >= nombre) return false;
  auto comparer = [&](int32_t APos) {
    return TMethodesString::Comparer(AValeur, FElements[static_cast<size_t>(APos)], AMode);
  };

  // Halving is valid only under the order the elements were sorted by; another mode or comparison
  // parameter forces the walk.
  if (!GetTrie() || AMode != GetModeComparaison() || AParamComparaison != GetParamComparaison()) {
    const int32_t pas = AEnAvant ? 1 : -1;
    for (int32_t i = ADebut; i >= 0 && i < nombre; i += pas) {
      if (comparer(i) == 0) {
        APosition = i;
        return true;
      }
    }
    // A failed walk leaves the position just beyond the end it ran to, not an insertion point.
    APosition = AEnAvant ? nombre : -1;
    return false;
  }

  // Halving between two bounds that are never compared themselves.
  bool trouve = false;
  // Forward, elements from the start up to bas come before the value and those from haut on do
  // not. Backward, those up to bas do not come after it and those from haut to the start do. For
  // "b" in "a", "b", "b", "c", forward from 0 ends at 1 and backward from 3 ends at 2.
  int64_t bas = AEnAvant ? int64_t{ADebut} - 1 : -1;
  int64_t haut = AEnAvant ? int64_t{nombre} : int64_t{ADebut} + 1;
  while (haut - bas > 1) {
    const int64_t milieu = (bas + haut) / 2;  // bas >= -1, so this rounds down as halving the sum does
    const int32_t ordre = comparer(static_cast<int32_t>(milieu));
    if (ordre == 0) trouve = true;
    // Forward, equal moves the upper bound (the first equal element is
    // wanted); backward, it moves the lower one (the last).
    if (ordre < 0 || (ordre == 0 && AEnAvant))
      haut = milieu;
    else
      bas = milieu;
  }
  // Without a match, forward gives the place to insert within the searched range, and backward
  // gives the last smaller element, or -1.
  APosition = static_cast<int32_t>(AEnAvant ? haut : bas);
  return trouve;
}

bool TArrayOfString::Trouver(StringView AValeur, int32_t& APosition, int32_t ADebut, bool AEnAvant) const {
  return Rechercher(AValeur, GetModeComparaison(), GetParamComparaison(), APosition, ADebut, AEnAvant);
}

// ---- Operations of TCustomArray ----

void TArrayOfString::LibererElement(int32_t APosition) {
  // The slot itself stays and the count does not change; SupprimerIndice is what removes it.
  if (APosition < 0 || APosition >= GetNombreElements()) return;
  TMethodesString::Vider(FElements[static_cast<size_t>(APosition)], GetLibererElements());
}

int32_t TArrayOfString::ComparerElements(int32_t APosition1, int32_t APosition2, uint32_t AMode) const {
  VerifierPosition(APosition1);
  VerifierPosition(APosition2);
  return TMethodesString::Comparer(FElements[static_cast<size_t>(APosition1)],
                                   FElements[static_cast<size_t>(APosition2)], AMode);
}

void TArrayOfString::SerialiserElement(int32_t APosition, IFormatter& AFormateur,
                                       TypeClasseFormatSerialisation AFormat) {
  VerifierPosition(APosition);
  TMethodesString::Serialiser(FElements[static_cast<size_t>(APosition)], AFormateur, AFormat);
}

void TArrayOfString::DeserialiserElement(int32_t APosition, IFormatter& AFormateur,
                                         TypeClasseFormatSerialisation AFormat) {
  // Fills a slot that must already exist, so the count has to be set before elements are read.
  VerifierPosition(APosition);
  FElements[static_cast<size_t>(APosition)] = TMethodesString::Deserialiser(AFormateur, AFormat);
}

void TArrayOfString::Echanger(int32_t APosition1, int32_t APosition2) {
  VerifierPosition(APosition1);
  VerifierPosition(APosition2);
  // The sorted flag is left alone; keeping it true to the order is up to the caller.
  std::swap(FElements[static_cast<size_t>(APosition1)], FElements[static_cast<size_t>(APosition2)]);
}

void TArrayOfString::SupprimerIndice(int32_t APosition) {
  if (APosition < 0 || APosition >= GetNombreElements()) return;
  // Released while its slot still exists, since erasing shifts the following elements into it.
  // Removal keeps the order of the rest, so the sorted flag stands.
  LibererElement(APosition);
  FElements.erase(FElements.begin() + APosition);
}

bool TArrayOfString::EstValeurNulle(int32_t APosition) const {
  return TMethodesString::EstValeurNulle(GetElement(APosition));
}

void TArrayOfString::Assigner(const TCustomArray& ASource) {
  if (&ASource == this) return;
  TCustomArray::Assigner(ASource);
  const auto* source = dynamic_cast<const TArrayOfString*>(&ASource);
  if (source == nullptr) LeverErreurTranstypage();
  FElements = source->FElements;
  // The capacity becomes the count, not the source's: 3 elements copied from an array with room
  // for 10 give 3, and the next insertion grows it.
  FTaille = GetNombreElements();
}

void TArrayOfString::AjouterTableau(const TCustomArray& ASource) {
  const auto* source = dynamic_cast<const TArrayOfString*>(&ASource);
  if (source == nullptr) LeverErreurTranstypage();
  // Adding an array to itself walks the elements it had: a copy then.
  const std::vector<String> copie = source == this ? FElements : std::vector<String>();
  // Each element goes through Ajouter, so this array's own sorting and duplicate rules apply,
  // whatever those of the source.
  for (const String& element : source == this ? copie : source->FElements) Ajouter(element);
}

void TArrayOfString::SupprimerTableau(const TCustomArray& ASource) {
  const auto* source = dynamic_cast<const TArrayOfString*>(&ASource);
  if (source == nullptr) LeverErreurTranstypage();
  // Removing an array from itself walks the elements it had: a copy then.
  const std::vector<String> copie = source == this ? FElements : std::vector<String>();
  // Removes every occurrence of each value; a value repeated in the source finds nothing the
  // second time.
  for (const String& element : source == this ? copie : source->FElements) SupprimerTout(element);
}

void TArrayOfString::Deplacer(int32_t AOrigine, int32_t ADestination) {
  const int32_t nombre = GetNombreElements();
  if (AOrigine == ADestination || GetToujoursTrie() || AOrigine < 0 || AOrigine >= nombre || ADestination < 0 ||
      ADestination >= nombre)
    return;
  // A copy: removal releases the element in its slot.
  String valeur = FElements[static_cast<size_t>(AOrigine)];
  SupprimerIndice(AOrigine);
  // The destination is the final index, counted after the removal: moving 0 to 2 in a, b, c, d
  // gives b, c, a, d. The last old index equals the new count, which Inserer accepts as an append.
  Inserer(std::move(valeur), ADestination);
}

void TArrayOfString::GetElementDansParametre(int32_t APosition, const IPtr<ICustomParametre>& AParametre) const {
  // The parameter must be a string parameter. A position outside the array stores an empty string
  // in it.
  InterfaceExigee<IParametreString>(AParametre)->SetValeur(GetElement(APosition));
}

void TArrayOfString::SetElementDepuisParametre(int32_t APosition, const IPtr<ICustomParametre>& AParametre) {
  SetElement(APosition, InterfaceExigee<IParametreString>(AParametre)->GetValeur());
}

bool TArrayOfString::InsererParametre(const IPtr<ICustomParametre>& AParametre, int32_t APosition) {
  return Inserer(InterfaceExigee<IParametreString>(AParametre)->GetValeur(), APosition);
}

int32_t TArrayOfString::AjouterParametre(const IPtr<ICustomParametre>& AParametre) {
  return Ajouter(InterfaceExigee<IParametreString>(AParametre)->GetValeur());
}

int32_t TArrayOfString::SupprimerParametre(const IPtr<ICustomParametre>& AParametre, int32_t ANombre) {
  return Supprimer(InterfaceExigee<IParametreString>(AParametre)->GetValeur(), ANombre);
}

bool TArrayOfString::RechercherParametre(const IPtr<ICustomParametre>& AParametre, uint32_t AMode,
                                         const IPtr<IInterface>& AParamComparaison, int32_t& APosition,
                                         int32_t ADebut, bool AEnAvant) const {
  // The mode, start and direction pass through unchanged, so halving or walking is chosen exactly
  // as for a plain string.
  return Rechercher(InterfaceExigee<IParametreString>(AParametre)->GetValeur(), AMode, AParamComparaison, APosition,
                    ADebut, AEnAvant);
}

}  // namespace ql
