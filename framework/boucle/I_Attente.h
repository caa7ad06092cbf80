// Waits of the main thread and the wake-up of the thread that consumes a
// worker's results.
#pragma once

#include <cstdint>

#include "framework/objets/Interface.h"

namespace ql {

class TQLThread;

// Wakes whatever waits for a thread's results.
struct IReveilThread : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7A54F219-AD74-47D7-8DFD-568CED38C47A}");

  // Called from any thread; AThread may be nil.
  virtual void Reveiller(TQLThread* AThread) = 0;
};

// Whether a wait may end.
struct IConditionFinDAttente : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3A396640-40FE-44EA-BF9E-1BBC07562A9B}");

  // AForcer asks the condition to consider itself reached (the application is
  // stopping); a condition may then end with a failure of its own, raised
  // from here. AApresTraitement is true when the wait object has just run its
  // idle work and is about to sleep.
  virtual bool EstAtteinte(bool AForcer, bool AApresTraitement) = 0;
};

// A wait object: how the waiting thread spends its time until a condition is
// reached.
struct IAttente : virtual IReveilThread {
  static constexpr TGUID IID = QL_GUID("{6D833844-7B19-415A-8A8E-41181CDF1B18}");

  // Returns when ACondition is reached. ADelaiReveil (ms) is the longest
  // sleep between two checks (0 or less: no periodic wake-up). Waits nest.
  virtual void Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t ADelaiReveil) = 0;
  // Whether at least one Attendre is running on this object.
  virtual bool EstEnAttente() = 0;
  // Disables the program's top-level windows for a modal wait; a handle on
  // the disabled list, nil where there are no windows.
  virtual void* DesactiverFenetres() = 0;
  // Re-enables the windows of a DesactiverFenetres handle.
  virtual void ReactiverFenetres(void* AFenetres) = 0;
};

}  // namespace ql
