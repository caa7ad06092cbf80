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

int64_t LireHorloge(const THorlogeUtc& AHorloge) {
  return AHorloge ? AHorloge() : GetHorodatageUtcMs();
}

String HorodatageLigneLocale() {
  return HorodatageLigneLocale(GetHorodatageUtcMs());
}

String HorodatageLigneLocale(int64_t AHorodatageUtcMs) {
  const TypeSystemTime t = SystemTimeLocal(AHorodatageUtcMs);
  return Format(u"%.2d/%.2d/%.4d %.2d:%.2d:%.2d:%.3d", t.wDay, t.wMonth, t.wYear, t.wHour, t.wMinute, t.wSecond,
                t.wMilliseconds);
}

String HorodatageIso8601Local(int64_t AHorodatageUtcMs) {
  const TypeSystemTime t = SystemTimeLocal(AHorodatageUtcMs);
  String texte = Format(u"%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                        t.wSecond, t.wMilliseconds);
  // The offset, in minutes: the local wall time read as UTC, minus the instant.
  const int64_t decalage = (SystemTimeEnHorodatageUtcMs(t) - AHorodatageUtcMs) / 60000;
  if (decalage == 0) return texte + u"Z";
  const int64_t absolu = decalage < 0 ? -decalage : decalage;
  return texte + (decalage < 0 ? u"-" : u"+") +
         Format(u"%.2d:%.2d", static_cast<int32_t>(absolu / 60), static_cast<int32_t>(absolu % 60));
}

}  // namespace ql
