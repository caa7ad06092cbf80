// Test helpers: a tick clock that moves only when the test moves it, for code
// that reads an injected IHorlogeTicks: tests advance it instead of
// sleeping; the UTC timestamp of a date, for the UTC clocks tests inject.
#pragma once

#include <cstdint>

#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/Horodatage.h"
#include "framework/valeurs/HorlogeTicks.h"

namespace ql::test {

class THorlogeManuelle : public TImplemente<TObjetInterfacable, IHorlogeTicks> {
 public:
  explicit THorlogeManuelle(int64_t ADepart = 1000000) : TImplemente(true), Maintenant(ADepart) {}
  int64_t GetTickCountMs() override { return Maintenant; }

  int64_t Maintenant;
};

// The UTC timestamp (GetHorodatageUtcMs's scale) of a UTC date and time.
inline int64_t HorodatageUtc(uint16_t AAnnee, uint16_t AMois, uint16_t AJour, uint16_t AHeure = 0,
                             uint16_t AMinute = 0, uint16_t ASeconde = 0, uint16_t AMilli = 0) {
  TypeSystemTime t;
  t.wYear = AAnnee;
  t.wMonth = AMois;
  t.wDay = AJour;
  t.wHour = AHeure;
  t.wMinute = AMinute;
  t.wSecond = ASeconde;
  t.wMilliseconds = AMilli;
  return SystemTimeEnHorodatageUtcMs(t);
}

}  // namespace ql::test
