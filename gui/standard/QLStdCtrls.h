// The skinned standard controls of the console:
// - TQLButton, a push button sized to its caption (AutoSize), which the
//   buttons of its group (GroupeAlignementIndex) follow along their row;
// - TQLScrollBar, a scroll bar reporting the beginning and end of a
//   scrolling gesture (a series of line or page steps ends at the latest
//   250 ms after its last step) and letting a handler veto OnChange;
// - TQLProgressBar, which writes its Text, or its percentage, over the bar;
// - TQLPanelEdit, a panel drawn like a read-only edit;
// - TQLTrackBar.
// The toolkit draws the button, scroll, progress and track bars. Main
// thread only.
#pragma once

#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/dessin/Canvas.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "gui/conteneurs/I_TransmetteurActivable.h"
#include "gui/conteneurs/PanneauVcl.h"
#include "gui/standard/I_ControleFacadeEdition.h"

namespace ql {

class TMinuteriesNumerotees;

class TQLButton : public QPushButton {
 public:
  explicit TQLButton(QWidget* AParent = nullptr);

  String Caption() const;
  void SetCaption(const String& ACaption);
  // The font at the button's pixels per inch, its size in points kept.
  const TFont& Font() const { return FPolice; }
  void SetFont(const TFont& AFont);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValeur);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValeur);
  // Which edge a resize keeps, and the group follows: taRightJustify (the
  // default) keeps the right edge, taLeftJustify the left one.
  TAlignment GroupeAlignement() const { return FGroupeAlignement; }
  void SetGroupeAlignement(TAlignment AValeur);
  // -1: no group.
  int32_t GroupeAlignementIndex() const { return FGroupeAlignementIndex; }
  void SetGroupeAlignementIndex(int32_t AValeur);
  // The caption's size by the last measure.
  TSize TailleLegende() const { return FTailleLegende; }

  // Sizes the button to its caption (at least 69 × 22, scaled), then lines
  // its group up.
  void AjusterTaille();
  // Packs the group along its row, 6 pixels (scaled) apart, from this
  // button outwards.
  void AlignerGroupe();

 protected:
  // The button's screen went from AD to AM pixels per inch: its bounds and
  // font scale, then it sizes itself again.
  virtual void ChangeScale(int32_t AM, int32_t AD);
  bool event(QEvent* AEvenement) override;

 private:
  [[nodiscard]] int32_t PixelsParPouce() const { return FPixelsParPouce; }

  int32_t FPixelsParPouce;
  TFont FPolice;
  bool FAutoSize = true;
  bool FWordWrap = false;
  TAlignment FGroupeAlignement = taRightJustify;
  int32_t FGroupeAlignementIndex = -1;
  TSize FTailleLegende;
  bool FEnAjustement = false;
};

class TQLScrollBar : public QScrollBar {
 public:
  enum TScrollCode : uint8_t {
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,
    scTrack,
    scTop,
    scBottom,
    scEndScroll
  };
  using TOnBeforeChange = std::function<void(QWidget* ASender, bool& AAccept)>;
  using TScrollEvent = std::function<void(QWidget* ASender, TScrollCode ACode, int32_t& APosition)>;
  static constexpr int32_t kFinDefilementMs = 250;

  explicit TQLScrollBar(QWidget* AParent = nullptr, Qt::Orientation AOrientation = Qt::Horizontal);
  ~TQLScrollBar() override;
  TQLScrollBar(const TQLScrollBar&) = delete;
  TQLScrollBar& operator=(const TQLScrollBar&) = delete;

  // The toolkit's values: positions from Min to Max - PageSize + 1 (to Max
  // without a page); the thumb is PageSize long.
  int32_t Min() const { return FMin; }
  int32_t Max() const { return FMax; }
  int32_t PageSize() const { return FPageSize; }
  int32_t Position() const { return value(); }
  void SetPosition(int32_t APosition) { setValue(APosition); }
  void SetParams(int32_t APosition, int32_t AMin, int32_t AMax);
  void SetPageSize(int32_t APage);
  // Sets the four at once, a page larger than the range first dropped.
  void DefinirParametres(int32_t AMin, int32_t AMax, int32_t APosition, int32_t APage);

  [[nodiscard]] bool EnDefilement() const { return FDefilement; }
  // Tests: the end timer on a manual clock (before the first step).
  void DefinirHorlogeMinuteries(IPtr<IHorlogeTicks> AHorloge) { FHorloge = std::move(AHorloge); }
  TMinuteriesNumerotees* Minuteries() { return FMinuteries.get(); }

  TEvenementControle OnBeginScroll;
  TEvenementControle OnEndScroll;
  TOnBeforeChange OnBeforeChange;
  TScrollEvent OnScroll;
  TEvenementControle OnChange;

 protected:
  virtual void DoBeginScroll();
  virtual void DoEndScroll();
  // OnChange, unless OnBeforeChange refuses.
  virtual void Change();
  void GererDefilement(TScrollCode ACode, int32_t& APosition);

  void sliderChange(SliderChange AChangement) override;
  void mousePressEvent(QMouseEvent* AEvenement) override;
  void mouseReleaseEvent(QMouseEvent* AEvenement) override;

 private:
  static constexpr uint32_t kMinuterieFin = 1;
  void AppliquerPlage();
  void RedemarrerMinuterieFin();
  void ArreterMinuterieFin();

  int32_t FMin = 0;
  int32_t FMax = 100;
  int32_t FPageSize = 0;
  TScrollCode FDernierCode = scEndScroll;
  bool FDefilement = false;
  bool FPoigneeTenue = false;
  bool FPressionEnCours = false;
  IPtr<IHorlogeTicks> FHorloge;
  std::unique_ptr<TMinuteriesNumerotees> FMinuteries;
};

class TQLProgressBar : public QProgressBar {
 public:
  explicit TQLProgressBar(QWidget* AParent = nullptr);

  bool ShowPerCent() const { return FShowPerCent; }
  void SetShowPerCent(bool AValeur);
  // Written over the bar instead of the percentage when not empty.
  const String& Text() const { return FTexte; }
  void SetText(const String& AValeur);
  // What is written over the bar: Text, else the percentage ("25%") with
  // ShowPerCent and a range, else nothing.
  [[nodiscard]] String TexteAffiche() const;

 protected:
  void paintEvent(QPaintEvent* AEvenement) override;

 private:
  bool FShowPerCent = true;
  String FTexte;
};

class TQLPanelEdit : public TCustomPanel, public IControleFacadeEdition {
 public:
  explicit TQLPanelEdit(QWidget* AParent = nullptr);

  // Inset 3 pixels on each side, one "0" high, centred vertically.
  [[nodiscard]] TRect GetZoneTexte() const override;

 protected:
  void Paint(TCanvas& ACanvas) override;
  void EnabledChanged() override { Repaint(); }
  void ChangeScale(int32_t AM, int32_t AD) override;

 private:
  void AppliquerHauteur();
};

class TQLTrackBar : public QSlider {
 public:
  explicit TQLTrackBar(QWidget* AParent = nullptr);
};

}  // namespace ql
