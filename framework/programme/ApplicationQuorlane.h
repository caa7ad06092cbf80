// The application object: every launch mode of a program is one. It holds the
// process's extension dictionary and runs three phases (initialise, run,
// finalise), each behind its own guard, so that a failed initialisation is
// still finalised. Derived classes register their services in Initialiser and
// remove them in Finaliser, in the reverse order of their layers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/application/I_ContexteExecution.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/Interface.h"

namespace ql {

QL_RESOURCESTRING(ApplicationQuorlane_RS_EchecInitialisation, u"Échec à l'initialisation - [%s] %s")
QL_RESOURCESTRING(ApplicationQuorlane_RS_EchecExecution, u"Échec - [%s] %s")
QL_RESOURCESTRING(ApplicationQuorlane_RS_EchecFinalisation, u"Échec à la finalisation - [%s] %s")

struct IGestionGlobaleEvenements;

// The process's exit status, set by the application objects when they report
// a failure and returned by the program's entry point when it ends.
int32_t CodeSortieProcessus();
void SetCodeSortieProcessus(int32_t ACode);

// The exit status of a failure of each phase.
inline constexpr int32_t kCodeSortieEchecInitialisation = 1;
inline constexpr int32_t kCodeSortieEchecExecution = 2;
inline constexpr int32_t kCodeSortieEchecFinalisation = 3;

// A check the application object runs at its initialisation (a self-test of
// a platform facility); it raises to stop the start.
using TVerificationDemarrage = std::function<void()>;

// Not reference-counted: the program's entry point owns and destroys it.
class TApplicationQuorlane {
 public:
  // Registers AInformationApplication under IInformationApplication and then,
  // when both are given, AContexteExecution under IContexteExecution (a
  // context without application information is ignored); always registers
  // the folder overrides under ISurchargeRepertoiresWindows. The process-wide
  // dictionary is used unless ADictionnaire is given (tests).
  explicit TApplicationQuorlane(IPtr<IInformationApplication> AInformationApplication = nullptr,
                                IPtr<IContexteExecution> AContexteExecution = nullptr,
                                bool AOrdreStrictSuppressions = false, TDictionnaireExtensions* ADictionnaire = nullptr);
  // Removes the three registrations of the constructor, then, when it runs
  // on the process-wide dictionary, finalises the process-wide holders of
  // early finalisation (that dictionary among them). An application given a
  // dictionary of its own leaves them alone.
  virtual ~TApplicationQuorlane();
  TApplicationQuorlane(const TApplicationQuorlane&) = delete;
  TApplicationQuorlane& operator=(const TApplicationQuorlane&) = delete;

  // Runs the phases: Initialiser (a failure skips Executer), Executer, then
  // Finaliser always. A failure of a phase raised as an Exception goes to its
  // SurErreur operation; anything else leaves Execute once Finaliser ran.
  void Execute();

  void AjouterExtension(const TGUID& AGuid, const IPtr<IInterface>& AExtension);
  void AjouterExtensions(const std::vector<TGUID>& AGuids, const IPtr<IInterface>& AExtension);
  void SupprimerExtension(const TGUID& AGuid);
  // Adds a start-up check: Initialiser runs the checks in the order they
  // were added, once its own registrations are made; the first that raises
  // stops the start (its exception goes to SurErreurInitialisation).
  void AjouterVerificationDemarrage(TVerificationDemarrage AVerification);

  bool TryGetInformationApplication(IPtr<IInformationApplication>& AInformation);
  bool TryGetContexteExecution(IPtr<IContexteExecution>& AContexte);
  bool TryGetDossierSpecial(IPtr<IDossierSpecial>& ADossier);
  // Absent and not AAutoriserNil: raises "Extension non recensée %s".
  IPtr<ISurchargeRepertoiresWindows> GetSurchargeRepertoiresWindows(bool AAutoriserNil = false);
  IPtr<IGestionGlobaleEvenements> GetGestionGlobaleEvenements(bool AAutoriserNil = false);

  virtual void AfficherAide() {}
  virtual String TitreAide() { return {}; }

 protected:
  // Reads the registered developer options files (ChargerOptionsEnregistrees);
  // leaves the main thread its name; creates the special folders from the application
  // information when none are registered; registers the ICU manager, the
  // global events and the list of settings persistences; then runs the
  // start-up checks in order.
  virtual void Initialiser();
  virtual void Executer() = 0;
  // Removes the list of persistences, tells the subscribers of
  // TNotifFermetureApplication that the application closes, then removes the
  // global events, the ICU manager and the special folders. Tolerates what
  // was never registered.
  virtual void Finaliser();
  virtual void SurErreurInitialisation(const String& AClasse, const String& AMessage) = 0;
  virtual void SurErreurExecution(const String& AClasse, const String& AMessage) = 0;
  virtual void SurErreurFinalisation(const String& AClasse, const String& AMessage) = 0;

  TDictionnaireExtensions& DictionnaireExtensions() const { return *FDictionnaireExtensions; }
  // The registered extension I, nil when absent and AAutoriserNil, else
  // raising "Extension non recensée %s".
  template <class I>
  IPtr<I> GetExtension(bool AAutoriserNil) const;

 private:
  TDictionnaireExtensions* FDictionnaireExtensions;  // not owned
  bool FDictionnaireProcessus;
  std::vector<TVerificationDemarrage> FVerificationsDemarrage;
};

// The flavour of a program without main loop: its wait runs the idle
// services; a failure prints its line on the standard output and sets the
// exit status of its phase (a later failure overwrites an earlier one).
class TApplicationQuorlaneConsole : public TApplicationQuorlane {
 public:
  using TApplicationQuorlane::TApplicationQuorlane;

 protected:
  void Initialiser() override;
  void Finaliser() override;
  void SurErreurInitialisation(const String& AClasse, const String& AMessage) override;
  void SurErreurExecution(const String& AClasse, const String& AMessage) override;
  void SurErreurFinalisation(const String& AClasse, const String& AMessage) override;
};

// Writes ALigne and a line break to the standard output (UTF-8), flushed.
void EcrireLigneSortieStandard(StringView ALigne);
// The same on the standard error.
void EcrireLigneSortieErreur(StringView ALigne);

template <class I>
IPtr<I> TApplicationQuorlane::GetExtension(bool AAutoriserNil) const {
  return FDictionnaireExtensions->Get<I>(AAutoriserNil);
}

}  // namespace ql
