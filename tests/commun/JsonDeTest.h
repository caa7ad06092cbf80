// The tests' JSON values (nlohmann::json): a test includes this header, not
// <nlohmann/json.hpp>. Reading and printing are compiled once, in
// tests/commun/JsonDeTest.cpp: each call of nlohmann::json::parse
// instantiates the whole parser again for its argument's type, and
// GoogleTest prints a value it compares by walking it as a container; both
// cost each unit that uses them seconds of compile.
//
//   const nlohmann::json r = test::LireJson(ligne);                // throws on malformed text, as parse
//   const nlohmann::json s = test::LireJsonSansExceptions(ligne);  // is_discarded() on malformed text
//   EXPECT_EQ(r, attendu);  // a failure prints both as compact JSON
#pragma once

#include <iosfwd>
#include <string_view>

#include <nlohmann/json.hpp>

// The JSON value's writer (dump) and containers are compiled once too, in
// tests/commun/JsonDeTest.cpp (tests/commun/InstanciationsStandard.h says
// why and when): each unit that printed a value emitted them again. Not
// basic_json itself: compiling all its members costs more than the units
// save.
#define QL_INSTANCIATIONS_JSON(QL_EXTERNE)                                              \
  QL_EXTERNE template class nlohmann::detail::serializer<nlohmann::json>;               \
  QL_EXTERNE template class nlohmann::detail::json_ref<nlohmann::json>;                 \
  QL_EXTERNE template class std::vector<nlohmann::json>;                                \
  QL_EXTERNE template class std::map<std::string, nlohmann::json, std::less<>>;

#if defined(QL_TESTS_INSTANCIATIONS_COMMUNES)
QL_INSTANCIATIONS_JSON(extern)
#endif

namespace nlohmann {

// How GoogleTest prints a JSON value (found by argument-dependent lookup):
// its compact text, invalid UTF-8 replaced.
void PrintTo(const json& AValeur, std::ostream* AFlux);

}  // namespace nlohmann

namespace ql::test {

// nlohmann::json::parse(ATexte): throws nlohmann::json::parse_error on
// malformed text.
nlohmann::json LireJson(std::string_view ATexte);
// nlohmann::json::parse(ATexte, nullptr, false): a discarded value on
// malformed text.
nlohmann::json LireJsonSansExceptions(std::string_view ATexte);

}  // namespace ql::test
