/*
 * Implements skinned Qt widgets that keep their size, text or scrolling state in step with Qt's
 * events. The button measures its caption when its caption, font or screen resolution changes,
 * then pushes the neighbours of its group along the row. The scroll bar turns slider actions and
 * mouse events into scroll codes, and GererDefilement decides from them when a gesture begins and
 * ends. The progress bar and the edit-like panel let their base class paint first and write their
 * own text on top.
 */
#include "gui/standard/QLStdCtrls.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <utility>
#include <vector>

#include "framework/base/Format.h"
#include "framework/dessin/DessinTexte.h"
#include "gui/base/ConversionsQt.h"
#include "gui/boucle/MinuteriesNumerotees.h"
#include "gui/controles/EtatComposant.h"
#include "gui/controles/PreparationSkin.h"
#include "gui/controles/QLDpi.h"
#include "gui/dessin/CanvasQt.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

// The skin's plain font (Arial 8, the theme's text colour) on a toolkit
// control, at its pixels per inch.
TFont AppliquerPoliceStandard(QWidget& AControle, QPalette::ColorRole ARole) {
  TFont police;
  InitialiserPoliceParDefaut(&police);
  police.SetPixelsPerInch(PixelsParPouceControle(&AControle));
  AControle.setFont(PoliceQt(police));
  QPalette palette = AControle.palette();
  palette.setColor(ARole, CouleurQt(police.Color));
  AControle.setPalette(palette);
  return police;
}

}  // namespace

// ---------------------------------------------------------------- TQLButton

TQLButton::TQLButton(QWidget* AParent) : QPushButton(AParent), FPixelsParPouce(PixelsParPouceControle(this)) {
  PreparerBoutonSkin(this);
  FPolice = AppliquerPoliceStandard(*this, QPalette::ButtonText);
  FGroupeAlignement = taRightJustify;
  FGroupeAlignementIndex = -1;
  SetAutoSize(true);
}

String TQLButton::Caption() const { return DepuisQString(text()); }

void TQLButton::SetCaption(const String& ACaption) {
  if (ACaption == Caption()) return;
  setText(VersQString(ACaption));
  AjusterTaille();
}

void TQLButton::SetFont(const TFont& AFont) {
  FPolice = AFont;
  // The caller's resolution is replaced by the button's. FPolice is complete before setFont,
  // because setFont can raise FontChange, and event() then calls AjusterTaille, which measures
  // with FPolice.
  FPolice.SetPixelsPerInch(PixelsParPouce());
  setFont(PoliceQt(FPolice));
  QPalette palette = this->palette();
  palette.setColor(QPalette::ButtonText, CouleurQt(FPolice.Color));
  setPalette(palette);
}

void TQLButton::SetAutoSize(bool AValeur) {
  FAutoSize = AValeur;
  AjusterTaille();
}

void TQLButton::SetWordWrap(bool AValeur) {
  FWordWrap = AValeur;
  AjusterTaille();
}

void TQLButton::SetGroupeAlignement(TAlignment AValeur) {
  if (AValeur == FGroupeAlignement) return;
  FGroupeAlignement = AValeur;
  if (FGroupeAlignementIndex == -1 || parentWidget() == nullptr) return;
  // The whole group keeps one side, nobody moves.
  for (QObject* objet : parentWidget()->children()) {
    auto* bouton = dynamic_cast<TQLButton*>(objet);
    if (bouton != nullptr && bouton != this && bouton->FGroupeAlignementIndex == FGroupeAlignementIndex) {
      bouton->FGroupeAlignement = AValeur;
    }
  }
}

void TQLButton::SetGroupeAlignementIndex(int32_t AValeur) {
  if (AValeur == FGroupeAlignementIndex) return;
  FGroupeAlignementIndex = AValeur;
  // Joining a group lines it up at once; leaving it with -1 moves nothing.
  if (AValeur != -1) AlignerGroupe();
}

void TQLButton::AjusterTaille() {
  // FEnAjustement stops a nested call while the geometry is being changed. Nothing is sized while
  // the component is still being loaded.
  if (FEnAjustement || !FAutoSize || (EtatComposant(this) & (csReading | csLoading)) != 0) return;
  FEnAjustement = true;
  const int32_t ppp = PixelsParPouce();
  uint32_t flags = DT_NOPREFIX;
  if (FWordWrap) flags |= DT_WORDBREAK;
  FTailleLegende = MesurerTexteMultiligne(FPolice, Caption(), TRect{0, 0, width(), 0}, flags, ppp);
  // Unscaled, a 50 × 13 caption gives max(30 + 50, 69) = 80 by max(8 + 13, 22) = 22.
  const int32_t largeur = std::max(ConvertirSelonDPI(2 * 15, ppp) + FTailleLegende.cx, ConvertirSelonDPI(69, ppp));
  const int32_t hauteur = std::max(ConvertirSelonDPI(8, ppp) + FTailleLegende.cy, ConvertirSelonDPI(22, ppp));
  if (FGroupeAlignement == taRightJustify) {
    // The right edge stays put: a button at x 100, 69 wide, that grows to 80 moves to 100 + 69 -
    // 80 = 89, and its edge remains at 169.
    setGeometry(x() + width() - largeur, y(), largeur, hauteur);
  } else {
    setGeometry(x(), y(), largeur, hauteur);
  }
  FEnAjustement = false;
  if (FGroupeAlignementIndex != -1) AlignerGroupe();
}

void TQLButton::AlignerGroupe() {
  if (parentWidget() == nullptr || FGroupeAlignementIndex == -1) return;
  std::vector<TQLButton*> groupe;
  for (QObject* objet : parentWidget()->children()) {
    auto* bouton = dynamic_cast<TQLButton*>(objet);
    if (bouton != nullptr && bouton->FGroupeAlignementIndex == FGroupeAlignementIndex) groupe.push_back(bouton);
  }
  std::stable_sort(groupe.begin(), groupe.end(), [](const TQLButton* A, const TQLButton* B) { return A->x() < B->x(); });
  const int32_t ecart = ConvertirSelonDPI(6, PixelsParPouce());
  const auto n = static_cast<int32_t>(groupe.size());
  if (FGroupeAlignement == taRightJustify) {
    // Walks from right to left so that the right neighbour is already in place when a button is
    // set against it. The last button is never moved, nor are those to the right of this one. With
    // this button at x 100, a left neighbour 69 wide goes to 100 - 69 - 6 = 25 (unscaled).
    for (int32_t i = n - 2; i >= 0; --i) {
      TQLButton* bouton = groupe[i];
      if (bouton == this || bouton->x() < x()) bouton->move(groupe[i + 1]->x() - bouton->width() - ecart, bouton->y());
    }
  } else {
    for (int32_t i = 1; i < n; ++i) {
      TQLButton* bouton = groupe[i];
      if (bouton == this || bouton->x() > x()) {
        bouton->move(groupe[i - 1]->x() + groupe[i - 1]->width() + ecart, bouton->y());
      }
    }
  }
}

void TQLButton::ChangeScale(int32_t AM, int32_t AD) {
  // The product is taken in 64 bits to avoid overflow, and the division truncates: 69 pixels going
  // from 96 to 120 per inch become 86.
  const auto echelle = [AM, AD](int AValeur) { return static_cast<int>(static_cast<int64_t>(AValeur) * AM / AD); };
  setGeometry(echelle(x()), echelle(y()), echelle(width()), echelle(height()));
  // Kept in points: the font follows the screen (and the size with it).
  SetFont(FPolice);
}

bool TQLButton::event(QEvent* AEvenement) {
  const bool resultat = QPushButton::event(AEvenement);
  if (AEvenement->type() == QEvent::FontChange) AjusterTaille();
  if (AEvenement->type() == QEvent::ScreenChangeInternal) {
    const int32_t ppp = logicalDpiY();
    if (ppp > 0 && ppp != FPixelsParPouce) {
      // FPixelsParPouce takes the new value before ChangeScale runs, because SetFont and
      // AjusterTaille read it there.
      const int32_t ancien = std::exchange(FPixelsParPouce, ppp);
      ChangeScale(ppp, ancien);
    }
  }
  return resultat;
}

// ------------------------------------------------------------- TQLScrollBar

TQLScrollBar::TQLScrollBar(QWidget* AParent, Qt::Orientation AOrientation) : QScrollBar(AOrientation, AParent) {
  PreparerControleSkinStandard(this, StyleElementsAucun);
  // Puts the initial FMin and FMax into Qt, whose own range for a new slider differs (0 to 99).
  AppliquerPlage();
  QScrollBar::connect(this, &QAbstractSlider::actionTriggered, this, [this](int AAction) {
    TScrollCode code = scEndScroll;
    switch (AAction) {
      case SliderSingleStepAdd: code = scLineDown; break;
      case SliderSingleStepSub: code = scLineUp; break;
      case SliderPageStepAdd: code = scPageDown; break;
      case SliderPageStepSub: code = scPageUp; break;
      case SliderToMinimum: code = scTop; break;
      case SliderToMaximum: code = scBottom; break;
      case SliderMove: code = scTrack; break;
      default: return;
    }
    // Qt has moved sliderPosition but not yet value at this point, so a position changed by
    // OnScroll is the one that value then takes.
    int32_t position = sliderPosition();
    GererDefilement(code, position);
    if (position != sliderPosition()) setSliderPosition(position);
  });
}

// Defined here, where TMinuteriesNumerotees is complete, as unique_ptr needs to delete it; the
// header only declares the class.
TQLScrollBar::~TQLScrollBar() = default;

void TQLScrollBar::AppliquerPlage() {
  // Blocks Qt signals only: if setRange has to clamp the value, sliderChange still runs and calls
  // Change.
  const QSignalBlocker bloque(this);
  setPageStep(FPageSize > 0 ? FPageSize : 10);
  // Max is the last unit shown rather than the last position: 0 to 100 with a page of 10 stops at
  // 100 - 10 + 1 = 91, where units 91 to 100 are visible. The outer max keeps the range from
  // inverting.
  setRange(FMin, std::max(FMin, FPageSize > 0 ? FMax - FPageSize + 1 : FMax));
}

void TQLScrollBar::SetParams(int32_t APosition, int32_t AMin, int32_t AMax) {
  FMin = AMin;
  FMax = std::max(AMin, AMax);
  AppliquerPlage();
  setValue(std::clamp(APosition, minimum(), maximum()));
}

void TQLScrollBar::SetPageSize(int32_t APage) {
  FPageSize = std::clamp(APage, 0, std::max(0, FMax - FMin + 1));
  AppliquerPlage();
}

void TQLScrollBar::DefinirParametres(int32_t AMin, int32_t AMax, int32_t APosition, int32_t APage) {
  // A leftover page longer than the new maximum would squeeze the range: with a page of 50 and a
  // new range of 0 to 20, 20 - 50 + 1 is negative, and the position would be clamped to 0.
  if (AMax < FPageSize) FPageSize = 0;
  SetParams(APosition, AMin, AMax);
  if (FMax >= APage) SetPageSize(APage);
}

void TQLScrollBar::RedemarrerMinuterieFin() {
  if (!FMinuteries) {
    FMinuteries = std::make_unique<TMinuteriesNumerotees>(
        [this](uint32_t ANumero) {
          if (ANumero == kMinuterieFin) DoEndScroll();
        },
        FHorloge);
  }
  FMinuteries->SetTimer(kMinuterieFin, kFinDefilementMs);
}

void TQLScrollBar::ArreterMinuterieFin() {
  if (FMinuteries) (void)FMinuteries->KillTimer(kMinuterieFin);
}

void TQLScrollBar::DoBeginScroll() {
  FDefilement = true;
  if (OnBeginScroll) OnBeginScroll(this);
}

void TQLScrollBar::DoEndScroll() {
  FDefilement = false;
  ArreterMinuterieFin();
  if (OnEndScroll) OnEndScroll(this);
}

void TQLScrollBar::Change() {
  bool accepte = true;
  // The value has already changed when this runs from sliderChange: a refusal holds back OnChange
  // and does not restore the old value.
  if (OnBeforeChange) OnBeforeChange(this, accepte);
  if (accepte && OnChange) OnChange(this);
}

// Steps open a gesture once and push its end back; a drag opens one on its first scTrack; the
// remaining codes close a running one. On a thumb release, scPosition ends the gesture, and the
// scEndScroll that follows finds FDefilement false, so OnEndScroll fires once. That scEndScroll
// also resets FDernierCode, which lets the next drag begin anew.
void TQLScrollBar::GererDefilement(TScrollCode ACode, int32_t& APosition) {
  switch (ACode) {
    case scLineUp:
    case scLineDown:
    case scPageUp:
    case scPageDown:
      if (!FDefilement) DoBeginScroll();
      // Keys and the wheel step without an end of scroll: the gesture
      // then ends when the steps stop, its first step included.
      RedemarrerMinuterieFin();
      break;
    case scTrack:
      if (FDernierCode != scTrack) DoBeginScroll();
      break;
    case scPosition:
    case scTop:
    case scBottom:
    case scEndScroll:
      if (FDefilement) DoEndScroll();
      break;
  }
  FDernierCode = ACode;
  if (OnScroll) OnScroll(this, ACode, APosition);
}

void TQLScrollBar::sliderChange(SliderChange AChangement) {
  QScrollBar::sliderChange(AChangement);
  if (AChangement == SliderValueChange) Change();
}

void TQLScrollBar::mousePressEvent(QMouseEvent* AEvenement) {
  FPressionEnCours = true;
  QScrollBar::mousePressEvent(AEvenement);
  // Read after the base class, which sets isSliderDown when the thumb is pressed, and kept because
  // the release clears it.
  FPoigneeTenue = isSliderDown();
}

void TQLScrollBar::mouseReleaseEvent(QMouseEvent* AEvenement) {
  QScrollBar::mouseReleaseEvent(AEvenement);
  if (!FPressionEnCours) return;
  FPressionEnCours = false;
  // The system's end of a gesture: the thumb's last position, then the end.
  int32_t position = sliderPosition();
  if (FPoigneeTenue) GererDefilement(scPosition, position);
  FPoigneeTenue = false;
  GererDefilement(scEndScroll, position);
}

// ----------------------------------------------------------- TQLProgressBar

TQLProgressBar::TQLProgressBar(QWidget* AParent) : QProgressBar(AParent) {
  PreparerControleSkinStandard(this, StyleElementsTous);
  // The bar's text is written by paintEvent, not by the toolkit.
  setTextVisible(false);
  FShowPerCent = true;
}

void TQLProgressBar::SetShowPerCent(bool AValeur) {
  FShowPerCent = AValeur;
  update();
}

void TQLProgressBar::SetText(const String& AValeur) {
  FTexte = AValeur;
  update();
}

String TQLProgressBar::TexteAffiche() const {
  if (!FTexte.empty()) return FTexte;
  const int64_t etendue = static_cast<int64_t>(maximum()) - minimum();
  if (!FShowPerCent || etendue <= 0) return String();
  // From the start of the range, so that a bar not starting at 0 reads
  // between 0 and 100.
  const auto pourcent = static_cast<int32_t>((static_cast<int64_t>(value()) - minimum()) * 100 / etendue);
  // Truncated, not rounded: 2 of 3 reads 66%. From 50 to 250, a value of 100 gives 50 * 100 / 200
  // = 25%.
  return Format(u"%d%%", pourcent);
}

void TQLProgressBar::paintEvent(QPaintEvent* AEvenement) {
  QProgressBar::paintEvent(AEvenement);
  const String texte = TexteAffiche();
  if (texte.empty()) return;
  TCanvasQt canvas(this);
  TFont police;
  InitialiserPoliceParDefaut(&police);
  canvas.SetFont(police);
  canvas.SetBrush({clWhite, bsClear});
  const TSize etendue = canvas.TextExtent(texte);
  const int32_t x = (width() - etendue.cx) / 2;
  const int32_t y = (height() - etendue.cy) / 2;
  // White one pixel down and right, then black on top: the light edge keeps the text readable over
  // both filled and empty parts.
  police.Color = clWhite;
  canvas.SetFont(police);
  canvas.TextOut(x + 1, y + 1, texte);
  police.Color = clBlack;
  canvas.SetFont(police);
  canvas.TextOut(x, y, texte);
}

// ------------------------------------------------------------- TQLPanelEdit

TQLPanelEdit::TQLPanelEdit(QWidget* AParent) : TCustomPanel(AParent) {
  PreparerControleSkinStandard(this, StyleElementsAucun);
  SetBevelEdges(beLeft | beTop | beRight | beBottom);
  SetBevelInner(bvNone);
  SetBevelOuter(bvNone);
  SetBevelKind(bkNone);
  SetBorderStyle(bsNone);
  SetAlignment(taLeftJustify);
  // The caption is written once, by the edit's own painting.
  SetShowCaption(false);
  SetColor(clWhite);
  TFont police;
  InitialiserPoliceGras(&police, clWindowText);
  SetFont(police);
  AppliquerHauteur();
}

void TQLPanelEdit::AppliquerHauteur() {
  const int32_t hauteur = ConvertirSelonDPI(20, PixelsPerInch());
  setMinimumHeight(hauteur);
  setMaximumHeight(hauteur);
}

void TQLPanelEdit::ChangeScale(int32_t AM, int32_t AD) {
  // The old fixed height is lifted first, or it would hold back the resize done by the base class.
  setMinimumHeight(0);
  setMaximumHeight(QWIDGETSIZE_MAX);
  TCustomPanel::ChangeScale(AM, AD);
  AppliquerHauteur();
}

TRect TQLPanelEdit::GetZoneTexte() const {
  const int32_t h = MesurerTexte(Font(), u"0", PixelsPerInch()).cy;
  // With a height of 20 and digits 14 high, haut is 3 and the zone runs from 3 to 17.
  const int32_t haut = (height() - h) / 2;
  return TRect{3, haut, width() - 3, haut + h};
}

void TQLPanelEdit::Paint(TCanvas& ACanvas) {
  TCustomPanel::Paint(ACanvas);
  TRect rect{1, 1, width() - 1, height() - 1};
  if (!isEnabled()) {
    ACanvas.SetBrush({GetCouleurFondEdition(true), bsSolid});
    ACanvas.FillRect(rect);
  }
  if (!Caption().empty()) {
    ACanvas.SetBrush({Color(), bsClear});
    TFont police = Font();
    police.Color = isEnabled() ? police.Color : clInactiveCaptionText;
    ACanvas.SetFont(police);
    // The text ends up 3 pixels from the left, as in GetZoneTexte, so an editor placed there lines
    // up with the caption.
    rect = TRect{rect.Left + 2, rect.Top + 1, rect.Right - 2, rect.Bottom - 1};
    uint32_t flags = DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX;
    TAlignment alignement = Alignment();
    if (layoutDirection() == Qt::RightToLeft && alignement != taCenter) {
      alignement = alignement == taLeftJustify ? taRightJustify : taLeftJustify;
    }
    flags |= FlagAlignementHorizontal(alignement);
    (void)ACanvas.DrawText(Caption(), rect, flags);
  }
  // The frame goes last, over the outermost pixels.
  ACanvas.SetBrush({GetCouleurFondSecondaire(), bsSolid});
  ACanvas.FrameRect(ClientRect());
}

// -------------------------------------------------------------- TQLTrackBar

TQLTrackBar::TQLTrackBar(QWidget* AParent) : QSlider(Qt::Horizontal, AParent) {
  PreparerControleSkinStandard(this, StyleElementsClientBordure);
  AppliquerPoliceStandard(*this, QPalette::WindowText);
}

}  // namespace ql
