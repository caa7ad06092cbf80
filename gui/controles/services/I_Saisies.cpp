#include "gui/controles/services/I_Saisies.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

namespace ql {

namespace {

TEtatSaisie GEtatSaisie = esInit;
TypeGestionSaisieEnCours GGestion;
bool GRecensee = false;

bool TestSaisieEnCours() {
  return GGestion.ControleDynamiqueSaisie && GGestion.ControleDynamiqueSaisie->EstEnSaisie();
}
const TypeFonctionTestEnSaisie GFonctionTest = TestSaisieEnCours;

// The presses (and right and middle releases) that end an input.
bool EstClicSurveille(const QMouseEvent& AEvenement) {
  switch (AEvenement.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
      return true;
    case QEvent::MouseButtonRelease:
      return AEvenement.button() == Qt::RightButton || AEvenement.button() == Qt::MiddleButton;
    default:
      return false;
  }
}

// Whether the editor's form lies under a modal window or was disabled.
bool FicheEditeurBloquee(QWidget* AEditeur) {
  QWidget* fiche = AEditeur->window();
  if (!fiche->isEnabled()) return true;
  QWidget* modale = QApplication::activeModalWidget();
  return modale != nullptr && modale != fiche;
}

bool EstDansEditeur(QWidget* AClique, QWidget* AEditeur) {
  for (QWidget* w = AClique; w != nullptr; w = w->parentWidget()) {
    if (w == AEditeur) return true;
  }
  return false;
}

// Whether a click on AClique counts as inside the input.
bool ClicInterieur(QWidget* AClique, QWidget* AEditeur) {
  if (AEditeur == nullptr) return false;
  if (AClique == AEditeur || FicheEditeurBloquee(AEditeur) || EstDansEditeur(AClique, AEditeur)) return true;
  QWidget* fenetre = AClique->window();
  // A combo box's drop-down list, or a popup menu.
  return fenetre->inherits("QComboBoxPrivateContainer") || qobject_cast<QMenu*>(fenetre) != nullptr;
}

// The application-wide filter of the GUI thread's clicks while an editor is
// registered.
class TFiltreSaisie final : public QObject {
 public:
  bool eventFilter(QObject* ARecepteur, QEvent* AEvenement) override {
    if (!ARecepteur->isWidgetType()) return false;
    auto* souris = dynamic_cast<QMouseEvent*>(AEvenement);
    if (souris == nullptr || !EstClicSurveille(*souris)) return false;
    // Qt hands an ignored press to each parent in turn: the widget under the
    // click is the deepest one at the point, whatever the step.
    auto* recepteur = static_cast<QWidget*>(ARecepteur);
    QWidget* clique = recepteur->childAt(recepteur->mapFromGlobal(souris->globalPosition().toPoint()));
    if (clique == nullptr) clique = recepteur;
    if (!clique->isVisible() || !clique->isEnabled()) return false;
    const IPtr<IControleDynamiqueSaisie> editeur = GGestion.ControleDynamiqueSaisie;
    if (!editeur || ClicInterieur(clique, editeur->FenetreSaisie())) return false;
    // Swallowed only while an input runs: a hidden editor left registered
    // must not take the window's clicks.
    if (!TSingletonGestionSaisies::EstEnSaisie()) return false;
    GEtatSaisie = esValidationParClickAilleurs;
    return true;
  }
};

void RetirerFiltreSaisie() {
  delete GGestion.Hook.data();
  GGestion.Hook.clear();
}

}  // namespace

TEtatSaisie TSingletonGestionSaisies::EtatSaisie() { return GEtatSaisie; }

void TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie AEtat) { GEtatSaisie = AEtat; }

bool TSingletonGestionSaisies::EstEnSaisie() { return GFonctionTest(); }

bool TSingletonGestionSaisies::SortirSiEnSaisie(bool AAbandonner) {
  const bool enSaisie = GFonctionTest();
  if (enSaisie) GEtatSaisie = AAbandonner ? esAnnulation : esValidationParSortirSiEnSaisie;
  return enSaisie;
}

void TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(const IPtr<IControleDynamiqueSaisie>& AControle) {
  if (!GRecensee) {
    GRecensee = true;
    Recenser<TSingletonGestionSaisies>(cfFinalisationPrecoce);
  }
  RetirerFiltreSaisie();
  GGestion.ControleDynamiqueSaisie = AControle;
  if (!AControle) return;
  GEtatSaisie = esInit;
  // Without an application object there is no filter: clicks elsewhere then
  // end nothing.
  if (QCoreApplication::instance() != nullptr) {
    auto* filtre = new TFiltreSaisie;
    QCoreApplication::instance()->installEventFilter(filtre);
    GGestion.Hook = filtre;
  }
}

const TypeGestionSaisieEnCours& TSingletonGestionSaisies::GestionSaisieEnCours() { return GGestion; }

void TSingletonGestionSaisies::Finaliser() {
  RetirerFiltreSaisie();
  GGestion.ControleDynamiqueSaisie = nullptr;
  GRecensee = false;
}

}  // namespace ql
