// Stop signals: a program running in a console turns the requests to end it
// (Ctrl+C, the terminal closed, the system stopping the program) into a stop
// request of the application.
//
// The system's requests arrive as POSIX signals, delivered by the main loop
// on the main thread; each stands for a console control event, numbered as
// the stop managers expect: SIGINT for Ctrl+C, SIGTERM for the shut-down.
#pragma once

#include <cstdint>

#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// The console control events.
enum : uint32_t {
  CTRL_C_EVENT = 0,
  CTRL_BREAK_EVENT = 1,
  CTRL_CLOSE_EVENT = 2,
  CTRL_LOGOFF_EVENT = 5,
  CTRL_SHUTDOWN_EVENT = 6,
};

// What the application does when asked to stop.
struct IGestionArretApp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1E8FDCDD-E2BF-4A7D-8F96-6420105F3C6B}");

  // Asks the application to stop; ASignal is the console control event.
  virtual void DemanderArret(uint32_t ASignal) = 0;
};

// Stops a program that runs the application's main loop: asks the end of
// that loop (from any thread).
class TGestionArretAppGraphique : public TImplemente<TObjetInterfacable, IGestionArretApp> {
  QL_CLASSE(TGestionArretAppGraphique, TObjetInterfacable)

 public:
  TGestionArretAppGraphique() : TImplemente(true) {}
  void DemanderArret(uint32_t ASignal) override;
};

struct IGestionSignauxArretApp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1B3B0AAF-BE9F-46F4-A742-DA79DF4DB728}");

  // Whether the console control event ASignal was handled.
  virtual bool TraiterSignal(uint32_t ASignal) = 0;
};

// Turns the console control events that end a program (Ctrl+C, Ctrl+Break,
// console closed, log-off, shut-down) into a stop request of its manager.
class TGestionSignauxArretApp : public TImplemente<TObjetInterfacable, IGestionSignauxArretApp> {
  QL_CLASSE(TGestionSignauxArretApp, TObjetInterfacable)

 public:
  explicit TGestionSignauxArretApp(IPtr<IGestionArretApp> AGestionArret);

  // True for the events that end a program, after asking the manager (when
  // there is one) to stop; false for any other.
  bool TraiterSignal(uint32_t ASignal) override;

 private:
  IPtr<IGestionArretApp> FGestionArret;
};

// Main thread only. With a manager: from now on SIGINT and SIGTERM ask it to
// stop (on the main thread, when the main loop runs) instead of ending the
// process. With nil: forgets the manager and gives the signals their default
// action back. This is the one owner of the stop signals: the application's
// loops (ExecuterBoucleApplication, ExecuterApplicationConsole) keep a manager
// installed before them and install a TGestionArretAppGraphique only when
// there is none.
void InstallerGestionArret(IPtr<IGestionArretApp> AGestionArret);

// Main thread only: the installed handler of the stop signals, nil when none.
IPtr<IGestionSignauxArretApp> GestionSignauxArretInstallee();

}  // namespace ql
