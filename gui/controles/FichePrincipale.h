// The application's forms as the helpers ask for them: the main form (the
// program sets it once its main window exists; nil before and once that
// window is gone), the forms in their stacking order, the active form and
// the modal level; Screen() and Application() gather them as the Parts
// name them. Main thread only; needs the application object.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/controles/EcranQL.h"

class QWidget;

namespace ql {

[[nodiscard]] QWidget* FichePrincipale();
void DefinirFichePrincipale(QWidget* AFiche);

// The form that should own a new dialog: with a main form, the modal form
// shown above it other than AFiche (the topmost one: the toolkit's current
// modal window when it qualifies, else the last modal window opened), else
// the main form itself. Without one: the active window when it is modal,
// shown and not AFiche; else nil. The topmost modal form is the first in
// FichesEcran's order.
[[nodiscard]] QWidget* GetFicheParentDialogue(QWidget* AFiche);
// GetFicheParentDialogue(nil): a dialog with none has no owner.
[[nodiscard]] QWidget* GetProprietaireDialogue();

// The forms (top-level windows, dialogs and tool windows; not popups nor
// tooltips), topmost first. Qt keeps no stacking order of its windows, so
// the library keeps its own: a form goes to the top when it shows or is
// activated (AmenerAuPremierPlan). Forms that never did since the order
// was first asked for come after, the most recently made first.
[[nodiscard]] std::vector<QWidget*> FichesEcran();
// Raises and activates AFiche's window and puts it at the top of the order;
// nothing for nil.
void AmenerAuPremierPlan(QWidget* AFiche);
// The form holding the focus: the active window's, nil when it is none.
[[nodiscard]] QWidget* FicheActive();
// How many modal forms are shown.
[[nodiscard]] int32_t NiveauModal();

// Screen and Application as the Parts read them.
class TScreen {
 public:
  int32_t FormCount() const { return static_cast<int32_t>(FichesEcran().size()); }
  // Nil outside 0 .. FormCount() - 1.
  QWidget* Forms(int32_t AIndex) const;
  QWidget* ActiveForm() const { return FicheActive(); }
  TCursor Cursor() const { return GetCurseurEcran(); }
  void SetCursor(TCursor ACurseur) { SetCurseurEcran(ACurseur); }
  int32_t MonitorCount() const { return static_cast<int32_t>(Moniteurs().size()); }
  std::vector<TMoniteur> Monitors() const { return Moniteurs(); }
};
class TApplication {
 public:
  QWidget* MainForm() const { return FichePrincipale(); }
  int32_t ModalLevel() const { return NiveauModal(); }
  // The application holds the focus: one of its windows is active.
  bool Active() const;
  void BringToFront() const;
};
[[nodiscard]] TScreen& Screen();
[[nodiscard]] TApplication& Application();

}  // namespace ql
