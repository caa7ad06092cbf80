// A long blocking treatment run on a secondary thread and finished on the
// main thread at idle time.
//
// A subclass creates and starts its thread, stores it in Thread and calls
// Inscrire. From then on the idle processing of the application runs the
// object (never re-entrantly) until the thread has ended; the end is then
// handled on the main thread by TraitementTermine, the object leaves the
// application services and Thread returns to nil. Stopping the application
// services deactivates the object: it waits for a running thread and frees
// it without calling TraitementTermine.
//
// Thread is touched from the main thread only; the secondary thread only runs
// the treatment. A thread whose work uses members of the subclass is stopped
// by the subclass's destructor (Thread.reset()), before those members go.
#pragma once

#include <cstdint>

#include "framework/boucle/QLThread.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TServiceTraitementLongBloquantThreadSecondaire : public TImplemente<TObjetInterfacable, IServiceQuorlane> {
  QL_CLASSE(TServiceTraitementLongBloquantThreadSecondaire, TObjetInterfacable)

 public:
  TServiceTraitementLongBloquantThreadSecondaire() : TImplemente(true) {}

  // Active while a thread is assigned.
  bool GetActif() override { return Thread != nullptr; }
  // Deactivation waits without limit for the end of the thread (the main
  // loop runs meanwhile, so that work the thread hands to the main thread
  // cannot lock both), then frees it; TraitementTermine is not called.
  // Activation does nothing.
  void SetActif(bool AActif) override;
  // Always true. Once the thread has ended: leaves the application services,
  // runs TraitementTermine, frees the thread (even when TraitementTermine
  // raised, the exception then going on to the caller) and, when
  // TraitementTermine did not raise, runs ApresTraitementTermine.
  bool Executer() override;
  bool Entrer() override;
  void Sortir() override;

  // Registers the object for the idle processing, activated.
  void Inscrire();

 protected:
  // Runs on the main thread once the thread has ended, while Thread still
  // designates it (its unhandled exception can be read there).
  virtual void TraitementTermine() = 0;
  // Runs after the thread was freed, when TraitementTermine succeeded.
  virtual void ApresTraitementTermine() {}

  // Stored by the subclass after starting it; must have been started. Its
  // destruction stops it and waits for its end.
  TThreadPossede<TQLThread> Thread;
  // The re-entrance counter of Entrer/Sortir.
  int32_t NombreEntrees = 0;
};

}  // namespace ql
