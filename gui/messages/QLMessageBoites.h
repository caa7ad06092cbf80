// The console's message boxes: borderless dialogs framed in the colour of
// their title band, which carries the kind's white icon-font glyph, the
// title and, once ActualiserAide found a help topic and the card service,
// a help button. TQLInformation (green, Fermer, through the pending-message
// stack), TQLConfirmation (red, the caller's buttons, shown at once) and
// TQLDoDeriv (orange, Fermer, any title). On show the focus goes to Fermer
// when it is the only button, else to Oui. Made with CreerFiche. Main
// thread only.
#pragma once

#include "framework/dessin/QLTabulaFontCombinaisons.h"
#include "gui/boites/QLBoiteDeDialogue.h"
#include "gui/messages/I_GestionEmpilable.h"
#include "gui/patience/I_TaskbarNotifications.h"

namespace ql {

class TQLPanelTitre;

class TQLCustomMessage : public TQLCustomBoiteDeDialogue, public IGestionEmpilable {
 public:
  TQLCustomMessage(QWidget* AOwner, TQLBDBoutons ABoutons, const String& ATitre, QWidget* AContenu);
  // A kind's box ends its taskbar notice.
  ~TQLCustomMessage() override;

  // The help button's click when no help topic applies.
  TNotifyEvent OnAide;

  void SetIcone(const TypeInfoChar& AGlyphe);
  void SetCouleurTitre(TColor ACouleur);
  [[nodiscard]] TColor CouleurTitre() const { return FCouleurTitre; }
  [[nodiscard]] bool ViaPileMessages() const { return FViaPileMessages; }
  void SetViaPileMessages(bool AViaPile) override { FViaPileMessages = AViaPile; }
  [[nodiscard]] TQLPanelTitre* PanneauTitre() const { return FPanneauTitre; }

  // Through the pending-message stack or at once. Not modal, a queued box
  // frees itself when it closes and the call returns at once.
  void Executer(bool AModal);
  // Modal; the modal result of the button pressed.
  TModalResult Executer() override;
  [[nodiscard]] bool EstModale() const override { return false; }

  void CreerDecorations() override;
  int32_t GetHauteurHaut() override;
  // The help button shows, with the card's title as hint, when the form has
  // a help topic and the card service is there; else it is hidden.
  void ActualiserAide() override;
  void SetTitre(const String& ATitre) override;

  // Own virtual operations, in this order.
  // The kind's colour, glyph and stack flag (and its taskbar notice).
  virtual void AppliquerApparence() { FViaPileMessages = false; }
  // The focus once the window is up (it cannot take it while it shows).
  virtual void SurAffichageMessage();
  virtual void DonnerFocusDefaut();

 protected:
  void Paint(TCanvas& ACanvas) override;
  void ChangeScale(int32_t AM, int32_t AD) override;
  void mousePressEvent(QMouseEvent* AEvenement) override;
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;
  // The kind's colour, glyph and stack flag; the taskbar notice, through
  // ASignaler, when the main form offers one.
  void AppliquerGenre(TColor ACouleur, char16_t AGlyphe, bool AViaPile, void (ITaskbarNotifications::*ASignaler)());

 private:
  void AppliquerLargeurBordure();

  TQLPanelTitre* FPanneauTitre = nullptr;
  TColor FCouleurTitre;
  bool FViaPileMessages = false;
  bool FSignale = false;
};

class TQLInformation : public TQLCustomMessage {
 public:
  TQLInformation(QWidget* AOwner, QWidget* AContenu);
  void AppliquerApparence() override;
};

class TQLConfirmation : public TQLCustomMessage {
 public:
  TQLConfirmation(QWidget* AOwner, TQLBDBoutons ABoutons, QWidget* AContenu);
  void AppliquerApparence() override;
};

class TQLDoDeriv : public TQLCustomMessage {
 public:
  TQLDoDeriv(QWidget* AOwner, const String& ATitre, QWidget* AContenu);
  void AppliquerApparence() override;
};

}  // namespace ql
