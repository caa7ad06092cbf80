// The process entry of the controller's program: one application object made
// from the first command-line parameter, run, freed, and the process's exit
// status.
//
//   "INSTALLATION_HB"             hosted installation, its orders parsed from
//                                 the second parameter
//   "INSTALLATION_SERVICEWINDOWS" hosted installation: install and start the
//                                 service
//   "SIGNALEMENT_APPADMIN"        hosted installation: record the presence of
//                                 the administration application
//   "FERMETUREAPPSOEURS"          end the other running copies
//   anything else                 the controller, behind the launch guard
//
// Modes are compared exactly, case included. The program answers its help
// and version, and refuses a command line it does not know, before it makes
// the object (LigneDeCommandeCastellan.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/base/ChaineRessource.h"
#include "framework/programme/ApplicationQuorlane.h"

namespace ql {

QL_RESOURCESTRING(InstancierApplication_RS_DoitEtreService,
                  u"Cette application doit fonctionner en tant que service Windows.\r\nPour la piloter, utilisez "
                  u"l'application d'administration accessible depuis votre menu « Démarrer ».")

inline constexpr char16_t kModeInstallationHebergee[] = u"INSTALLATION_HB";
inline constexpr char16_t kModeInstallationServiceWindows[] = u"INSTALLATION_SERVICEWINDOWS";
inline constexpr char16_t kModeSignalementAppAdmin[] = u"SIGNALEMENT_APPADMIN";
inline constexpr char16_t kModeFermetureAppSoeurs[] = u"FERMETUREAPPSOEURS";
// The switch that lets the controller run in a console, outside the service
// manager, as the option autoriserlancementserveursansservicent does.
inline constexpr char16_t kParametreConsole[] = u"console";
// The switch, followed by a TCP port, that switches the administration
// server on for this run and the next ones: the port is written in the
// settings file and the server's URL reserved for the user running the
// controller.
inline constexpr char16_t kParametreAdministration[] = u"administration";

// The exit status of an exception that escapes the entry.
inline constexpr int32_t kCodeSortieExceptionEchappee = 70;

// The application object of the command line. Never raises: a failure gives
// the message-only application under the title "Lancement impossible". The
// process-wide dictionary is used unless ADictionnaire is given (tests).
std::unique_ptr<TApplicationQuorlane> InstancierApplication(TDictionnaireExtensions* ADictionnaire = nullptr);

// The launch guard of the controller: raises the service message, and a line
// that points to the help, unless a debugger traces the process, the switch
// "svc" or "console" is given, or the option
// autoriserlancementserveursansservicent is set.
void VerifierLancementControleur();

// Runs the object AInstancier makes (when it makes one), frees it even when
// its run raised, and answers the process's exit status; an exception that
// escapes is written on the standard error and answers
// kCodeSortieExceptionEchappee.
int32_t ExecuterPointEntree(const std::function<std::unique_ptr<TApplicationQuorlane>()>& AInstancier);

}  // namespace ql
