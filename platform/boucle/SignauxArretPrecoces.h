// The stop signals (SIGINT, SIGTERM) a program receives before its main
// loop handles them: held instead of ending the process, then delivered by
// the loop's first installation of its signal handling
// (TBoucleEvenements::InstallerGestionSignaux), so that a stop asked in the
// first moments of a start ends the program the orderly way.
//
// A program opts in once in its main source, at namespace scope:
//
//   QL_RETENIR_SIGNAUX_ARRET_AU_CHARGEMENT()
//
// which has the loader call RetenirSignauxArretPrecoces before any
// constructor or main runs (only the loader's own mapping of the program
// comes before). Until a loop installs its handling, a stop signal is only
// noted: a program that never installs one ignores them.
#pragma once

namespace ql::platform {

// Notes SIGINT and SIGTERM from now on instead of their default action,
// until a loop installs its own handling of them. Async-signal-safe noting;
// call before any thread starts.
void RetenirSignauxArretPrecoces();

// Whether ASignal was noted since RetenirSignauxArretPrecoces; forgets it.
[[nodiscard]] bool PrendreSignalArretRetenu(int ASignal);

}  // namespace ql::platform

// One entry of the program's pre-initialisation array: the loader runs it
// before the constructors of the program and of its libraries.
#define QL_RETENIR_SIGNAUX_ARRET_AU_CHARGEMENT()                                                     \
  [[gnu::used, gnu::section(".preinit_array")]] static void (*const kRetenirSignauxArretAuChargement)() = \
      &::ql::platform::RetenirSignauxArretPrecoces;
