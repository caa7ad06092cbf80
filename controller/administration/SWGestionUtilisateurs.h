// TSWGestionUtilisateurs: the SOAP service of user management. For now it
// keeps only its class-level controller mode, which the controller's
// composition root sets once at start: in that mode the hosting manager's
// session is created for the user recorded in the users table.
#pragma once

#include <atomic>

namespace ql {

class TSWGestionUtilisateurs {
 public:
  static void SetModeControleur(bool AValeur) { FModeControleur.store(AValeur, std::memory_order_relaxed); }
  static bool GetModeControleur() { return FModeControleur.load(std::memory_order_relaxed); }

 private:
  static inline std::atomic<bool> FModeControleur{false};
};

}  // namespace ql
