/*
 * Builds the message boxes: a dialog with a coloured title band, a matching frame and a glyph.
 * Each kind overrides AppliquerApparence, which passes its colour, glyph, queueing choice and
 * taskbar signal to AppliquerGenre. CreerDecorations makes the band and then applies that
 * appearance. Executer hands the box to the pending-message stack, which shows it at once or
 * queues it, and the destructor ends the taskbar signal.
 */
#include "gui/messages/QLMessageBoites.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

#include "gui/conteneurs/QLSkinPanel.h"
#include "gui/controles/Alignement.h"
#include "gui/controles/DispositionControles.h"
#include "gui/fiches/I_MonsieurFiche.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "gui/messages/PileMessagesEnAttente.h"
#include "gui/messages/QLMessages.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "gui/standard/QLStdCtrls.h"
#include "gui/titre/QLPanelTitre.h"

namespace ql {

namespace {

constexpr int32_t kTaillePoliceTitre = 9;

}  // namespace

TQLCustomMessage::TQLCustomMessage(QWidget* AOwner, TQLBDBoutons ABoutons, const String& ATitre, QWidget* AContenu)
    : TQLCustomBoiteDeDialogue(AOwner, ABoutons, ATitre, AContenu), FCouleurTitre(kCouleurTitreMessageParDefaut) {
  OnShow = [this](TQLCustomForm&) { SurAffichageMessage(); };
  const TColor fond = EstThemeSombre() ? GetCouleurFond() : clWhite;
  SetColor(fond);
  // Content that is null or not a TControleQL is left as it is; the rest takes the box's
  // background.
  if (auto* contenu = dynamic_cast<TControleQL*>(AContenu); contenu != nullptr) contenu->SetParentColor(true);
  PanneauBoutons()->SetColor(fond);
  SetSansBordure(true);
  AppliquerLargeurBordure();
}

TQLCustomMessage::~TQLCustomMessage() {
  // Set only when a signal was really sent, so a box that sent none ends none. The taskbar object
  // is looked up again because it may no longer be there.
  if (!FSignale) return;
  if (ITaskbarNotifications* barre = BarreDesTachesPrincipale(); barre != nullptr) barre->FinSignalement();
}

void TQLCustomMessage::CreerDecorations() {
  FPanneauTitre = new TQLPanelTitre(this);
  SetAlign(FPanneauTitre, alTop);
  SetMargins(FPanneauTitre, QMargins());
  TFont police = FPanneauTitre->Font();
  police.SetSize(kTaillePoliceTitre);
  FPanneauTitre->SetFont(police);
  FPanneauTitre->SetStyleTitre({fsBold});
  FPanneauTitre->SetCouleurTitre(clWhite);
  FPanneauTitre->SetBouton(BoutonAide, false);
  FPanneauTitre->SetBouton(BoutonConfiguration, false);
  FPanneauTitre->SetColor(FCouleurTitre);
  // OnAide is read at each click, so it can be assigned after the band is made.
  FPanneauTitre->OnAideClick = [this](TObject* ASender) {
    if (OnAide) OnAide(ASender);
  };
  // The band is a child widget and receives its own mouse presses; the filter lets them drag the
  // window as well.
  FPanneauTitre->installEventFilter(this);
  // Placed now: the content goes under the band's bottom.
  AlignerControles(this);
  // Comes last because it sets the glyph and colour on the band, which must exist by then.
  AppliquerApparence();
}

void TQLCustomMessage::AppliquerLargeurBordure() {
  // The border width: the band and the button panel stay inside the frame
  // the box paints around them.
  const int32_t b = LargeurBordure();
  SetPadding(this, QMargins(b, b, b, b));
  AlignerControles(this);
}

void TQLCustomMessage::ChangeScale(int32_t AM, int32_t AD) {
  TQLCustomBoiteDeDialogue::ChangeScale(AM, AD);
  // The padding is computed again from the border width after the base class has scaled, so that
  // the content stays clear of the frame.
  AppliquerLargeurBordure();
}

// Gives the height taken at the top, 0 before the band exists. A band at y 2, 30 high, with no
// bottom margin gives 32.
int32_t TQLCustomMessage::GetHauteurHaut() {
  if (FPanneauTitre == nullptr) return 0;
  return FPanneauTitre->y() + FPanneauTitre->height() + GetMargins(FPanneauTitre).bottom();
}

void TQLCustomMessage::SetTitre(const String& ATitre) {
  if (FPanneauTitre != nullptr) FPanneauTitre->SetCaption(ATitre);
}

// Unlike SetTitre and SetCouleurTitre, this needs the band to exist already.
void TQLCustomMessage::SetIcone(const TypeInfoChar& AGlyphe) { FPanneauTitre->SetGlyphe(AGlyphe); }

void TQLCustomMessage::SetCouleurTitre(TColor ACouleur) {
  // Stored even without a band: CreerDecorations reads it when making the band, and Paint draws
  // the frame with it.
  FCouleurTitre = ACouleur;
  if (FPanneauTitre != nullptr) FPanneauTitre->SetColor(ACouleur);
  update();
}

// ASignaler is a pointer to the taskbar method that fits the kind of message, so the kinds share
// this one path. Without a taskbar object nothing is signalled, yet the colour, queueing choice
// and glyph still apply.
void TQLCustomMessage::AppliquerGenre(TColor ACouleur, char16_t AGlyphe, bool AViaPile,
                                      void (ITaskbarNotifications::*ASignaler)()) {
  if (ITaskbarNotifications* barre = BarreDesTachesPrincipale(); barre != nullptr) {
    (barre->*ASignaler)();
    FSignale = true;
  }
  SetCouleurTitre(ACouleur);
  FViaPileMessages = AViaPile;
  SetIcone(TypeInfoChar::CreateBasic(AGlyphe, clWhite, efsNormal, rNormal));
}

void TQLCustomMessage::ActualiserAide() {
  IPtr<IMonsieurFiche> service;
  const bool avecService =
      TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryGet<IMonsieurFiche>(service) && service;
  // Help needs both a subject and a registered card service. Otherwise the identifier is cleared
  // and the button hidden explicitly.
  if (!SujetAide().empty() && avecService) {
    // The band shows its help button with the card's title as hint.
    FPanneauTitre->SetIdentifiantAide(SujetAide());
  } else {
    FPanneauTitre->SetIdentifiantAide(u"");
    FPanneauTitre->SetBouton(BoutonAide, false);
  }
}

void TQLCustomMessage::SurAffichageMessage() {
  // Deferred to the next turn of the event loop, so focus is set once the show handler has
  // returned. With this as context, the call is dropped if the box is destroyed first.
  QTimer::singleShot(0, this, [this] { DonnerFocusDefaut(); });
}

void TQLCustomMessage::DonnerFocusDefaut() {
  // Compares the whole set: Close takes the focus only when it is the sole button. Failing that,
  // Yes takes it if present, and with other sets the focus is left alone.
  if (Boutons() == TQLBDBoutons{QLBFermer}) {
    DonnerFocusBouton(QLBFermer);
  } else if (Boutons().Contient(QLBYes)) {
    DonnerFocusBouton(QLBYes);
  }
}

void TQLCustomMessage::Executer(bool AModal) {
  TSingletonPileMessagesEnAttente::PileMessagesEnAttente().ExecuterMessage(this, AModal, FViaPileMessages);
}

TModalResult TQLCustomMessage::Executer() {
  Executer(true);
  // Read after the modal call has returned, since the result derives from the button clicked.
  return GetModalResultBouton(BoutonClique());
}

void TQLCustomMessage::Paint(TCanvas& ACanvas) {
  TQLCustomBoiteDeDialogue::Paint(ACanvas);
  // The frame in the title's colour, LargeurBordure - 1 wide, inside the
  // window's edge.
  const int32_t b = LargeurBordure();
  // The clear brush keeps the rectangle from painting over the background. A border of 3 gives a
  // pen of 2 with corners at (2, 2) and (width - 1, height - 1); the pen never goes below 1.
  ACanvas.SetBrush(TBrush{clWhite, bsClear});
  ACanvas.SetPen(TPen{FCouleurTitre, std::max(1, b - 1)});
  ACanvas.Rectangle(b - 1, b - 1, width() - b + 2, height() - b + 2);
}

void TQLCustomMessage::mousePressEvent(QMouseEvent* AEvenement) {
  TQLCustomBoiteDeDialogue::mousePressEvent(AEvenement);
  DeplacerAvecSouris(AEvenement->button());
}

bool TQLCustomMessage::eventFilter(QObject* AObjet, QEvent* AEvenement) {
  if (AObjet == FPanneauTitre && AEvenement->type() == QEvent::MouseButtonPress) {
    DeplacerAvecSouris(static_cast<QMouseEvent*>(AEvenement)->button());
  }
  // The press is not consumed here: the base class decides, so the band can still handle its own
  // clicks.
  return TQLCustomBoiteDeDialogue::eventFilter(AObjet, AEvenement);
}

TQLInformation::TQLInformation(QWidget* AOwner, QWidget* AContenu)
    : TQLCustomMessage(AOwner, {QLBFermer}, TitreInformation(), AContenu) {}

void TQLInformation::AppliquerApparence() {
  AppliquerGenre(kCouleurTitreInformation, kGlypheInformation, kViaPileInformation,
                 &ITaskbarNotifications::SignalerInformation);
}

TQLConfirmation::TQLConfirmation(QWidget* AOwner, TQLBDBoutons ABoutons, QWidget* AContenu)
    : TQLCustomMessage(AOwner, ABoutons, TitreConfirmation(), AContenu) {}

void TQLConfirmation::AppliquerApparence() {
  AppliquerGenre(kCouleurTitreConfirmation, kGlypheConfirmation, kViaPileConfirmation,
                 &ITaskbarNotifications::SignalerConfirmation);
}

TQLDoDeriv::TQLDoDeriv(QWidget* AOwner, const String& ATitre, QWidget* AContenu)
    : TQLCustomMessage(AOwner, {QLBFermer}, ATitre, AContenu) {}

void TQLDoDeriv::AppliquerApparence() {
  // Shares the information signal on the taskbar but has its own colour, glyph and queueing
  // choice; its title comes from the caller.
  AppliquerGenre(kCouleurTitreDoDeriv, kGlypheDoDeriv, kViaPileDoDeriv, &ITaskbarNotifications::SignalerInformation);
}

}  // namespace ql
