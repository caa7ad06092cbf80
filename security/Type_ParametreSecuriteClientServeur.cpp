/*
 * Converts the ranges list by list, one range per call to PlagesIpEnBlocs, so that the running
 * total is checked between conversions.
 */
#include "security/Type_ParametreSecuriteClientServeur.h"

#include <span>
#include <utility>

namespace ql {

bool TryBlocsIpDePlages(const TypePlagesIpBlacklistage& APlages, TypeBlocsIpBlacklistage& ABlocs) {
  ABlocs = {};
  size_t nombre = 0;
  for (size_t genre = 0; genre < kNombreParametresSecurite; ++genre) {
    for (const TypePlageIp& plage : APlages[genre]) {
      std::vector<TypeBlocIp> blocsPlage = PlagesIpEnBlocs(std::span(&plage, 1));
      nombre += blocsPlage.size();
      // The total spans all the lists; exactly 32768 blocks still pass.
      if (nombre > kNombreMaxBlocsParametresSecurite) return false;
      for (TypeBlocIp& bloc : blocsPlage) ABlocs[genre].push_back(std::move(bloc));
    }
  }
  return true;
}

}  // namespace ql
