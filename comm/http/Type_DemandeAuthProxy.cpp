/*
 * Merges newly collected proxy authentication requests into a list without repeating a proxy the
 * list already held.
 */
#include "comm/http/Type_DemandeAuthProxy.h"

#include <algorithm>

#include "framework/base/Comparaisons.h"

namespace ql {

void FusionnerTabDemandesAuthProxy(TypeTabDemandesAuthProxy& ATab, const TypeTabDemandesAuthProxy& ANouvelles) {
  if (ATab.empty()) {
    ATab = ANouvelles;
    return;
  }
  const size_t nombreAvant = ATab.size();
  for (const auto& nouvelle : ANouvelles) {
    // Recomputed on each pass because push_back may reallocate; repeats within ANouvelles itself
    // are not filtered.
    const auto fin = ATab.begin() + static_cast<std::ptrdiff_t>(nombreAvant);
    if (std::none_of(ATab.begin(), fin, [&](const TypeDemandeAuthProxy& d) { return MemeTexte(d.Proxy, nouvelle.Proxy); }))
      ATab.push_back(nouvelle);
  }
}

}  // namespace ql
