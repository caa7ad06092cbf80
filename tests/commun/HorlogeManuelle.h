// Test helper: a tick clock that moves only when the test moves it, for code
// that reads an injected IHorlogeTicks: tests advance it instead of
// sleeping.
#pragma once

#include <cstdint>

#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/HorlogeTicks.h"

namespace ql::test {

class THorlogeManuelle : public TImplemente<TObjetInterfacable, IHorlogeTicks> {
 public:
  explicit THorlogeManuelle(int64_t ADepart = 1000000) : TImplemente(true), Maintenant(ADepart) {}
  int64_t GetTickCountMs() override { return Maintenant; }

  int64_t Maintenant;
};

}  // namespace ql::test
