// The control side of a database object (IControleBase), embedded in it:
// the installed writer and notifier of commands, whether commands are handed
// out, and the listener told when that is switched on. Both states are false
// at creation.
#pragma once

#include "data/netbase/I_ControleBase.h"

namespace ql {

class TControleBase {
 public:
  bool EcrivainDirectInstalle() const { return FEcrivainDirectInstalle; }
  void SetEcrivainDirect(IPtr<IEcrivainDirectCommandesModifications> AEcrivain,
                         IPtr<INotifiantCommandesModifications> ANotifiant) {
    FEcrivainDirectInstalle = AEcrivain != nullptr;
    FEcrivain = std::move(AEcrivain);
    FNotifiant = std::move(ANotifiant);
  }
  const IPtr<IEcrivainDirectCommandesModifications>& GetEcrivain() const { return FEcrivain; }
  const IPtr<INotifiantCommandesModifications>& GetNotifiant() const { return FNotifiant; }

  bool EcritureCommandesActive() const { return FEcritureCommandesActive; }
  // Unchanged: nothing. Switched on: the listener, if any, is told.
  void SetEcritureCommandesActive(bool AValeur) {
    if (AValeur == FEcritureCommandesActive) return;
    FEcritureCommandesActive = AValeur;
    if (AValeur && FEcouteur) FEcouteur->SurActivationEcritureCommandes();
  }

  void SetEcouteur(IPtr<IEcouteurEcritureCommandes> AEcouteur) { FEcouteur = std::move(AEcouteur); }

 private:
  bool FEcrivainDirectInstalle = false;
  bool FEcritureCommandesActive = false;
  IPtr<IEcrivainDirectCommandesModifications> FEcrivain;
  IPtr<INotifiantCommandesModifications> FNotifiant;
  IPtr<IEcouteurEcritureCommandes> FEcouteur;
};

}  // namespace ql
