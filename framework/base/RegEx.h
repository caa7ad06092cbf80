// TRegEx: regular expressions on String, in the class library's shape.
//
//   const TRegEx nombre(u"(?<entier>\\d+)(,(\\d+))?");
//   for (const TMatch& m : nombre.Matches(texte)) ... m.Groups()[u"entier"].Value() ...
//   nombre.Replace(texte, u"[$1]");
//
// Patterns use PCRE syntax with Unicode letters (\w matches "é"). A pattern is
// always given on its own, to the constructor: no call takes a text and a
// pattern side by side, so outside text cannot become a pattern by a swap of
// arguments; put outside text into a pattern only through Escape.
// Positions are 1-based and lengths count UTF-16 code units, as for String.
// A TRegEx is immutable: copies share the compiled pattern and may be used
// from several threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Exception.h"

namespace ql {

namespace platform {
class TExpressionReguliere;
}

// A pattern that does not compile, a search the engine could not finish, or
// an unknown group.
QL_DECLARER_EXCEPTION(ERegularExpressionError, Exception)

enum TRegExOption : uint32_t {
  roNone = 0,
  roIgnoreCase = 1u << 0,          // letters match either case
  roMultiLine = 1u << 1,           // ^ and $ also match at line feeds
  roExplicitCapture = 1u << 2,     // only named groups capture
  roCompiled = 1u << 3,            // compiled to machine code for faster searches
  roSingleLine = 1u << 4,          // . also matches line feeds
  roIgnorePatternSpace = 1u << 5,  // blanks and # comments of the pattern are ignored
  roNotEmpty = 1u << 6,            // an empty string is never a match
};
// A set of TRegExOption, combined with |.
using TRegExOptions = uint32_t;

// One group of a match. A group that took no part in the match has Success
// false, Index 0 and an empty Value.
class TGroup {
 public:
  TGroup() = default;
  TGroup(int32_t AIndex, int32_t ALength, String AValue, bool ASuccess)
      : FIndex(AIndex), FLength(ALength), FValue(std::move(AValue)), FSuccess(ASuccess) {}

  int32_t Index() const { return FIndex; }
  int32_t Length() const { return FLength; }
  const String& Value() const { return FValue; }
  bool Success() const { return FSuccess; }

 private:
  int32_t FIndex = 0;
  int32_t FLength = 0;
  String FValue;
  bool FSuccess = false;
};

// The groups of a match: the whole match at 0, then the capture groups by
// number; named groups are also reached by name.
class TGroupCollection {
 public:
  TGroupCollection() = default;
  TGroupCollection(std::vector<TGroup> AGroups, std::shared_ptr<const platform::TExpressionReguliere> AExpression)
      : FGroups(std::move(AGroups)), FExpression(std::move(AExpression)) {}

  int32_t Count() const { return static_cast<int32_t>(FGroups.size()); }
  // Raises ERegularExpressionError "Index hors limites (%d)" outside 0..Count-1.
  const TGroup& operator[](int32_t AIndex) const;
  // Raises ERegularExpressionError "Nom de groupe non valide (%s)" for a name
  // the pattern does not have.
  const TGroup& operator[](StringView AName) const;
  // Answers whether the pattern has the name, and the group when it has.
  bool TryGetNamedGroup(StringView AName, TGroup& AGroup) const;

  std::vector<TGroup>::const_iterator begin() const { return FGroups.begin(); }
  std::vector<TGroup>::const_iterator end() const { return FGroups.end(); }

 private:
  std::vector<TGroup> FGroups;
  std::shared_ptr<const platform::TExpressionReguliere> FExpression;
};

// A match, or the absence of one (Success false, no groups).
class TMatch {
 public:
  TMatch() = default;

  bool Success() const { return FSuccess; }
  int32_t Index() const { return FValeur.Index(); }
  int32_t Length() const { return FValeur.Length(); }
  const String& Value() const { return FValeur.Value(); }
  const TGroupCollection& Groups() const { return FGroups; }

  // The next match in the same text; an unsuccessful match after the last.
  TMatch NextMatch() const;

 private:
  friend class TRegEx;
  struct TEtat;
  explicit TMatch(std::shared_ptr<const TEtat> AEtat);

  bool FSuccess = false;
  TGroup FValeur;
  TGroupCollection FGroups;
  std::shared_ptr<const TEtat> FEtat;  // what NextMatch needs; nil when not successful
};

class TMatchCollection {
 public:
  explicit TMatchCollection(std::vector<TMatch> AMatches) : FMatches(std::move(AMatches)) {}

  int32_t Count() const { return static_cast<int32_t>(FMatches.size()); }
  // Raises ERegularExpressionError "Index hors limites (%d)" outside 0..Count-1.
  const TMatch& operator[](int32_t AIndex) const;

  std::vector<TMatch>::const_iterator begin() const { return FMatches.begin(); }
  std::vector<TMatch>::const_iterator end() const { return FMatches.end(); }

 private:
  std::vector<TMatch> FMatches;
};

// Computes the text that replaces a match.
using TMatchEvaluator = std::function<String(const TMatch&)>;

class TRegEx {
 public:
  // Compiles the pattern; raises ERegularExpressionError "Erreur dans
  // l'expression régulière à la position %d : %s" with the engine's offset
  // (0-based) and message when it does not compile.
  explicit TRegEx(const String& APattern, TRegExOptions AOptions = roNone);

  const String& Pattern() const { return FPattern; }
  TRegExOptions Options() const { return FOptions; }

  // Every search below raises ERegularExpressionError "Erreur de
  // correspondance de l'expression régulière : %s" when the engine cannot
  // finish it (its match or depth limit reached). AStartPos is 1-based; the
  // text before it is still seen by lookbehinds.
  bool IsMatch(const String& AInput, int32_t AStartPos = 1) const;
  TMatch Match(const String& AInput, int32_t AStartPos = 1) const;
  TMatchCollection Matches(const String& AInput, int32_t AStartPos = 1) const;

  // Replaces the first ACount matches (every match when ACount < 0). In the
  // replacement text, $n or \n (n a group number: one digit, or two when
  // such a group exists), ${n}, ${name} and $& or \& (the whole match) stand
  // for groups, a group that did not match giving nothing; a backslash before
  // \\ or $ makes it literal; anything else is copied as it stands.
  String Replace(const String& AInput, const String& AReplacement, int32_t ACount = -1) const;
  String Replace(const String& AInput, const TMatchEvaluator& AEvaluator, int32_t ACount = -1) const;

  // A pattern that matches exactly ATexte: every ASCII character other than
  // letters, digits and "_" is escaped.
  static String Escape(const String& ATexte);

 private:
  String Remplacer(const String& AInput, int32_t ACount, const TMatchEvaluator& AEvaluator) const;

  String FPattern;
  TRegExOptions FOptions;
  std::shared_ptr<const platform::TExpressionReguliere> FExpression;
};

}  // namespace ql
