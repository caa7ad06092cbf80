// Waits with deadline and cancellation, and the stop of the application seen
// from a wait.
//
// A wait object loops until its condition is reached. On the main thread,
// TAttenteBloquante sleeps by running the main loop for at most its wake-up
// delay, so that timers, posted work and nested waits go on while it waits;
// on another thread it sleeps on its own event.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/boucle/I_Attente.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(Attente_RS_ArretApplicationEnCours, u"Arrêt de l'application en cours...")

// A new EAbort "Arrêt de l'application en cours...", raised by waits and long
// operations when the application is stopping.
EAbort CreerExceptionArretApplication();

// Reached once its delay has passed (or when forced); stays reached.
class TConditionAttenteDelai : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
  QL_CLASSE(TConditionAttenteDelai, TObjetInterfacable)

 public:
  explicit TConditionAttenteDelai(int64_t ADelai);

  bool EstAtteinte(bool AForcer, bool AApresTraitement) override;

 private:
  int64_t FEcheance;  // tick count (ms)
  bool FAtteinte = false;
};

// The wait of a program without windows: sleeps until woken, a wake-up delay
// passes or (on the main thread) main-loop work arrives, then checks its
// condition again.
class TAttenteBloquante : public TImplemente<TObjetInterfacable, IAttente, IReveilThread> {
  QL_CLASSE(TAttenteBloquante, TObjetInterfacable)

 public:
  TAttenteBloquante();

  // From any thread: ends the current (or the next) sleep of Attendre.
  void Reveiller(TQLThread* AThread) override;
  void Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t ADelaiReveil) override;
  bool EstEnAttente() override;
  void* DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(void*) override {}

 protected:
  // Run once per turn of Attendre: whether to sleep, and whether to check the
  // condition after this processing. The base: sleep, no check.
  virtual void EtatInactivite(bool& AAttendre, bool& AVerifierApresTraitement);

  // Whether the conditions are asked to consider themselves reached (the
  // application is stopping). The base: never.
  virtual bool DoitForcerConditions() { return false; }

 private:
  void Dormir(int64_t ADelaiMaxMs);

  std::atomic<int32_t> FCompteurAttentesEnCours{0};
  // The auto-reset event of waits outside the main thread.
  std::mutex FVerrou;
  std::condition_variable FSignal;
  bool FSignale = false;
};

// Nothing when ADelai is 0; otherwise waits on AAttente for ADelai ms, waking
// every ADelaiReveil ms (ADelai when 0).
void AttendreDelai(const IPtr<IAttente>& AAttente, int64_t ADelai, int64_t ADelaiReveil = 0);

}  // namespace ql
