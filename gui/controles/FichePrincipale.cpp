/*
 * Answers which form is main, active, topmost or modal. Two function-local statics hold the state:
 * a guarded pointer to the main form, and an event filter on the application object that records
 * the stacking order. Show and activation events move a form to the front of that order, as does
 * AmenerAuPremierPlan. FichesEcran reads it, and the modal level, the forms by index and the
 * parent of a dialog are all worked out from its list.
 */
#include "gui/controles/FichePrincipale.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace ql {

namespace {

// The QPointer turns null by itself when the form is destroyed, so nobody has to reset it.
QPointer<QWidget>& Fiche() {
  static QPointer<QWidget> fiche;
  return fiche;
}

bool EstFiche(const QWidget* AFenetre) {
  if (AFenetre == nullptr || !AFenetre->isWindow()) return false;
  switch (AFenetre->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool: return true;
    default: return false;
  }
}

// The stacking order: watches every form's show and activation, the
// application's events going through it first.
class TPileFiches : public QObject {
 public:
  explicit TPileFiches(QObject* AParent) : QObject(AParent) {}

  // Removes the form before inserting it, so it stands only once in the order: from A, B, C,
  // raising C gives C, A, B.
  void Monter(QWidget* AFiche) {
    Nettoyer();
    std::erase_if(FOrdre, [AFiche](const QPointer<QWidget>& AElement) { return AElement.data() == AFiche; });
    FOrdre.insert(FOrdre.begin(), AFiche);
  }

  std::vector<QWidget*> Fiches() {
    Nettoyer();
    std::vector<QWidget*> resultat;
    for (const QPointer<QWidget>& fiche : FOrdre) {
      // Checked again because a recorded widget can have been given a parent or another window
      // type since.
      if (EstFiche(fiche.data())) resultat.push_back(fiche.data());
    }
    const QWidgetList toutes = QApplication::topLevelWidgets();
    for (auto it = toutes.crbegin(); it != toutes.crend(); ++it) {
      // The search keeps out a form already taken from the recorded order.
      if (EstFiche(*it) && std::find(resultat.begin(), resultat.end(), *it) == resultat.end()) resultat.push_back(*it);
    }
    return resultat;
  }

 protected:
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
    const QEvent::Type type = AEvenement->type();
    // isWidgetType makes the cast below valid, since the filter receives the events of every
    // object. Returning false lets each event go on to its target.
    if ((type == QEvent::Show || type == QEvent::WindowActivate) && AObjet->isWidgetType()) {
      auto* fenetre = static_cast<QWidget*>(AObjet);
      if (EstFiche(fenetre)) Monter(fenetre);
    }
    return false;
  }

 private:
  void Nettoyer() {
    std::erase_if(FOrdre, [](const QPointer<QWidget>& AElement) { return AElement.isNull(); });
  }

  std::vector<QPointer<QWidget>> FOrdre;
};

// Installed at the first use, owned by the application object.
TPileFiches* Pile() {
  // Goes null when the application object deletes its child, so a dead filter is never returned.
  // Without an application object the result is nil, which the callers test.
  static QPointer<TPileFiches> pile;
  if (pile.isNull() && qApp != nullptr) {
    pile = new TPileFiches(qApp);
    qApp->installEventFilter(pile.data());
  }
  return pile.data();
}

}  // namespace

QWidget* FichePrincipale() { return Fiche().data(); }

void DefinirFichePrincipale(QWidget* AFiche) {
  (void)Pile();
  Fiche() = AFiche;
}

std::vector<QWidget*> FichesEcran() {
  TPileFiches* pile = Pile();
  return pile != nullptr ? pile->Fiches() : std::vector<QWidget*>{};
}

void AmenerAuPremierPlan(QWidget* AFiche) {
  if (AFiche == nullptr) return;
  QWidget* fenetre = AFiche->window();
  fenetre->raise();
  fenetre->activateWindow();
  // Records the form at once rather than waiting for its activation event, which the window system
  // may delay or not send.
  if (TPileFiches* pile = Pile(); pile != nullptr && EstFiche(fenetre)) pile->Monter(fenetre);
}

QWidget* FicheActive() {
  QWidget* active = QApplication::activeWindow();
  return EstFiche(active) ? active : nullptr;
}

int32_t NiveauModal() {
  int32_t niveau = 0;
  for (QWidget* fiche : FichesEcran()) {
    // FichesEcran lists hidden forms too, hence the visibility test.
    if (fiche->isVisible() && fiche->isModal()) ++niveau;
  }
  return niveau;
}

QWidget* TScreen::Forms(int32_t AIndex) const {
  const std::vector<QWidget*> fiches = FichesEcran();
  return AIndex >= 0 && static_cast<size_t>(AIndex) < fiches.size() ? fiches[static_cast<size_t>(AIndex)] : nullptr;
}

bool TApplication::Active() const { return QApplication::activeWindow() != nullptr; }

void TApplication::BringToFront() const {
  QWidget* fiche = FichePrincipale();
  if (fiche == nullptr) {
    const std::vector<QWidget*> fiches = FichesEcran();
    if (!fiches.empty()) fiche = fiches.front();
  }
  // With neither a main form nor any other, fiche is still nil and the call does nothing.
  AmenerAuPremierPlan(fiche);
}

TScreen& Screen() {
  static TScreen ecran;
  return ecran;
}

TApplication& Application() {
  static TApplication application;
  return application;
}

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
  for (QWidget* fiche : FichesEcran()) {
    // With main form M and modal forms A then B opened over it, the order is B, A, M: a nil AFiche
    // gives B, B itself gives A, and A gives B.
    if (fiche != principale && ModaleVisible(fiche, AFiche)) return fiche;
  }
  return principale;
}

QWidget* GetProprietaireDialogue() { return GetFicheParentDialogue(nullptr); }

}  // namespace ql
