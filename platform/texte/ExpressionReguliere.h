// Regular expressions over UTF-16 text, on PCRE2's 16-bit library.
//
// Patterns are compiled in UTF mode with Unicode properties, so that \w, \d,
// \b and case-insensitive matching know accented letters. Invalid UTF-16 in a
// subject (a lone surrogate) never matches anything but does not fail the
// search. Positions are 0-based counts of UTF-16 code units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ql::platform {

// Options of compilation (and erNonVide, of every search).
enum : uint32_t {
  erAucune = 0,
  erInsensibleCasse = 1u << 0,   // letters match either case
  erMultiLigne = 1u << 1,        // ^ and $ also match at line breaks
  erCaptureExplicite = 1u << 2,  // only named groups capture
  erCompilee = 1u << 3,          // compiled to machine code for faster searches
  erLigneUnique = 1u << 4,       // . also matches line breaks
  erIgnorerEspaces = 1u << 5,    // blanks and # comments of the pattern are ignored
  erNonVide = 1u << 6,           // an empty string is never a match
};

// A pattern that does not compile, or a search the engine could not finish
// (match limit, depth limit...). Message is the engine's own text, in English.
class ErreurExpressionReguliere : public std::runtime_error {
 public:
  ErreurExpressionReguliere(const std::string& AMessage, int32_t ACode, int64_t APosition);

  int32_t Code() const noexcept { return FCode; }
  // Where compilation failed in the pattern (code units); -1 for a search.
  int64_t Position() const noexcept { return FPosition; }
  bool EnCompilation() const noexcept { return FPosition >= 0; }

 private:
  int32_t FCode;
  int64_t FPosition;
};

// Where a group matched: [Debut, Fin) in the subject; Debut < 0 when the
// group took no part in the match.
struct TPlageGroupe {
  int64_t Debut = -1;
  int64_t Fin = -1;

  bool Trouve() const { return Debut >= 0; }
  int64_t Longueur() const { return Fin - Debut; }
};

// A match: the whole match first, then each capture group by number.
using TPlagesCorrespondance = std::vector<TPlageGroupe>;

// A compiled pattern. Immutable once built, so one object may be searched
// from several threads at once.
class TExpressionReguliere {
 public:
  // Raises ErreurExpressionReguliere with the engine's message and the
  // offset where compilation stopped.
  TExpressionReguliere(std::u16string_view AMotif, uint32_t AOptions);
  ~TExpressionReguliere();
  TExpressionReguliere(const TExpressionReguliere&) = delete;
  TExpressionReguliere& operator=(const TExpressionReguliere&) = delete;

  uint32_t Options() const { return FOptions; }
  // The number of capture groups, the whole match not counted.
  int32_t NombreGroupes() const;
  // The number of a named group; -1 when the pattern has no such name.
  int32_t NumeroGroupe(std::u16string_view ANom) const;
  // The named groups and their numbers, by name.
  std::vector<std::pair<std::u16string, int32_t>> GroupesNommes() const;

  // The first match that starts at or after ADepart. The text before ADepart
  // is still seen by lookbehinds and \b. False when there is none (or ADepart
  // is beyond the end). Raises ErreurExpressionReguliere when the engine
  // fails.
  bool Chercher(std::u16string_view ATexte, size_t ADepart, TPlagesCorrespondance& APlages) const;

  // The match that follows APlages (a match found in the same text), which it
  // replaces. After an empty match, the next one may start at the same place
  // only if it is not empty; otherwise the search moves on by one character.
  bool ChercherSuivante(std::u16string_view ATexte, TPlagesCorrespondance& APlages) const;

 private:
  struct TCode;

  bool Rechercher(std::u16string_view ATexte, size_t ADepart, uint32_t AOptionsRecherche,
                  TPlagesCorrespondance& APlages) const;

  std::unique_ptr<TCode> FCode;
  uint32_t FOptions;
};

}  // namespace ql::platform
