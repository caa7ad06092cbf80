// The tick count as a service: code that measures delays or sets deadlines
// reads its clock through it, so that a test can move time forward instead of
// sleeping.
#pragma once

#include <cstdint>

#include "framework/objets/Interface.h"

namespace ql {

struct IHorlogeTicks : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{85012D57-45B8-4830-A977-4401ECA38EEE}");

  // Milliseconds since the machine started, never going back.
  virtual int64_t GetTickCountMs() = 0;
};

// The system's tick count (GetTickCountMs of the time bases): one object for
// the whole process.
IPtr<IHorlogeTicks> HorlogeTicksSysteme();

// AHorloge when there is one, else the system's.
IPtr<IHorlogeTicks> HorlogeTicksOuSysteme(IPtr<IHorlogeTicks> AHorloge);

}  // namespace ql
