/*
 * Compiles a pattern once, when the object is built, and runs each query against that stored
 * expression. Yes-or-no queries return the matcher's result directly, while those that return
 * groups copy them into strings, so results stay valid after the searched text is gone. Queries
 * leave the expression unchanged.
 */
#include "tests/commun/RegexDeTest.h"

#include <iterator>
#include <regex>

namespace ql::test {

struct TRegexDeTest::TCompilee {
  std::regex Expression;
};

namespace {

std::vector<std::string> GroupesDe(const std::cmatch& ACorrespondance) {
  std::vector<std::string> groupes;
  groupes.reserve(ACorrespondance.size());
  // Index 0 is the whole match. A group that took no part gives an empty string and keeps its
  // index: (a)|(b) on "b" gives "b", "", "b".
  for (const std::csub_match& groupe : ACorrespondance) groupes.push_back(groupe.str());
  return groupes;
}

}  // namespace

TRegexDeTest::TRegexDeTest(std::string_view AMotif)
    : FCompilee(std::make_unique<const TCompilee>(TCompilee{std::regex(AMotif.begin(), AMotif.end())})) {}
// Defaulted here, where TCompilee is complete, as unique_ptr needs in order to delete it.
TRegexDeTest::~TRegexDeTest() = default;
// The source is left without an expression: assign to it again before querying it.
TRegexDeTest::TRegexDeTest(TRegexDeTest&&) noexcept = default;
TRegexDeTest& TRegexDeTest::operator=(TRegexDeTest&&) noexcept = default;

bool TRegexDeTest::Correspond(std::string_view ATexte) const {
  return std::regex_match(ATexte.begin(), ATexte.end(), FCompilee->Expression);
}

bool TRegexDeTest::Trouve(std::string_view ATexte) const {
  return std::regex_search(ATexte.begin(), ATexte.end(), FCompilee->Expression);
}

std::optional<std::vector<std::string>> TRegexDeTest::Groupes(std::string_view ATexte) const {
  std::cmatch correspondance;
  // cmatch works on const char*, hence the pointers rather than the view's iterators.
  if (!std::regex_match(ATexte.data(), ATexte.data() + ATexte.size(), correspondance, FCompilee->Expression))
    return std::nullopt;
  return GroupesDe(correspondance);
}

std::optional<std::vector<std::string>> TRegexDeTest::GroupesTrouves(std::string_view ATexte) const {
  std::cmatch correspondance;
  if (!std::regex_search(ATexte.data(), ATexte.data() + ATexte.size(), correspondance, FCompilee->Expression))
    return std::nullopt;
  return GroupesDe(correspondance);
}

std::vector<std::vector<std::string>> TRegexDeTest::Occurrences(std::string_view ATexte) const {
  std::vector<std::vector<std::string>> occurrences;
  for (std::cregex_iterator it(ATexte.data(), ATexte.data() + ATexte.size(), FCompilee->Expression), fin; it != fin;
       ++it)
    occurrences.push_back(GroupesDe(*it));
  return occurrences;
}

std::string TRegexDeTest::Remplacer(std::string_view ATexte, std::string_view AFormat) const {
  std::string resultat;
  // Text between matches is copied unchanged, so without a match the result equals ATexte.
  std::regex_replace(std::back_inserter(resultat), ATexte.begin(), ATexte.end(), FCompilee->Expression,
                     std::string(AFormat));
  return resultat;
}

}  // namespace ql::test
