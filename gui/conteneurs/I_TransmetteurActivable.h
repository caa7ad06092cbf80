// A container that spreads its enabled state to everything inside it, and
// the event of its controls. Containers are widgets, not counted objects:
// the walk finds the interface on a child by its C++ type.
#pragma once

#include <functional>

#include "framework/base/GUID.h"

class QWidget;

namespace ql {

// A control's notify event; the sender is the control.
using TEvenementControle = std::function<void(QWidget* ASender)>;

class ITransmetteurActivable {
 public:
  static constexpr TGUID IID = QL_GUID("{FA3FC292-502A-49F1-B424-7FA518C6347D}");

  [[nodiscard]] virtual TEvenementControle GetSurActivation() const = 0;
  virtual void SetSurActivation(TEvenementControle AEvenement) = 0;
  // Gives AActivation to every control inside; then, when enabling, fires
  // SurActivation.
  virtual void MAJActivationDesDescandants(bool AActivation) = 0;

 protected:
  ~ITransmetteurActivable() = default;
};

// The Enabled setter of a control that does more than Qt's setEnabled (which
// is not virtual): the transmitter sets a child through it when it has one.
class IEnabledControle {
 public:
  virtual void SetEnabled(bool AValeur) = 0;

 protected:
  ~IEnabledControle() = default;
};

}  // namespace ql
