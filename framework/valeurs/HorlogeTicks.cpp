#include "framework/valeurs/HorlogeTicks.h"

#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

class THorlogeTicksSysteme : public TImplemente<TObjetInterfacable, IHorlogeTicks> {
 public:
  THorlogeTicksSysteme() : TImplemente(false) {}
  int64_t GetTickCountMs() override { return ::ql::GetTickCountMs(); }
};

}  // namespace

IPtr<IHorlogeTicks> HorlogeTicksSysteme() {
  // Never freed: users may still read the clock while the process ends.
  static THorlogeTicksSysteme* const horloge = Nouveau<THorlogeTicksSysteme>();
  return IPtr<IHorlogeTicks>(horloge);
}

IPtr<IHorlogeTicks> HorlogeTicksOuSysteme(IPtr<IHorlogeTicks> AHorloge) {
  return AHorloge ? std::move(AHorloge) : HorlogeTicksSysteme();
}

}  // namespace ql
