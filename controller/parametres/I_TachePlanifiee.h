// A periodic job of the controller: a reference date, a period and an active
// flag. ITachePlanifieeMin's Executer runs the task when it is due (what the
// shared list of tasks calls); ExecuterTache is the task's work itself.
#pragma once

#include "framework/boucle/TachesPlanifiees.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

struct ITachePlanifiee : virtual ITachePlanifieeMin {
  static constexpr TGUID IID = QL_GUID("{33760AD3-0CEE-4E8A-A018-8850E364CBEA}");

  virtual TDateTime DateReference() = 0;
  // Sets the reference date and the next run date.
  virtual void SetDateReference(TDateTime ADate) = 0;
  virtual bool Actif() = 0;
  virtual void SetActif(bool AActif) = 0;
  virtual bool ExecutionImmediate() = 0;
  // True: a single run as soon as possible.
  virtual void SetExecutionImmediate(bool AExecutionImmediate) = 0;
  virtual bool ExecutionUnique() = 0;
  // True: no period, and the task becomes active.
  virtual void SetExecutionUnique(bool AExecutionUnique) = 0;
  // In days; 0 for no period.
  virtual TDateTime Periode() = 0;
  virtual void SetPeriode(TDateTime APeriode) = 0;
  // The task's work.
  virtual void ExecuterTache() = 0;
};

}  // namespace ql
