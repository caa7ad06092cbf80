/*
 * Disables the application's visible, enabled forms and later restores just those. Desactiver
 * records them with weak pointers and notes which was active; Reactiver, also run by the
 * destructor, enables them in reverse order and then activates the noted one.
 */
#include "gui/boucle/DesactivateurFenetres.h"

#include <QApplication>

#include "gui/boucle/I_RequeteFenetreDesactivable.h"

namespace ql {

TDesactivateurFenetres::~TDesactivateurFenetres() { Reactiver(); }

void TDesactivateurFenetres::Desactiver() {
  FFenetresDesactivees.clear();
  FPositionActive = -1;
  // The application's forms stand for the screen's.
  const QWidgetList fiches = QApplication::topLevelWidgets();
  FFenetresDesactivees.reserve(fiches.size());
  for (QWidget* fiche : fiches) {
    // A form that is already disabled is not recorded, so Reactiver will not enable it by mistake.
    if (!fiche->isVisible() || fiche->windowHandle() == nullptr || !fiche->isEnabled()) continue;
    // Popups, tooltips and the like are not forms.
    const Qt::WindowType genre = fiche->windowType();
    if (genre != Qt::Window && genre != Qt::Dialog) continue;
    if (auto* requete = dynamic_cast<IRequeteFenetreDesactivable*>(fiche);
        requete != nullptr && requete->EstExclueDeLaDesactivation())
      continue;
    // The list's size before the insertion is the index this form is about to get.
    if (fiche == QApplication::activeWindow()) FPositionActive = static_cast<int32_t>(FFenetresDesactivees.size());
    FFenetresDesactivees.emplace_back(fiche);
  }
  for (const QPointer<QWidget>& fiche : FFenetresDesactivees) fiche->setEnabled(false);
}

void TDesactivateurFenetres::Reactiver() {
  for (auto it = FFenetresDesactivees.rbegin(); it != FFenetresDesactivees.rend(); ++it) {
    // The QPointer is null if the form was destroyed in the meantime.
    if (*it) (*it)->setEnabled(true);
  }
  if (FPositionActive >= 0) {
    if (QWidget* active = FFenetresDesactivees[static_cast<size_t>(FPositionActive)]) active->activateWindow();
  }
  FFenetresDesactivees.clear();
  FPositionActive = -1;
}

IPtr<IDesactivateurFenetres> CreerDesactivateurFenetres() { return Creer<TDesactivateurFenetres>(); }

}  // namespace ql
