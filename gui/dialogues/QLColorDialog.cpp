/*
 * Shows a modal colour picker in which a palette, a hue and saturation map, a lightness ramp,
 * numeric fields, a hexadecimal field and custom swatches edit one colour. That colour is held as
 * FNouvelle (RGB) and FTsl (hue, lightness, saturation), and each input handler brings both up to
 * date, then the fields, then calls Redessiner, which rebuilds the pictures from FTsl and the RGB
 * fields. Two flags stop the program's own writes to the fields from being taken for user input.
 * TQLColorDialog::Execute wraps the window: it loads the colour and the custom colours, and takes
 * them back only on OK.
 */
#include "gui/dialogues/QLColorDialog.h"

#include <algorithm>
#include <iterator>

#include <QMouseEvent>
#include <QWheelEvent>

#include "framework/base/Format.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/valeurs/CouleursSysteme.h"
#include "framework/dessin/DessinTexte.h"
#include "gui/base/ConversionsQt.h"
#include "gui/conteneurs/PanneauVcl.h"
#include "gui/conteneurs/QLSkinPanel.h"
#include "gui/controles/DispositionControles.h"
#include "gui/controles/FichePrincipale.h"
#include "gui/controles/QLDpi.h"
#include "gui/controles/QLLabel.h"
#include "gui/dessin/Bitmap.h"
#include "gui/edition/QLEditMask.h"
#include "gui/edition/QLNumericEdit.h"
#include "gui/fiches/Type_Fiche.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "gui/standard/QLStdCtrls.h"

namespace ql {

namespace {

// One pixel for each hue from 0 to 239 across, and for each saturation from 240 down to 1.
constexpr int32_t kTailleMire = 240;

QPixmap VersPixmap(const QImage& AImage) { return QPixmap::fromImage(AImage); }

// The label over ACouleur, its caption in the readable text colour for it.
void Colorer(TQLLabel& ALabel, TColor ACouleur) {
  // The label has to be opaque for this colour to show, which is why CreerLibelleCouleur turns
  // transparency off.
  ALabel.SetColor(ACouleur);
  TFont police = ALabel.Font();
  police.Color = CouleurTexteLisible(ACouleur);
  ALabel.SetFont(police);
}

// An opaque label with its caption centred both ways.
TQLLabel* CreerLibelleCouleur(QWidget* AParent, const TResourceString& ATexte, const QRect& ABornes) {
  auto* libelle = new TQLLabel(AParent);
  // Automatic sizing is turned off so that the label keeps the bounds given below instead of
  // shrinking to its caption.
  libelle->SetAutoSize(false);
  libelle->SetTransparent(false);
  libelle->SetAlignment(kTexteCentre);
  libelle->SetLayout(taVerticalCenter);
  libelle->SetCaption(ChargerChaineRessource(ATexte));
  libelle->setGeometry(ABornes);
  return libelle;
}

// AGauche and AHaut are unscaled units, converted here with the fixed size of 30 by 20; the same
// holds for CreerBouton and CreerLibelle.
TQLNumericEdit* CreerChamp(QWidget* AParent, int32_t AGauche, int32_t AHaut, int32_t AMaximum) {
  auto* champ = new TQLNumericEdit(AParent);
  champ->SetMinValue(0);
  champ->SetMaxValue(AMaximum);
  champ->Increment = 1;
  champ->LargeIncrement = 10;
  champ->SetAlignment(taRightJustify);
  champ->SetBounds(ConvertirDPI(AGauche), ConvertirDPI(AHaut), ConvertirDPI(30), ConvertirDPI(20));
  return champ;
}

// The field's value, truncated.
int Valeur(const TQLNumericEdit& AChamp) { return static_cast<int>(AChamp.Value()); }

TQLButton* CreerBouton(QWidget* AParent, const TResourceString& ALegende, int32_t X, int32_t Y, int32_t L) {
  auto* bouton = new TQLButton(AParent);
  bouton->SetCaption(ChargerChaineRessource(ALegende));
  bouton->setGeometry(ConvertirDPI(X), ConvertirDPI(Y), ConvertirDPI(L), ConvertirDPI(24));
  return bouton;
}

// ADroite is the right edge of a box 80 wide: 386 gives a label from 306 to 386, just before the
// field placed at 390.
TQLLabel* CreerLibelle(QWidget* AParent, const TResourceString& ATexte, int32_t ADroite, int32_t AHaut) {
  auto* libelle = new TQLLabel(AParent);
  libelle->SetCaption(ChargerChaineRessource(ATexte));
  libelle->SetAutoSize(false);
  libelle->SetAlignment(kTexteADroite);
  libelle->setGeometry(ConvertirDPI(ADroite - 80), ConvertirDPI(AHaut), ConvertirDPI(80), ConvertirDPI(16));
  return libelle;
}

// The pointer and the wheel as both kinds of picture report them.
void SignalerPression(const std::function<void(QPoint)>& AOnPointeur, const QMouseEvent& AEvenement) {
  if (AEvenement.button() == Qt::LeftButton && AOnPointeur) AOnPointeur(AEvenement.position().toPoint());
}

// A Qt move event has no button of its own, so the held buttons are tested. During a drag Qt goes
// on reporting positions outside the widget, which is why the receivers clamp them.
void SignalerDeplacement(const std::function<void(QPoint)>& AOnPointeur, const QMouseEvent& AEvenement) {
  if ((AEvenement.buttons() & Qt::LeftButton) != 0 && AOnPointeur) AOnPointeur(AEvenement.position().toPoint());
}

// The release is reported as well, so the place where a drag ends is the one that counts.
void SignalerRelachement(const std::function<void(QPoint)>& AOnPointeur, const QMouseEvent& AEvenement) {
  if (AOnPointeur) AOnPointeur(AEvenement.position().toPoint());
}

// False when the wheel is not handled (no handler, no vertical turn).
bool SignalerMolette(const std::function<void(bool)>& AOnMolette, QWheelEvent& AEvenement) {
  // Only the sign matters: a turn of -120 or of -240 is one step down, passed as true.
  const int delta = AEvenement.angleDelta().y();
  if (!AOnMolette || delta == 0) return false;
  AOnMolette(delta < 0);
  AEvenement.accept();
  return true;
}

}  // namespace

void TImageCouleur::mousePressEvent(QMouseEvent* AEvenement) { SignalerPression(OnPointeur, *AEvenement); }

void TImageCouleur::mouseMoveEvent(QMouseEvent* AEvenement) { SignalerDeplacement(OnPointeur, *AEvenement); }

void TImageCouleur::mouseReleaseEvent(QMouseEvent* AEvenement) { SignalerRelachement(OnPointeur, *AEvenement); }

// Qt sends this event in place of the second press. The first press has already chosen the colour,
// so the handler only has to confirm.
void TImageCouleur::mouseDoubleClickEvent(QMouseEvent*) {
  if (OnDoubleClic) OnDoubleClic();
}

void TImageCouleur::wheelEvent(QWheelEvent* AEvenement) {
  // An unhandled turn goes to the base class, so that Qt can offer it to the parent.
  if (!SignalerMolette(OnMolette, *AEvenement)) QLabel::wheelEvent(AEvenement);
}

TPanneauImageCouleur::TPanneauImageCouleur(QWidget* AParent) : TQLSkinPanel(AParent) {}

// Defined where TBitmap is a complete type, which the unique_ptr needs to delete it.
TPanneauImageCouleur::~TPanneauImageCouleur() = default;

void TPanneauImageCouleur::SetImage(const QImage& AImage) {
  // The bitmap is created by the first picture and reused for the later ones; until then Paint
  // draws the bare panel.
  if (!FImage) FImage = std::make_unique<TBitmap>(AImage.width(), AImage.height());
  FImage->AssignerImage(AImage);
  update();
}

void TPanneauImageCouleur::Paint(TCanvas& ACanvas) {
  TQLSkinPanel::Paint(ACanvas);
  // The picture is stretched over the whole panel, whatever its own size.
  if (FImage) ACanvas.StretchDraw({0, 0, width(), height()}, *FImage);
}

void TPanneauImageCouleur::mousePressEvent(QMouseEvent* AEvenement) { SignalerPression(OnPointeur, *AEvenement); }

void TPanneauImageCouleur::mouseMoveEvent(QMouseEvent* AEvenement) { SignalerDeplacement(OnPointeur, *AEvenement); }

void TPanneauImageCouleur::mouseReleaseEvent(QMouseEvent* AEvenement) { SignalerRelachement(OnPointeur, *AEvenement); }

void TPanneauImageCouleur::wheelEvent(QWheelEvent* AEvenement) {
  if (!SignalerMolette(OnMolette, *AEvenement)) TQLSkinPanel::wheelEvent(AEvenement);
}

// Creates the widgets, wires their handlers and ends with Initialiser, which writes to the labels,
// fields, swatches and pictures and so must come after them all.
TQLPickColorDialog::TQLPickColorDialog(QWidget* AOwner, int32_t ANumeroJeu)
    : TQLSkinForm(AOwner, ANumeroJeu), FCellules(CellulesPalette()) {
  SetCaption(ChargerChaineRessource(QLColorDialog_RS_Titre));
  SetMaximiser(false);
  KeyPreview = true;
  setMinimumSize(ConvertirDPI(100), ConvertirDPI(100));

  // The palette picture: each cell filled and outlined in its colour.
  TBitmap palette(kLargeurPalette, kHauteurPalette);
  // The cells need not cover the whole rectangle, so the rest takes the window's face colour.
  palette.Canvas().SetBrush({clBtnFace, bsSolid});
  palette.Canvas().FillRect({0, 0, kLargeurPalette, kHauteurPalette});
  for (const TPolygoneQuorlane& cellule : FCellules) {
    palette.Canvas().SetBrush({cellule.FColor, bsSolid});
    palette.Canvas().SetPen({cellule.FColor, 1, psSolid});
    palette.Canvas().Polygon(cellule.FPoints);
  }
  // Kept without any outline: Redessiner marks the current cell on a copy.
  FPalette = palette.ImageDessinee().convertToFormat(QImage::Format_RGB32);
  // The hue and saturation map at lightness 120.
  FMire = QImage(kTailleMire, kTailleMire, QImage::Format_RGB32);
  for (int y = 0; y < kTailleMire; ++y) {
    for (int x = 0; x < kTailleMire; ++x) {
      // The members run hue, lightness, saturation. The top left pixel is hue 0 at saturation 240,
      // the bottom right one hue 239 at saturation 1.
      const TypeCouleurTSL tsl{static_cast<uint16_t>(x), 120, static_cast<uint16_t>(240 - y)};
      FMire.setPixelColor(x, y, CouleurQt(TslVersRgb(tsl)));
    }
  }

  ImgPolygon = new TImageCouleur(this);
  // The picture is stretched to the widget, so ChoisirDansPalette converts the pointer's position
  // back to palette pixels.
  ImgPolygon->setScaledContents(true);
  ImgPolygon->setGeometry(ConvertirDPI(6), ConvertirDPI(6), ConvertirDPI(234), ConvertirDPI(196));
  ImgPolygon->OnPointeur = [this](QPoint P) { ChoisirDansPalette(P); };
  ImgPolygon->OnDoubleClic = [this] { Valider(); };
  ImgMireHSL = new TImageCouleur(this);
  ImgMireHSL->setScaledContents(true);
  ImgMireHSL->setGeometry(ConvertirDPI(248), ConvertirDPI(6), ConvertirDPI(240), ConvertirDPI(240));
  ImgMireHSL->OnPointeur = [this](QPoint P) { ChoisirDansMire(P); };
  PanelDegradeL = new TPanneauImageCouleur(this);
  PanelDegradeL->setGeometry(ConvertirDPI(499), ConvertirDPI(6), ConvertirDPI(9), ConvertirDPI(240));
  PanelArrow = new TPanneauImageCouleur(this);
  PanelArrow->setGeometry(ConvertirDPI(510), 0, ConvertirDPI(15), ConvertirDPI(252));
  PanelArrow->OnPointeur = [this](QPoint P) { ChoisirLuminance(P); };
  PanelDegradeL->OnMolette = [this](bool ADescente) { ChangerLuminance(ADescente); };
  // The wheel acts alike over the ramp and over its pointer.
  PanelArrow->OnMolette = PanelDegradeL->OnMolette;

  // The old colour over the new one, inside a lowered bevel.
  PanelColor = new TCustomPanel(this);
  PanelColor->SetBevelOuter(TCustomPanel::bvLowered);
  PanelColor->setGeometry(ConvertirDPI(248), ConvertirDPI(248), ConvertirDPI(77), ConvertirDPI(62));
  const int32_t biseau = PanelColor->BevelWidth();
  const int32_t largeurInterieure = PanelColor->width() - 2 * biseau;
  // Each label is inset by the bevel's width; the second takes the height that the first leaves.
  LblOldClr = CreerLibelleCouleur(PanelColor, QLColorDialog_RS_Ancienne,
                                  QRect(biseau, biseau, largeurInterieure, ConvertirDPI(31)));
  LblNewClr = CreerLibelleCouleur(
      PanelColor, QLColorDialog_RS_Nouvelle,
      QRect(biseau, biseau + ConvertirDPI(31), largeurInterieure, PanelColor->height() - 2 * biseau - ConvertirDPI(31)));

  (void)CreerLibelle(this, QLColorDialog_RS_Teinte, 386, 251);
  (void)CreerLibelle(this, QLColorDialog_RS_Saturation, 386, 272);
  (void)CreerLibelle(this, QLColorDialog_RS_Luminance, 386, 293);
  (void)CreerLibelle(this, QLColorDialog_RS_Rouge, 475, 251);
  (void)CreerLibelle(this, QLColorDialog_RS_Vert, 475, 272);
  (void)CreerLibelle(this, QLColorDialog_RS_Bleu, 475, 293);
  // The labels of the second column run from 395 to 475, across the first column of fields at 390
  // to 420. Qt stacks later children higher, so the fields must be created after the labels to
  // stay visible.
  EdH = CreerChamp(this, 390, 248, 239);
  EdS = CreerChamp(this, 390, 269, 240);
  EdL = CreerChamp(this, 390, 290, 240);
  EdR = CreerChamp(this, 478, 248, 255);
  EdG = CreerChamp(this, 478, 269, 255);
  EdB = CreerChamp(this, 478, 290, 255);
  // Both groups are wired to whole-group handlers: a change in one field rereads all three of its
  // group.
  for (TQLNumericEdit* champ : {EdH, EdS, EdL}) champ->OnChange = [this](QWidget*) { ChampTslChange(); };
  for (TQLNumericEdit* champ : {EdR, EdG, EdB}) champ->OnChange = [this](QWidget*) { ChampRgbChange(); };

  auto* diese = new TQLLabel(this);
  diese->SetLblStyle(LMainInformation);
  diese->SetCaption(u"#");
  diese->move(ConvertirDPI(178), ConvertirDPI(211));
  EdHexColor = new TQLEditMask(this);
  EdHexColor->SetEditMask(u"!aaaaaa;1;0");
  EdHexColor->SetMaxLength(6);
  EdHexColor->setFocusPolicy(Qt::ClickFocus);
  EdHexColor->SetBounds(ConvertirDPI(186), ConvertirDPI(208), ConvertirDPI(53), ConvertirDPI(20));
  // Hexadecimal digits only, upper-cased; Backspace passes.
  EdHexColor->OnKeyPress = [](QWidget*, char16_t& AKey) {
    if (AKey == u'\b') return;
    // Upper-casing comes before the test because the list of accepted digits holds capitals only;
    // a key set to 0 is dropped.
    if (AKey >= u'a' && AKey <= u'f') AKey = static_cast<char16_t>(AKey - u'a' + u'A');
    if (String(u"0123456789ABCDEF").find(AKey) == String::npos) AKey = 0;
  };
  EdHexColor->OnChange = [this](QWidget*) { HexaChange(); };
  // The hexadecimal field is hidden unless this option is on, but it is always created because
  // DefinirNouvelle writes to it.
  const bool inspecteur = OptionsLibrairies().EspionStructureQuorlane;
  diese->setVisible(inspecteur);
  EdHexColor->setVisible(inspecteur);

  auto* lblPerso = new TQLLabel(this);
  lblPerso->SetCaption(ChargerChaineRessource(QLColorDialog_RS_CouleursPersonnalisees));
  lblPerso->move(ConvertirDPI(7), ConvertirDPI(229));
  PanelPerso = new TQLSkinPanel(this);
  PanelPerso->setGeometry(ConvertirDPI(7), ConvertirDPI(245), ConvertirDPI(238), ConvertirDPI(39));
  for (int i = 0; i < kNombreCouleursPersonnalisees; ++i) {
    auto* pastille = new TImageCouleur(PanelPerso);
    pastille->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Rows of eight: swatch 9 lands in column 1 of row 1, at (29, 20) before scaling.
    pastille->setGeometry(ConvertirDPI(29 * (i % 8)), ConvertirDPI(20 * (i / 8)), ConvertirDPI(29), ConvertirDPI(20));
    pastille->OnPointeur = [this, i](QPoint) {
      // Read at the click, not at creation, so a colour added since then is the one taken. A white
      // swatch does nothing.
      const TColor couleur = FPersonnalisees.Couleur(i);
      if (couleur == clWhite) return;
      DefinirNouvelle(couleur);
      FTsl = RgbVersTsl(couleur);
      MajChamps();
      Redessiner();
    };
    pastille->OnDoubleClic = [this] { Valider(); };
    PnlClr[static_cast<size_t>(i)] = pastille;
  }

  BtnOpenPerso = CreerBouton(this, QLColorDialog_RS_DefinirPerso, 7, 285, 232);
  BtnOK = CreerBouton(this, QLColorDialog_RS_Ok, 7, 312, 74);
  BtnOK->setDefault(true);
  BtnCancel = CreerBouton(this, QLColorDialog_RS_Annuler, 87, 312, 73);
  BtnHelp = CreerBouton(this, QLColorDialog_RS_Aide, 166, 312, 73);
  BtnHelp->setVisible(false);
  BtnAddPerso = CreerBouton(this, QLColorDialog_RS_AjouterPerso, 247, 312, 262);
  QObject::connect(BtnOpenPerso, &QPushButton::clicked, this, [this] { OuvrirPersonnalisees(); });
  QObject::connect(BtnOK, &QPushButton::clicked, this, [this] { Valider(); });
  QObject::connect(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  QObject::connect(BtnAddPerso, &QPushButton::clicked, this, [this] {
    // The bevels stay as they were.
    FPersonnalisees.Ajouter(FNouvelle);
    AfficherPersonnalisees(false);
  });

  // The tab order: the swatches' side, the buttons, then the fields.
  QWidget* const ordre[] = {EdHexColor, PanelPerso, BtnOpenPerso, BtnOK,      BtnCancel,  BtnHelp,
                            EdH,        EdS,        EdL,          EdR,        EdG,        EdB,
                            BtnAddPerso, PanelColor, PanelDegradeL, PanelArrow};
  // The position in the array is the tab index, so moving an entry changes the keyboard order.
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(ordre)); ++i) SetTabOrder(ordre[i], i);

  ImgMireHSL->setPixmap(VersPixmap(FMire));
  // Gives the colour, the fields and the pictures a consistent state before a caller supplies its
  // own colour.
  Initialiser(clRed);
  // Closed: the client area ends at the swatches' right edge.
  resize(ConvertirDPI(245), ConvertirDPI(343));
}

// Closes the window with mrOk, the one result on which Execute takes the colour back.
void TQLPickColorDialog::Valider() { SetModalResult(mrOk); }

// The map, the ramp and the numeric fields lie to the right of the closed window's 245 units, so
// widening it to 525 is enough to reveal them. Nothing here closes them again, hence the disabled
// button.
void TQLPickColorDialog::OuvrirPersonnalisees() {
  BtnOpenPerso->setEnabled(false);
  resize(ConvertirDPI(525), height());
}

// Sets both the old and the new colour, so the two labels start out equal. Execute calls it again
// after the constructor's own call.
void TQLPickColorDialog::Initialiser(TColor AColor) {
  // Converted first, because the comparison with the cells and the byte masks below need plain RGB
  // components.
  const TColor couleur = CouleurEnRgb(AColor);
  Colorer(*LblOldClr, couleur);
  DefinirNouvelle(couleur);
  FTsl = RgbVersTsl(couleur);
  const bool dansPalette = std::any_of(FCellules.begin(), FCellules.end(),
                                       [couleur](const TPolygoneQuorlane& ACellule) { return ACellule.FColor == couleur; });
  if (dansPalette) {
    // A palette colour keeps its exact components (H, L and S would round
    // them off the cell, whose outline then would not show); each field
    // raises its change event.
    EdR->SetValue(couleur & 0xFF);
    EdG->SetValue((couleur >> 8) & 0xFF);
    EdB->SetValue((couleur >> 16) & 0xFF);
    // Each write above may run ChampRgbChange on a half-set colour; once all three are in place
    // the fields hold the exact one. MajChamps is avoided here because it would rewrite them from
    // FTsl.
    MajChampsTsl();
  } else {
    // Here the RGB fields show FTsl converted back, which rounding can move slightly away from
    // FNouvelle, itself kept exact.
    MajChamps();
  }
  Redessiner();
}

// Stores the new colour and refreshes its label, the hexadecimal field and the swatches' bevels.
// FTsl, the numeric fields and the pictures are left to the caller, which must update them
// afterwards.
void TQLPickColorDialog::DefinirNouvelle(TColor ACouleur) {
  FNouvelle = ACouleur;
  Colorer(*LblNewClr, ACouleur);
  // Without this flag the write would raise the field's change event, and HexaChange would call
  // this method again.
  FHexaEnEcriture = true;
  // Six digits in TColor's own order, red in the low byte: pure red reads 0000ff.
  EdHexColor->SetMaskedText(Format(u"%.6x", ACouleur));
  FHexaEnEcriture = false;
  AfficherPersonnalisees();
}

// Recolours the swatches from FPersonnalisees. With ABiseaux, each swatch equal to FNouvelle is
// raised, duplicates included, and the others are sunken.
void TQLPickColorDialog::AfficherPersonnalisees(bool ABiseaux) {
  for (int i = 0; i < kNombreCouleursPersonnalisees; ++i) {
    TImageCouleur* pastille = PnlClr[static_cast<size_t>(i)];
    const TColor couleur = FPersonnalisees.Couleur(i);
    // Qt fills a label with its palette's Window colour only when this is on.
    pastille->setAutoFillBackground(true);
    QPalette palette = pastille->palette();
    palette.setColor(QPalette::Window, CouleurQt(couleur));
    pastille->setPalette(palette);
    if (ABiseaux) {
      pastille->setFrameStyle(couleur == FNouvelle ? (QFrame::Panel | QFrame::Raised) : (QFrame::Panel | QFrame::Sunken));
    }
  }
}

// Writes FTsl to its three fields without starting ChampTslChange. The flag is false on return, so
// a caller that needs it for further writes must set it after this call, as MajChamps and
// ChoisirDansPalette do.
void TQLPickColorDialog::MajChampsTsl() {
  FEnMiseAJour = true;
  EdH->SetValueSansChange(FTsl.Teinte);
  EdS->SetValueSansChange(FTsl.Saturation);
  EdL->SetValueSansChange(FTsl.Luminance);
  FEnMiseAJour = false;
}

// Fills all six fields from FTsl, the RGB ones through a conversion that can round. When exact RGB
// components must survive, call MajChampsTsl alone.
void TQLPickColorDialog::MajChamps() {
  MajChampsTsl();
  const TColor couleur = TslVersRgb(FTsl);
  FEnMiseAJour = true;
  EdR->SetValueSansChange(couleur & 0xFF);
  EdG->SetValueSansChange((couleur >> 8) & 0xFF);
  EdB->SetValueSansChange((couleur >> 16) & 0xFF);
  FEnMiseAJour = false;
}

// Rebuilds the ramp, the map, the palette and the lightness pointer. Call it after the fields are
// written, because the outlined cell is found from the RGB fields and not from FNouvelle.
void TQLPickColorDialog::Redessiner() {
  // The lightness ramp at the current hue and saturation.
  QImage rampe(13, kTailleMire, QImage::Format_RGB32);
  for (int y = 0; y < kTailleMire; ++y) {
    // The top row is lightness 240 and the bottom one lightness 1.
    const TypeCouleurTSL tsl{FTsl.Teinte, static_cast<uint16_t>(240 - y), FTsl.Saturation};
    for (int x = 0; x < 13; ++x) rampe.setPixelColor(x, y, CouleurQt(TslVersRgb(tsl)));
  }
  // Framed in grey shade 5, inside clear.
  const QColor cadre = CouleurQt(CouleursNeutres[5]);
  for (int x = 0; x < 13; ++x) {
    rampe.setPixelColor(x, 0, cadre);
    rampe.setPixelColor(x, kTailleMire - 1, cadre);
  }
  for (int y = 0; y < kTailleMire; ++y) {
    rampe.setPixelColor(0, y, cadre);
    rampe.setPixelColor(12, y, cadre);
  }
  PanelDegradeL->SetImage(rampe);
  // The map with its cross-hair at (H, 240 - S).
  TBitmap mire(kTailleMire, kTailleMire);
  // Drawn on a copy, since ChoisirDansMire reads colours from FMire and must not meet the
  // cross-hair there.
  mire.AssignerImage(FMire);
  {
    TCanvas& canvas = mire.Canvas();
    const int32_t x = FTsl.Teinte;
    const int32_t y = 240 - FTsl.Saturation;
    // Four arms, each starting b away from the centre so that the chosen point stays visible.
    // Unscaled, with the centre at (100, 100), the left arm spans x from 90 to 97 and y from 99 to
    // 102.
    const int32_t a = ConvertirDPI(7), b = ConvertirDPI(3), c = ConvertirDPI(1), d = ConvertirDPI(2);
    canvas.SetPen({clBlack, 1, psSolid});
    canvas.SetBrush({clWhite, bsSolid});
    canvas.Rectangle(x - a - b, y - c, x - b, y + d);
    canvas.Rectangle(x + b, y - c, x + a + b, y + d);
    canvas.Rectangle(x - c, y - a - b, x + d, y - b);
    canvas.Rectangle(x - c, y + b, x + d, y + a + b);
  }
  ImgMireHSL->setPixmap(VersPixmap(mire.ImageDessinee()));
  // The palette with the cell of the fields' colour outlined again.
  TBitmap palette(kLargeurPalette, kHauteurPalette);
  palette.AssignerImage(FPalette);
  const TColor champs = CouleurDesChampsRgb();
  for (const TPolygoneQuorlane& cellule : FCellules) {
    // Only an exact match is outlined, so a colour rounded by even one unit marks no cell.
    if (cellule.FColor != champs) continue;
    palette.Canvas().SetBrush({clWhite, bsClear});
    // A white outline would vanish on the white cell, which therefore gets a black one.
    palette.Canvas().SetPen({cellule.FColor == clWhite ? clBlack : clWhite, 2, psSolid});
    palette.Canvas().Polygon(cellule.FPoints);
    // When several cells share the colour, only the first is outlined.
    break;
  }
  ImgPolygon->setPixmap(VersPixmap(palette.ImageDessinee()));
  // The lightness pointer: a black triangle pointing left.
  QImage fleche(PanelArrow->size(), QImage::Format_ARGB32);
  fleche.fill(Qt::transparent);
  {
    TBitmap dessin(fleche.width(), fleche.height());
    dessin.Canvas().SetBrush({clBtnFace, bsSolid});
    dessin.Canvas().FillRect({0, 0, fleche.width(), fleche.height()});
    const int32_t taille = ConvertirDPI(11);
    // With a ramp 240 high, lightness 120 gives y = 120. The tip is drawn half a triangle lower,
    // which roughly makes up for the ramp starting 6 units below the top of PanelArrow.
    int32_t y = static_cast<int32_t>((240 - FTsl.Luminance) * PanelDegradeL->height() / 240);
    // Keeps the whole triangle inside the panel: at a height of 252 and a size of 11, y stops at
    // 239. The inner max keeps the upper bound from going negative, which clamp does not allow.
    y = std::clamp(y, 0, std::max(0, fleche.height() - taille - 2));
    const TPoint points[] = {{0, y + taille / 2}, {taille, y}, {taille, y + taille}};
    dessin.Canvas().SetBrush({clBlack, bsSolid});
    dessin.Canvas().SetPen({clBlack, 1, psSolid});
    dessin.Canvas().Polygon(points);
    PanelArrow->SetImage(dessin.ImageDessinee());
  }
}

// Takes the colour of the cell under the pointer; between cells nothing changes.
void TQLPickColorDialog::ChoisirDansPalette(QPoint APosition) {
  // Clamped before scaling, so a drag beyond the edge stays on the last pixel and the result
  // remains below kLargeurPalette.
  const int x = std::clamp(APosition.x(), 0, ImgPolygon->width() - 1) * kLargeurPalette / ImgPolygon->width();
  const int y = std::clamp(APosition.y(), 0, ImgPolygon->height() - 1) * kHauteurPalette / ImgPolygon->height();
  const TPolygoneQuorlane* cellule = CelluleEn(FCellules, x, y);
  if (cellule == nullptr) return;
  DefinirNouvelle(cellule->FColor);
  FTsl = RgbVersTsl(cellule->FColor);
  MajChampsTsl();
  FEnMiseAJour = true;
  // Written from the cell itself rather than by MajChamps, so that Redessiner finds the exact
  // colour and outlines the cell.
  EdR->SetValueSansChange(cellule->FColor & 0xFF);
  EdG->SetValueSansChange((cellule->FColor >> 8) & 0xFF);
  EdB->SetValueSansChange((cellule->FColor >> 16) & 0xFF);
  FEnMiseAJour = false;
  Redessiner();
}

// Reads hue across and saturation upwards, leaving the lightness in FTsl alone: in a map 240 wide
// and high, the point (60, 180) gives hue 60 and saturation 60.
void TQLPickColorDialog::ChoisirDansMire(QPoint APosition) {
  const int x = std::clamp(APosition.x() * kTailleMire / std::max(1, ImgMireHSL->width()), 0, kTailleMire);
  // The bound is 240 and not 239, so that dragging below the picture reaches saturation 0, which
  // no row of the map shows.
  const int y = std::clamp(APosition.y() * kTailleMire / std::max(1, ImgMireHSL->height()), 0, kTailleMire);
  // The image stops at index 239, hence the second limit before the pixel is read.
  DefinirNouvelle(CouleurDepuisQt(FMire.pixelColor(std::min(x, kTailleMire - 1), std::min(y, kTailleMire - 1))));
  FTsl.Teinte = static_cast<uint16_t>(x);
  FTsl.Saturation = static_cast<uint16_t>(240 - y);
  MajChamps();
  Redessiner();
}

void TQLPickColorDialog::ChoisirLuminance(QPoint APosition) {
  // At a panel height of 252 and unscaled sizes the limit is 240, just enough for lightness 0 to
  // be reached.
  const int y = std::clamp(APosition.y(), 0, std::max(0, PanelArrow->height() - ConvertirDPI(11) - 1));
  // With a ramp 240 high, y = 60 gives lightness 180. The inner max avoids a division by zero, the
  // outer one a negative value that would wrap in the unsigned field.
  FTsl.Luminance = static_cast<uint16_t>(std::max(0, 240 - 240 * y / std::max(1, PanelDegradeL->height())));
  DefinirNouvelle(TslVersRgb(FTsl));
  MajChamps();
  Redessiner();
}

// Takes a change typed in H, S or L, or made by the wheel through EdL; the RGB fields are
// recomputed from the three values.
void TQLPickColorDialog::ChampTslChange() {
  // The program is filling the fields itself: FTsl is already right and must not be reread from
  // fields that are half written.
  if (FEnMiseAJour) return;
  FTsl = {static_cast<uint16_t>(Valeur(*EdH)), static_cast<uint16_t>(Valeur(*EdL)),
          static_cast<uint16_t>(Valeur(*EdS))};
  DefinirNouvelle(TslVersRgb(FTsl));
  MajChamps();
  Redessiner();
}

// The reverse of ChampTslChange: the RGB fields keep what was typed and only H, S and L are
// rewritten, so no rounding comes back to the user.
void TQLPickColorDialog::ChampRgbChange() {
  if (FEnMiseAJour) return;
  const TColor couleur = CouleurDesChampsRgb();
  DefinirNouvelle(couleur);
  FTsl = RgbVersTsl(couleur);
  MajChampsTsl();
  Redessiner();
}

void TQLPickColorDialog::HexaChange() {
  if (FHexaEnEcriture) return;
  bool lu = false;
  const uint32_t valeur = VersQString(EdHexColor->Text()).toUInt(&lu, 16);
  // An empty or unreadable text leaves the current colour as it is while the user goes on typing.
  if (!lu) return;
  // DefinirNouvelle rewrites the field's text, which can move the caret; it is saved here and put
  // back at the end, so that typing continues in place.
  const int32_t curseur = EdHexColor->SelStart();
  // The digits are taken as a TColor directly, so 0000FF is red and FF0000 is blue.
  const auto couleur = static_cast<TColor>(valeur);
  DefinirNouvelle(couleur);
  FTsl = RgbVersTsl(couleur);
  MajChamps();
  Redessiner();
  EdHexColor->SetSelStart(curseur);
}

// Packs red in the low byte: 255, 128 and 0 give 0x0080FF. The fields' maximum of 255 keeps each
// component within its own byte.
TColor TQLPickColorDialog::CouleurDesChampsRgb() const {
  return static_cast<TColor>(Valeur(*EdR) | (Valeur(*EdG) << 8) | (Valeur(*EdB) << 16));
}

// One wheel step changes the lightness by 1 and stops at 0 and 240; ChampTslChange then does the
// rest.
void TQLPickColorDialog::ChangerLuminance(bool ADescente) {
  // Through the field, whose change event follows.
  EdL->SetValue(std::clamp(Valeur(*EdL) + (ADescente ? -1 : 1), 0, 240));
}

TQLColorDialog::TQLColorDialog() = default;

// Replaces the list that Execute loads into the window, and that it overwrites when the user
// confirms.
void TQLColorDialog::SetCustomColors(const TStringList& ALignes) {
  FCustomColors.Clear();
  FCustomColors.AddStrings(ALignes);
}

// Runs the window modally and answers whether the user confirmed. On a cancel, Color and
// FCustomColors keep their values, even if custom colours were added in the window.
bool TQLColorDialog::Execute() {
  std::unique_ptr<TQLPickColorDialog> fiche(CreerFiche<TQLPickColorDialog>(GetProprietaireDialogue(), 1));
  fiche->SetPosition(poMainFormCenter);
  fiche->Initialiser(Color);
  if (Options.Contient(cdFullOpen)) fiche->OuvrirPersonnalisees();
  // Tested after cdFullOpen: with both options the window opens wide, and this one only disables
  // the button.
  if (Options.Contient(cdPreventFullOpen)) fiche->BtnOpenPerso->setEnabled(false);
  fiche->BtnHelp->setVisible(Options.Contient(cdShowHelp));
  fiche->Personnalisees().Charger(FCustomColors);
  // Needed because the swatches were last painted by Initialiser, before the custom colours were
  // loaded.
  fiche->AfficherPersonnalisees();
  if (fiche->ShowModal() != mrOk) return false;
  Color = fiche->NouvelleCouleur();
  fiche->Personnalisees().Enregistrer(FCustomColors);
  return true;
}

}  // namespace ql
