/*
 * Keeps a line edit's text aligned with a mask, one character per cell, each cell being a literal
 * or a position to fill. SetEditMask builds the cells, and the index of a character in the text
 * then serves as the index of its cell. Key presses are caught before the base edit sees them and
 * become blankings or calls to Frapper, so literals stay in place. When the focus leaves, DoExit
 * runs ValidateEdit and holds the edit if it throws. With no cells, keys and text go to the base
 * edit unchanged.
 */
#include "gui/edition/QLEditMask.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>

#include "framework/dessin/DessinTexte.h"

namespace ql {

TQLCustomMaskEdit::TQLCustomMaskEdit(QWidget* AParent) : TQLCustomEdit(AParent) {}

// The mask, cells and blank must be set before SetMaskedText reads them. The previous text is
// dropped; an empty mask lifts the length limit.
void TQLCustomMaskEdit::SetEditMask(const String& AMasque) {
  FMasque = AMasque;
  FCases = CasesMasqueSaisie(AMasque);
  FBlanc = CaractereBlancMasque(AMasque);
  SetMaxLength(FCases.empty() ? 0 : static_cast<int32_t>(FCases.size()));
  SetMaskedText(u"");
}

void TQLCustomMaskEdit::SetMaskedText(const String& ATexte) {
  if (FCases.empty()) {
    SetText(ATexte);
    return;
  }
  // If the mask keeps literals, ATexte contains them and they are skipped uncompared. For
  // position, '/', position, the input is "1/2" with literals kept and "12" otherwise.
  const bool litteraux = MasqueGardeLitteraux(FMasque);
  String texte;
  size_t suivant = 0;
  for (size_t i = 0; i < FCases.size(); ++i) {
    const TCaseMasque& c = FCases[i];
    if (!c.EstPosition) {
      texte += c.Caractere;
      if (litteraux) ++suivant;
      continue;
    }
    const char16_t lu = suivant < ATexte.size() ? ATexte[suivant++] : FBlanc;
    // A refused character is consumed all the same, so those after it keep their own positions.
    texte += CaseAccepte(c.Caractere, lu) ? lu : FBlanc;
  }
  SetText(texte);
}

// Gives -1 when AIndex is outside the cells, as for Backspace at caret 0, which asks for index -1.
int32_t TQLCustomMaskEdit::Position(int32_t AIndex, bool AArriere) const {
  const auto n = static_cast<int32_t>(FCases.size());
  for (int32_t i = AIndex; i >= 0 && i < n; i += AArriere ? -1 : 1) {
    if (FCases[static_cast<size_t>(i)].EstPosition) return i;
  }
  return -1;
}

// Reads the live selection, so call it before SetText; ATexte must not be longer than FCases.
void TQLCustomMaskEdit::BlanchirSelection(String& ATexte) const {
  const int32_t debut = SelStart();
  const int32_t fin = std::min<int32_t>(debut + SelLength(), static_cast<int32_t>(ATexte.size()));
  for (int32_t i = debut; i < fin; ++i) {
    if (FCases[static_cast<size_t>(i)].EstPosition) ATexte[static_cast<size_t>(i)] = FBlanc;
  }
}

void TQLCustomMaskEdit::EffacerSelection() {
  if (SelLength() == 0) return;
  String texte = Text();
  const int32_t debut = SelStart();
  BlanchirSelection(texte);
  SetText(texte);
  SetSelStart(debut);
}

bool TQLCustomMaskEdit::Frapper(char16_t ACaractere) {
  // The selection blanked and the character typed make one change of text.
  String texte = Text();
  const int32_t debut = SelStart();
  BlanchirSelection(texte);
  const int32_t position = Position(debut, false);
  if (position < 0 || !CaseAccepte(FCases[static_cast<size_t>(position)].Caractere, ACaractere)) {
    // A refused character still leaves the selection blanked.
    if (texte != Text()) SetText(texte);
    SetSelStart(debut);
    return false;
  }
  texte[static_cast<size_t>(position)] = ACaractere;
  SetText(texte);
  // The caret passes over the literals that follow.
  const int32_t suivante = Position(position + 1, false);
  // With two positions, '/', and a position, typing at 1 moves the caret to 3; after the last
  // position it goes to the end.
  SetSelStart(suivante < 0 ? static_cast<int32_t>(texte.size()) : suivante);
  return true;
}

void TQLCustomMaskEdit::KeyPress(char16_t& AKey) {
  if (OnKeyPress) OnKeyPress(this, AKey);
}

void TQLCustomMaskEdit::keyPressEvent(QKeyEvent* AEvenement) {
  if (FCases.empty() || AEvenement->key() == Qt::Key_Return || AEvenement->key() == Qt::Key_Enter ||
      AEvenement->matches(QKeySequence::Copy) || AEvenement->matches(QKeySequence::SelectAll)) {
    TQLCustomEdit::keyPressEvent(AEvenement);
    return;
  }
  AEvenement->accept();
  if (AEvenement->key() == Qt::Key_Backspace || AEvenement->key() == Qt::Key_Delete) {
    if (ReadOnly()) return;
    if (SelLength() > 0) {
      EffacerSelection();
      return;
    }
    // Backspace blanks the position before the caret and goes there; Delete
    // the one at the caret, which stays.
    const bool arriere = AEvenement->key() == Qt::Key_Backspace;
    const int32_t caret = SelStart();
    // Literals are stepped over: with '/' at 2, Backspace at caret 3 blanks position 1.
    const int32_t position = Position(caret - (arriere ? 1 : 0), arriere);
    if (position < 0) return;
    String texte = Text();
    texte[static_cast<size_t>(position)] = FBlanc;
    SetText(texte);
    SetSelStart(arriere ? position : caret);
    return;
  }
  const bool coller = AEvenement->matches(QKeySequence::Paste);
  const bool couper = AEvenement->matches(QKeySequence::Cut);
  const QString texte = coller ? QGuiApplication::clipboard()->text() : AEvenement->text();
  const bool imprimable = coller || (texte.size() == 1 && texte.at(0).isPrint() &&
                                     (AEvenement->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0);
  if (!imprimable && !couper) {
    TQLCustomEdit::keyPressEvent(AEvenement);
    return;
  }
  // Tested only here so that navigation keys still reach the base edit when read-only.
  if (ReadOnly()) return;
  if (couper) {
    QGuiApplication::clipboard()->setText(selectedText());
    EffacerSelection();
    return;
  }
  // A refused character leaves the caret in place, so the next one tries the same position: "1a2"
  // pasted on two digit positions gives "12".
  for (const QChar c : texte) {
    // A pasted text longer than the mask stops at its last position.
    if (Position(SelStart(), false) < 0 && SelLength() == 0) break;
    char16_t touche = c.unicode();
    KeyPress(touche);
    if (touche == 0) continue;
    (void)Frapper(touche);
  }
}

// A handler replaces the mask check entirely and must set its flag to true to accept. Otherwise
// only required positions are tested.
void TQLCustomMaskEdit::ValidateEdit() {
  if (OnValidation) {
    bool valide = false;
    OnValidation(this, valide);
    if (!valide) throw EDBEditError(ChargerChaineRessource(QLComCtrls_RS_MaskEditErr));
    return;
  }
  const String texte = Text();
  for (size_t i = 0; i < FCases.size() && i < texte.size(); ++i) {
    const TCaseMasque& c = FCases[i];
    if (c.EstPosition && CaseRequise(c.Caractere) && !CaseAccepte(c.Caractere, texte[i])) {
      throw EDBEditError(ChargerChaineRessource(QLComCtrls_RS_MaskEditErr));
    }
  }
}

void TQLCustomMaskEdit::DoExit() {
  try {
    ValidateEdit();
  } catch (const EDBEditError& AErreur) {
    // Refused: the edit keeps the focus and says why.
    setFocus(Qt::OtherFocusReason);
    // Comes after setFocus because the tip shows only while the edit has the focus.
    AfficherInfoBulle(AErreur.Message());
    return;
  }
  TQLCustomEdit::DoExit();
}

// Without a border the tip follows the text's end: origin 100 and text 40 wide give 142.
int32_t TQLCustomMaskEdit::AbscisseInfoBulle(TPoint AOrigine) const {
  if (BorderStyle() != bsNone) return AOrigine.X + width() + 20;
  return AOrigine.X + MesurerTexte(PoliceEdition(), Text(), PoliceEdition().GetPixelsPerInch()).cx + 2;
}

}  // namespace ql
