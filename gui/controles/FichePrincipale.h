// The application's main form, as the helpers ask for it: the program sets
// it once its main window exists; nil before and once that window is gone.
// Main thread only.
#pragma once

class QWidget;

namespace ql {

[[nodiscard]] QWidget* FichePrincipale();
void DefinirFichePrincipale(QWidget* AFiche);

// The form that should own a new dialog: with a main form, the modal form
// shown above it other than AFiche (the topmost one: the toolkit's current
// modal window when it qualifies, else the last modal window opened), else
// the main form itself. Without one: the active window when it is modal,
// shown and not AFiche; else nil. Qt keeps no stacking order of windows:
// its modal stack stands for it.
[[nodiscard]] QWidget* GetFicheParentDialogue(QWidget* AFiche);
// GetFicheParentDialogue(nil): a dialog with none has no owner.
[[nodiscard]] QWidget* GetProprietaireDialogue();

}  // namespace ql
