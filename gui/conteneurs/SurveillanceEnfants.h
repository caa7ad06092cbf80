// Runs a container's layout again, once per turn of the loop, whenever one
// of its child widgets is added, removed, shown, hidden, moved or resized,
// or the container itself is resized; what the layout itself moves while it
// runs asks for nothing more. Main thread only.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace ql {

class TSurveillantEnfants final : public QObject {
 public:
  // A child of AConteneur: it goes with it. AIgnorer leaves out the
  // children whose changes do not count (nil: none).
  TSurveillantEnfants(QWidget* AConteneur, std::function<void()> ADisposer,
                      std::function<bool(const QObject*)> AIgnorer = nullptr);

  // Lays out now (also the queued call's work).
  void Disposer();

 protected:
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;

 private:
  void Demander();

  QWidget* FConteneur;
  std::function<void()> FDisposer;
  std::function<bool(const QObject*)> FIgnorer;
  bool FDemande = false;
  bool FEnCours = false;
};

}  // namespace ql
