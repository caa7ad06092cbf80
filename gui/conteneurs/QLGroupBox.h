// The skinned group box: an etched frame with its caption, filled with its
// colour, whose enabled state spreads to everything inside it when
// GestionActivation is on (nested group boxes and skinned panels pass it on
// through their own transmitter), firing SurActivation after enabling.
// Without a caption its client area takes the caption's band too. Its
// aligned children are placed inside that client area (IClientRectAtypique).
// Main thread only.
#pragma once

#include <QRect>
#include <cstdint>

#include "gui/conteneurs/QLTransmetteurActivation.h"
#include "gui/controles/ControleQL.h"
#include "gui/controles/I_ClientRectAtypique.h"

namespace ql {

class TQLCustomGroupBox : public TControleQL,
                          public IClientRectAtypique,
                          public TActivationTransmise {
 public:
  explicit TQLCustomGroupBox(QWidget* AParent = nullptr);

  // The client rectangle of ARect: inside the padding, the frame and the
  // caption's band, which a box without caption gives to its client area.
  void AdjustClientRect(TRect& ARect) const;
  // AdjustClientRect of the whole box.
  [[nodiscard]] QRect ClientRectAtypique() const override;
  // Unless aligned left, right or client, changes the box's height so that
  // its client area is AHauteurClient high.
  void AjusterHauteurContenu(int32_t AHauteurClient);
  // AjusterHauteurContenu with the height the box's content needs.
  void AjusterHauteur();

 protected:
  void Paint(TCanvas& ACanvas) override;
  void TextChanged() override;
  void FontChanged() override;

 private:
  [[nodiscard]] int32_t HauteurTexte() const;
};

class TQLGroupBox : public TQLCustomGroupBox {
 public:
  using TQLCustomGroupBox::TQLCustomGroupBox;
};

}  // namespace ql
