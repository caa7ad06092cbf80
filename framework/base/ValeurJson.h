// The JSON value of the framework's interfaces: nlohmann::json under a class
// of our own, so that an interface passing JSON values declares it
// (class TValeurJson;) instead of including the JSON library. Only the units
// that build, read or call with such values include this header.
#pragma once

#include <utility>

#include <nlohmann/json.hpp>

namespace ql {

class TValeurJson : public nlohmann::json {
 public:
  using nlohmann::json::json;
  TValeurJson() = default;
  TValeurJson(const nlohmann::json& AValeur) : nlohmann::json(AValeur) {}
  TValeurJson(nlohmann::json&& AValeur) noexcept : nlohmann::json(std::move(AValeur)) {}
};

}  // namespace ql
