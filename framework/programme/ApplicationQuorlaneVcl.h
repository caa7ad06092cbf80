// The flavour of a program that runs the framework's main loop until its stop
// manager asks the end: its waits run that loop (TAttenteApplicationVcl), its
// idle services run whenever the loop has nothing else to do, and failures go
// to the simple-message facility.
//
// A failure it reports also prints its line on the standard error and sets
// the exit status of its phase (1, 2 or 3, as the console flavour): a
// service manager must not read a failed start as a success.
#pragma once

#include "framework/boucle/ServicesApplication.h"
#include "framework/programme/ApplicationQuorlane.h"

namespace ql {

class TApplicationQuorlaneVcl : public TApplicationQuorlane {
 public:
  using TApplicationQuorlane::TApplicationQuorlane;

 protected:
  // The base steps, the idle hook, and the wait object under IAttente.
  void Initialiser() override;
  // AvantBouclePrincipale, the main loop (not entered when it failed), then
  // the main-loop services stopped, ApresBouclePrincipale and the idle
  // services stopped.
  void Executer() override;
  // Removes the wait object and the idle hook, then the base steps.
  void Finaliser() override;
  void SurErreurInitialisation(const String& AClasse, const String& AMessage) override;
  void SurErreurExecution(const String& AClasse, const String& AMessage) override;
  void SurErreurFinalisation(const String& AClasse, const String& AMessage) override;

  // Work of the derived program around its main loop. EAbort from
  // AvantBouclePrincipale ends the run quietly; another Exception is shown
  // through the simple-message facility; the loop is not entered either way.
  virtual void AvantBouclePrincipale() {}
  virtual void ApresBouclePrincipale() {}

 private:
  void SignalerEchec(const String& ALigne, int32_t ACode);

  IPtr<IServiceQuorlane> FServiceInactivite;
};

}  // namespace ql
