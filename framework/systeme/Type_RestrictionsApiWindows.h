// The process-wide record of the capabilities the system lacks: callers test
// a flag and take their other path. The values are those of this system;
// the start-up probes that find a capability missing set its flag before
// the code that reads it runs.
#pragma once

namespace ql {

struct TypeRestrictionsApiWindows {
  // URL escaping goes through the 8-bit calls.
  bool UrlEscapeAnsi = false;
  // The process cannot set its preferred UI languages: they are remembered
  // and set on each thread instead.
  bool SansPreferencesLinguistiquesProcessus = false;
  // No HTTP server interface.
  bool SansSupportHttpApi = false;
  // No server name indication in TLS.
  bool SansSupportSni = false;
  // Spell checking is unavailable: no factory registered, or creating it fails.
  bool SpellCheckerFactoryNonRecense = false;
  bool SpellCheckerFactoryErreurCOM = false;
  // No per-user master key protects the private keys the system stores.
  bool SansMasterkeyDPAPI = true;
};

// The process-wide record. Read anywhere; set only at start-up, on the main
// thread, before the threads and the code that read it (and by tests that
// take the other path).
TypeRestrictionsApiWindows& RestrictionsApiWindows();

}  // namespace ql
