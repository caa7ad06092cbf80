/*
 * Parses JSON text, with or without exceptions, and prints values for GoogleTest, in one place for
 * the tests.
 */
#include "tests/commun/JsonDeTest.h"

#include <ostream>

#if defined(QL_TESTS_INSTANCIATIONS_COMMUNES)
// The empty argument leaves out extern, so the templates are instantiated here.
QL_INSTANCIATIONS_JSON()
#endif

namespace nlohmann {

void PrintTo(const json& AValeur, std::ostream* AFlux) {
  *AFlux << AValeur.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace nlohmann

namespace ql::test {

nlohmann::json LireJson(std::string_view ATexte) { return nlohmann::json::parse(ATexte.begin(), ATexte.end()); }

nlohmann::json LireJsonSansExceptions(std::string_view ATexte) {
  return nlohmann::json::parse(ATexte.begin(), ATexte.end(), nullptr, false);
}

}  // namespace ql::test
