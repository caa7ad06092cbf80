/*
 * Cross-casts the main form to its taskbar interface; a null form gives nil.
 */
#include "gui/patience/I_TaskbarNotifications.h"

#include <QWidget>

#include "gui/controles/FichePrincipale.h"

namespace ql {

ITaskbarNotifications* BarreDesTachesPrincipale() {
  return dynamic_cast<ITaskbarNotifications*>(FichePrincipale());
}

}  // namespace ql
