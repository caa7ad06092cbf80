// The JSON value of the framework's interfaces: nlohmann::json under a class
// of our own, so that an interface passing JSON values declares it
// (class TValeurJson;) instead of including the JSON library. Only the units
// that build, read or call with such values include this header.
#pragma once

#include <utility>

#include <nlohmann/json.hpp>

// The JSON value's writer (dump) and containers, compiled once
// (framework/containers/ConteneursCompiles.cpp) for every unit that includes
// this header, as framework/base/Chaine.h does for the standard texts: each
// unit that wrote a value emitted them again. Not basic_json itself, whose
// members all compiled once cost more than the units save.
#define QL_JSON_COMPILE(QL_EXTERNE)                                                     \
  QL_EXTERNE template class nlohmann::detail::serializer<nlohmann::json>;               \
  QL_EXTERNE template class nlohmann::detail::json_ref<nlohmann::json>;                 \
  QL_EXTERNE template class std::vector<nlohmann::json>;                                \
  QL_EXTERNE template class std::map<std::string, nlohmann::json, std::less<>>;

#if !defined(QL_CONTENEURS_COMPILES_ICI)
QL_JSON_COMPILE(extern)
#endif

namespace ql {

class TValeurJson : public nlohmann::json {
 public:
  using nlohmann::json::json;
  TValeurJson() = default;
  TValeurJson(const nlohmann::json& AValeur) : nlohmann::json(AValeur) {}
  TValeurJson(nlohmann::json&& AValeur) noexcept : nlohmann::json(std::move(AValeur)) {}
};

}  // namespace ql
