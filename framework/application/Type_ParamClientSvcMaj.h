// The settings of an update-service client: whether and when the update
// service installs new versions of the program.
#pragma once

#include <cstdint>

#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

QL_ENUMERATION(TypeOptionSvcMaj,
               osmMajAutomatique,   // updates are applied automatically
               osmMajHeureFixe,     // at a fixed hour
               osmDerniereVersion)  // always the latest version
using TypeOptionsSvcMaj = TSetOf<TypeOptionSvcMaj>;

struct TypeParamClientSvcMaj {
  TypeOptionsSvcMaj OptionsMaj;
  // Minutes after local midnight, 0 to 1439.
  int32_t HeureMaj = 0;
  // Install updates automatically when the program starts.
  bool MajDemarrage = false;

  friend bool operator==(const TypeParamClientSvcMaj&, const TypeParamClientSvcMaj&) = default;
};
QL_ARTICLE(TypeParamClientSvcMaj, OptionsMaj, HeureMaj, MajDemarrage)

}  // namespace ql
