// The process-wide record of the capabilities the system lacks: callers test
// a flag and take their other path. It is computed once, on first use, from
// what this system's platform layers offer.
#pragma once

#include "framework/base/Chaine.h"

namespace ql {

struct TypeRestrictionsApiWindows {
  // The record has been computed.
  bool Definies = false;
  // URL escaping goes through the 8-bit calls.
  bool UrlEscapeAnsi = false;
  // The system, user or process preferred UI languages cannot be read or set
  // (for the process: they are remembered and set on each thread instead).
  bool SansPreferencesLinguistiquesSysteme = false;
  bool SansPreferencesLinguistiquesUtilisateur = false;
  bool SansPreferencesLinguistiquesProcessus = false;
  // Let the system choose the TLS versions.
  bool UtiliserVersionsTLSDuSysteme = false;
  // The HTTP client cannot use TLS 1.3.
  bool WinhttpSansSupportTls1_3 = false;
  // The HTTP client's proxy settings depend on the platform.
  bool ParamProxyWinhttpSelonPlateforme = false;
  // Added to the HTTP user agent and to the system's description.
  String InformationsComplementairesUserAgent;
  // No themed non-client area of windows (the window manager draws it).
  bool SansThemeZoneNCFenetres = false;
  // No task bar list (progress and overlays on the task bar button).
  bool SansSupportITaskBarList234 = false;
  // No HTTP server interface.
  bool SansSupportHttpApi = false;
  // No server name indication in TLS.
  bool SansSupportSni = false;
  bool SansSupportDragImageList = false;
  // Services get no console.
  bool ServicesSansConsole = false;
  bool TactilePartiel = false;
  bool BitmapScalerNonSupporte = false;
  // Spell checking is unavailable: no factory registered, or creating it fails.
  bool SpellCheckerFactoryNonRecense = false;
  bool SpellCheckerFactoryErreurCOM = false;
  bool SansSupportPseudoHandlesBCrypt = false;
  bool SansBCryptHash = false;
  bool SansSupportCngOuverturePfx = false;
  bool SansSupportPropEtenduesOuverturePfx = false;
  bool SansSupportCertificatEcc = false;
  bool SansSupportCertificatClientHttp = false;
  // No per-user master key protects the private keys the system stores.
  bool SansMasterkeyDPAPI = false;
  bool PeutCorrigerVersionWindows = false;
  bool SansGDIPlus = false;
  bool OuvertureFichierAvecWineBrowser = false;
};

// The restrictions of this system: no task bar list, no themed window frame,
// services without console, no per-user master key for private keys; every
// other facility has its platform layer (Definies set).
TypeRestrictionsApiWindows RestrictionsDeCeSysteme();

// The process-wide record, RestrictionsDeCeSysteme on first use. Read
// anywhere; changed only by tests that take the other path, and by the
// start-up probes (spell checking) on the main thread before the code that
// reads it runs.
TypeRestrictionsApiWindows& RestrictionsApiWindows();

}  // namespace ql
