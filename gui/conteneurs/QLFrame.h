// Frames, on which the console builds its pages: a container in the skin's
// background colour that shows a scroll bar exactly when its content is
// wider (or higher) than it, scrolling the content, fires OnPostResize once
// after a series of resizes, and draws an optional caption (ShowCaption,
// its format and alignments, as on the base form). Main thread only.
#pragma once

#include <QPointer>
#include <cstdint>

#include "framework/dessin/Type_AlignementVertical.h"
#include "gui/conteneurs/I_TransmetteurActivable.h"
#include "gui/controles/ControleQL.h"
#include "gui/controles/QLShowCaption.h"
#include "gui/controles/services/I_InfoDebug.h"

class QScrollBar;

namespace ql {

class TSurveillantEnfants;

class TQLCustomFrame : public TControleQL {
 public:
  explicit TQLCustomFrame(QWidget* AParent = nullptr);
  ~TQLCustomFrame() override;
  TQLCustomFrame(const TQLCustomFrame&) = delete;
  TQLCustomFrame& operator=(const TQLCustomFrame&) = delete;

  TEvenementControle OnPostResize;

  TypePCaptionFormat ShowCaptionFormat() const { return FShowCaptionFormat; }
  void SetShowCaptionFormat(TypePCaptionFormat AValeur);
  TAlignment ShowCaptionHAlign() const { return FShowCaptionHAlign; }
  void SetShowCaptionHAlign(TAlignment AValeur);
  TVerticalAlignment ShowCaptionVAlign() const { return FShowCaptionVAlign; }
  void SetShowCaptionVAlign(TVerticalAlignment AValeur);
  // The caption drawn in the client area; none while empty.
  const String& ShowCaption() const { return FShowCaption; }
  void SetShowCaption(const String& AValeur);
  // Where the caption was last drawn.
  const TRect& RectLegende() const { return FRectLegende; }

  // With AutoScroll (the default), the scroll bars follow the content.
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool AValeur);
  // The content's extent (the furthest right and bottom edges of the
  // children that do not fill a side), scrolled part included.
  [[nodiscard]] int32_t PorteeHorizontale() const { return Portee(Qt::Horizontal); }
  [[nodiscard]] int32_t PorteeVerticale() const { return Portee(Qt::Vertical); }
  // The scroll bars (never nil while the frame lives).
  QScrollBar* HorzScrollBar() const { return FBarreHorizontale; }
  QScrollBar* VertScrollBar() const { return FBarreVerticale; }
  // Shows each scroll bar exactly when the frame is smaller than its range.
  void MettreAJourBarresDefilement();

 protected:
  // OnPostResize; an invalidate when a caption is shown.
  virtual void DeclencherPostResize();
  virtual void PeindreLegende(TCanvas& ACanvas);

  void Paint(TCanvas& ACanvas) override;
  void VisibleChanged() override;
  void MinuterieEchue(uint32_t ANumero) override;
  void ChangeScale(int32_t AM, int32_t AD) override;
  void resizeEvent(QResizeEvent* AEvenement) override;

 private:
  static constexpr uint32_t kMinuterieRetaillage = 1;
  [[nodiscard]] bool EstBarre(const QObject* AObjet) const;
  [[nodiscard]] int32_t Portee(Qt::Orientation AOrientation) const;
  void Defiler(Qt::Orientation AOrientation, int32_t AValeur);

  TypePCaptionFormat FShowCaptionFormat = pcfDefault;
  TAlignment FShowCaptionHAlign = taCenter;
  TVerticalAlignment FShowCaptionVAlign = taVerticalCenter;
  String FShowCaption;
  TRect FRectLegende{};
  bool FAutoScroll = true;
  QScrollBar* FBarreHorizontale;
  QScrollBar* FBarreVerticale;
  TSurveillantEnfants* FSurveillant = nullptr;
  int32_t FDecalageX = 0;
  int32_t FDecalageY = 0;
};

class TQLFrame : public TQLCustomFrame {
 public:
  using TQLCustomFrame::TQLCustomFrame;
};

}  // namespace ql
