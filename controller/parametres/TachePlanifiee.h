// The base of the controller's periodic jobs (compactions, backups, purges,
// update checks...). A task runs when its next run date is past, then moves
// that date forward by whole periods, so that missed periods give one run;
// a task without a period runs once and deactivates itself.
//
// A task is driven either by the process-wide list of tasks (through a
// delegate registered there) or by its own timer on the main loop, re-armed
// after each tick for the next slot with a 5 % margin (at most a minute),
// bound to the task's token. Main thread only, which the operations check.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "controller/parametres/I_TachePlanifiee.h"
#include "framework/base/Exception.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/JetonVie.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TTachePlanifiee;

// What the shared list holds for a task: it runs the task when due. The task
// owns it and detaches it when it goes.
class TDelegueTachePlanifieeMin : public TImplemente<TObjetInterfacable, ITachePlanifieeMin> {
  QL_CLASSE(TDelegueTachePlanifieeMin, TObjetInterfacable)

 public:
  explicit TDelegueTachePlanifieeMin(TTachePlanifiee* ATache) : TImplemente(true), FTache(ATache) {}

  void Executer() override;
  void Detacher() { FTache = nullptr; }

 private:
  TTachePlanifiee* FTache;
};

class TTachePlanifiee : public TImplemente<TObjetInterfacable, ITachePlanifiee> {
  QL_CLASSE(TTachePlanifiee, TObjetInterfacable)

 public:
  // A task is not due while now - next run date is at most this (in days).
  static constexpr TDateTime kToleranceEcheance = 1e-6;
  static constexpr int64_t kMargeMaxMs = 60000;
  static constexpr int64_t kDelaiParDefautMs = 1000;

  // With AUtiliserListe the task registers its delegate in the shared list
  // under ADeclenchement; otherwise it gets its own timer, stopped. AHorloge
  // gives the current local time (the system's when empty). Created inactive.
  // AParReferences false: its owner frees it with Free() (TObjetPossede, a
  // base's objects), and the reference its own timer's run holds never frees
  // it under that owner.
  TTachePlanifiee(bool AUtiliserListe, TypeDeclenchementServiceQuorlane ADeclenchement,
                  std::function<TDateTime()> AHorloge = {}, bool AParReferences = true);

  // Runs the task when it is active and due. An Exception of ExecuterTache
  // goes to SurErreur (others propagate); then the next run date moves past
  // now by whole periods, or the task without period deactivates.
  void ExecuterSiNecessaire();
  // ITachePlanifieeMin: the shared list's call.
  void Executer() override { ExecuterSiNecessaire(); }

  TDateTime DateReference() override { return FDateReference; }
  void SetDateReference(TDateTime ADate) override;
  bool Actif() override { return FActif; }
  // True re-arms the own timer; false stops it.
  void SetActif(bool AActif) override;
  bool ExecutionImmediate() override { return FExecutionImmediate; }
  void SetExecutionImmediate(bool AExecutionImmediate) override;
  bool ExecutionUnique() override { return FExecutionUnique; }
  void SetExecutionUnique(bool AExecutionUnique) override;
  TDateTime Periode() override { return FPeriode; }
  void SetPeriode(TDateTime APeriode) override { FPeriode = APeriode; }

  TDateTime DateProchaineExecution() const { return FDateProchaineExecution; }
  // The own timer's interval when it is armed.
  std::optional<int64_t> IntervalleMinuterieMs() const { return FIntervalleMs; }

  // The own timer's interval for a delay: the delay plus 5 % of it, the
  // margin at most a minute.
  static int64_t IntervalleMinuterie(int64_t ADelaiMs);

 protected:
  ~TTachePlanifiee() override;

  // The exception ExecuterTache raised; nothing by default.
  virtual void SurErreur(const Exception&) {}
  TDateTime Maintenant() const;

 private:
  // The first date ADepart + k periods after now (k >= 1 whole periods past
  // ADepart when ADepart is not after now).
  TDateTime ProchainCreneau(TDateTime ADepart, TDateTime AMaintenant) const;
  void ArmerMinuterie();
  void ArreterMinuterie();
  void SurMinuterie();

  TypeDeclenchementServiceQuorlane FDeclenchement;
  IPtr<TDelegueTachePlanifieeMin> FDelegue;
  TDateTime FDateReference = 0;
  TDateTime FDateProchaineExecution = 0;
  bool FActif = false;
  bool FExecutionImmediate = false;
  bool FExecutionUnique = false;
  TDateTime FPeriode = 0;
  std::optional<TBouclePrincipale::TIdMinuterie> FMinuterie;
  std::optional<int64_t> FIntervalleMs;
  bool FDansListe;
  std::function<TDateTime()> FHorloge;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
  // The own timer's work is bound to it.
  TJetonVie FJeton;
};

}  // namespace ql
