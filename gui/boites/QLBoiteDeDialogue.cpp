/*
 * Builds a form around a caller's content widget with a row of standard buttons below it, and
 * turns the press that closed it into a modal result. The constructor prepares the panel, labels
 * and enabled flags; AfterConstruction then makes the decorations, the title and the buttons, in
 * that order. Arrays indexed by TQLBDBouton hold the button, action, label and state of a kind, so
 * a kind can be set up before its button exists. Cliquer (except for QLBInfo) and Echapper store
 * FBoutonClique and send the close command, and ShowModal translates that field once the loop
 * ends.
 */
#include "gui/boites/QLBoiteDeDialogue.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

#include "framework/dessin/DessinTexte.h"
#include "gui/base/ConversionsQt.h"
#include "gui/conteneurs/QLSkinPanel.h"
#include "gui/controles/Alignement.h"
#include "gui/controles/DispositionControles.h"
#include "gui/controles/QLDpi.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "gui/standard/QLStdCtrls.h"

namespace ql {

namespace {

// Between two buttons, and between the last one and the panel's right edge.
constexpr int32_t kEcartBoutons = 6;
constexpr int32_t kHauteurPanneauBoutons = 32;
constexpr int32_t kMargeHautePanneauBoutons = 4;
// Room beside the caption in the title bar.
constexpr int32_t kMargeLegende = 57;
constexpr int32_t kLargeurMinimale = 450;
constexpr int32_t kHauteurMinimale = 80;
constexpr int32_t kLargeurSansContenu = 300;
constexpr int32_t kHauteurSansContenu = 100;
// Added to each button's width when the form has no skin data.
constexpr int32_t kSupplementSansSkin = 15;

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// without a label. QLBInfo gets an empty caption.
String LibelleGenre(TQLBDBouton AGenre) {
  switch (AGenre) {
    case QLBAucun: return {};
    case QLBYes: return ChargerChaineRessource(QLBoiteDeDialogue_RS_Oui);
    case QLBYesToAll: return ChargerChaineRessource(QLBoiteDeDialogue_RS_OuiPourTous);
    case QLBNo: return ChargerChaineRessource(QLBoiteDeDialogue_RS_Non);
    case QLBNoToAll: return ChargerChaineRessource(QLBoiteDeDialogue_RS_NonPourTous);
    case QLBCancel: return ChargerChaineRessource(QLBoiteDeDialogue_RS_Annuler);
    case QLBOK: return ChargerChaineRessource(QLBoiteDeDialogue_RS_Valider);
    case QLBRetry: return ChargerChaineRessource(QLBoiteDeDialogue_RS_Reessayer);
    case QLBVoirDonnees: return ChargerChaineRessource(QLBoiteDeDialogue_RS_VoirDonnees);
    case QLBExtraireDonnees: return ChargerChaineRessource(QLBoiteDeDialogue_RS_ExtraireDonnees);
    case QLBFermer: return ChargerChaineRessource(QLBoiteDeDialogue_RS_Fermer);
    case QLBCreer: return ChargerChaineRessource(QLBoiteDeDialogue_RS_Creer);
    case QLBInterrompre: return ChargerChaineRessource(QLBoiteDeDialogue_RS_Interrompre);
    case QLBExporter: return ChargerChaineRessource(QLBoiteDeDialogue_RS_Exporter);
    case QLBRappErr: return ChargerChaineRessource(QLBoiteDeDialogue_RS_RapportErreur);
    case QLBSuppression: return ChargerChaineRessource(QLBoiteDeDialogue_RS_Suppression);
    case QLBInfo: return {};
  }
  return {};
}

// The kinds from QLBInfo down to QLBYes: the order of creation and layout.
template <class F>
void PourChaqueGenreDeDroiteAGauche(F AFaire) {
  // Stopping at QLBYes leaves out QLBAucun, whose value is 0 and which never has a button.
  for (int genre = QLBInfo; genre >= QLBYes; --genre) AFaire(static_cast<TQLBDBouton>(genre));
}

// A frame or a form holding at least one control sizes itself from them.
bool ContenuAvecEnfants(QWidget* AContenu) {
  for (QObject* enfant : AContenu->children()) {
    if (enfant->isWidgetType()) return true;
  }
  return false;
}

}  // namespace

TQLCustomBoiteDeDialogue::TQLCustomBoiteDeDialogue(QWidget* AOwner, TQLBDBoutons ABoutons, const String& ACaption,
                                                   QWidget* AContenu)
    : TQLSkinForm(AOwner, ACaption, kJeuCouleursPrincipal), FContenu(AContenu), FBoutonsDemandes(ABoutons),
      FTitreInitial(ACaption) {
  SetDefaultMonitor(dmDesktop);
  KeyPreview = true;
  OnKeyDown = [this](TQLCustomForm&, int& AKey, Qt::KeyboardModifiers) {
    if (AKey != Qt::Key_Escape) return;
    AKey = 0;
    Echapper();
  };
  if (FContenu) {
    SetAlign(FContenu, alNone);
    // Qt hides a widget when its parent changes, which is why AjusterTaille shows the content
    // again before placing it.
    FContenu->setParent(this);
    FTailleContenu = TSize{FContenu->width(), FContenu->height()};
    const int32_t ppp = PixelsParPouceControle(FContenu);
    const int32_t cinq = ConvertirSelonDPI(5, ppp);
    SetMargins(FContenu, QMargins(cinq, ConvertirSelonDPI(10, ppp), cinq, cinq));
  }
  // Labels and flags are filled for all kinds, not just those asked for, so that a later
  // SetBoutons can show any of them. Buttons start enabled.
  for (size_t genre = 0; genre < kNombreGenresBoutons; ++genre) {
    FBoutonsActifs[genre] = genre != QLBAucun;
    FLibelles[genre] = LibelleGenre(static_cast<TQLBDBouton>(genre));
  }
  FPanneauBoutons = new TQLSkinPanel(this);
  const int32_t ppp = PixelsPerInch();
  SetMargins(FPanneauBoutons, QMargins(0, ConvertirSelonDPI(kMargeHautePanneauBoutons, ppp), 0, 0));
  FPanneauBoutons->resize(FPanneauBoutons->width(), ConvertirSelonDPI(kHauteurPanneauBoutons, ppp));
  FPanneauBoutons->SetParentColor(false);
  FPanneauBoutons->SetBorderStyle(TCustomPanel::bsNone);
  FPanneauBoutons->SetBevelOuter(TCustomPanel::bvNone);
  FPanneauBoutons->SetBevelInner(TCustomPanel::bvNone);
  SetAlign(FPanneauBoutons, alBottom);
  SetAlignWithMargins(FPanneauBoutons, true);
  SetColor(GetCouleurFond());
  FPanneauBoutons->SetColor(GetCouleurFond());
  // Lets eventFilter see the panel's resizes, which is how the buttons are laid out again when the
  // form changes width.
  FPanneauBoutons->installEventFilter(this);
  // The button panel (and a derived dialog's decorations) keep their sides.
  ActiverAlignement(this);
}

TQLCustomBoiteDeDialogue::~TQLCustomBoiteDeDialogue() = default;

void TQLCustomBoiteDeDialogue::AfterConstruction() {
  // Also run by the window's creation: the decorations are made once.
  if (FDecorationsCreees) return;
  // Raised before the work starts, so a call that comes back in while CreerDecorations runs
  // returns at once. The decorations precede SetTitre, so an override of SetTitre can write into
  // what CreerDecorations made.
  FDecorationsCreees = true;
  CreerDecorations();
  SetTitre(FTitreInitial);
  if (FBoutonsDemandes.EstVide()) {
    FPanneauBoutons->setVisible(false);
  } else {
    SetBoutons(FBoutonsDemandes);
  }
  TQLSkinForm::AfterConstruction();
}

void TQLCustomBoiteDeDialogue::SetTitre(const String& ATitre) { SetCaption(ATitre); }

void TQLCustomBoiteDeDialogue::LibererBoutons() {
  // The loop variable is a reference to the slot, so the pointer is cleared along with the button.
  // DisposerBoutons and SetBoutonActif test these slots for null and would otherwise use a deleted
  // button.
  for (TQLButton*& bouton : FBoutonsCrees) {
    delete bouton;
    bouton = nullptr;
  }
}

// Replaces the whole row: the old buttons are deleted before new ones are made, so pointers
// obtained from Bouton are no longer valid after this call. Actions and enabled flags live in
// their own arrays and carry over to the new buttons. An empty set hides the panel.
void TQLCustomBoiteDeDialogue::SetBoutons(TQLBDBoutons ABoutons) {
  FBoutons = ABoutons.Exclure(QLBAucun);
  FLargeursBoutons.fill(0);
  LibererBoutons();
  FPanneauBoutons->setVisible(!FBoutons.EstVide());
  if (FBoutons.EstVide()) return;
  CreerBoutons();
  DisposerBoutons();
  DefinirLargeurMinimale();
}

void TQLCustomBoiteDeDialogue::CreerBoutons() {
  PourChaqueGenreDeDroiteAGauche([this](TQLBDBouton AGenre) {
    if (!FBoutons.Contient(AGenre)) return;
    auto* bouton = new TQLButton(FPanneauBoutons);
    bouton->SetCaption(FLibelles[AGenre]);
    bouton->setEnabled(FBoutonsActifs[AGenre]);
    QObject::connect(bouton, &QPushButton::clicked, bouton, [this, AGenre, bouton] {
      Cliquer(AGenre, nullptr);
      static_cast<void>(bouton);
    });
    FBoutonsCrees[AGenre] = bouton;
    FLargeursBoutons[AGenre] = bouton->width();
  });
  // Tab order follows the enum upwards while layout goes from right to left down the enum, so
  // tabbing moves from left to right on screen.
  for (size_t genre = 0; genre < kNombreGenresBoutons; ++genre) {
    if (FBoutonsCrees[genre] != nullptr) SetTabOrder(FBoutonsCrees[genre], static_cast<int32_t>(genre));
  }
}

// Places the buttons from the right edge, each centred in height. In a panel 300 wide, a first
// button of 75 goes to x = 219 (300 - 6 - 75); a second one of 80 then ends at 213 and starts at
// 133. Kinds without a button take no room. It relies only on current sizes, so it can be run
// again after any resize.
void TQLCustomBoiteDeDialogue::DisposerBoutons() {
  int32_t x = FPanneauBoutons->width() - kEcartBoutons;
  const int32_t hauteur = FPanneauBoutons->height();
  PourChaqueGenreDeDroiteAGauche([&](TQLBDBouton AGenre) {
    TQLButton* bouton = FBoutonsCrees[AGenre];
    if (bouton == nullptr) return;
    bouton->setGeometry(x - bouton->width(), (hauteur - bouton->height()) / 2, bouton->width(), bouton->height());
    x = bouton->x() - kEcartBoutons;
  });
}

void TQLCustomBoiteDeDialogue::DefinirLargeurMinimale() {
  if (FBoutons.EstVide()) {
    setMinimumWidth(0);
    return;
  }
  const bool sansSkin = QLSkinInformations().GetQLSkinData() == nullptr;
  int32_t largeur = 1;
  for (const TQLButton* bouton : FBoutonsCrees) {
    if (bouton != nullptr) largeur += bouton->width() + (sansSkin ? kSupplementSansSkin : 0);
  }
  const QMargins marges = GetPadding(this);
  largeur += marges.left() + marges.right();
  // The client width asked, plus the frame the form's own width counts.
  setMinimumWidth(largeur + (width() - ClientWidth()));
}

void TQLCustomBoiteDeDialogue::SetAction(TQLBDBouton AGenre, TNotifyEvent AAction) {
  if (AGenre == QLBAucun) return;
  FActions[AGenre] = std::move(AAction);
}

// The flag is kept even when the button does not exist yet; CreerBoutons applies it when it makes
// the button.
void TQLCustomBoiteDeDialogue::SetBoutonActif(TQLBDBouton AGenre, bool AActif) {
  if (AGenre == QLBAucun) return;
  FBoutonsActifs[AGenre] = AActif;
  if (FBoutonsCrees[AGenre] != nullptr) FBoutonsCrees[AGenre]->setEnabled(AActif);
}

// Turns automatic sizing off, so AjusterTaille stops measuring the content's children and starts
// from the size given here. The caption's width and the content's maximum height can still change
// that size.
void TQLCustomBoiteDeDialogue::SetTailleContenu(int32_t ALargeur, int32_t AHauteur) {
  if (FContenu) FContenu->resize(ALargeur, AHauteur);
  FTailleContenu = TSize{ALargeur, AHauteur};
  FTailleAuto = false;
  AjusterTaille(false);
}

// Works out the content's size first, then the form's from it. For a content of 450 × 80 with
// margins 5, 10, 5, 5, a border of 3, nothing above and a panel of 32 + 4, the client area is 466
// wide (6 + 450 + 10) and 137 high (6 + 80 + 15 + 36). The difference between the outer and client
// sizes is added because resize sets the form's own size.
void TQLCustomBoiteDeDialogue::AjusterTaille(bool AMinimum) {
  const int32_t ppp = PixelsPerInch();
  const int32_t haut = GetHauteurHaut();
  // isVisibleTo disregards whether the dialog itself is shown yet, so the panel's height also
  // counts before the first display; isVisible would answer false then.
  const int32_t panneau =
      FPanneauBoutons->isVisibleTo(this) ? FPanneauBoutons->height() + GetMargins(FPanneauBoutons).top() : 0;
  if (!FContenu) {
    FTailleContenu = TSize{0, 0};
    resize(2 * FLargeurBordure + ConvertirSelonDPI(kLargeurSansContenu, ppp) + (width() - ClientWidth()),
           ConvertirSelonDPI(kHauteurSansContenu, ppp) + haut + panneau + (height() - ClientHeight()));
    return;
  }
  FContenu->setVisible(true);
  int32_t w = FContenu->width();
  int32_t h = FContenu->height();
  // Without child controls there is nothing to measure, and the content keeps its current size.
  if (FTailleAuto && ContenuAvecEnfants(FContenu)) {
    const QSize minimale = CalculerTailleMinimale(FContenu, true);
    w = minimale.width();
    h = minimale.height();
  }
  const int32_t largeurLegende = MesurerTexte(Font(), Caption(), ppp).cx;
  w = std::max(w, largeurLegende + ConvertirSelonDPI(kMargeLegende, ppp));
  if (AMinimum) {
    w = std::max(w, ConvertirSelonDPI(kLargeurMinimale, ppp));
    h = std::max(h, ConvertirSelonDPI(kHauteurMinimale, ppp));
  }
  // QWIDGETSIZE_MAX is Qt's value for no limit. This comes after the minimum, so a content limited
  // to 60 stays at 60 even when AMinimum asks for 80.
  if (FContenu->maximumHeight() < QWIDGETSIZE_MAX) h = std::min(h, FContenu->maximumHeight());
  const QMargins marges = GetMargins(FContenu);
  FContenu->setGeometry(marges.left(), FLargeurBordure + marges.top() + haut, w, h);
  const int32_t largeurClient = 2 * FLargeurBordure + w + marges.left() + marges.right();
  const int32_t hauteurClient = 2 * FLargeurBordure + h + marges.top() + marges.bottom() + haut + panneau;
  resize(largeurClient + (width() - ClientWidth()), hauteurClient + (height() - ClientHeight()));
}

// The panel stands in only when the button does not exist. If the button exists but is disabled or
// hidden, the focus stays where it was.
void TQLCustomBoiteDeDialogue::DonnerFocusBouton(TQLBDBouton AGenre) {
  QWidget* cible = FBoutonsCrees[AGenre] != nullptr ? static_cast<QWidget*>(FBoutonsCrees[AGenre]) : FPanneauBoutons;
  if (cible->isEnabled() && cible->isVisibleTo(this)) cible->setFocus(Qt::OtherFocusReason);
}

// Kinds without a standard result of their own mostly answer mrOk. QLBCreer and QLBInterrompre
// answer mrNone although they close the dialog, so a caller has to read BoutonClique to tell them
// from the close box.
TModalResult TQLCustomBoiteDeDialogue::GetModalResultBouton(TQLBDBouton AGenre) {
  switch (AGenre) {
    case QLBYes:
    case QLBSuppression: return mrYes;
    case QLBYesToAll: return mrYesToAll;
    case QLBNo: return mrNo;
    case QLBNoToAll: return mrNoToAll;
    case QLBCancel: return mrCancel;
    case QLBRetry: return mrRetry;
    case QLBOK:
    case QLBVoirDonnees:
    case QLBExtraireDonnees:
    case QLBFermer:
    case QLBExporter:
    case QLBRappErr: return mrOk;
    case QLBAucun:
    case QLBCreer:
    case QLBInterrompre:
    case QLBInfo: return mrNone;
  }
  return mrNone;
}

TQLCustomBoiteDeDialogue* TQLCustomBoiteDeDialogue::TrouverBoiteDeDialogue(QWidget* AControle) {
  for (QWidget* w = AControle; w != nullptr; w = w->parentWidget()) {
    if (auto* boite = dynamic_cast<TQLCustomBoiteDeDialogue*>(w)) return boite;
  }
  return nullptr;
}

TModalResult TQLCustomBoiteDeDialogue::ShowModal() {
  // Cleared on each run, so a dialog shown again and closed by its close box does not answer the
  // previous press. The loop's own result is dropped: FBoutonClique alone decides the answer.
  FBoutonClique = QLBAucun;
  static_cast<void>(TQLSkinForm::ShowModal());
  return GetModalResultBouton(FBoutonClique);
}

// The kind is stored before the action runs, so the action can already read it through
// BoutonClique, and the close command comes after the action. QLBInfo leaves the stored kind alone
// and the dialog open.
void TQLCustomBoiteDeDialogue::Cliquer(TQLBDBouton AGenre, TObject* ASender) {
  if (AGenre != QLBInfo) FBoutonClique = AGenre;
  if (FActions[AGenre]) FActions[AGenre](ASender);
  if (AGenre != QLBInfo) CommandeSysteme(SC_CLOSE);
}

// The list is in order of preference: with QLBYes, QLBNo and QLBNoToAll shown, QLBNoToAll wins.
// With QLBOK and QLBRetry the answer is QLBAucun, hence mrNone. The test looks at the buttons
// shown, not at whether they are enabled.
TQLBDBouton TQLCustomBoiteDeDialogue::BoutonEchappement() const {
  for (TQLBDBouton genre : {QLBCancel, QLBNoToAll, QLBNo, QLBFermer}) {
    if (FBoutons.Contient(genre)) return genre;
  }
  // Without buttons (or with the information button alone) Escape closes
  // as Fermer would; otherwise it never picks a validating button.
  TQLBDBoutons autres = FBoutons;
  if (autres.Exclure(QLBInfo).EstVide()) return QLBFermer;
  return QLBAucun;
}

// Unlike a click, Escape does not run the action attached to the kind it picks; it only sets the
// result and closes.
void TQLCustomBoiteDeDialogue::Echapper() {
  FBoutonClique = BoutonEchappement();
  CommandeSysteme(SC_CLOSE);
}

void TQLCustomBoiteDeDialogue::AvantAffichage() {
  TQLSkinForm::AvantAffichage();
  // Computed again here so that the minimum follows the skin data and padding in force at display,
  // not those present when the buttons were made.
  DefinirLargeurMinimale();
}

void TQLCustomBoiteDeDialogue::ApresCreation() {
  TQLSkinForm::ApresCreation();
  SetPosition(poOwnerFormCenter);
  AjusterTaille(false);
}

void TQLCustomBoiteDeDialogue::ChangeScale(int32_t AM, int32_t AD) {
  TQLSkinForm::ChangeScale(AM, AD);
  // The product is made in 64 bits so that it cannot overflow before the division, which drops the
  // fraction: 3 scaled by 144/96 gives 4.
  FLargeurBordure = static_cast<int32_t>(static_cast<int64_t>(FLargeurBordure) * AM / AD);
}

bool TQLCustomBoiteDeDialogue::eventFilter(QObject* AObjet, QEvent* AEvenement) {
  // The buttons stay anchored to the panel's right edge.
  if (AObjet == FPanneauBoutons && AEvenement->type() == QEvent::Resize) DisposerBoutons();
  // The event still goes to the base class, so the panel's resize is observed here and not
  // consumed.
  return TQLSkinForm::eventFilter(AObjet, AEvenement);
}

TQLBoiteDeDialogueGenerale::TQLBoiteDeDialogueGenerale(QWidget* AOwner, TQLBDBoutons ABoutons,
                                                       const String& ACaption, QWidget* AContenu)
    : TQLCustomBoiteDeDialogue(AOwner, ABoutons, ACaption, AContenu) {
  SetResizeable(false);
}

void TQLBoiteDeDialogueGenerale::Paint(TCanvas& ACanvas) {
  TQLCustomBoiteDeDialogue::Paint(ACanvas);
  // The one-pixel outline is drawn after the base painting, so that it stays on top, and only when
  // the form has no border style.
  if (BorderStyle() != bsNone) return;
  ACanvas.SetBrush(TBrush{GetCouleurCadre(), bsSolid});
  ACanvas.FrameRect(TRect{0, 0, ClientWidth(), ClientHeight()});
}

}  // namespace ql
