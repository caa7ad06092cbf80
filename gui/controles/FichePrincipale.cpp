#include "gui/controles/FichePrincipale.h"

#include <QApplication>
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

namespace {

bool ModaleVisible(const QWidget* AFenetre, const QWidget* AExclue) {
  return AFenetre != nullptr && AFenetre != AExclue && AFenetre->isWindow() && AFenetre->isVisible() &&
         AFenetre->isModal();
}

}  // namespace

QWidget* GetFicheParentDialogue(QWidget* AFiche) {
  QWidget* principale = FichePrincipale();
  if (principale == nullptr) {
    QWidget* active = QApplication::activeWindow();
    return ModaleVisible(active, AFiche) ? active : nullptr;
  }
  if (QWidget* courante = QApplication::activeModalWidget(); ModaleVisible(courante, AFiche)) return courante;
  QWidget* resultat = principale;
  for (QWidget* fenetre : QApplication::topLevelWidgets()) {
    if (fenetre != principale && ModaleVisible(fenetre, AFiche)) resultat = fenetre;
  }
  return resultat;
}

QWidget* GetProprietaireDialogue() { return GetFicheParentDialogue(nullptr); }

}  // namespace ql
