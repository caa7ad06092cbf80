/*
 * Event filters on the container and its child widgets feed Demander, which queues a single
 * Disposer call through the event loop. FDemande merges the requests made while a call is queued;
 * FEnCours drops those raised by the layout callback itself. The filter only observes: it returns
 * false, so events go on to their targets.
 */
#include "gui/conteneurs/SurveillanceEnfants.h"

#include <QChildEvent>
#include <QEvent>
#include <QWidget>

namespace ql {

TSurveillantEnfants::TSurveillantEnfants(QWidget* AConteneur, std::function<void()> ADisposer,
                                         std::function<bool(const QObject*)> AIgnorer)
    : QObject(AConteneur), FConteneur(AConteneur), FDisposer(std::move(ADisposer)), FIgnorer(std::move(AIgnorer)) {
  AConteneur->installEventFilter(this);
  for (QObject* enfant : AConteneur->children()) {
    if (enfant->isWidgetType()) enfant->installEventFilter(this);
  }
}

void TSurveillantEnfants::Disposer() {
  // Cleared before the FEnCours test, so that a call landing inside a running layout does not
  // leave it set and block later requests.
  FDemande = false;
  if (FEnCours) return;
  FEnCours = true;
  FDisposer();
  FEnCours = false;
}

void TSurveillantEnfants::Demander() {
  if (FEnCours || FDemande) return;
  FDemande = true;
  QMetaObject::invokeMethod(this, [this] { Disposer(); }, Qt::QueuedConnection);
}

bool TSurveillantEnfants::eventFilter(QObject* AObjet, QEvent* AEvenement) {
  if (AObjet == FConteneur) {
    if (AEvenement->type() == QEvent::ChildAdded || AEvenement->type() == QEvent::ChildRemoved) {
      QObject* enfant = static_cast<QChildEvent*>(AEvenement)->child();
      if (enfant != this && enfant->isWidgetType() && (!FIgnorer || !FIgnorer(enfant))) {
        if (AEvenement->type() == QEvent::ChildAdded) enfant->installEventFilter(this);
        Demander();
      }
    } else if (AEvenement->type() == QEvent::Resize) {
      Demander();
    }
    return false;
  }
  switch (AEvenement->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      // A child moved to another parent keeps this filter, so its parent is checked at each event.
      if (AObjet->parent() == FConteneur && (!FIgnorer || !FIgnorer(AObjet))) Demander();
      break;
    default: break;
  }
  return false;
}

}  // namespace ql
