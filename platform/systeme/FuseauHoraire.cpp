#include "platform/systeme/FuseauHoraire.h"

#include <time.h>

namespace ql::platform {

namespace {

struct TDecalage {
  int64_t Secondes = 0;
  bool HeureEte = false;
};

TDecalage DecalageA(int64_t AUtcSecondesUnix) {
  const time_t instant = static_cast<time_t>(AUtcSecondesUnix);
  struct tm local {};
  if (localtime_r(&instant, &local) == nullptr) return {};
  return {local.tm_gmtoff, local.tm_isdst > 0};
}

// Changes of offset are months apart, so a day on either side of a wall time
// gives the offsets in force before and after any change near it.
constexpr int64_t kUnJour = 86400;

}  // namespace

int64_t DecalageLocalSecondes(int64_t AUtcSecondesUnix) { return DecalageA(AUtcSecondesUnix).Secondes; }

int64_t DecalageHeureLocaleSecondes(int64_t ALocaleSecondesUnix) {
  const TDecalage avant = DecalageA(ALocaleSecondesUnix - kUnJour);
  const TDecalage apres = DecalageA(ALocaleSecondesUnix + kUnJour);
  // An offset fits the wall time when the UTC instant it gives has that offset.
  const auto convient = [ALocaleSecondesUnix](const TDecalage& ADecalage) {
    return DecalageA(ALocaleSecondesUnix - ADecalage.Secondes).Secondes == ADecalage.Secondes;
  };
  const bool avantConvient = convient(avant);
  const bool apresConvient = convient(apres);
  if (avantConvient && apresConvient) {
    // The wall time occurs twice: standard time wins over daylight time.
    if (avant.HeureEte && !apres.HeureEte) return apres.Secondes;
    if (apres.HeureEte && !avant.HeureEte) return avant.Secondes;
    return apres.Secondes;
  }
  if (apresConvient) return apres.Secondes;
  // Only the earlier offset fits, or the wall time falls in a gap.
  return avant.Secondes;
}

}  // namespace ql::platform
