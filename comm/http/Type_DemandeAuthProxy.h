// The proxies that asked for authentication during the HTTP connection
// tests, with the authentication scheme chosen for each.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"

namespace ql {

struct TypeDemandeAuthProxy {
  String Proxy;               // the proxy as tested
  uint32_t SchemaRetenu = 0;  // the HTTP client's authentication scheme

  static TypeDemandeAuthProxy Create(String AProxy, uint32_t ASchemaRetenu) { return {std::move(AProxy), ASchemaRetenu}; }
  bool operator==(const TypeDemandeAuthProxy&) const = default;
};

// Copies are whole values: copying an entry or an array duplicates it.
using TypeTabDemandesAuthProxy = std::vector<TypeDemandeAuthProxy>;

// An empty ATab takes ANouvelles; otherwise each new entry whose proxy is not
// among the entries ATab held before the merge (case ignored) is appended,
// in order.
void FusionnerTabDemandesAuthProxy(TypeTabDemandesAuthProxy& ATab, const TypeTabDemandesAuthProxy& ANouvelles);

}  // namespace ql
