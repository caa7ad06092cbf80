// The skinned masked edit: the text laid out by an entry mask of the class
// library ("!90\/90\/0000;1;0": framework/texte/MasqueSaisie.h), each typed
// character going to the next position that takes it, the literals kept
// and passed over, refused characters dropped; leaving the edit validates
// it through its validation event, or by the mask's required positions.
// It looks like the other skinned edits, with a 2-pixel focus frame.
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/texte/MasqueSaisie.h"
#include "gui/edition/QLEdit.h"

namespace ql {

QL_RESOURCESTRING(QLComCtrls_RS_MaskEditErr,
                  u"Valeur d'entrée incorrecte. Utilisez la touche Echap pour abandonner les modifications")

// The mask's validation refused the text.
QL_DECLARER_EXCEPTION(EDBEditError, Exception)

class TQLCustomMaskEdit : public TQLCustomEdit {
 public:
  using TValidationEvent = std::function<void(QWidget* ASender, bool& AValid)>;

  explicit TQLCustomMaskEdit(QWidget* AParent = nullptr);

  const String& EditMask() const { return FMasque; }
  // The text becomes the mask's empty layout: its literals and blanks.
  void SetEditMask(const String& AMasque);
  // Takes ATexte position by position (the literals in their places when
  // the mask keeps them, else the positions' characters in order); a
  // character its position does not take leaves the position blank.
  void SetMaskedText(const String& ATexte);
  // The validation event, else every required position filled with what it
  // takes; raises EDBEditError when refused.
  void ValidateEdit();

  TValidationEvent OnValidation;

 protected:
  void KeyPress(char16_t& AKey) override;
  void DoExit() override;
  void SortieParEntree() override { DoExit(); }
  bool CadreEpaisAuFocus() const override { return true; }
  bool FocusApresGlyphe() const override { return false; }
  int32_t AbscisseInfoBulle(TPoint AOrigine) const override;
  void keyPressEvent(QKeyEvent* AEvenement) override;

 private:
  // The first position at or after AIndex (or before it with AArriere);
  // -1 for none.
  [[nodiscard]] int32_t Position(int32_t AIndex, bool AArriere) const;
  // Types ACaractere at the caret over the blanked selection, in one change
  // of text; false when no position takes it.
  bool Frapper(char16_t ACaractere);
  // The selection's positions in ATexte become blanks.
  void BlanchirSelection(String& ATexte) const;
  void EffacerSelection();

  String FMasque;
  std::vector<TCaseMasque> FCases;
  char16_t FBlanc = u'_';
};

class TQLEditMask : public TQLCustomMaskEdit {
 public:
  using TQLCustomMaskEdit::TQLCustomMaskEdit;
};

}  // namespace ql
