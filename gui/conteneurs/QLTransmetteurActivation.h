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

// What a container that manages its activation adds: the transmitter, the
// GestionActivation flag and the Enabled setter that spreads the state.
class TActivationTransmise : public ITransmetteurActivable, public IEnabledControle {
 public:
  TActivationTransmise(QWidget* AControle, bool AGestionActivation)
      : FControle(AControle), FTransmetteur(AControle), FGestionActivation(AGestionActivation) {}

  bool GestionActivation() const { return FGestionActivation; }
  void SetGestionActivation(bool AValeur) { FGestionActivation = AValeur; }
  // Qt's setEnabled, then, with GestionActivation, the same state to every
  // control inside.
  void SetEnabled(bool AValeur) override;
  [[nodiscard]] TEvenementControle GetSurActivation() const override { return FTransmetteur.GetSurActivationB(); }
  void SetSurActivation(TEvenementControle AEvenement) override {
    FTransmetteur.SetSurActivationB(std::move(AEvenement));
  }
  void MAJActivationDesDescandants(bool AActivation) override {
    FTransmetteur.MAJActivationDesDescandants(AActivation);
  }

 protected:
  ~TActivationTransmise() = default;

 private:
  QWidget* FControle;
  TQLTransmetteurActivation FTransmetteur;
  bool FGestionActivation;
};

}  // namespace ql
