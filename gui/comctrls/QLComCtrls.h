// The console's combo box, page control, scroll box and toolbar:
// - TQLComboBox: a drop-down list in the skin's bold edit font that shows
//   its DefaultText in grey italic while nothing is chosen, opens a list
//   as wide as its widest item (at most two thirds of its monitor, plus a
//   scroll bar and 10 pixels, never narrower than itself), shows a closed
//   text that does not fit as its hint, and lets owner-draw events paint
//   the closed box and the list's items;
// - TQLPageControl: tabs 20 pixels high at 96 dpi, scaled with the screen;
// - TQLScrollBox: a borderless scroll area on the form background that
//   scrolls 120 pixels a wheel notch and fires OnPostResize once resizing
//   has settled;
// - TQLToolBar: a toolbar drawing its buttons as flat text buttons in a
//   colour set.
// Main thread only.
#pragma once

#include <QComboBox>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstdint>
#include <functional>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/boucle/I_GestionTraitementDiffere.h"
#include "framework/dessin/Canvas.h"
#include "gui/skin/Type_JeuCouleur.h"

namespace ql {

// The item states an owner-draw event is given.
using TOwnerDrawState = uint32_t;
inline constexpr TOwnerDrawState odSelected = 0x1;
inline constexpr TOwnerDrawState odFocus = 0x10;
inline constexpr TOwnerDrawState odComboBoxEdit = 0x1000;

class TQLCustomComboBox : public QComboBox, public TObject {
 public:
  using TQLDrawItem = std::function<void(QWidget* AControl, TCanvas& ACnvs, int32_t AIndex, int32_t AItemWidth,
                                         int32_t AItemHeight, const TRect& ATxtRect, TOwnerDrawState AState)>;
  using TQLCalcItemWidth = std::function<int32_t(QWidget* AControl, TCanvas& ACnvs, int32_t AIndex)>;

  explicit TQLCustomComboBox(QWidget* AParent = nullptr);

  TQLDrawItem OnComboBoxDrawItem;
  TQLDrawItem OnClosedBoxDrawItem;
  TQLCalcItemWidth OnCalcItemWidth;

  [[nodiscard]] const String& DefaultText() const { return FDefaultText; }
  void SetDefaultText(const String& ATexte);
  // The index of ATexte among the items, made current when found; -1.
  int32_t SelectionnerTexte(const String& ATexte);
  [[nodiscard]] bool AfficheTexteParDefaut() const;
  // The width the list takes when it opens.
  [[nodiscard]] int32_t LargeurListe();
  // The hint shown over the closed box now.
  [[nodiscard]] String HintAffiche() const;
  [[nodiscard]] const TRect& RectangleTexteFerme() const { return FRectangleTexte; }
  [[nodiscard]] int32_t HauteurElement() const { return FHauteurElement; }
  void showPopup() override;
  void hidePopup() override;

 protected:
  void paintEvent(QPaintEvent* AEvenement) override;
  bool event(QEvent* AEvenement) override;

 private:
  class TDelegueDessin;
  [[nodiscard]] TFont PoliceCombo() const;

  int32_t FHauteurElement = 20;
  bool FRecalculerLargeur = true;
  String FDefaultText;
  TRect FRectangleTexte{};
  bool FListeOuverte = false;
  int32_t FPixelsParPouce;
};

class TQLComboBox : public TQLCustomComboBox {
 public:
  using TQLCustomComboBox::TQLCustomComboBox;
};

class TQLPageControl : public QTabWidget {
 public:
  explicit TQLPageControl(QWidget* AParent = nullptr);
  [[nodiscard]] int32_t HauteurOnglet() const { return FHauteurOnglet; }

 protected:
  // The screen went from AD to AM pixels per inch: 20 × AM / AD high.
  virtual void ChangeScale(int32_t AM, int32_t AD);
  bool event(QEvent* AEvenement) override;

 private:
  class TBarreOnglets;
  int32_t FHauteurOnglet = 20;
  int32_t FPixelsParPouce;
};

class TQLScrollBox : public QScrollArea, public TObject {
 public:
  static constexpr int32_t kPasMolette = 120;

  explicit TQLScrollBox(QWidget* AParent = nullptr);

  bool DefilementMolette = true;
  TNotifyEvent OnPostResize;

 protected:
  void wheelEvent(QWheelEvent* AEvenement) override;
  void resizeEvent(QResizeEvent* AEvenement) override;
  void showEvent(QShowEvent* AEvenement) override;

 private:
  void DeclencherPostResize();
  QTimer FMinuteriePostResize;
};

class TQLToolBar : public QToolBar {
 public:
  explicit TQLToolBar(QWidget* AParent = nullptr);

  // The colour set and the buttons' colours (the main screen sets them).
  TJeuxCouleurs JeuCouleurs;
  TColor CouleurFondBouton;
  TColor CouleurTexteBouton = clBlack;

  // A button captioned ACaption, drawn by the toolbar.
  QToolButton* AjouterBouton(const String& ACaption);
  // The face and text colours of a button in its state.
  void CouleursBouton(const QToolButton& ABouton, TColor& AFond, TColor& ATexte) const;
};

}  // namespace ql
