// The base of the console's controls over QWidget, with the state and the
// hooks the skinned controls override, each mapped once onto Qt:
// - state: Caption, Hint with ShowHint and ParentShowHint, Tag, Color with
//   ParentColor, Font with ParentFont at the control's pixels per inch,
//   TabStop, AutoSize, the numbered Cursor; BoundsRect, ClientRect and
//   ClientOrigin; Visible, Enabled and Showing are Qt's (isHidden,
//   isEnabled, isVisible);
// - hooks: the parent change, the window's creation (the first time the
//   control is polished, before it first shows), the size auto-sizing asks,
//   the change of scale when the control's screen changes its dpi,
//   enabled, font, text, visible and colour changes, mouse enter and leave, the hint
//   about to show, numbered timers, the control's private messages
//   (0x1401 to 0x3401) posted to itself as queued calls, Paint on the canvas.
// Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "framework/base/Chaine.h"
#include "framework/dessin/Canvas.h"
#include "framework/valeurs/CouleursSysteme.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "gui/controles/EcranQL.h"

namespace ql {

class TCanvas;
class TMinuteriesNumerotees;

// The private messages a control may post to itself.
inline constexpr uint32_t kPremierMessagePrive = 0x1401;
inline constexpr uint32_t kDernierMessagePrive = 0x3401;

// What the hint about to show may change.
struct TInfosHint {
  String Texte;
  int32_t PauseReaffichageMs = 0;
  int32_t PauseMasquageMs = 0;  // 0: the toolkit's
  TColor Couleur = clNone;      // the hint's background; clNone: the toolkit's
};

class TControleQL : public QWidget {
 public:
  explicit TControleQL(QWidget* AParent = nullptr);
  ~TControleQL() override;

  // The pixels per inch the control was last laid out at.
  int32_t PixelsPerInch() const { return FPixelsParPouce; }

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& ACaption);
  const String& Hint() const { return FHint; }
  void SetHint(const String& AHint);
  // With ParentShowHint (the default), the parent control's ShowHint counts
  // (true at the top).
  bool ShowHint() const;
  void SetShowHint(bool AAfficher);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool AParent) { FParentShowHint = AParent; }
  int64_t Tag = 0;
  // With ParentColor, the parent control's colour (clWindow at the top).
  TColor Color() const;
  void SetColor(TColor ACouleur);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool AParent);
  TCursor Cursor() const { return FCurseur; }
  void SetCursor(TCursor ACurseur);

  // The font at the control's pixels per inch: its own once set (ParentFont
  // false), else its parent's (Qt's font inheritance; the colour from the
  // parent control, clWindowText at the top).
  TFont Font() const;
  // Takes AFont at the control's pixels per inch (its size in points kept).
  void SetFont(const TFont& AFont);
  bool ParentFont() const { return !testAttribute(Qt::WA_SetFont); }
  // True: the parent's font again; false: the font in use becomes the
  // control's own.
  void SetParentFont(bool AParent);

  // Whether Tab stops on the control (Qt's tab focus).
  bool TabStop() const { return (focusPolicy() & Qt::TabFocus) != 0; }
  void SetTabStop(bool AArret);

  // With AutoSize, AdjustSize resizes the control to what CanAutoSize
  // answers: at once, and after each caption or font change.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AAuto);
  void AdjustSize();

  // The control's rectangle in its parent; its client area (origin 0, 0);
  // the client area's top-left on the screen.
  TRect BoundsRect() const;
  void SetBoundsRect(const TRect& ARect);
  TRect ClientRect() const { return TRect{0, 0, width(), height()}; }
  TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint APoint) const;
  TPoint ScreenToClient(TPoint APoint) const;

  // Whether the window was created (CreateWnd ran); HandleNeeded creates
  // it at once.
  bool HandleAllocated() const { return FFenetreCreee; }
  void HandleNeeded();

  void Invalidate() { update(); }
  // Paints the control at once.
  virtual void Repaint() { repaint(); }

  // Numbered timers: MinuterieEchue(n) at each interval until KillTimer.
  // DefinirHorlogeMinuteries (tests) before the first SetTimer.
  void SetTimer(uint32_t ANumero, int32_t AIntervalleMs);
  bool KillTimer(uint32_t ANumero);
  void DefinirHorlogeMinuteries(IPtr<IHorlogeTicks> AHorloge) { FHorloge = std::move(AHorloge); }
  TMinuteriesNumerotees* Minuteries() { return FMinuteries.get(); }

  // Queues MessagePrive(AMessage, W, L) for the loop's next turn; dropped
  // when the control goes first. Raises EArgumentException outside the
  // private range.
  void PosterMessage(uint32_t AMessage, uint64_t W, int64_t L);

 protected:
  // The control's screen went from AD to AM pixels per inch (once per
  // change): a font set on the control itself in pixels scales by AM / AD,
  // and so does the control's size (a child's whole geometry). Children
  // get their own call.
  virtual void ChangeScale(int32_t AM, int32_t AD);
  // The parent changed (AAncien: the one before, nil for none).
  virtual void ParentChanged(QWidget* /*AAncien*/) {}
  // The control's window is made: once, before it first shows.
  virtual void CreateWnd() {}
  // The size auto-sizing asks: true with the new width and height; false
  // (the default) keeps the size.
  virtual bool CanAutoSize(int32_t& /*ALargeur*/, int32_t& /*AHauteur*/) { return false; }
  virtual void EnabledChanged() {}
  virtual void FontChanged() {}
  virtual void TextChanged() {}
  virtual void VisibleChanged() {}
  // Color or ParentColor was set.
  virtual void ColorChanged() {}
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // The hint about to show: AInfos may be changed; false shows none.
  virtual bool HintAAfficher(TInfosHint& AInfos);
  virtual void MinuterieEchue(uint32_t) {}
  virtual void MessagePrive(uint32_t, uint64_t, int64_t) {}
  // Paints the control; the default fills it with Color.
  virtual void Paint(TCanvas& ACanvas);

  bool event(QEvent* AEvenement) override;
  void paintEvent(QPaintEvent* AEvenement) override;

 private:
  int32_t FPixelsParPouce;
  String FCaption;
  String FHint;
  bool FShowHint = true;
  bool FParentShowHint = true;
  TColor FColor = clWindow;
  bool FParentColor = false;
  TCursor FCurseur = crDefault;
  TColor FCouleurPolice = clWindowText;
  bool FAutoSize = false;
  bool FFenetreCreee = false;
  // The parent as of the last change (Qt says nothing before one).
  QPointer<QWidget> FParentConnu;
  IPtr<IHorlogeTicks> FHorloge;
  std::unique_ptr<TMinuteriesNumerotees> FMinuteries;
};

}  // namespace ql
