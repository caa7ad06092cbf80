#include "framework/traces/HeureLocale.h"

#include "framework/base/Format.h"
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

String HorodatageLigneLocale() {
  const TypeSystemTime t = HeureLocaleCourante();
  return Format(u"%.2d/%.2d/%.4d %.2d:%.2d:%.2d:%.3d", t.wDay, t.wMonth, t.wYear, t.wHour, t.wMinute, t.wSecond,
                t.wMilliseconds);
}

}  // namespace ql
