// The tests' regular expressions (std::regex, ECMAScript grammar), compiled
// in tests/commun/RegexDeTest.cpp: a test unit that includes <regex>
// instantiates the whole regex compiler and matcher again (seconds of each
// unit's compile), this header does not. (The product's own expressions are
// platform::TExpressionReguliere, PCRE2 over UTF-16.)
//
//   const test::TRegexDeTest date(R"(^\d{2}/\d{2}/\d{4} )");
//   date.Correspond(texte)        // the whole text matches (std::regex_match)
//   date.Trouve(texte)            // a part of it matches (std::regex_search)
//   date.Groupes(texte)           // a whole match's groups: [0] the text, [1]...; none without a match
//   date.GroupesTrouves(texte)    // the same for the first match inside the text
//   date.Occurrences(texte)       // the groups of every match inside the text, in order
//   date.Remplacer(texte, "x$1")  // every match replaced (std::regex_replace's format)
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ql::test {

class TRegexDeTest {
 public:
  // AMotif in the ECMAScript grammar; an invalid one throws
  // std::regex_error, as std::regex does.
  explicit TRegexDeTest(std::string_view AMotif);
  ~TRegexDeTest();
  TRegexDeTest(TRegexDeTest&&) noexcept;
  TRegexDeTest& operator=(TRegexDeTest&&) noexcept;

  bool Correspond(std::string_view ATexte) const;
  bool Trouve(std::string_view ATexte) const;
  std::optional<std::vector<std::string>> Groupes(std::string_view ATexte) const;
  std::optional<std::vector<std::string>> GroupesTrouves(std::string_view ATexte) const;
  std::vector<std::vector<std::string>> Occurrences(std::string_view ATexte) const;
  std::string Remplacer(std::string_view ATexte, std::string_view AFormat) const;

 private:
  struct TCompilee;
  std::unique_ptr<const TCompilee> FCompilee;
};

}  // namespace ql::test
