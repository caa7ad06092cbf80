// The colour dialog: a non-visual component that lets the user choose a
// colour in a skinned modal form (honeycomb palette, hue and saturation map,
// lightness ramp, hue, saturation, lightness and red, green, blue fields)
// and keeps sixteen custom colours as text lines. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QLabel>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/EnsembleEnumere.h"
#include "framework/base/ListeChaines.h"
#include "framework/graphique/ConversionsCouleurs.h"
#include "gui/conteneurs/QLSkinPanel.h"
#include "gui/dialogues/QLColorDialogModele.h"
#include "gui/fiches/QLSkinForm.h"

namespace ql {

class TQLButton;
class TQLEditMask;
class TQLLabel;
class TQLNumericEdit;
class TBitmap;

QL_RESOURCESTRING(QLColorDialog_RS_Titre, u"Choix de couleur")
QL_RESOURCESTRING(QLColorDialog_RS_Ancienne, u"Ancienne")
QL_RESOURCESTRING(QLColorDialog_RS_Nouvelle, u"Nouvelle")
QL_RESOURCESTRING(QLColorDialog_RS_Teinte, u"Teinte")
QL_RESOURCESTRING(QLColorDialog_RS_Saturation, u"Saturation")
QL_RESOURCESTRING(QLColorDialog_RS_Luminance, u"Luminance")
QL_RESOURCESTRING(QLColorDialog_RS_Rouge, u"Rouge")
QL_RESOURCESTRING(QLColorDialog_RS_Vert, u"Vert")
QL_RESOURCESTRING(QLColorDialog_RS_Bleu, u"Bleu")
QL_RESOURCESTRING(QLColorDialog_RS_CouleursPersonnalisees, u"Couleurs personnalisées")
QL_RESOURCESTRING(QLColorDialog_RS_DefinirPerso, u"Définir les couleurs personnalisées >>")
QL_RESOURCESTRING(QLColorDialog_RS_AjouterPerso, u"Ajouter aux couleurs personnalisées")
QL_RESOURCESTRING(QLColorDialog_RS_Ok, u"OK")
QL_RESOURCESTRING(QLColorDialog_RS_Annuler, u"Annuler")
QL_RESOURCESTRING(QLColorDialog_RS_Aide, u"Aide")

enum TColorDialogOption : uint8_t { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };

// A picture that reports the pointer (pressed, moved with the left button
// held, released), double clicks and, when asked, the wheel.
class TImageCouleur : public QLabel {
 public:
  explicit TImageCouleur(QWidget* AParent) : QLabel(AParent) {}
  std::function<void(QPoint APosition)> OnPointeur;
  std::function<void()> OnDoubleClic;
  // ADescente: turned towards the user. Unset: the wheel goes to the parent.
  std::function<void(bool ADescente)> OnMolette;

 protected:
  void wheelEvent(QWheelEvent* AEvenement) override;
  void mousePressEvent(QMouseEvent* AEvenement) override;
  void mouseMoveEvent(QMouseEvent* AEvenement) override;
  void mouseReleaseEvent(QMouseEvent* AEvenement) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvenement) override;
};

// A skinned panel without style elements that shows a picture stretched
// over it and reports the pointer and the wheel as TImageCouleur does.
class TPanneauImageCouleur : public TQLSkinPanel {
 public:
  explicit TPanneauImageCouleur(QWidget* AParent);
  ~TPanneauImageCouleur() override;
  void SetImage(const QImage& AImage);
  std::function<void(QPoint APosition)> OnPointeur;
  std::function<void(bool ADescente)> OnMolette;

 protected:
  void Paint(TCanvas& ACanvas) override;
  void mousePressEvent(QMouseEvent* AEvenement) override;
  void mouseMoveEvent(QMouseEvent* AEvenement) override;
  void mouseReleaseEvent(QMouseEvent* AEvenement) override;
  void wheelEvent(QWheelEvent* AEvenement) override;

 private:
  std::unique_ptr<TBitmap> FImage;
};

class TQLPickColorDialog : public TQLSkinForm {
 public:
  TQLPickColorDialog(QWidget* AOwner, int32_t ANumeroJeu);

  TImageCouleur* ImgPolygon = nullptr;
  TImageCouleur* ImgMireHSL = nullptr;
  TPanneauImageCouleur* PanelDegradeL = nullptr;
  TPanneauImageCouleur* PanelArrow = nullptr;
  TCustomPanel* PanelColor = nullptr;
  TQLLabel* LblOldClr = nullptr;
  TQLLabel* LblNewClr = nullptr;
  TQLNumericEdit* EdH = nullptr;
  TQLNumericEdit* EdS = nullptr;
  TQLNumericEdit* EdL = nullptr;
  TQLNumericEdit* EdR = nullptr;
  TQLNumericEdit* EdG = nullptr;
  TQLNumericEdit* EdB = nullptr;
  TQLEditMask* EdHexColor = nullptr;
  TQLSkinPanel* PanelPerso = nullptr;
  std::array<TImageCouleur*, kNombreCouleursPersonnalisees> PnlClr{};
  TQLButton* BtnOpenPerso = nullptr;
  TQLButton* BtnOK = nullptr;
  TQLButton* BtnCancel = nullptr;
  TQLButton* BtnHelp = nullptr;
  TQLButton* BtnAddPerso = nullptr;

  // Shows AColor as the old and new colour.
  void Initialiser(TColor AColor);
  [[nodiscard]] TColor NouvelleCouleur() const { return FNouvelle; }
  [[nodiscard]] TypeCouleurTSL Tsl() const { return FTsl; }
  [[nodiscard]] TCouleursPersonnalisees& Personnalisees() { return FPersonnalisees; }
  [[nodiscard]] const std::vector<TPolygoneQuorlane>& Cellules() const { return FCellules; }
  // Shows the swatches' colours and, with ABiseaux, their bevels (raised
  // on the new colour).
  void AfficherPersonnalisees(bool ABiseaux = true);
  void OuvrirPersonnalisees();

 private:
  void DefinirNouvelle(TColor ACouleur);
  void MajChamps();
  void MajChampsTsl();
  void Redessiner();
  void ChoisirDansPalette(QPoint APosition);
  void ChoisirDansMire(QPoint APosition);
  void ChoisirLuminance(QPoint APosition);
  void ChampTslChange();
  void ChampRgbChange();
  void HexaChange();
  void ChangerLuminance(bool ADescente);
  [[nodiscard]] TColor CouleurDesChampsRgb() const;
  void Valider();

  std::vector<TPolygoneQuorlane> FCellules;
  QImage FPalette;
  QImage FMire;
  TCouleursPersonnalisees FPersonnalisees;
  TColor FNouvelle = clRed;
  TypeCouleurTSL FTsl;
  bool FEnMiseAJour = false;
  bool FHexaEnEcriture = false;
};

class TQLColorDialog {
 public:
  TQLColorDialog();

  TColor Color = clRed;
  TStringList& CustomColors() { return FCustomColors; }
  void SetCustomColors(const TStringList& ALignes);
  TEnsembleEnumere<TColorDialogOption> Options;

  // True when the user closed the form with OK. A custom colour line that
  // is not hexadecimal raises EConvertError (the form freed).
  bool Execute();

 private:
  TStringList FCustomColors;
};

}  // namespace ql
