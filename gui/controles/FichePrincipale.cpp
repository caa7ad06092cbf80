#include "gui/controles/FichePrincipale.h"

#include <QPointer>
#include <QWidget>

namespace ql {

namespace {

QPointer<QWidget>& Fiche() {
  static QPointer<QWidget> fiche;
  return fiche;
}

}  // namespace

QWidget* FichePrincipale() { return Fiche().data(); }

void DefinirFichePrincipale(QWidget* AFiche) { Fiche() = AFiche; }

}  // namespace ql
