// The matching of the smart search: texts normalised (upper-cased with full
// case mapping, accents removed), then, for a searched text, a first pass
// that ranks whole matches (100 or 99) above contained text (50 − position)
// and a second pass that finds the searched words one by one (minus the sum
// of their positions, 50 lower when out of order). Each result keeps which
// characters of the normalised entry matched, for the highlight. Plain data
// and functions, no widget: the drop-down owns the entries and the results.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"

namespace ql {

class TObject;

enum TMatchType : uint8_t { mtPerfect, mtMediumPos, mtLow };

enum TypeSearchDepth : uint8_t { sdExactContains, sdPosDependant, sdPosIndependant, sdCustom };

struct TResultInfo {
  TObject* FObject = nullptr;
  // The entry unchanged.
  String FString;
  int32_t FMatchLevel = 0;
  TMatchType FMatchType = mtLow;
  // One 0 or 1 per character of the normalised entry, 1 where it matched.
  std::vector<uint8_t> FWordMask;
};

// Highest level first; equal levels by ordinal text.
[[nodiscard]] bool ResultatAvant(const TResultInfo& A, const TResultInfo& B);

using TSearchResults = std::vector<TResultInfo>;

// Upper-cased, then without accents.
[[nodiscard]] String NormaliserRecherche(StringView ATexte);

// The words of a normalised text, split at blanks; a quoted run is one word
// with its blanks, without its quotes. Empty words are dropped.
[[nodiscard]] std::vector<String> MotsRecherche(StringView ATexteNormalise);

struct TEntreeRecherche {
  String Texte;
  TObject* Objet = nullptr;
};

// Searches AEntrees (their normalised copies in ANormalisees, same order)
// for ATexte, already trimmed; the results sorted. The second pass is left
// out with sdExactContains, and once the first found AMaxResults results.
void RechercherEntrees(const std::vector<TEntreeRecherche>& AEntrees, const std::vector<String>& ANormalisees,
                       StringView ATexte, TypeSearchDepth AProfondeur, int32_t AMaxResults,
                       TSearchResults& AResultats);

}  // namespace ql
