// The console's flat button: a PNG picture of the program's resources, a
// glyph of the icon font or three dots, optionally with a caption beside or
// below it, over a face that follows six states (normal, disabled, pressed,
// down, hovered, hovered while down). It works as a push button, as a
// toggle or radio button of a group (GroupIndex, AllowAllUp), as an
// auto-repeat button (450 ms after the press, then every 150 ms) and as a
// drop-down button opening a popup menu under itself, and it answers the
// command interface IActionCmd (gui/controles/I_ActionCmd.h) through which
// menus and toolbars drive it.
//
// Events fire with the button as sender (it is a TObject). The physical
// mouse state the auto-repeat reads (the toolkit's mouse buttons and
// cursor) is a virtual that tests replace. Main thread only.
#pragma once

#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/base/Classe.h"
#include "framework/boucle/I_GestionTraitementDiffere.h"
#include "framework/dessin/QLTabulaFontCombinaisons.h"
#include "gui/controles/ControleQL.h"
#include "gui/controles/I_ActionCmd.h"
#include "gui/menus/QLPopupMenu.h"

namespace ql {

class TQLPngImage;

enum TypeFlatTextLayout : uint8_t { ftlBottom, ftlRight, ftlLeft, ftlCenter };
enum TypeButtonStates : uint8_t { bs1Etat, bs6Etats };
// The six states, also the index of the state images.
enum EnumFBITypeImage : uint8_t {
  FBITI_Normal,
  FBITI_Disabled,
  FBITI_Click,
  FBITI_Down,
  FBITI_MouseOn,
  FBITI_DownMouseOn
};

// The private message that makes a button free itself.
inline constexpr uint32_t kMessageLibererBouton = 0x3400;

class TQLFlatBoutonImage : public TControleQL, public TObject {
 public:
  enum TypeFaceStyle : uint8_t { fsRect, fsRoundRect, fsRounded };
  using TPrcCustomBkg = std::function<void(TQLFlatBoutonImage* ASender, TCanvas& ACanvas, EnumFBITypeImage AState)>;
  using TOnHint = std::function<void(TInfosHint& AMsg)>;

  explicit TQLFlatBoutonImage(QWidget* AParent = nullptr);
  ~TQLFlatBoutonImage() override;

  // Events.
  TNotifyEvent OnClick;
  TNotifyEvent OnImageClick;
  TNotifyEvent OnPaint;
  TOnHint OnHint;
  TPrcCustomBkg OnCustomBkg;
  // Fired just before the button goes (set through IActionCmd).
  TNotifyEvent OnDestruction;

  // The hints shown while down and while up (the control's Hint otherwise).
  String HintDown;
  String HintUp;

  // Content.
  const String& NomImage() const { return FNomImage; }
  // The PNG resource AName, unscaled, as the button's picture; a missing
  // one shows the placeholder strip.
  void SetNomImage(const String& ANom);
  // The picture AImage (a copy without enlargement with AClone; otherwise
  // the state images are only rebuilt from the current picture).
  void SetImage(const TQLPngImage* AImage, bool AClone);
  void SetGlyphes(char16_t ACode, char16_t ACodeEnfonce, TColor ACouleur, TColor ACouleurEnfonce);
  void SetGlyphe(char16_t ACode, TColor ACouleur) { SetGlyphes(ACode, 0, ACouleur, clNone); }
  void SetInfoChars(const TypeInfoChar& AGlyphe, const TypeInfoChar& AGlypheEnfonce);
  void SetInfoChar(const TypeInfoChar& AGlyphe) { SetInfoChars(AGlyphe, TypeInfoChar::Empty()); }
  const TypeInfoChar& Glyphe() const { return FGlyphe; }
  // A face drawn with three dots.
  void ActiverFaceBouton();
  // The menu opened under the button by a click on its image part (not
  // owned); a chevron U+F107 when it has no glyph yet.
  void SetMenuDeroulant(TQLPopupMenu* AMenu);
  TQLPopupMenu* MenuDeroulant() const { return FMenuDeroulant.data(); }

  // Down state (toggle and group buttons).
  bool EstEnfonce() const;
  void SetEnfonce(bool AValeur);
  void SetEnfonceSansEvenement(bool AValeur);
  int32_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int32_t AIndex) { FGroupIndex = AIndex; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool AValeur);

  // Properties.
  TypeFlatTextLayout CaptionLayout() const { return FCaptionLayout; }
  void SetCaptionLayout(TypeFlatTextLayout ALayout);
  int32_t CaptionLineCount() const { return FCaptionLineCount; }
  void SetCaptionLineCount(int32_t ANombre);
  TypeButtonStates ButtonStates() const { return FButtonStates; }
  void SetButtonStates(TypeButtonStates AEtats);
  TypeTabulaFontRatio TabulaFontRatio() const { return FTabulaFontRatio; }
  void SetTabulaFontRatio(TypeTabulaFontRatio ARatio);
  TypeFaceStyle FaceStyle() const { return FFaceStyle; }
  void SetFaceStyle(TypeFaceStyle AStyle);
  bool DrawButtonFace() const { return FDrawButtonFace; }
  void SetDrawButtonFace(bool AValeur);
  TColor FaceColor() const { return FFaceColor; }
  void SetFaceColor(TColor ACouleur);
  bool AutoRepeat() const { return FAutoRepeat; }
  void SetAutoRepeat(bool AValeur);
  // The button's own auto-sizing (the control's AutoSize stays off).
  bool Autosize() const { return FAutosize; }
  void SetAutosize(bool AValeur);

  // The state shown now.
  EnumFBITypeImage EtatCourant() const { return FEtatCourant; }
  // The state image of a state (nil until it is built).
  const TQLPngImage* ImageEtat(EnumFBITypeImage AEtat) const;
  // Where the picture or glyph goes.
  [[nodiscard]] TRect RectangleImage();

  // The button clicked: down state per group, then OnClick, then, on the
  // image part, OnImageClick and the drop-down menu.
  void Click();

  // Its IActionCmd.
  [[nodiscard]] IPtr<IActionCmd> ActionCmd() const;

 protected:
  // Virtual operations, in this order.
  // False: the background is not erased before painting (kept for
  // subclasses; Qt's widgets paint over it anyway).
  virtual bool EffacerFondAutorise() { return true; }
  virtual bool AfficheFocus();
  virtual int32_t Marge();
  virtual bool DessinerFondPersonnalise(TCanvas& ACanvas, EnumFBITypeImage AEtat);
  // After every change of a state bit.
  virtual void EtatsModifies() {}
  // The physical mouse state: a button held, the cursor in client
  // coordinates (the toolkit's by default).
  virtual void EtatSourisPhysique(bool& ABoutonEnfonce, QPoint& APosition);

  void Paint(TCanvas& ACanvas) override;
  void EnabledChanged() override;
  void VisibleChanged() override;
  void TextChanged() override;
  void FontChanged() override;
  void ChangeScale(int32_t AM, int32_t AD) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool HintAAfficher(TInfosHint& AInfos) override;
  void MinuterieEchue(uint32_t ANumero) override;
  void MessagePrive(uint32_t AMessage, uint64_t W, int64_t L) override;

  void mousePressEvent(QMouseEvent* AEvenement) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvenement) override;
  void mouseReleaseEvent(QMouseEvent* AEvenement) override;
  void mouseMoveEvent(QMouseEvent* AEvenement) override;
  void keyPressEvent(QKeyEvent* AEvenement) override;
  void focusInEvent(QFocusEvent* AEvenement) override;
  void focusOutEvent(QFocusEvent* AEvenement) override;
  bool event(QEvent* AEvenement) override;

 private:
  class TActionCmd;
  friend class TActionCmd;

  void MajEtat();
  void NotifierGroupe();
  void RecevoirGroupe(const TQLFlatBoutonImage& AEmetteur);
  void SetEtatBit(uint8_t ABit, bool AValeur);
  bool EtatBit(uint8_t ABit) const { return (FEtats & ABit) != 0; }
  void AjusterTaille();
  bool AutoTailleApplicable() const;
  bool AvecLegende() const;
  void CalculerMetriques();
  void MargesLaterales(int32_t AMarge, int32_t& AGauche, int32_t& ADroite) const;
  TRect RectangleFace() const;
  int32_t HauteurBoiteGlyphe() const;
  // The state image of AEtat, built when missing.
  TQLPngImage* ImageEtatConstruite(EnumFBITypeImage AEtat);
  void LibererImagesEtats();
  void ArreterRepetition();
  void DemarrerRepetition();
  void RecalculerSurvol(const QPoint& APosition);
  void OuvrirMenuDeroulant();
  // The press that started on the button (a release inside then clicks).
  bool FAppuiGauche = false;

  // Auto-repeat.
  bool FRepetitionEnCours = false;
  int32_t FTicks = 0;
  int32_t FCaptionLineCount = 2;
  bool FAutoRepeat = false;
  bool FAutosize = true;
  TypeFlatTextLayout FCaptionLayout = ftlBottom;
  TypeButtonStates FButtonStates = bs6Etats;
  // Shown pressed through IActionCmd; the next click ignored.
  bool FMontreEnfonce = false;
  bool FSauterProchainClic = false;
  std::unique_ptr<TQLPngImage> FImageSource;
  std::array<std::unique_ptr<TQLPngImage>, 6> FImagesEtats;
  EnumFBITypeImage FEtatCourant = FBITI_Normal;
  int32_t FGroupIndex = 0;
  bool FAllowAllUp = false;
  TypeFaceStyle FFaceStyle = fsRect;
  TColor FFaceColor = clNone;
  TypeTabulaFontRatio FTabulaFontRatio = rNormal;
  String FNomImage;
  TypeInfoChar FGlyphe;
  TypeInfoChar FGlypheEnfonce;
  uint8_t FEtats;
  uint8_t FGenreContenu;
  // The extent of "0" in the caption font, and the glyph box.
  int32_t FLargeur0 = 0;
  int32_t FHauteur0 = 0;
  int32_t FLargeurBoiteGlyphe = 0;
  int32_t FHauteurBoiteGlyphe = 0;
  bool FDrawButtonFace = true;
  QPointer<TQLPopupMenu> FMenuDeroulant;
  // Cut when the button goes: holders keep a command that then does nothing.
  IPtr<TActionCmd> FActionCmd;
};

// The spin edit's flat button: the same button.
class TFlatHelper : public TQLFlatBoutonImage {
 public:
  using TQLFlatBoutonImage::TQLFlatBoutonImage;
};

}  // namespace ql
