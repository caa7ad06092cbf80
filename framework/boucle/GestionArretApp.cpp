/*
 * Carries a stop signal from the main loop to the stop manager: the signal number becomes a
 * console control event, the installed handler passes that event to its manager, and a signal left
 * unhandled gets its default action. Installing or removing a manager changes the handler kept
 * here and the main loop's signal hook together.
 */
#include "framework/boucle/GestionArretApp.h"

#include <csignal>
#include <optional>

#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/ServicesApplication.h"

namespace ql {

namespace {

// The installed handler of the console control events (main thread only).
IPtr<IGestionSignauxArretApp>& GestionSignauxInstallee() {
  static IPtr<IGestionSignauxArretApp> gestion;
  return gestion;
}

// The console control event a signal stands for.
std::optional<uint32_t> EvenementControleConsole(int ASignal) {
  switch (ASignal) {
    case SIGINT: return CTRL_C_EVENT;
    case SIGTERM: return CTRL_SHUTDOWN_EVENT;
    default: return std::nullopt;
  }
}

void GestionnaireControleConsole(int ASignal) {
  // This reference of its own keeps the handler alive through the call, even if the manager it
  // asks installs another one.
  const IPtr<IGestionSignauxArretApp> gestion = GestionSignauxInstallee();
  const std::optional<uint32_t> evenement = EvenementControleConsole(ASignal);
  if (gestion && evenement && gestion->TraiterSignal(*evenement)) return;
  // Not handled: the signal's default action, as without handler.
  TBouclePrincipale::RetirerArretSurSignaux();
  // The hook has to be gone before this point, or the signal would come back here instead of
  // taking its default action.
  std::raise(ASignal);
}

}  // namespace

void TGestionArretAppGraphique::DemanderArret(uint32_t) {
  DemanderFinBoucleApplication();
}

TGestionSignauxArretApp::TGestionSignauxArretApp(IPtr<IGestionArretApp> AGestionArret)
    : TImplemente(true), FGestionArret(std::move(AGestionArret)) {}

bool TGestionSignauxArretApp::TraiterSignal(uint32_t ASignal) {
  switch (ASignal) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // Without a manager the event still counts as handled, so the default action does not
      // follow.
      if (FGestionArret) FGestionArret->DemanderArret(ASignal);
      return true;
    default:
      return false;
  }
}

void InstallerGestionArret(IPtr<IGestionArretApp> AGestionArret) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  if (AGestionArret) {
    GestionSignauxInstallee() = Creer<TGestionSignauxArretApp>(std::move(AGestionArret));
    TBouclePrincipale::InstallerArretSurSignaux(GestionnaireControleConsole);
  } else {
    TBouclePrincipale::RetirerArretSurSignaux();
    GestionSignauxInstallee() = nullptr;
  }
}

IPtr<IGestionSignauxArretApp> GestionSignauxArretInstallee() {
  QL_VERIFIER_THREAD_PRINCIPAL();
  return GestionSignauxInstallee();
}

}  // namespace ql
