// Application services: periodic work that must run on the main thread,
// called again and again from the main loop or while a wait is idle.
//
// TServicesApplication keeps the services in lists by trigger and priority
// and runs one round of a trigger on demand. A program with a main loop runs
// the main-loop services each time the loop becomes idle
// (TConditionAttenteBouclePrincipale, ExecuterBoucleApplication); a program
// without one runs the idle services from its wait (TAttenteApplicationConsole).
// Everything here runs on the main thread, except DemanderFinBoucleApplication
// (the lists of services are checked in the builds with checks).
//
// A console wait object stops the idle services for good when it goes
// (Arreter(dsiIdle)): a test keeps one wait object for all its cases, and
// tests of console-flavoured applications run in child roles.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>

#include "framework/boucle/Attente.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

enum TypeDeclenchementServiceQuorlane : uint8_t {
  dsiBouclePrincApp,  // run from the main loop
  dsiIdle,            // run while a wait is idle
};

// The order of the three lists of a trigger within a round.
enum TypePrioriteServiceQuorlane : uint8_t {
  psiEnPremier,
  psiIndifferent,
  psiEnDernier,
};

struct IServiceQuorlane : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1C4FC6CA-13B2-43DA-896D-A8534D13CB79}");

  // Whether the service takes part in rounds.
  virtual bool GetActif() = 0;
  virtual void SetActif(bool AActif) = 0;
  // One step of the work: true when nothing is pending (the caller may
  // sleep), false to be run again without delay.
  virtual bool Executer() = 0;
  // Re-entrance guard: true (and marks the service running) when it was not
  // running; false otherwise.
  virtual bool Entrer() = 0;
  // Ends what Entrer began.
  virtual void Sortir() = 0;
};

// The base of every service: a service is never entered twice at once.
class TServiceQuorlaneNonReentrant : public TImplemente<TObjetInterfacable, IServiceQuorlane> {
  QL_CLASSE(TServiceQuorlaneNonReentrant, TObjetInterfacable)

 public:
  TServiceQuorlaneNonReentrant() : TImplemente(true) {}

  bool GetActif() override { return FActif; }
  void SetActif(bool AActif) override { FActif = AActif; }
  bool Entrer() override;
  void Sortir() override;

 private:
  bool FActif = false;
  int32_t FCompteurExecution = 0;
};

// The services of the application, by trigger and priority (class-level).
// While BouclePrincipaleActive is false, Ajouter and Invoquer take
// dsiBouclePrincApp for dsiIdle.
class TServicesApplication : public TClasseFinalisable {
 public:
  // Registers AService for ATrigger with APriorite, moving it when it was
  // registered already; true when it was not. Raises "Arrêt de
  // l'application en cours..." once the trigger given has been stopped.
  static bool Ajouter(const IPtr<IServiceQuorlane>& AService, TypeDeclenchementServiceQuorlane ADeclenchement,
                      TypePrioriteServiceQuorlane APriorite, bool AActiverService);
  // Removes the service wherever it is registered; true when it was.
  static bool Enlever(const IPtr<IServiceQuorlane>& AService);
  // One round of the trigger: true when every service run had nothing
  // pending (true too when none ran). A class-library Exception raised by a
  // service is dropped; other exceptions propagate.
  static bool Invoquer(TypeDeclenchementServiceQuorlane ADeclenchement);
  // Stops the trigger for good: its services are deactivated and removed,
  // and none may be added to it any more.
  static void Arreter(TypeDeclenchementServiceQuorlane ADeclenchement);
  static bool GetArretEnCours(TypeDeclenchementServiceQuorlane ADeclenchement);

  // True while the program's main loop runs (set by whoever runs it).
  static bool GetBouclePrincipaleActive();
  static void SetBouclePrincipaleActive(bool AActive);

  // Frees the lists and returns the class to its initial state.
  static void Finaliser();

 private:
  static TypeDeclenchementServiceQuorlane DeclenchementEffectif(TypeDeclenchementServiceQuorlane ADeclenchement);
};

// The condition that the main loop checks each time it has run its pending
// work and is about to sleep: runs a round of the main-loop services and is
// "reached" when one of them has more to do (the loop then goes on at once).
class TConditionAttenteBouclePrincipale : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
  QL_CLASSE(TConditionAttenteBouclePrincipale, TObjetInterfacable)

 public:
  TConditionAttenteBouclePrincipale() : TImplemente(true) {}
  bool EstAtteinte(bool AForcer, bool AApresTraitement) override;
};
IPtr<IConditionFinDAttente> CreerConditionAttenteBouclePrincipale();

// The wait object of a program without windows: runs the idle services while
// it waits, and is the wake-the-main-thread handler while it exists. Once the
// end of the application's loop is asked (DemanderFinBoucleApplication), it
// asks its conditions to consider themselves reached.
class TAttenteApplicationConsole : public TAttenteBloquante {
  QL_CLASSE(TAttenteApplicationConsole, TAttenteBloquante)

 public:
  TAttenteApplicationConsole();

 protected:
  ~TAttenteApplicationConsole() override;
  void EtatInactivite(bool& AAttendre, bool& AVerifierApresTraitement) override;
  bool DoitForcerConditions() override;
};

// Asks the application's main loop to end (from any thread, or a stop
// signal); the loop leaves at its next turn.
void DemanderFinBoucleApplication();
bool FinBoucleApplicationDemandee();

// Runs the application's main loop on the main thread until
// DemanderFinBoucleApplication, as a program with a message loop does:
// BouclePrincipaleActive is true meanwhile; after each batch of work, the
// main-loop condition runs the main-loop services, and the loop sleeps only
// when none has more to do. SIGINT and SIGTERM go to the installed stop
// manager (InstallerGestionArret); when none is installed, the loop installs a
// TGestionArretAppGraphique for its own time, so that they ask the end.
// Afterwards that default manager is removed (the signals get their default
// action back; a manager installed before the loop stays), the end request is
// cleared and the main-loop services are stopped (Arreter(dsiBouclePrincApp)).
// An exception raised by work of the loop leaves it (the signals, the flag and
// the request are restored, the services are not stopped), unless an
// exception handler is set (SetGestionnaireExceptionBoucle): the loop then
// hands it the exception and goes on with the next work.
void ExecuterBoucleApplication();

// The application's handler of an exception that escapes one item of the
// loop's work. Main thread only. An exception the handler raises leaves the
// loop. Answers the handler set before (empty: none).
using TGestionnaireExceptionBoucle = std::function<void(std::exception_ptr)>;
TGestionnaireExceptionBoucle SetGestionnaireExceptionBoucle(TGestionnaireExceptionBoucle AGestionnaire);

// The same for a program without message loop: waits on a
// TAttenteApplicationConsole (the idle services run meanwhile) until
// DemanderFinBoucleApplication or a stop signal (handled as above), then
// clears the request.
void ExecuterApplicationConsole();

}  // namespace ql
