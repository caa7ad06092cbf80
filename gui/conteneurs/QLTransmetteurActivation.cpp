#include "gui/conteneurs/QLTransmetteurActivation.h"

#include <QWidget>
#include <algorithm>

namespace ql {

void TQLTransmetteurActivation::MAJActivationDesDescandants(bool AActivation) {
  QWidget* parent = FParent.data();
  if (parent == nullptr) return;
  TransmettreActivation(parent, AActivation);
  if (AActivation && FSurActivation) FSurActivation(parent);
}

void TQLTransmetteurActivation::TransmettreActivation(QWidget* AControle, bool AActivation,
                                                      const std::vector<QWidget*>& AEpargnes) {
  if (AControle == nullptr) return;
  // A copy: a handler may add or remove children meanwhile.
  const QObjectList enfants = AControle->children();
  for (QObject* objet : enfants) {
    auto* enfant = qobject_cast<QWidget*>(objet);
    if (enfant == nullptr || enfant->isWindow()) continue;
    const bool epargne = std::find(AEpargnes.begin(), AEpargnes.end(), enfant) != AEpargnes.end();
    if (epargne) continue;
    // The child's own flag (Qt keeps it apart from the state its parents
    // give), through its own setter when it has one.
    if (auto* setter = dynamic_cast<IEnabledControle*>(enfant)) {
      setter->SetEnabled(AActivation);
    } else {
      enfant->setEnabled(AActivation);
    }
    if (dynamic_cast<ITransmetteurActivable*>(enfant) == nullptr) {
      TransmettreActivation(enfant, AActivation, AEpargnes);
    }
  }
}

void TActivationTransmise::SetEnabled(bool AValeur) {
  FControle->setEnabled(AValeur);
  if (FGestionActivation) FTransmetteur.MAJActivationDesDescandants(AValeur);
}

}  // namespace ql
