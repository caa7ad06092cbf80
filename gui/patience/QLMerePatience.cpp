/*
 * Builds the wait window, lays it out, and keeps its progress bar and the main window's taskbar
 * progress in step with one value and two bounds. Setters store the new state first, then go
 * through Rafraichir, which pushes it to the controls, or MettreAJour, which may also process
 * pending messages so that a click on the button is seen. Disposer turns the options into visible
 * controls and enlarges the window when they do not fit. Showing and hiding pass through
 * setVisible, where the other windows are disabled and enabled again.
 */
#include "gui/patience/QLMerePatience.h"

#include <QLabel>
#include <QPixmap>
#include <algorithm>

#include "framework/base/Format.h"
#include "framework/valeurs/CouleursSysteme.h"
#include "gui/base/ConversionsQt.h"
#include "gui/attente/QLGaugeInfinie.h"
#include "gui/boucle/LiaisonBoucleQt.h"
#include "gui/conteneurs/QLSkinPanel.h"
#include "gui/controles/Alignement.h"
#include "gui/controles/DispositionControles.h"
#include "gui/controles/EcranQL.h"
#include "gui/controles/EtatComposant.h"
#include "gui/controles/FichePrincipale.h"
#include "gui/controles/QLDpi.h"
#include "gui/controles/QLLabel.h"
#include "gui/images/QLPNGImage.h"
#include "gui/patience/I_TaskbarNotifications.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "gui/standard/QLStdCtrls.h"

namespace ql {

namespace {

// The form's design at 96 dpi.
constexpr int32_t kLargeurClientPatience = 456;
// At 96 dpi the border and the padding take 1 + 12 = 13 pixels on each side, leaving 104 - 26 = 78
// for the panel. Disposer adds height when the contents need more.
constexpr int32_t kHauteurClientPatience = 104;
constexpr int32_t kBordurePatience = 1;
constexpr int32_t kRembourragePatience = 12;
constexpr int32_t kTailleMinimalePatience = 100;
constexpr int32_t kCoteImagePatience = 80;
constexpr int32_t kHauteurBarrePatience = 20;
// A font size, given to SetSize without the dpi conversion that the pixel sizes go through.
constexpr int32_t kTaillePoliceTitrePatience = 9;

}  // namespace

TQLMerePatience::TQLMerePatience(QWidget* AOwner, IPtr<IDesactivateurFenetres> ADesactivateur,
                                 IFabriqueMerePatience* AFabrique, const TGUID& AIdentifiant, const String* ACaption,
                                 TQLPatienceOptions AOptions)
    : TQLSkinForm(AOwner, kJeuCouleursPrincipal),
      FDesactivateur(std::move(ADesactivateur)),
      FFabrique(AFabrique),
      FIdentifiant(AIdentifiant),
      FTitre(ACaption != nullptr ? *ACaption : ChargerChaineRessource(QLMerePatience_RS_TraitementEnCours)),
      FOptions(AOptions) {
  // A deactivator received from the factory is already active, so FDesactivationPropre stays false
  // and the first display does not call Desactiver again. One made here is idle until the window
  // shows.
  if (!FDesactivateur) {
    FDesactivateur = CreerDesactivateurFenetres();
    FDesactivationPropre = true;
  }
  FBarre = BarreDesTachesPrincipale();

  const int32_t ppp = PixelsPerInch();
  // Scales a design size from 96 dpi to the form's resolution; for example 12 becomes 18 at 144
  // dpi.
  auto d = [ppp](int32_t AValeur) { return ConvertirSelonDPI(AValeur, ppp); };
  SetSansBordure(true);
  KeyPreview = true;
  setMinimumSize(d(kTailleMinimalePatience), d(kTailleMinimalePatience));
  const int32_t interieur = d(kBordurePatience) + d(kRembourragePatience);
  SetPadding(this, QMargins(interieur, interieur, interieur, interieur));
  resize(d(kLargeurClientPatience), d(kHauteurClientPatience));

  FImage = new QLabel(this);
  FImage->resize(d(kCoteImagePatience), d(kCoteImagePatience));
  FImage->setScaledContents(true);
  SetAlign(FImage, alLeft);

  FPanelCtrls = new TQLSkinPanel(this);
  FPanelCtrls->SetBevelOuter(TCustomPanel::bvNone);
  SetMargins(FPanelCtrls, QMargins(d(4), 0, 0, 0));
  SetAlignWithMargins(FPanelCtrls, true);
  SetAlign(FPanelCtrls, alClient);

  // Makes a wrapping label that takes the panel's width and sets its height from its text. Margins
  // are switched on only for a label that has some.
  auto etiquette = [&](int32_t AMargeHaut, int32_t AMargeBas) {
    auto* label = new TQLLabel(FPanelCtrls);
    label->SetWordWrap(true);
    label->SetAutoSize(true);
    if (AMargeHaut != 0 || AMargeBas != 0) {
      SetMargins(label, QMargins(0, AMargeHaut, 0, AMargeBas));
      SetAlignWithMargins(label, true);
    }
    SetAlign(label, alTop);
    return label;
  };
  FLabelTitre = etiquette(0, d(6));
  TFont police = FLabelTitre->Font();
  police.SetSize(kTaillePoliceTitrePatience);
  FLabelTitre->SetFont(police);
  FLabelTexteSecondaire = etiquette(0, 0);
  FJaugeInfinie = new TQLGaugeInfinie(FPanelCtrls);
  FJaugeInfinie->resize(FJaugeInfinie->width(), d(kHauteurBarrePatience));
  SetAlign(FJaugeInfinie, alTop);
  FProgressBar = new TQLProgressBar(FPanelCtrls);
  FProgressBar->resize(FProgressBar->width(), d(kHauteurBarrePatience));
  FProgressBar->setTextVisible(true);
  SetAlign(FProgressBar, alTop);
  QPalette palette = FProgressBar->palette();
  palette.setColor(QPalette::Highlight, CouleurQt(kCouleurBarrePatience));
  FProgressBar->setPalette(palette);
  FLabelPatientez = etiquette(d(6), 0);

  FBoutonInterrompre = new TQLButton(FPanelCtrls);
  FBoutonInterrompre->SetAutoSize(false);
  FBoutonInterrompre->resize(d(85), d(22));
  SetMargins(FBoutonInterrompre, QMargins(d(100), 0, d(100), 0));
  SetAlignWithMargins(FBoutonInterrompre, true);
  SetAlign(FBoutonInterrompre, alBottom);
  // Alignment is switched on last, once the children have their sizes, margins and sides.
  ActiverAlignement(FPanelCtrls);
  ActiverAlignement(this);
}

TQLMerePatience::~TQLMerePatience() {
  // Marked first, so that a Disposer call reached during destruction returns before touching the
  // controls.
  AjouterEtatComposant(this, csDestroying);
  if (FBarre != nullptr) FBarre->FinSignalement();
  // The factory must drop its pointer whatever path destroys the window, its own deletion or
  // another.
  if (FFabrique != nullptr) FFabrique->Retirer(FIdentifiant);
  // Gone while shown, or before showing with the windows its factory
  // disabled: they come back.
  FDesactivateur->Reactiver();
}

void TQLMerePatience::DoCreate() {
  TQLSkinForm::DoCreate();
  SetDefaultMonitor(dmMainForm);
  FInterrompu = false;
  DeplacerAvecSouris(Qt::LeftButton);
  FValeurMin = 0;
  FValeurMax = 100;
  FValeur = 0;
  SetTitre(FTitre);
  FLabelTexteSecondaire->SetCaption(String());
  FLabelPatientez->SetCaption(ChargerChaineRessource(QLMerePatience_RS_VeuillezPatienter));
  // The endless gauge: three red pictures sliding over white, started by
  // the layout only when the options ask for it.
  FJaugeInfinie->CouleurFond = clWhite;
  FJaugeInfinie->SetNbImage(3);
  FJaugeInfinie->SetCouleur(clRed);
  FJaugeInfinie->SetChangeCouleurPicture(true);
  FJaugeInfinie->ArreterAnimation();
  FImagePatienter = CreerPngDepuisRessource(u"Patienter");
  FImage->setPixmap(QPixmap::fromImage(FImagePatienter->Image()));
  FBoutonInterrompre->SetCaption(ChargerChaineRessource(QLMerePatience_RS_Interrompre));
  // The click only raises a flag: nothing is stopped here. The working code has to ask through
  // EstInterrompu, and the click itself is delivered only when messages are processed.
  QObject::connect(FBoutonInterrompre, &QPushButton::clicked, FBoutonInterrompre, [this] { FInterrompu = true; });
  Disposer();
}

// The window refuses to close while visible, so the user cannot dismiss it during the work;
// Masquer has to come first.
bool TQLMerePatience::CloseQuery() { return !isVisible() && TQLSkinForm::CloseQuery(); }

void TQLMerePatience::Disposer() {
  if ((EtatComposant(this) & csDestroying) != 0) return;
  const bool infinie = FOptions.Contient(QLPOInfinie);
  FJaugeInfinie->StartAuto = infinie;
  FJaugeInfinie->setVisible(infinie);
  // Hiding the gauge is not enough: its animation is stopped as well when the options drop the
  // endless mode.
  if (!infinie) FJaugeInfinie->ArreterAnimation();
  FProgressBar->setVisible(!infinie);
  FLabelTexteSecondaire->setVisible(FOptions.Contient(QLPOInfoSecondaire));
  FBoutonInterrompre->setVisible(FOptions.Contient(QLPOAvecInterruption));
  // Clears a number left from earlier options. When the option is set, Rafraichir writes the
  // number.
  if (!FOptions.Contient(QLPOChiffreProgression)) FProgressBar->SetText(String());
  FProgressBar->SetShowPerCent(FOptions.Contient(QLPOPourcentageProgression));
  // The title's height follows its text, then the top controls stack in
  // their order, the hidden ones skipped.
  AlignerControles(FPanelCtrls);
  FLabelTitre->SetWordWrap(false);
  FLabelTitre->SetWordWrap(true);
  AlignerControles(FPanelCtrls);
  FLabelTitre->AdjustSize();
  const int32_t basTexte = OrdonnerControlesAlignes(
      {FLabelTitre, FLabelTexteSecondaire, FJaugeInfinie, FProgressBar, FLabelPatientez});
  // The design's height leaves no room for a second text line and the
  // button together: the window grows so that the button hides no text.
  int32_t requis = basTexte;
  // isHidden, not isVisible: before the form itself is shown, isVisible is false for every child,
  // and the button's height would be left out.
  if (!FBoutonInterrompre->isHidden()) requis += ConvertirSelonDPI(6, PixelsPerInch()) + FBoutonInterrompre->height();
  // This step only enlarges. At 96 dpi, with text ending at 90, a gap of 6 and a button of 22, 118
  // pixels are required; a panel of 78 lacks 40, so a window of 104 becomes 144. Both levels are
  // then aligned again, the form first because the panel's size comes from it.
  if (requis > FPanelCtrls->height()) {
    resize(width(), height() + requis - FPanelCtrls->height());
    AlignerControles(this);
    AlignerControles(FPanelCtrls);
  }
}

void TQLMerePatience::Redessiner() {
  if (isVisible()) Repaint();
}

void TQLMerePatience::SetTitre(const String& ATitre) {
  FTitre = ATitre;
  // The old height is read before the text changes, to measure by how much the title grew or
  // shrank.
  const int32_t avant = FLabelTitre->height();
  FLabelTitre->SetWordWrap(false);
  FLabelTitre->SetCaption(ATitre);
  FLabelTitre->SetWordWrap(true);
  // Unwrapped, the label took the text's width: the alignment gives it the
  // panel's back before its height is measured.
  AlignerControles(FPanelCtrls);
  FLabelTitre->AdjustSize();
  AlignerControles(FPanelCtrls);
  // A visible window follows the title's height: from 15 to 30 pixels, it gains 15. A hidden one
  // is left alone, since Afficher lays it out again.
  if (isVisible()) {
    resize(width(), height() + FLabelTitre->height() - avant);
    Repaint();
  }
}

void TQLMerePatience::SetTexteTitre(const String& ATitre) {
  SetTitre(ATitre);
  Redessiner();
}

void TQLMerePatience::SetTexteInfo(const String& ATexte) {
  FLabelTexteSecondaire->SetCaption(ATexte);
  AlignerControles(FPanelCtrls);
  Redessiner();
}

void TQLMerePatience::Rafraichir() {
  // Equal bounds leave the bar on its previous range: Qt's progress bar treats a range of 0 to 0
  // as a busy indicator.
  if (FValeurMin != FValeurMax && (FProgressBar->minimum() != FValeurMin || FProgressBar->maximum() != FValeurMax)) {
    FProgressBar->setRange(FValeurMin, FValeurMax);
  }
  // The taskbar is updated only while the window shows, and it receives the raw value, even when
  // the bar displays what remains.
  if (isVisible() && FBarre != nullptr) {
    FBarre->SetProgressionMax(FValeurMax);
    FBarre->SetProgressionValeur(FValeur);
  }
  // Counting up with the remainder asked for, 30 out of 100 is displayed as 70. Counting down, the
  // value is already the remainder and must not be inverted twice.
  const int32_t position = FOptions.Contient(QLPOAfficherRestant) && !FOptions.Contient(QLPODecroissant)
                               ? FValeurMax - FValeur
                               : FValeur;
  if (FProgressBar->value() != position) FProgressBar->setValue(position);
  if (FOptions.Contient(QLPOChiffreProgression)) FProgressBar->SetText(Format(u"%d", FProgressBar->value()));
  // repaint draws at once, where update would wait for an event loop that the running work may be
  // holding up.
  FProgressBar->repaint();
}

void TQLMerePatience::MettreAJour() {
  Rafraichir();
  if (FOptions.Contient(QLPOAvecInterruption) || FOptions.Contient(QLPOForcerProcessMessage)) {
    // Other handlers can run inside this call, so callers store their new state before coming
    // here.
    TraiterMessagesApplication();
  }
}

void TQLMerePatience::SetValeur(int32_t AValeur) {
  if (AValeur == FValeur) return;
  FValeur = AValeur;
  // On reaching either bound the bar is refreshed without processing messages.
  if (FValeur == FValeurMax || FValeur == FValeurMin) {
    Rafraichir();
  } else {
    MettreAJour();
  }
}

void TQLMerePatience::SetValeurMin(int32_t AValeur) {
  FValeurMin = AValeur;
  // Counting up starts from the minimum, so this call restarts the count, even with an unchanged
  // minimum. Set the value after the bounds.
  if (!FOptions.Contient(QLPODecroissant)) FValeur = AValeur;
  Rafraichir();
}

void TQLMerePatience::SetValeurMax(int32_t AValeur) {
  if (AValeur == FValeurMax) return;
  FValeurMax = AValeur;
  // Counting down starts from the maximum, so a new maximum restarts the count.
  if (FOptions.Contient(QLPODecroissant)) FValeur = AValeur;
  Rafraichir();
}

void TQLMerePatience::Incrementer(int32_t APas) {
  if (FOptions.Contient(QLPODecroissant)) {
    FValeur = std::max(0, FValeur - APas);
  } else {
    FValeur += APas;
  }
  // std::clamp requires its lower bound not to exceed the upper one, hence the inner min when the
  // minimum is momentarily above the maximum. With bounds 0 and 100, a value of 95 and a step of
  // 10 give 105, brought back to 100.
  FValeur = std::clamp(FValeur, std::min(FValeurMin, FValeurMax), FValeurMax);
  // In endless mode the maximum does not mean the end, so messages are still processed there.
  if (FOptions.Contient(QLPOInfinie) || FValeur != FValeurMax) {
    MettreAJour();
  } else {
    Rafraichir();
  }
}

void TQLMerePatience::SetOptions(TQLPatienceOptions AOptions) {
  FOptions = AOptions;
  // Only the layout is redone; the bar's position follows the new options at the next Rafraichir.
  Disposer();
  Redessiner();
}

void TQLMerePatience::Initialiser(int32_t AMax) {
  SetValeurMax(AMax);
  SetValeurMin(0);
  // The value is forced to 0 after both bounds, because either setter may have moved it, depending
  // on the counting direction of the old options.
  SetValeur(0);
  SetOptions(TQLPatienceOptions{});
  Afficher();
}

void TQLMerePatience::Progresser(int32_t APas, int32_t AAjoutMax) {
  // The bar's enabled state serves as the busy flag set by SetOccupe: steps made meanwhile are
  // dropped, not saved up.
  if (!FProgressBar->isEnabled()) return;
  // The maximum is raised before the step, or the clamp would cut it. Counting up at 100 out of
  // 100, a step of 5 with 10 added gives 105 out of 110.
  if (AAjoutMax != 0) SetValeurMax(FValeurMax + AAjoutMax);
  Incrementer(APas);
  TraiterMessagesApplication();
}

void TQLMerePatience::SetOccupe(bool AOccupe) {
  FProgressBar->setEnabled(!AOccupe);
  Screen().SetCursor(AOccupe ? crHourGlass : crDefault);
}

void TQLMerePatience::Afficher() {
  FInterrompu = false;
  // Shown before Rafraichir, which sends values to the taskbar only for a visible window.
  Show();
  Disposer();
  Rafraichir();
  if (FBarre != nullptr) {
    if (FOptions.Contient(QLPOInfinie)) {
      FBarre->DebutProgressionIndeterminee();
    } else {
      FBarre->DebutProgression();
    }
  }
  Repaint();
}

void TQLMerePatience::Masquer() {
  // hide goes through setVisible(false), which gives the other windows back.
  hide();
  if (FBarre != nullptr) FBarre->FinSignalement();
}

bool TQLMerePatience::EstInterrompu() {
  // Once raised, the flag stays until NettoyerInterruption or the next Afficher, and further calls
  // answer without processing messages.
  if (!FInterrompu) TraiterMessagesApplication();
  return FInterrompu;
}

void TQLMerePatience::PositionnerAvantAffichage() { CentrerSur(Screen().ActiveForm()); }

void TQLMerePatience::setVisible(bool AVisible) {
  // Read before the base call changes it, so that showing a visible window or hiding a hidden one
  // leaves the deactivator alone.
  const bool etaitVisible = isVisible();
  if (AVisible) {
    TQLSkinForm::setVisible(true);
    if (etaitVisible) return;
    CentrerSurParent();
    if (FDesactivationPropre) FDesactivateur->Desactiver();
    // Disabling its owner disabled the window too: a window may be enabled
    // under a disabled owner.
    setEnabled(true);
    return;
  }
  if (etaitVisible) {
    // The others are enabled before this window disappears, since a disabled window cannot take
    // over the activation. The deactivator is now idle, even one received from the factory, so
    // from here on each new display has to disable them itself.
    FDesactivateur->Reactiver();
    FDesactivationPropre = true;
  }
  TQLSkinForm::setVisible(false);
}

void TQLMerePatience::Paint(TCanvas& ACanvas) {
  TQLSkinForm::Paint(ACanvas);
  const int32_t niveau = ACanvas.SaveDC();
  // The clear brush keeps what the base class painted; only the one-pixel outline is added. The
  // saved state gives the caller its own pen and brush back.
  ACanvas.SetBrush(TBrush{clWhite, bsClear});
  ACanvas.SetPen(TPen{CouleursNeutres[7], 1, psSolid});
  ACanvas.Rectangle(0, 0, width(), height());
  (void)ACanvas.RestoreDC(niveau);
}

}  // namespace ql
