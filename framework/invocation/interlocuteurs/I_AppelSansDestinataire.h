// What a target of calls (a generic proxy, an invoker) may settle before a
// call is laid out for it: that the call would reach no one and bring nothing
// back, so that the caller leaves it out instead of serialising it for no
// one. A multicast asks each subscriber in its turn; a generic proxy asks its
// invoker.
#pragma once

#include <cstdint>

#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IAppelSansDestinataire : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C6EFBAEB-D751-4EDF-9A62-A4DF09C0E529}");

  // A call of method AIndiceMethode (3 and up) of the target's service, with
  // AAutorisations added to the authorisation word the target adds itself.
  // True when the call would reach no one, change nothing and bring nothing
  // back: the checks the call would make on its way all the same are made
  // (and raise as the call would), and the caller makes no call. False,
  // having done nothing, when the call may reach someone: the caller makes
  // it.
  [[nodiscard]] virtual bool TraiterAppelSansDestinataire(int32_t AIndiceMethode, uint32_t AAutorisations) = 0;
};

}  // namespace ql
