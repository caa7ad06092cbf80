// Two drawn controls (QLDrawControls.h) holding several clickable zones:
// TDrawZoneRects, a horizontal strip of coloured zones (a bar split in
// proportion to values with percentages, fixed-width cells cut with a red
// mark when too many, equal cells, or a day strip in alternating colours
// with holidays), selected by click, dragged range or toggling; and
// TDrawGroupButtons, a row of equal buttons acting as a segmented control,
// each with a caption, an optional glyph, a colour when checked and an
// optional counter. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/base/EnsembleEnumere.h"
#include "gui/cellules/QLDrawControls.h"
#include "gui/controles/services/I_InfoDebug.h"

namespace ql {

// AValeur as text: an integer when it has no fractional part, else with as
// many significant digits as its integer part has, plus ADecimales.
[[nodiscard]] String FormaterValeur(double AValeur, int32_t ADecimales);

class TDrawZoneRects : public TDrawControl {
 public:
  enum TZoneState : uint8_t { zsSelected, zsDisabled, zsInvisible, zsFerie };
  using TZoneStates = TEnsembleEnumere<TZoneState>;

  struct TZoneRect {
    TRect FRect;
    TColor FColor = 0;
    String FCaption;
    String FNumCaption;
    String FHint;
    TypeInfoChar FTabulaFont;
    TZoneStates FStates;
    double FValue = 0;
    int32_t FNumeroAffiche = 0;
    TBrushStyle FBrushStyle = bsSolid;
    TColor FHatchColor = 0;
    uint32_t FNumero = 0;
    int32_t FTag = 0;
    TObject* FData = nullptr;
  };

  using TClicZone = std::function<void(TDrawZoneRects& ASender, int32_t AZone)>;
  using TSelectionZones = std::function<void(TDrawZoneRects& ASender, int32_t APremiere, int32_t ADerniere, bool AEtat)>;

  TDrawZoneRects(QWidget* AHote, TCanvas* ACanvasTampon, TCanvas* ACanvasFenetre, bool ADirect, TCursor ACurseur);

  std::vector<TZoneRect> Zones;
  TClicZone OnClicZone;
  TSelectionZones OnSelectionZones;
  bool AvecNumeros = false;
  bool LibellesACalculer = true;
  TColor CouleurPaire = clWhite;
  TColor CouleurImpaire = clWhite;
  TColor CouleurInactive = clSilver;
  // 0 proportional bar, 1 fixed-width cells, 2 equal widths, 3 day strip.
  uint8_t ModeAffichage = 0;
  // 0 none, 1 one zone, 2 one zone or a dragged range, 3 toggles.
  uint8_t ModeSelection = 0;
  int32_t LargeurMax = 0;
  String TexteReference;
  // An optional picture at the strip's right end.
  TObjetPossede<TDrawPictoClass> ControleFin;

  [[nodiscard]] int32_t GetIndiceSurvol() const { return FIndiceSurvol; }
  [[nodiscard]] int32_t GetIndiceAppui() const { return FIndiceAppui; }
  [[nodiscard]] double GetTotal() const { return FTotal; }
  [[nodiscard]] int32_t GetLargeurZone() const { return FLargeurZone; }
  // The first zone containing the point; -1 when none, disabled or hidden.
  [[nodiscard]] int32_t ZoneAuPoint(TPoint APoint) const;

  [[nodiscard]] int32_t GetLargeur() override;
  [[nodiscard]] int32_t GetHauteur() override;
  [[nodiscard]] int32_t CalculerLargeurNaturelle() override;
  void MouseDown(TShiftState AShift, TPoint APoint) override;
  void MouseMove(TShiftState AShift, TPoint APoint) override;
  bool MouseUp(TShiftState AShift, TPoint APoint) override;
  void SurvolEntree() override;
  void SurvolSortie() override;
  [[nodiscard]] bool AjusterPointCapture(TPoint& APoint) override;
  [[nodiscard]] String GetHintPoint(TPoint APoint) override;
  [[nodiscard]] TCursor GetCurseurPoint(TPoint APoint) override;
  void Click() override;
  // Whether the last paint cut the strip (mode 1) and drew the red mark.
  [[nodiscard]] bool EstCoupe() const { return FCoupe; }

 protected:
  void Dessiner() override;

 private:
  void CalculerLibelles();
  void Disposer(const TRect& B, int32_t& AFin);
  void PeindreZone(TCanvas& ACanvas, const TZoneRect& AZone, TColor ACouleur);
  [[nodiscard]] TColor CouleurZone(int32_t AIndice) const;
  void Encadrer(const TRect& ARect, TColor AExterieur, TColor AInterieur);
  void SelectionnerSeule(int32_t AZone);

  std::vector<TZoneRect> FZonesAvantSelection;
  int32_t FIndiceSurvol = -1;
  int32_t FIndiceAppui = -1;
  double FTotal = 0;
  int32_t FLargeurZone = 0;
  bool FCoupe = false;
  bool FSurControleFin = false;
};

class TDrawGroupButtons : public TDrawControl {
 public:
  enum TGroupButtonColor : uint8_t {
    clrRed, clrLightRed, clrOrange, clrLightOrange, clrGreen, clrLightGreen, clrBlue, clrLightBlue, clrGray
  };
  static const std::array<TColor, 9> CouleursBoutons;

  struct TGroupButton {
    TRect FRect;
    TRect FDrawTextRect;
    TGroupButtonColor FActiveClr = clrBlue;
    String FCaption;
    String FHint;
    // Right-justified: the glyph at the left; left-justified: at the right.
    TAlignment FTextAlign = taRightJustify;
    bool FEnabled = true;
    bool FChecked = false;
    uint32_t FNumero = 0;
    int32_t FTag = 0;
    TObject* FData = nullptr;
    int32_t FCompteurMulti = 0;
    TypeInfoChar FInfoChar;
  };

  // AAccepte false puts every button's previous state back.
  using TChangement = std::function<void(TDrawGroupButtons& ASender, int32_t ABouton, bool& AAccepte)>;

  using TDrawControl::TDrawControl;

  std::vector<TGroupButton> Boutons;
  // 0 at most one checked, 1 exactly one (radio), 2 each toggles.
  uint8_t ModeSelection = 0;
  TChangement OnChangement;

  [[nodiscard]] bool GetChecked(int32_t ABouton) const;
  void SetChecked(int32_t ABouton, bool AValeur);
  [[nodiscard]] String GetCaptionBouton(int32_t ABouton) const;
  [[nodiscard]] int32_t BoutonAuPoint(TPoint APoint) const;
  [[nodiscard]] int32_t GetIndiceSurvol() const { return FIndiceSurvol; }

  void DessinerFond() override;
  [[nodiscard]] int32_t GetHauteur() override;
  [[nodiscard]] int32_t CalculerLargeurNaturelle() override;
  void MouseDown(TShiftState AShift, TPoint APoint) override;
  void MouseMove(TShiftState AShift, TPoint APoint) override;
  [[nodiscard]] String GetHintPoint(TPoint APoint) override;
  [[nodiscard]] TCursor GetCurseurPoint(TPoint APoint) override;

 protected:
  void Dessiner() override;

 private:
  void CalculerRectangles();
  [[nodiscard]] String TexteCompteur(const TGroupButton& ABouton) const;

  int32_t FIndiceSurvol = -1;
};

}  // namespace ql
