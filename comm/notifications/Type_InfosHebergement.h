// The hosting information of a hosted controller: when its hosting ends and
// what it publishes, one text for each kind of publication.
#pragma once

#include <array>
#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfo.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

QL_ENUMERATION(TypePublicationHebergement, PH_SousDomaineQuorlane, PH_Espaces, PH_AccesClientLourd)

inline constexpr int32_t kNombrePublicationsHebergement = 3;

struct TypeInfosHebergement {
  // 0: no end of hosting known.
  TDateTime DateEcheanceHebergement = 0;
  // One text for each TypePublicationHebergement value, in its order.
  std::array<String, kNombrePublicationsHebergement> InfosPublication;

  friend bool operator==(const TypeInfosHebergement&, const TypeInfosHebergement&) = default;
};

}  // namespace ql
