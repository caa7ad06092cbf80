// A toast: a small borderless coloured window with an icon-font glyph and
// one line of white bold text, shown over a form or a control (its anchor)
// for a short notice, in the anchor's bottom-right corner or centred on it,
// kept inside the work area of its monitor. It belongs to the anchor's form,
// which frees it; hidden by a click beside its icon or by Escape, shown again
// by the next Afficher. No timer of its own: the caller closes it. Main
// thread only.
#pragma once

#include <QPointer>
#include <array>
#include <cstdint>

#include "framework/base/ChaineRessource.h"
#include "framework/valeurs/CouleursSysteme.h"
#include "gui/controles/I_Toast.h"
#include "gui/fiches/QLSkinForm.h"

namespace ql {

class TQLTabulaFontImage;

QL_RESOURCESTRING(QLToastForm_RS_ParentRequis, u"Le contrôle '%s' n'a pas de fenêtre parente")

// The four kinds: glyph and window colour (the glyph is white).
struct TGenreToast {
  char16_t Glyphe;
  TColor CouleurFenetre;
};
inline constexpr std::array<TGenreToast, 4> kGenresToast = {{{0xF00C, CouleurRgb(0x00, 0x57, 0x34)},
                                                             {0xE931, CouleurRgb(0x00, 0x59, 0xA8)},
                                                             {0xF12A, CouleurRgb(0x91, 0x00, 0xB4)},
                                                             {0xF071, CouleurRgb(0xB5, 0x00, 0x00)}}};

class TQLToastForm : public TQLSkinForm {
 public:
  // AControle nil: over the main form. Owned by AControle when it is a form,
  // else by its parent form; raises EInvalidOperationFiche, making nothing,
  // for a control without one.
  explicit TQLToastForm(QWidget* AControle);

  static TQLToastForm* Creer(QWidget* AControle) { return CreerFiche<TQLToastForm>(AControle); }

  // AGenre 0 to 3 (a larger one counts as 3).
  void Afficher(uint8_t AGenre, const String& ATexte, bool AEnBasADroite);
  void Fermer() { Close(); }
  bool EstVisible() const { return !isHidden(); }
  // The toast as IToast; dropping it leaves the window alone, and it does
  // nothing once the window is gone.
  [[nodiscard]] IPtr<IToast> Toast();

  QWidget* Ancre() const { return FAncre.data(); }
  TQLTabulaFontImage* TabulaFontImage() const { return FTabulaFontImage; }

 protected:
  void DoCreate() override;
  void Paint(TCanvas& ACanvas) override;
  void mousePressEvent(QMouseEvent* AEvenement) override;
  void mouseReleaseEvent(QMouseEvent* AEvenement) override;

 private:
  class TPoigneeToast;

  QPointer<QWidget> FAncre;
  TQLTabulaFontImage* FTabulaFontImage;
  bool FClicEnCours = false;
  IPtr<IToast> FPoignee;
};

}  // namespace ql
