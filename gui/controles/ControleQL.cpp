/*
 * Setters such as SetColor store a value, call a virtual hook and ask for a repaint, while
 * inherited hint display, colour and font colour are looked up through the parent controls at each
 * read. The event method is the hub: it creates the window at Polish, answers tooltips itself,
 * rescales when the dpi changes and turns other Qt events into hooks. Timers and posted messages
 * come back later through MinuterieEchue and MessagePrive.
 */
#include "gui/controles/ControleQL.h"

#include <QEvent>
#include <QFontInfo>
#include <QHelpEvent>
#include <QToolTip>
#include <algorithm>
#include <utility>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"
#include "gui/base/ConversionsQt.h"
#include "gui/boucle/MinuteriesNumerotees.h"
#include "gui/controles/EtatComposant.h"
#include "gui/dessin/CanvasQt.h"

namespace ql {

namespace {

// The product is taken in 64 bits, so it cannot overflow before the division, which truncates: 101
// going from 96 to 120 gives 12120 / 96 = 126. AD must not be 0.
int EchelleControle(int AValeur, int32_t AM, int32_t AD) {
  return static_cast<int>(static_cast<int64_t>(AValeur) * AM / AD);
}

}  // namespace

TControleQL::TControleQL(QWidget* AParent)
    : QWidget(AParent), FPixelsParPouce(logicalDpiY()), FParentConnu(AParent) {}

TControleQL::~TControleQL() = default;

void TControleQL::SetCaption(const String& ACaption) {
  if (ACaption == FCaption) return;
  FCaption = ACaption;
  // The hook runs before AdjustSize, so whatever an override updates for the new text is in place
  // when CanAutoSize is asked.
  TextChanged();
  AdjustSize();
  update();
}

void TControleQL::SetHint(const String& AHint) { FHint = AHint; }

bool TControleQL::ShowHint() const {
  if (!FParentShowHint) return FShowHint;
  // Only the direct parent is asked, and only if it is a TControleQL: a plain QWidget in between
  // ends the chain and gives true. Color and the font's colour stop in the same way, at their own
  // defaults.
  const auto* parent = dynamic_cast<const TControleQL*>(parentWidget());
  return parent != nullptr ? parent->ShowHint() : true;
}

void TControleQL::SetShowHint(bool AAfficher) {
  FShowHint = AAfficher;
  FParentShowHint = false;
}

TColor TControleQL::Color() const {
  if (!FParentColor) return FColor;
  const auto* parent = dynamic_cast<const TControleQL*>(parentWidget());
  return parent != nullptr ? parent->Color() : clWindow;
}

void TControleQL::SetColor(TColor ACouleur) {
  FColor = ACouleur;
  FParentColor = false;
  ColorChanged();
  update();
}

void TControleQL::SetParentColor(bool AParent) {
  // FColor is kept, so switching ParentColor off again brings back the control's last own colour.
  FParentColor = AParent;
  ColorChanged();
  update();
}

void TControleQL::SetCursor(TCursor ACurseur) {
  FCurseur = ACurseur;
  if (ACurseur == crDefault) {
    unsetCursor();
  } else {
    setCursor(CurseurNumero(ACurseur));
  }
}

TFont TControleQL::Font() const {
  const QFont police = font();
  TFont resultat;
  resultat.Name = DepuisQString(police.family());
  if (police.bold()) resultat.Style.Inclure(fsBold);
  if (police.italic()) resultat.Style.Inclure(fsItalic);
  if (police.underline()) resultat.Style.Inclure(fsUnderline);
  if (police.strikeOut()) resultat.Style.Inclure(fsStrikeOut);
  resultat.SetPixelsPerInch(FPixelsParPouce);
  // The characters' height in pixels (negative), as a font set in points
  // resolves it on this device.
  const int pixels = police.pixelSize() > 0 ? police.pixelSize() : QFontInfo(police).pixelSize();
  resultat.SetHeight(-std::max(1, pixels));
  if (ParentFont()) {
    const auto* parent = dynamic_cast<const TControleQL*>(parentWidget());
    resultat.Color = parent != nullptr ? parent->Font().Color : clWindowText;
  } else {
    resultat.Color = FCouleurPolice;
  }
  return resultat;
}

void TControleQL::SetFont(const TFont& AFont) {
  TFont police = AFont;
  police.SetPixelsPerInch(FPixelsParPouce);
  // Has to be worked out before FCouleurPolice and Qt's font are overwritten below, since it
  // compares the new values with the old ones.
  const bool couleurSeule = AFont.Color != FCouleurPolice && testAttribute(Qt::WA_SetFont) && PoliceQt(police) == font();
  FCouleurPolice = AFont.Color;
  setFont(PoliceQt(police));
  // The toolkit sees no change in a colour alone: the control is told itself.
  if (couleurSeule) {
    FontChanged();
    update();
  }
}

void TControleQL::SetParentFont(bool AParent) {
  if (AParent == ParentFont()) return;
  if (AParent) {
    // A font with nothing resolved clears Qt's own-font flag.
    setFont(QFont());
  } else {
    // Read while ParentFont is still true, so the inherited colour is captured as well and SetFont
    // stores it as the control's own.
    const TFont enCours = Font();
    SetFont(enCours);
  }
}

void TControleQL::SetTabStop(bool AArret) {
  const int politique = AArret ? (focusPolicy() | Qt::TabFocus) : (focusPolicy() & ~Qt::TabFocus);
  setFocusPolicy(static_cast<Qt::FocusPolicy>(politique));
}

void TControleQL::SetAutoSize(bool AAuto) {
  if (AAuto == FAutoSize) return;
  FAutoSize = AAuto;
  AdjustSize();
}

void TControleQL::AdjustSize() {
  // A call skipped because of these states is not remembered: the size stays until something calls
  // AdjustSize again.
  if (!FAutoSize || (EtatComposant(this) & (csLoading | csReading | csDestroying)) != 0) return;
  // Both start at the current size, so an override that changes just one of them leaves the other
  // side alone.
  int32_t largeur = width();
  int32_t hauteur = height();
  if (CanAutoSize(largeur, hauteur) && (largeur != width() || hauteur != height())) {
    resize(std::max(0, largeur), std::max(0, hauteur));
  }
}

TRect TControleQL::BoundsRect() const { return RectDepuisQt(geometry()); }

void TControleQL::SetBoundsRect(const TRect& ARect) { setGeometry(RectQt(ARect)); }

TPoint TControleQL::ClientOrigin() const { return ClientToScreen(TPoint{0, 0}); }

TPoint TControleQL::ClientToScreen(TPoint APoint) const {
  const QPoint ecran = mapToGlobal(PointQt(APoint));
  return TPoint{ecran.x(), ecran.y()};
}

TPoint TControleQL::ScreenToClient(TPoint APoint) const {
  const QPoint client = mapFromGlobal(PointQt(APoint));
  return TPoint{client.x(), client.y()};
}

void TControleQL::HandleNeeded() {
  if (FFenetreCreee) return;
  // Set before CreateWnd, so that a HandleNeeded reached from inside it returns at once instead of
  // running it again.
  FFenetreCreee = true;
  CreateWnd();
}

void TControleQL::SetTimer(uint32_t ANumero, int32_t AIntervalleMs) {
  if (!FMinuteries) {
    FMinuteries = std::make_unique<TMinuteriesNumerotees>([this](uint32_t ANumeroEchu) { MinuterieEchue(ANumeroEchu); },
                                                          FHorloge);
  }
  FMinuteries->SetTimer(ANumero, AIntervalleMs);
}

bool TControleQL::KillTimer(uint32_t ANumero) { return FMinuteries && FMinuteries->KillTimer(ANumero); }

void TControleQL::PosterMessage(uint32_t AMessage, uint64_t W, int64_t L) {
  // Both bounds are accepted. The exception reaches the caller directly, before anything is
  // queued.
  if (AMessage < kPremierMessagePrive || AMessage > kDernierMessagePrive) {
    throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  }
  // The control as the context: the call is dropped when it goes first.
  QMetaObject::invokeMethod(
      this, [this, AMessage, W, L] { MessagePrive(AMessage, W, L); }, Qt::QueuedConnection);
}

void TControleQL::ChangeScale(int32_t AM, int32_t AD) {
  // An inherited font is left alone: setFont would make it the control's own and cut it off from
  // its parent. A font set in points is skipped too, as its pixelSize() is -1.
  if (testAttribute(Qt::WA_SetFont) && font().pixelSize() > 0) {
    QFont police = font();
    police.setPixelSize(std::max(1, EchelleControle(police.pixelSize(), AM, AD)));
    setFont(police);
  }
  // A window keeps its position, which is in screen coordinates; a child's position lies inside
  // its parent and scales with it.
  if (isWindow()) {
    resize(EchelleControle(width(), AM, AD), EchelleControle(height(), AM, AD));
  } else {
    setGeometry(EchelleControle(x(), AM, AD), EchelleControle(y(), AM, AD), EchelleControle(width(), AM, AD),
                EchelleControle(height(), AM, AD));
  }
}

bool TControleQL::HintAAfficher(TInfosHint& AInfos) { return ShowHint() && !AInfos.Texte.empty(); }

void TControleQL::Paint(TCanvas& ACanvas) {
  ACanvas.SetBrush({Color(), bsSolid});
  ACanvas.FillRect(TRect{0, 0, width(), height()});
}

bool TControleQL::event(QEvent* AEvenement) {
  if (AEvenement->type() == QEvent::ToolTip) {
    // Built afresh for each tooltip, so a colour or pause that HintAAfficher sets does not carry
    // over to the next one.
    TInfosHint infos{FHint};
    const auto* aide = static_cast<QHelpEvent*>(AEvenement);
    if (HintAAfficher(infos)) {
      // The tooltip's palette is the process's: each hint sets its own.
      static const QColor fondParDefaut = QToolTip::palette().color(QPalette::ToolTipBase);
      // fondParDefaut is static and was read before the first setPalette below, so one hint's own
      // colour does not become the default of the next.
      QPalette palette = QToolTip::palette();
      palette.setColor(QPalette::ToolTipBase, infos.Couleur == clNone ? fondParDefaut : CouleurQt(infos.Couleur));
      QToolTip::setPalette(palette);
      QToolTip::showText(aide->globalPos(), VersQString(infos.Texte), this, QRect(), infos.PauseMasquageMs > 0
                                                                                        ? infos.PauseMasquageMs
                                                                                        : -1);
    } else {
      QToolTip::hideText();
    }
    // Also returned when no hint shows: left to QWidget, the event could go on to the parent, and
    // a control without a hint would show its parent's.
    return true;
  }
  // Before Qt's own polish, so that what CreateWnd sets (fonts, sizes) is
  // in place when the control first shows.
  if (AEvenement->type() == QEvent::Polish) HandleNeeded();
  // Qt handles the event first, so the hooks below run once its own work is done.
  const bool resultat = QWidget::event(AEvenement);
  switch (AEvenement->type()) {
    case QEvent::ParentChange: {
      // FParentConnu already holds the new parent when the hook runs. If the former parent has
      // been destroyed, the QPointer is null and ParentChanged gets null, as when there was none.
      QWidget* ancien = std::exchange(FParentConnu, parentWidget()).data();
      ParentChanged(ancien);
      break;
    }
    case QEvent::ScreenChangeInternal: {
      const int32_t ppp = logicalDpiY();
      // Moving to a screen with the same dpi changes nothing. From 96 to 144, ChangeScale(144, 96)
      // turns a width of 100 into 150. FPixelsParPouce is updated first, so an override that calls
      // Font() gets it at the new scale.
      if (ppp != FPixelsParPouce && ppp > 0) {
        const int32_t ancien = FPixelsParPouce;
        FPixelsParPouce = ppp;
        ChangeScale(ppp, ancien);
      }
      break;
    }
    case QEvent::EnabledChange: EnabledChanged(); break;
    case QEvent::FontChange:
      FontChanged();
      AdjustSize();
      break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent: VisibleChanged(); break;
    case QEvent::Enter: MouseEnter(); break;
    case QEvent::Leave: MouseLeave(); break;
    default: break;
  }
  return resultat;
}

void TControleQL::paintEvent(QPaintEvent*) {
  // The canvas lasts for this one paint event, so an override of Paint must not keep a pointer to
  // it.
  TCanvasQt canvas(this);
  Paint(canvas);
}

}  // namespace ql
