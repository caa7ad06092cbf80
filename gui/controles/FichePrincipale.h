// The application's main form, as the helpers ask for it: the program sets
// it once its main window exists; nil before and once that window is gone.
// Main thread only.
#pragma once

class QWidget;

namespace ql {

[[nodiscard]] QWidget* FichePrincipale();
void DefinirFichePrincipale(QWidget* AFiche);

}  // namespace ql
