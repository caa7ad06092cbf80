// The activation transmitter of a container: the container's enabled state
// goes to every control inside it, however deep; a child container that
// transmits itself (ITransmetteurActivable) is only set, and its own
// setter spreads the state further when it manages its activation. Main
// thread only.
#pragma once

#include <QPointer>
#include <vector>

#include "gui/conteneurs/I_TransmetteurActivable.h"

namespace ql {

class TQLTransmetteurActivation {
 public:
  explicit TQLTransmetteurActivation(QWidget* AParent) : FParent(AParent) {}
  TQLTransmetteurActivation(const TQLTransmetteurActivation&) = delete;
  TQLTransmetteurActivation& operator=(const TQLTransmetteurActivation&) = delete;

  [[nodiscard]] const TEvenementControle& GetSurActivationB() const { return FSurActivation; }
  void SetSurActivationB(TEvenementControle AEvenement) { FSurActivation = std::move(AEvenement); }

  // TransmettreActivation over the parent, then SurActivation(parent) when
  // enabling.
  void MAJActivationDesDescandants(bool AActivation);

  // Sets the enabled state of every child of AControle but those of
  // AEpargnes, and walks into each child that neither transmits by itself
  // nor is spared.
  static void TransmettreActivation(QWidget* AControle, bool AActivation,
                                    const std::vector<QWidget*>& AEpargnes = {});

 private:
  QPointer<QWidget> FParent;
  TEvenementControle FSurActivation;
};

}  // namespace ql
