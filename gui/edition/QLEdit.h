// The console's skinned single-line edits, over the toolkit's line edit:
// - TQLCustomEdit: the skin's standard height whatever height is asked, the
//   skin's bold edit font, a background following the enabled and read-only
//   state, a thin accent frame while focused, a grey italic cue text while
//   empty, an optional icon-font glyph (or a small picture) in a strip at its
//   right that reacts to presses, a tip beside it saying why a key was
//   refused, the Enter key answered through OnModalResult, a third click
//   selecting everything;
// - TQLEdit, the same under its published name;
// - TQLEditPassword, whose eye glyph shows the password while pressed, or
//   whose cross glyph clears it.
// The glyph strip is a right text margin the edit paints and hit-tests
// itself. Main thread only.
#pragma once

#include <QLineEdit>
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/dessin/Canvas.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "framework/valeurs/Type_Point.h"
#include "framework/valeurs/Type_Rect.h"
#include "gui/conteneurs/I_TransmetteurActivable.h"
#include "gui/controles/services/I_InfoDebug.h"
#include "gui/fiches/Type_Fiche.h"

namespace ql {

class TInfoTipWindow;
class TMinuteriesNumerotees;

QL_RESOURCESTRING(QLComCtrls_RS_ReadOnly, u"Ce champ ne peut pas être modifié")
QL_RESOURCESTRING(QLComCtrls_RS_MaxLengthClip,
                  u"Le nombre de caractères étant limité, seuls les %d premiers ont été pris en compte")

// 20 pixels at 96 dpi at the control's pixels per inch (truncated).
[[nodiscard]] int32_t HauteurStandard(const QWidget* AControle);
// 2 for bsSingle, 0 otherwise.
[[nodiscard]] constexpr int32_t LargeurBordure(TBorderStyle AStyle) { return AStyle == bsSingle ? 2 : 0; }
// The extent of the icon-font glyphs ACode fitted to (2H, H), H being the
// height of "0" in the skin's bold edit font at the control's pixels per
// inch; (0, 0) for an empty code.
[[nodiscard]] TSize TailleGlyphe(const QWidget* AControle, const String& ACode);
// The edit's client area (inside the border, left of the glyph strip), in
// the edit's coordinates: ARect, the area inside the border, loses the
// strip of ACode's glyph or of AGraphic on its right.
void ReduireZoneClient(const QWidget* AEdit, int32_t ABordure, TRect& ARect, const TGraphic* AGraphic,
                       const String& ACode);
// Where the picture, or the glyph strip, lies in the edit's coordinates;
// empty without either.
[[nodiscard]] TRect RectangleGlyphe(const QWidget* AEdit, const TGraphic* AGraphic, const String& ACode,
                                    TBorderStyle ABorderStyle);
// The edit's frame and glyph strip on ACanvas (the edit's own): the frame in
// AFrameColour while focused (or always with AAlwaysFrame), 2 pixels wide
// with AAlwaysFrame or AThickWhenFocused while focused; the strip filled
// with the background, then, with ADrawGlyph, the glyph in AGlyphColour
// (clNone: the enabled text colour) or the picture, centred.
void PeindreCadreEdition(TCanvas& ACanvas, const QWidget* AEdit, TBorderStyle ABorderStyle, const TRect& ARect,
                         bool AAlwaysFrame, bool AThickWhenFocused, bool ADrawGlyph, const TGraphic* AGraphic,
                         const String& ACode, TColor AFrameColour, TColor AGlyphColour);

using TModalResultProc = std::function<void(QWidget* ASender, TModalResult& AModalResult)>;
using TKeyPressEvent = std::function<void(QWidget* ASender, char16_t& AKey)>;

class TQLCustomEdit : public QLineEdit {
 public:
  // The timed states end after this long at the latest.
  static constexpr int32_t kDureeMaximaleMs = 5000;
  static constexpr int32_t kPasTemporisationMs = 100;

  explicit TQLCustomEdit(QWidget* AParent = nullptr);
  ~TQLCustomEdit() override;
  TQLCustomEdit(const TQLCustomEdit&) = delete;
  TQLCustomEdit& operator=(const TQLCustomEdit&) = delete;

  String Text() const;
  void SetText(const String& ATexte);
  // The caret, and the selection from it.
  int32_t SelStart() const;
  void SetSelStart(int32_t APosition);
  int32_t SelLength() const;
  void SetSelLength(int32_t ALongueur);
  // 0: no limit.
  int32_t MaxLength() const;
  void SetMaxLength(int32_t ALongueur);
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool AValeur);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle AStyle);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment AAlignement);
  TColor Color() const { return FCouleur; }
  void SetColor(TColor ACouleur);
  // The height stays the standard one: a request changes only the width.
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);

  const String& TexteIndicatif() const { return FTexteIndicatif; }
  void SetTexteIndicatif(const String& ATexte);

  // The glyph (a string of icon-font code points) in AColour (clNone: the
  // enabled text colour); an empty code removes it.
  void SetGlyphe(const String& ACode, TColor AColour);
  void SupprimerGlyphe();
  const String& Glyphe() const { return FGlyphe; }
  // A picture or a glyph to show.
  [[nodiscard]] bool AUneImage() const;
  // The client area (left of the strip) and the strip, in the edit's
  // coordinates.
  [[nodiscard]] TRect ZoneClient() const;
  [[nodiscard]] TRect RectangleDuGlyphe() const;

  // Once only: a read-only edit on the form's background, without border,
  // 3 pixels lower.
  void TransformerEnLibelle();
  bool AspectLibelle() const { return FAspectLibelle; }

  // Shows ATexte in the tip beside the edit while it has the focus; an
  // empty text hides the tip.
  virtual void AfficherInfoBulle(const String& ATexte);
  // The tip window, nil while none shows.
  TInfoTipWindow* InfoBulle() const { return FInfoBulle.get(); }
  bool Entre() const { return FEntre; }
  bool GlyphePresse() const { return (FEtats & kGlyphePresse) != 0; }

  // Tests: the timer of the timed states and the double-click moments on a
  // manual clock (before the first timer).
  void DefinirHorlogeMinuteries(IPtr<IHorlogeTicks> AHorloge);
  TMinuteriesNumerotees* Minuteries() { return FMinuteries.get(); }

  TModalResultProc OnModalResult;
  TEvenementControle OnChange;
  TEvenementControle OnEnter;
  TEvenementControle OnExit;
  TKeyPressEvent OnKeyPress;
  TEvenementControle OnButtonDown;
  TEvenementControle OnButtonUp;
  TEvenementControle OnKillFocus;

 protected:
  virtual void DoButtonDown();
  virtual void DoButtonUp();
  virtual bool GlypheVisible() const { return true; }
  // A typed character (#8 backspace, #13 Enter, #22 Ctrl+V, ...), after
  // OnKeyPress; 0 drops it, another character replaces it.
  virtual void KeyPress(char16_t& AKey);
  // The text changed: OnChange.
  virtual void Change();
  // Enter answered mrOk: OnExit.
  virtual void SortieParEntree();
  // The focus frame 2 pixels wide (1 otherwise).
  virtual bool CadreEpaisAuFocus() const { return false; }
  // Whether releasing the glyph gives the edit the focus.
  virtual bool FocusApresGlyphe() const { return true; }
  // The font changed with the screen's pixels per inch.
  virtual void PoliceChangee() {}
  // The tip's left edge on the screen, AOrigine being the client area's.
  virtual int32_t AbscisseInfoBulle(TPoint AOrigine) const;
  // The edit takes, then loses, the focus within its form.
  virtual void DoEnter();
  virtual void DoExit();
  // The background for the enabled and read-only state.
  void AppliquerCouleurEtat();
  void SetGraphique(std::unique_ptr<TGraphic> AGraphique);
  const TGraphic* Graphique() const { return FGraphique.get(); }
  // Asks the strip's width and the text zone again.
  void RecalculerCadre();
  TFont PoliceEdition() const;
  // The keyboard's modifiers at the key being handled.
  Qt::KeyboardModifiers ModificateursTouche() const { return FModificateurs; }
  void DemarrerTemporisation(uint8_t AEtat);
  void ArreterTemporisation(uint8_t AEtat);
  static constexpr uint8_t kInfoBulleAffichee = 1;
  static constexpr uint8_t kGlyphePresse = 2;

  bool event(QEvent* AEvenement) override;
  void paintEvent(QPaintEvent* AEvenement) override;
  void keyPressEvent(QKeyEvent* AEvenement) override;
  void keyReleaseEvent(QKeyEvent* AEvenement) override;
  void mousePressEvent(QMouseEvent* AEvenement) override;
  void mouseMoveEvent(QMouseEvent* AEvenement) override;
  void mouseReleaseEvent(QMouseEvent* AEvenement) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvenement) override;
  void focusInEvent(QFocusEvent* AEvenement) override;
  void focusOutEvent(QFocusEvent* AEvenement) override;
  void changeEvent(QEvent* AEvenement) override;
  void resizeEvent(QResizeEvent* AEvenement) override;

 private:
  void AppliquerPolice();
  void AppliquerHauteur();
  void MinuterieEchue();
  void PeindreTexteIndicatif(TCanvas& ACanvas);
  // Enter: false when OnModalResult answered mrNone (the key is handled).
  bool GererEntree();
  int64_t Maintenant() const;
  [[nodiscard]] TPoint OrigineClient() const;

  int64_t FDernierDoubleClic = 0;
  String FTexteIndicatif;
  int32_t FEcouleMs = 0;
  TPoint FDecalageInfoBulle;
  TPoint FPointPression;
  TPoint FDernierPointSouris;
  uint8_t FEtats = 0;
  bool FPressionNonCliente = false;
  std::unique_ptr<TInfoTipWindow> FInfoBulle;
  bool FAspectLibelle = false;
  bool FEntre = false;
  std::unique_ptr<TGraphic> FGraphique;
  String FGlyphe;
  TColor FCouleurGlyphe = clNone;
  TColor FCouleurCadreFocus;
  TColor FCouleur = clWindow;
  TBorderStyle FBorderStyle = bsSingle;
  TAlignment FAlignment = taLeftJustify;
  int32_t FPixelsParPouce;
  Qt::KeyboardModifiers FModificateurs;
  IPtr<IHorlogeTicks> FHorloge;
  std::unique_ptr<TMinuteriesNumerotees> FMinuteries;
};

class TQLEdit : public TQLCustomEdit {
 public:
  using TQLCustomEdit::TQLCustomEdit;
};

class TQLEditPassword : public TQLEdit {
 public:
  // The glyph: 0 an eye that shows the password while pressed, 1 a cross
  // that clears it.
  static constexpr char16_t kGlypheOeil = u'\uF06E';
  static constexpr char16_t kGlypheCroix = u'\uF00D';

  explicit TQLEditPassword(QWidget* AParent = nullptr);

  void SetModeGlyphe(uint8_t AMode);
  uint8_t ModeGlyphe() const { return FModeGlyphe; }
  // #0: the text shows in clear.
  char16_t PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char16_t ACaractere);
  void SetCaractereMasque(char16_t ACaractere);
  void Demasquer();
  void Masquer();

 protected:
  bool GlypheVisible() const override;
  void Change() override;
  void DoButtonDown() override;
  void DoButtonUp() override;

 private:
  char16_t FCaractereMemorise = u'*';
  char16_t FPasswordChar = 0;
  uint8_t FModeGlyphe = 0;
};

}  // namespace ql
