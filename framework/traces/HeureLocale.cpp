#include "framework/traces/HeureLocale.h"

#include "framework/valeurs/Horodatage.h"

namespace ql {

TypeSystemTime SystemTimeLocal(int64_t AHorodatageUtcMs) {
  // The local date-time read back as if it were UTC gives the wall time's
  // fields (exact to the millisecond for any date a trace can carry).
  const TDateTime locale = HorodatageUtcMsEnDateTime(AHorodatageUtcMs, false);
  return HorodatageUtcMsEnSystemTime(DateTimeEnHorodatageUtcMs(locale, true));
}

TypeSystemTime HeureLocaleCourante() {
  return SystemTimeLocal(GetHorodatageUtcMs());
}

}  // namespace ql
