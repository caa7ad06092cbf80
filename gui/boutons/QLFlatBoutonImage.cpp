/*
 * Implements a flat button showing a picture, a font glyph or three dots, with an optional
 * caption, which can stay down as one of a group of siblings. Mouse, timer and enabling events
 * change bits in FEtats, and MajEtat folds these into the one FEtatCourant that painting and the
 * choice of picture read. Sizing, hit testing and painting share the same layout methods, which
 * measure the digit zero in the current font. Click settles the down state and the group first and
 * calls the handlers last, because a handler may destroy the button.
 */
#include "gui/boutons/QLFlatBoutonImage.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "framework/dessin/DessinTexte.h"
#include "framework/dessin/PlacementImage.h"
#include "framework/graphique/ConversionsCouleurs.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/systeme/AidesDebogage.h"
#include "gui/base/ConversionsQt.h"
#include "gui/controles/Alignement.h"
#include "gui/controles/EtatComposant.h"
#include "gui/controles/QLDpi.h"
#include "gui/dessin/QLDraw6Etats.h"
#include "gui/images/QLGestionPngImage.h"
#include "gui/images/QLPNGImage.h"
#include "gui/lisse/QLDessinLisse.h"
#include "gui/lisse/QLDrawTabulaFont.h"
#include "gui/menus/QLPopupMenu.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

// State bits.
constexpr uint8_t kBitFlatActif = 0x01;
constexpr uint8_t kBitFlatDesactive = 0x02;
constexpr uint8_t kBitFlatPresse = 0x04;
// Set while the button stays down in its group, whereas kBitFlatPresse follows the mouse button.
// Both can be set at once.
constexpr uint8_t kBitFlatEnfonce = 0x08;
constexpr uint8_t kBitFlatSurvole = 0x10;
// Set while the mouse is inside RectangleImage(), which can be smaller than the button. Click
// needs it to go on to OnImageClick and the drop-down menu.
constexpr uint8_t kBitFlatSurImage = 0x20;
// Content kinds.
constexpr uint8_t kContenuFlatGlyphe = 0;
constexpr uint8_t kContenuFlatPng = 1;
constexpr uint8_t kContenuFlatTroisPoints = 3;
// The auto-repeat timer: its number, its period, the ticks before the
// first repeated click.
constexpr uint32_t kMinuterieRepetitionFlat = 1;
constexpr int32_t kPeriodeRepetitionFlatMs = 150;
// Two ticks are only counted, so at 150 ms a tick the first repeated click comes on the third,
// about 450 ms after the press.
constexpr int32_t kTicksAvantRepetitionFlat = 2;
// The console's click cursor.
constexpr TCursor kCurseurClicFlat = 25;
constexpr TColor kCouleurFocusBouton = CouleurRgb(1, 117, 228);

// The right and bottom edges are outside: a rectangle from 0 to 20 holds 19 but not 20.
bool DansRectBouton(const TRect& ARect, const QPoint& APoint) {
  return APoint.x() >= ARect.Left && APoint.x() < ARect.Right && APoint.y() >= ARect.Top && APoint.y() < ARect.Bottom;
}

}  // namespace

// The command interface given out: it forwards to the button until the
// button goes, then does nothing.
class TQLFlatBoutonImage::TActionCmd : public TImplemente<TObjetInterfacable, IActionCmd> {
 public:
  explicit TActionCmd(TQLFlatBoutonImage* ABouton) : TImplemente(true), FBouton(ABouton) {}
  // The button's destructor calls this, since whoever holds the interface can keep it alive longer
  // than the button.
  void Couper() { FBouton = nullptr; }

  void SetEnabled(bool AValeur) override {
    if (FBouton) FBouton->setEnabled(AValeur);
  }
  void SetVisible(bool AValeur) override {
    if (FBouton) FBouton->setVisible(AValeur);
  }
  void SetOnClick(TNotifyEvent AEvenement) override {
    if (FBouton) FBouton->OnClick = std::move(AEvenement);
  }
  void SetHint(const String& AValeur) override {
    if (FBouton) FBouton->TControleQL::SetHint(AValeur);
  }
  void SetShowHint(bool AValeur) override {
    if (FBouton) FBouton->TControleQL::SetShowHint(AValeur);
  }
  void SetOnDestruction(TNotifyEvent AEvenement) override {
    if (FBouton) FBouton->OnDestruction = std::move(AEvenement);
  }
  void Enfoncer() override {
    if (!FBouton) return;
    // A matter of looks only: the down bit and the group are left alone. Paint draws the button as
    // FBITI_Down, no hint shows, and a mouse press meanwhile makes the next click skip its
    // handlers.
    FBouton->FMontreEnfonce = true;
    FBouton->Repaint();
  }
  void Relacher() override {
    if (!FBouton) return;
    FBouton->FMontreEnfonce = false;
    FBouton->Repaint();
  }
  TRect GetRectangle() override {
    if (!FBouton) return {};
    const TPoint origine = FBouton->ClientOrigin();
    return TRect{origine.X, origine.Y, origine.X + FBouton->width(), origine.Y + FBouton->height()};
  }
  TPoint GetPointSous() override {
    if (!FBouton) return {};
    const TPoint origine = FBouton->ClientOrigin();
    return TPoint{origine.X, origine.Y + FBouton->height()};
  }

 private:
  TQLFlatBoutonImage* FBouton;
};

TQLFlatBoutonImage::TQLFlatBoutonImage(QWidget* AParent)
    : TControleQL(AParent),
      FGlyphe(TypeInfoChar::Empty()),
      FGlypheEnfonce(TypeInfoChar::Empty()),
      FEtats(kBitFlatActif),
      FGenreContenu(kContenuFlatPng),
      FActionCmd(Creer<TActionCmd>(this)) {
  SetCursor(kCurseurClicFlat);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  TFont police;
  InitialiserPolice(&police, TFontStyles{}, 8, GetCouleurTexte(true));
  SetFont(police);
  resize(20, 20);
}

TQLFlatBoutonImage::~TQLFlatBoutonImage() {
  // Called before anything is taken apart, so that the handler still finds the command interface
  // and the pictures in place.
  if (OnDestruction) OnDestruction(this);
  FActionCmd->Couper();
  ArreterRepetition();
  LibererImagesEtats();
}

IPtr<IActionCmd> TQLFlatBoutonImage::ActionCmd() const { return FActionCmd; }

// --- content ---

void TQLFlatBoutonImage::SetNomImage(const String& ANom) {
  FGlyphe.Reset();
  FGlypheEnfonce.Reset();
  FGenreContenu = kContenuFlatPng;
  if (ANom == FNomImage && FImageSource) return;
  FNomImage = ANom;
  FImageSource = std::make_unique<TQLPngImage>();
  try {
    FImageSource->LoadFromResourceNameNoDPI(ANom);
  } catch (const Exception&) {
    // A missing picture shows the placeholder strip, a square per state.
    TGestionPngImage::GenericPngLoadFromRessError(FImageSource.get(), 20);
    FImageSource->FNomRessource = ANom;
  }
  LibererImagesEtats();
  AjusterTaille();
  SetImage(FImageSource.get(), false);
}

// With AClone false the argument is not kept: the states are built from FImageSource, which
// SetNomImage has just filled. A null image only drops the state pictures, and they are built
// again when next needed.
void TQLFlatBoutonImage::SetImage(const TQLPngImage* AImage, bool AClone) {
  LibererImagesEtats();
  if (AImage != nullptr) {
    if (AClone) {
      // The copy at the picture's own size: an enlarged resource is loaded
      // again.
      std::unique_ptr<TQLPngImage> copie;
      if (AImage->FUpscaled) {
        try {
          copie = AImage->CloneNoDPI();
        } catch (const Exception&) {
          // A failed reload is not an error: the plain copy below takes over.
          copie.reset();
        }
      }
      if (!copie) {
        copie = std::make_unique<TQLPngImage>();
        copie->Assign(*AImage);
      }
      FImageSource = std::move(copie);
      FGenreContenu = kContenuFlatPng;
      AjusterTaille();
    }
    static_cast<void>(ImageEtatConstruite(FBITI_Normal));
  }
  MajEtat();
}

void TQLFlatBoutonImage::SetGlyphes(char16_t ACode, char16_t ACodeEnfonce, TColor ACouleur, TColor ACouleurEnfonce) {
  FGlyphe = TypeInfoChar::CreateBasic(ACode, ACouleur, efsNormal, rNormal);
  FGlypheEnfonce = TypeInfoChar::CreateBasic(ACodeEnfonce, ACouleurEnfonce, efsNormal, rNormal);
  FGenreContenu = kContenuFlatGlyphe;
  AjusterTaille();
  Invalidate();
}

void TQLFlatBoutonImage::SetInfoChars(const TypeInfoChar& AGlyphe, const TypeInfoChar& AGlypheEnfonce) {
  FGenreContenu = kContenuFlatGlyphe;
  // Compares the glyph on show with the one about to replace it, before the fields are
  // overwritten. Changing the down glyph of a button that is up therefore asks for no repaint
  // here.
  const TypeInfoChar& montre = EstEnfonce() && FGlypheEnfonce.Initialized() ? FGlypheEnfonce : FGlyphe;
  const TypeInfoChar& nouveau = EstEnfonce() && AGlypheEnfonce.Initialized() ? AGlypheEnfonce : AGlyphe;
  if (!(montre == nouveau)) Invalidate();
  FGlyphe = AGlyphe;
  FGlypheEnfonce = AGlypheEnfonce;
  AjusterTaille();
}

void TQLFlatBoutonImage::ActiverFaceBouton() {
  FDrawButtonFace = true;
  FFaceStyle = fsRect;
  FGenreContenu = kContenuFlatTroisPoints;
  AjusterTaille();
  Invalidate();
}

void TQLFlatBoutonImage::SetMenuDeroulant(TQLPopupMenu* AMenu) {
  FMenuDeroulant = AMenu;
  // A glyph that was already chosen is kept; the default only fills an empty one.
  if (!FGlyphe.Initialized()) SetInfoChar(TypeInfoChar::CreateBasic(0xF107, clNone, efsNormal, rNormal));
}

// --- down state and groups ---

bool TQLFlatBoutonImage::EstEnfonce() const { return EtatBit(kBitFlatEnfonce); }

void TQLFlatBoutonImage::SetEnfonce(bool AValeur) {
  // Outside a group a button cannot stay down, so a request to go down becomes a release.
  if (FGroupIndex == 0) AValeur = false;
  if (AValeur && !EstEnfonce()) {
    SetEtatBit(kBitFlatEnfonce, true);
    MajEtat();
    // Comes after the bit is set, because the siblings read the sender's down state to decide
    // whether to let themselves up. Going up concerns no sibling and sends nothing.
    NotifierGroupe();
  } else if (!AValeur && EstEnfonce()) {
    SetEtatBit(kBitFlatEnfonce, false);
    MajEtat();
  }
}

// Takes OnClick away for the length of the change, so that nothing called on the way can fire it.
// A handler assigned to OnClick meanwhile is lost when the old one is put back.
void TQLFlatBoutonImage::SetEnfonceSansEvenement(bool AValeur) {
  TNotifyEvent clic = std::move(OnClick);
  OnClick = nullptr;
  SetEnfonce(AValeur);
  OnClick = std::move(clic);
}

void TQLFlatBoutonImage::SetAllowAllUp(bool AValeur) {
  if (AValeur == FAllowAllUp) return;
  FAllowAllUp = AValeur;
  NotifierGroupe();
}

// A group is made of the buttons directly under the same parent that share a non-zero index.
// Siblings of any index are called, and RecevoirGroupe drops those that do not match.
void TQLFlatBoutonImage::NotifierGroupe() {
  if (FGroupIndex == 0 || parentWidget() == nullptr) return;
  for (QObject* enfant : parentWidget()->children()) {
    auto* bouton = dynamic_cast<TQLFlatBoutonImage*>(enfant);
    if (bouton != nullptr && bouton != this) bouton->RecevoirGroupe(*this);
  }
}

void TQLFlatBoutonImage::RecevoirGroupe(const TQLFlatBoutonImage& AEmetteur) {
  if ((EtatComposant(this) & csDesigning) != 0 || AEmetteur.FGroupIndex != FGroupIndex) return;
  // Two buttons of a group may not be down together, so the one that went down lifts this one. The
  // bit is cleared directly rather than through SetEnfonce, and nothing is sent on, so the
  // exchange ends here.
  if (EstEnfonce() && AEmetteur.EstEnfonce()) {
    SetEtatBit(kBitFlatEnfonce, false);
    MajEtat();
  }
  // Copied even when no button is down, which keeps a single setting for the whole group.
  FAllowAllUp = AEmetteur.FAllowAllUp;
}

// In a group, a click puts a raised button down; a second click raises it only if FAllowAllUp is
// set, and otherwise leaves it down. With index 0 the down bit is cleared and only the handlers
// matter.
void TQLFlatBoutonImage::Click() {
  if (FGroupIndex == 0) {
    SetEtatBit(kBitFlatEnfonce, false);
  } else if (!EstEnfonce()) {
    SetEtatBit(kBitFlatEnfonce, true);
  } else if (FAllowAllUp) {
    SetEtatBit(kBitFlatEnfonce, false);
  }
  MajEtat();
  NotifierGroupe();
  // The state and group changes above have already taken place; only the handlers and the menu are
  // skipped, and for one click.
  if (FSauterProchainClic) {
    FSauterProchainClic = false;
    return;
  }
  const QPointer<TQLFlatBoutonImage> garde(this);
  if (OnClick) OnClick(this);
  // The guard turns null if OnClick destroyed the button, and no member may be read after that. A
  // click from the keyboard with the mouse away from the image also ends here.
  if (!garde || !EtatBit(kBitFlatSurImage)) return;
  if (OnImageClick) OnImageClick(this);
  if (garde && FMenuDeroulant) OuvrirMenuDeroulant();
}

void TQLFlatBoutonImage::OuvrirMenuDeroulant() {
  // Shown pressed while its menu is open: the press that closes the menu
  // over the button does not click it again.
  const TPoint sous = FActionCmd->GetPointSous();
  const QPointer<TQLFlatBoutonImage> garde(this);
  const QPointer<TQLPopupMenu> menu = FMenuDeroulant;
  FActionCmd->Enfoncer();
  menu->Popup(sous.X, sous.Y);
  // The button may have been destroyed by the time Popup returns, and FActionCmd is one of its
  // members.
  if (garde) FActionCmd->Relacher();
}

// --- properties ---

void TQLFlatBoutonImage::SetCaptionLayout(TypeFlatTextLayout ALayout) {
  FCaptionLayout = ALayout;
  Invalidate();
}

void TQLFlatBoutonImage::SetCaptionLineCount(int32_t ANombre) {
  FCaptionLineCount = std::clamp(ANombre, 1, 100);
  Invalidate();
}

void TQLFlatBoutonImage::SetButtonStates(TypeButtonStates AEtats) {
  FButtonStates = AEtats;
  // The state pictures depend on the number of states asked for, 6 or 1, so they are dropped here
  // and built again on demand.
  LibererImagesEtats();
  Invalidate();
}

void TQLFlatBoutonImage::SetTabulaFontRatio(TypeTabulaFontRatio ARatio) {
  FTabulaFontRatio = ARatio;
  Invalidate();
}

void TQLFlatBoutonImage::SetFaceStyle(TypeFaceStyle AStyle) {
  FFaceStyle = AStyle;
  Invalidate();
}

void TQLFlatBoutonImage::SetDrawButtonFace(bool AValeur) {
  FDrawButtonFace = AValeur;
  Invalidate();
}

void TQLFlatBoutonImage::SetFaceColor(TColor ACouleur) {
  // The inherited colour is compared too, as it may have been set without going through
  // FFaceColor.
  if (ACouleur == FFaceColor && ACouleur == Color()) return;
  FFaceColor = ACouleur;
  SetColor(ACouleur);
  Invalidate();
}

void TQLFlatBoutonImage::SetAutoRepeat(bool AValeur) {
  FAutoRepeat = AValeur;
  if (!AValeur) ArreterRepetition();
}

void TQLFlatBoutonImage::SetAutosize(bool AValeur) {
  FAutosize = AValeur;
  if (AValeur) AjusterTaille();
}

// --- state ---

void TQLFlatBoutonImage::SetEtatBit(uint8_t ABit, bool AValeur) {
  const uint8_t avant = FEtats;
  FEtats = AValeur ? static_cast<uint8_t>(FEtats | ABit) : static_cast<uint8_t>(FEtats & ~ABit);
  // Notifies only when the bits really change. FEtatCourant is not recomputed here: callers follow
  // a change, or a run of changes, with MajEtat when the look must follow.
  if (FEtats != avant) EtatsModifies();
}

// The order of the tests is the priority: disabled hides everything, pressed hides hover and down,
// and hover combines with down. A button that is down and hovered gives FBITI_DownMouseOn, and
// FBITI_Click once pressed.
void TQLFlatBoutonImage::MajEtat() {
  if (!isEnabled()) {
    FEtatCourant = FBITI_Disabled;
  } else if (EtatBit(kBitFlatPresse)) {
    FEtatCourant = FBITI_Click;
  } else if (EtatBit(kBitFlatSurvole)) {
    FEtatCourant = EstEnfonce() ? FBITI_DownMouseOn : FBITI_MouseOn;
  } else {
    FEtatCourant = EstEnfonce() ? FBITI_Down : FBITI_Normal;
  }
  Repaint();
}

// The focus frame has cut corners, drawn round a rectangle, so it is left out over a rounded face.
// The face style counts only when the face is drawn.
bool TQLFlatBoutonImage::AfficheFocus() {
  return !EtatBit(kBitFlatPresse) && !(FDrawButtonFace && FFaceStyle != fsRect) && TabStop();
}

// Refreshes the metrics first, because the margin beside a caption is a tenth of the height of the
// digit zero: a height of 24 gives 2.
int32_t TQLFlatBoutonImage::Marge() {
  CalculerMetriques();
  if (FGenreContenu == kContenuFlatPng || (AvecLegende() && FCaptionLayout == ftlBottom)) {
    return ConvertirSelonDPI(3, PixelsPerInch());
  }
  if (AvecLegende()) return FHauteur0 / 10;
  return 1;
}

// True means that a handler was called, not that it drew something. Paint then follows the same
// branch as for a button without a face.
bool TQLFlatBoutonImage::DessinerFondPersonnalise(TCanvas& ACanvas, EnumFBITypeImage AEtat) {
  if (!OnCustomBkg) return false;
  OnCustomBkg(this, ACanvas, AEtat);
  return true;
}

// Asks for the live state of the mouse, because the repeat timer has no mouse event to read it
// from. Either the left or the right button counts as held.
void TQLFlatBoutonImage::EtatSourisPhysique(bool& ABoutonEnfonce, QPoint& APosition) {
  ABoutonEnfonce = (QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)) != 0;
  APosition = mapFromGlobal(QCursor::pos());
}

bool TQLFlatBoutonImage::AvecLegende() const {
  // A caption equal to the object's name counts as no caption.
  return !Caption().empty() && DepuisQString(objectName()) != Caption();
}

const TQLPngImage* TQLFlatBoutonImage::ImageEtat(EnumFBITypeImage AEtat) const {
  return FImagesEtats[AEtat].get();
}

TQLPngImage* TQLFlatBoutonImage::ImageEtatConstruite(EnumFBITypeImage AEtat) {
  // With no picture loaded, the placeholder becomes the source, so that the call below has a
  // picture to build from.
  if (!FImageSource) {
    FImageSource = std::make_unique<TQLPngImage>();
    TGestionPngImage::GenericPngLoadFromRessError(FImageSource.get(), 20);
  }
  TGestionPngImage::AddOrUpdateState(FImagesEtats, FImageSource.get(), AEtat, FButtonStates == bs6Etats ? 6 : 1);
  return FImagesEtats[AEtat].get();
}

void TQLFlatBoutonImage::LibererImagesEtats() {
  for (std::unique_ptr<TQLPngImage>& image : FImagesEtats) image.reset();
}

// --- metrics and layout ---

void TQLFlatBoutonImage::CalculerMetriques() {
  TCanvas* mesure = CanvasMesureAvecPolice(Font(), PixelsPerInch());
  // Without a canvas to measure on, the metrics of the last successful call stay in use.
  if (mesure == nullptr) return;
  const TSize zero = mesure->TextExtent(u"0");
  FLargeur0 = zero.cx;
  FHauteur0 = zero.cy;
  int32_t cote = FHauteur0;
  // The glyph box is a square scaled from the height of the digit zero. For a height of 15, rGrand
  // gives 30, rMoyen 22, rPetit 12 and the other ratios 15.
  if (FGenreContenu != kContenuFlatPng) {
    switch (FTabulaFontRatio) {
      case rGrand: cote = 2 * FHauteur0; break;
      case rMoyen: cote = FHauteur0 * 3 / 2; break;
      case rPetit: cote = FHauteur0 * 8 / 10; break;
      default: break;
    }
  }
  FLargeurBoiteGlyphe = cote;
  FHauteurBoiteGlyphe = cote;
}

int32_t TQLFlatBoutonImage::HauteurBoiteGlyphe() const { return FHauteurBoiteGlyphe; }

// AjusterTaille computes a size for a button without a caption, or with a one-line caption level
// with the image. With several lines, or a caption below, the button keeps the size it was given,
// as it does while its properties are being read.
bool TQLFlatBoutonImage::AutoTailleApplicable() const {
  if (!FAutosize || (EtatComposant(this) & csReading) != 0) return false;
  return !AvecLegende() || (FCaptionLineCount == 1 && FCaptionLayout != ftlBottom);
}

void TQLFlatBoutonImage::MargesLaterales(int32_t AMarge, int32_t& AGauche, int32_t& ADroite) const {
  AGauche = AMarge;
  ADroite = AMarge;
  if (FFaceStyle != fsRounded) return;
  // Room for the round ends, given to the sides where the caption is not at the edge. At a height
  // of 40 with the caption on the right, the left margin is 10 and the right one stays at AMarge.
  const int32_t quart = height() / 4;
  if (FCaptionLayout != ftlLeft) AGauche = quart;
  if (FCaptionLayout != ftlRight) ADroite = quart;
}

void TQLFlatBoutonImage::AjusterTaille() {
  // Visible as the system means it: not hidden on purpose.
  const bool visible = !testAttribute(Qt::WA_WState_ExplicitShowHide) || !isHidden();
  // Qt reports a widget that was never shown as hidden, so the attribute tells that case from a
  // deliberate hide, and a new button can be sized before its window shows. A button hidden on
  // purpose is sized when VisibleChanged comes.
  if (!visible || GetAlign(this) == alClient || !AutoTailleApplicable()) return;
  CalculerMetriques();
  const int32_t ppp = PixelsPerInch();
  int32_t hauteur = ConvertirSelonDPI(20, ppp);
  // Default for a glyph without a caption: with a scaled height of 20 the button is 40 by 20, or
  // 20 by 20 once a face is drawn.
  int32_t largeur = 2 * hauteur;
  if (FGenreContenu == kContenuFlatPng) {
    const TQLPngImage* image = ImageEtatConstruite(FEtatCourant);
    if (image != nullptr) {
      hauteur = image->GetHeight();
      largeur = image->GetWidth();
    }
  }
  if (AvecLegende()) {
    const int32_t marge = Marge();
    int32_t gauche = 0;
    int32_t droite = 0;
    MargesLaterales(marge, gauche, droite);
    TSize legende{};
    if (TCanvas* mesure = CanvasMesureAvecPolice(Font(), ppp); mesure != nullptr) legende = mesure->TextExtent(Caption());
    // A picture 16 wide and 16 high, margins of 3 and a caption 50 by 13 give a width of 16 + 3 +
    // 3 + 50 + 3 = 75 and a height of max(19, 22) = 22.
    largeur += gauche + marge + legende.cx + droite;
    if (FGenreContenu == kContenuFlatPng) hauteur = std::max(2 * marge + legende.cy, hauteur + 2 * marge);
  } else if (FDrawButtonFace) {
    largeur = hauteur;
  }
  // An aligned button changes only the dimension that its alignment leaves free, and is not
  // resized when that is already right.
  switch (GetAlign(this)) {
    case alLeft:
    case alRight:
      if (width() != largeur) resize(largeur, height());
      break;
    case alTop:
    case alBottom:
      if (height() != hauteur) resize(width(), hauteur);
      break;
    default: resize(largeur, hauteur); break;
  }
}

TRect TQLFlatBoutonImage::RectangleFace() const {
  TRect face{0, 0, width(), height()};
  // An auto-sized glyph face stays square even when alignment stretches the button: at 50 by 20
  // the face is the 20 by 20 square at the left.
  if (FGenreContenu != kContenuFlatPng && AutoTailleApplicable() && FDrawButtonFace && !AvecLegende() &&
      width() != height()) {
    const int32_t cote = std::min(width(), height());
    face = TRect{0, 0, cote, cote};
  }
  return face;
}

TRect TQLFlatBoutonImage::RectangleImage() {
  CalculerMetriques();
  const int32_t ppp = PixelsPerInch();
  const bool png = FGenreContenu == kContenuFlatPng;
  if (!AvecLegende()) {
    TRect face = RectangleFace();
    if (png) return face;
    int32_t retrait = 0;
    if (FCaptionLayout != ftlBottom) {
      // Centres the glyph box in the height of the face: 30 high with a box of 20 gives 5. A box
      // larger than the face gives a negative inset, and the rectangle then extends past the face.
      retrait = (face.Bottom - face.Top - HauteurBoiteGlyphe()) / 2;
    } else if (!FDrawButtonFace && FTabulaFontRatio == rNormal) {
      retrait = Marge();
    } else if (FGenreContenu == kContenuFlatTroisPoints) {
      retrait = ConvertirSelonDPI(2, ppp);
    } else {
      // Indexed by the numeric value of the ratio, so the table must follow the order and the
      // number of the enumeration's values.
      constexpr int32_t kRetraits[] = {1, 3, 4, 5};
      retrait = ConvertirSelonDPI(kRetraits[FTabulaFontRatio], ppp);
    }
    return TRect{face.Left + retrait, face.Top + retrait, face.Right - retrait, face.Bottom - retrait};
  }
  const int32_t texte = FHauteur0 * FCaptionLineCount;
  const int32_t marge = Marge();
  const TQLPngImage* image = png ? ImageEtatConstruite(FEtatCourant) : nullptr;
  const int32_t largeurImage = image != nullptr ? image->GetWidth() : 0;
  const int32_t hauteurImage = image != nullptr ? image->GetHeight() : 0;
  if (FCaptionLayout == ftlBottom) {
    if (png) {
      const int32_t source = FImageSource ? FImageSource->GetHeight() : hauteurImage;
      const int32_t gauche = (width() - largeurImage) / 2;
      const int32_t haut = (height() - source - texte - marge) / 2;
      return TRect{gauche, haut, gauche + largeurImage, haut + hauteurImage};
    }
    // What remains after three margins is shared by glyph and text. For a text of 15, c = 91
    // leaves the glyph 15 high, c = 32 leaves only 17 beside the text and makes it 18, and c = 25
    // gives it the 10 that remain.
    const int32_t c = height() - 3 * marge;
    if (c / 2 < texte) return TRect{marge, marge, width() - marge, marge + c - texte};
    int32_t hauteur = texte;
    if (c - texte < texte * 12 / 10) hauteur = texte * 12 / 10;
    const int32_t haut = std::max(marge, (c - hauteur - texte) / 2);
    return TRect{marge, haut, width() - marge, haut + hauteur};
  }
  int32_t gauche = 0;
  int32_t droite = 0;
  MargesLaterales(marge, gauche, droite);
  TRect rect;
  int32_t cote = 0;
  if (png) {
    const int32_t haut = (height() - hauteurImage) / 2;
    // The right edge includes the right margin, which serves as the gap before the caption, since
    // Paint starts a caption on the right at this edge.
    rect = TRect{gauche, haut, gauche + largeurImage + droite, haut + hauteurImage};
  } else {
    cote = std::min(HauteurBoiteGlyphe(), height() - 2 * marge);
    const int32_t haut = (height() - cote) / 2;
    // The glyph's rectangle is two sides wide for one high: a side of 20 with margins of 5 and 2
    // runs from 5 to 47.
    rect = TRect{gauche, haut, gauche + 2 * cote + droite, haut + cote};
  }
  if (FCaptionLayout == ftlLeft) {
    // Mirrors the rectangle in the button: at a width of 100, one from 5 to 25 moves by 70, to 75
    // to 95, and its left gap becomes its right gap.
    const int32_t decalage = width() - rect.Left - rect.Right;
    rect.Left += decalage;
    rect.Right += decalage;
  } else if (FCaptionLayout == ftlCenter) {
    int32_t legende = 0;
    if (TCanvas* mesure = CanvasMesureAvecPolice(Font(), ppp); mesure != nullptr) legende = mesure->TextWidth(Caption());
    // Centres image and caption as one block, never further left than the margin. With a width of
    // 200, a picture rectangle from 3 to 22 and a caption of 60, x is (200 - 19 - 60) / 2 = 60.
    const int32_t x = std::max(rect.Left, (width() - (png ? 0 : cote / 2) - (rect.Right - rect.Left) - legende) / 2);
    // Right moves first, because the shift is measured from the old Left.
    rect.Right += x - rect.Left;
    rect.Left = x;
  }
  return rect;
}

// --- painting ---

void TQLFlatBoutonImage::Paint(TCanvas& ACanvas) {
  // The steps build on each other: the background, then the image or glyph, whose final colour the
  // caption takes over, then the focus frame. OnPaint comes last and so draws over everything.
  ACanvas.SetFont(Font());
  CalculerMetriques();
  const TRect face = RectangleFace();
  const EnumFBITypeImage etat = FMontreEnfonce ? FBITI_Down : FEtatCourant;
  const bool personnalise = DessinerFondPersonnalise(ACanvas, etat);
  const bool legende = AvecLegende();
  const bool png = FGenreContenu == kContenuFlatPng;
  if (personnalise || !FDrawButtonFace) {
    if (!png) {
      DessinerFond6Etats(ACanvas, face, etat, false, !legende, clNone, clNone, clNone);
    } else if (EstThemeSombre()) {
      ACanvas.SetBrush({GetCouleurFond(), bsSolid});
      ACanvas.FillRect(face);
    } else if (FFaceColor != clNone) {
      ACanvas.SetBrush({FFaceColor, bsSolid});
      ACanvas.FillRect(face);
    }
  } else if (FFaceStyle == fsRect) {
    DessinerFond6Etats(ACanvas, face, etat, true, !legende, clNone, clNone, clNone);
  } else {
    // A rounded shape leaves the corners of the rectangle uncovered, so they are first filled with
    // the parent's colour.
    const auto* parent = dynamic_cast<const TControleQL*>(parentWidget());
    ACanvas.SetBrush({parent != nullptr ? parent->Color() : GetCouleurFond(), bsSolid});
    ACanvas.FillRect(face);
    const TColor fond = FFaceColor == clNone ? GetCouleurFond() : FFaceColor;
    ACanvas.SetBrush({isEnabled() ? fond : EclaircirCouleur(fond, 80), bsSolid});
    TRect forme = face;
    if (etat == FBITI_Normal || etat == FBITI_Disabled) {
      ACanvas.SetPen({fond, 1, psClear});
    } else {
      // Keeps the border visible on any face colour: lighter than the face where white text would
      // suit it, darker otherwise.
      const TColor bord = CouleurTexteLisible(fond) == clWhite ? EclaircirCouleur(fond, 80) : AssombrirCouleur(fond, 80);
      ACanvas.SetPen({bord, 1, psSolid});
      // One pixel in on each side leaves room for the border's pen within the face.
      forme = TRect{face.Left + 1, face.Top + 1, face.Right - 1, face.Bottom - 1};
    }
    if (FFaceStyle == fsRoundRect) {
      DessinerRectangleArrondi(ACanvas, forme, 0, 10);
    } else {
      DessinerPilule(ACanvas, forme, 0);
    }
  }

  const TRect rectImage = RectangleImage();
  TColor couleur = Font().Color;
  if (png) {
    // When the image has an action of its own, the picture changes with the state only while the
    // mouse is over it, and shows its normal state otherwise.
    const bool survolNecessaire = (OnImageClick || FMenuDeroulant) && !EtatBit(kBitFlatSurImage);
    const TQLPngImage* image = ImageEtatConstruite(survolNecessaire ? FBITI_Normal : etat);
    uint8_t alignH = kImageCentreeH;
    if (FCaptionLayout == ftlRight || FCaptionLayout == ftlCenter) alignH = kImageAGauche;
    if (FCaptionLayout == ftlLeft) alignH = kImageADroite;
    if (image != nullptr) DessinerImagePng(ACanvas, rectImage, image, alignH, kImageCentreeV);
    TDebuggerListeImage::TraceImgRessource(FNomImage);
  } else {
    if (FGenreContenu == kContenuFlatGlyphe && FGlyphe.FontColor != clNone) couleur = FGlyphe.FontColor;
    TFont police = ACanvas.Font();
    police.Color = couleur;
    ACanvas.SetFont(police);
    if (FFaceStyle == fsRect) {
      DessinerFond6Etats(ACanvas, face, etat, FDrawButtonFace, !legende, FFaceColor, couleur,
                         FGlypheEnfonce.Initialized() ? FGlypheEnfonce.FontColor : clNone);
    }
    if (isEnabled() && EtatBit(kBitFlatSurImage) && (FDrawButtonFace || legende || FMenuDeroulant) &&
        FGlypheEnfonce.Initialized()) {
      police = ACanvas.Font();
      police.Color = FGlypheEnfonce.FontColor;
      ACanvas.SetFont(police);
    }
    // Read back from the canvas, whose font colour may have changed since couleur was first
    // chosen. The glyph and, on an enabled button, the caption both use this value.
    couleur = ACanvas.Font().Color;
    if (FGenreContenu == kContenuFlatTroisPoints) {
      DessinerTroisPoints(ACanvas, rectImage, ConvertirSelonDPI(4, PixelsPerInch()), couleur);
    } else {
      // A copy, so that the state and colour set below for this painting do not reach the stored
      // glyphs.
      TypeInfoChar glyphe = FGlypheEnfonce.Initialized() && EstEnfonce() ? FGlypheEnfonce : FGlyphe;
      if (&glyphe != &FGlyphe && glyphe.InfoSuperposition.SuperposClr == fcNone && FGlypheEnfonce.Initialized() &&
          EstEnfonce()) {
        glyphe.InfoSuperposition.SuperposClr = fcBaseColor;
      }
      if (etat == FBITI_Disabled) {
        glyphe.PictoState = efsDisabled;
      } else if (etat == FBITI_Click || etat == FBITI_Down || etat == FBITI_DownMouseOn) {
        glyphe.PictoState = efsDown;
      } else {
        glyphe.PictoState = efsNormal;
      }
      glyphe.FontColor = couleur;
      static_cast<void>(DessinerGlypheTabulaFont(ACanvas, rectImage, glyphe, kGlypheCentreH, kGlypheCentreV, clNone));
      TDebuggerListeImage::TraceTabulaFontChar(glyphe.CharsString());
    }
  }

  if (legende) {
    TFont police = Font();
    police.Color = isEnabled() ? couleur : GetCouleurTexte(false);
    ACanvas.SetFont(police);
    ACanvas.SetBrush({clWhite, bsClear});
    const int32_t lignes = FCaptionLineCount;
    const int32_t marge = Marge();
    int32_t gauche = 0;
    int32_t droite = 0;
    MargesLaterales(marge, gauche, droite);
    const uint8_t options = lignes == 1 ? kTexteUneLigne : 0;
    // The text block never exceeds the button: two lines of 15 in a height of 24 are cut to 24 and
    // start at 0.
    const int32_t hauteurTexte = std::min(height(), lignes * FHauteur0);
    const int32_t haut = (height() - hauteurTexte) / 2;
    switch (FCaptionLayout) {
      case ftlRight:
        DessinerTexteDansRect(ACanvas, TRect{rectImage.Right, haut, width() - droite, haut + hauteurTexte}, Caption(),
                              kTexteAGauche, police.Style, options);
        break;
      case ftlLeft:
        DessinerTexteDansRect(ACanvas, TRect{gauche, haut, rectImage.Left, haut + hauteurTexte}, Caption(),
                              kTexteADroite, police.Style, options);
        break;
      case ftlCenter:
        DessinerTexteDansRect(ACanvas, TRect{rectImage.Right, haut, width(), haut + hauteurTexte}, Caption(),
                              kTexteAGauche, police.Style, options);
        break;
      default:
        DessinerTexteDansRect(ACanvas, TRect{gauche, rectImage.Bottom + marge, width() - droite, height() - marge},
                              Caption(), kTexteCentre, police.Style, options);
        break;
    }
  }

  if ((EtatComposant(this) & csDesigning) == 0 && AfficheFocus() && hasFocus()) {
    ACanvas.SetPen({kCouleurFocusBouton, 1, psSolid});
    ACanvas.Polyline(PolygoneCoinsCoupes(face));
  }
  if (OnPaint) OnPaint(this);
}

// --- events ---

void TQLFlatBoutonImage::EnabledChanged() {
  // Assigns the whole field, so the pressed, hover, down and over-image bits are dropped at the
  // same time.
  FEtats = isEnabled() ? kBitFlatActif : kBitFlatDesactive;
  EtatsModifies();
  MajEtat();
}

void TQLFlatBoutonImage::VisibleChanged() {
  if (!isHidden()) AjusterTaille();
}

void TQLFlatBoutonImage::TextChanged() {
  if (AutoTailleApplicable()) {
    AjusterTaille();
  } else {
    Invalidate();
  }
}

void TQLFlatBoutonImage::FontChanged() { AjusterTaille(); }

void TQLFlatBoutonImage::ChangeScale(int32_t AM, int32_t AD) {
  TControleQL::ChangeScale(AM, AD);
  // Pictures built before the change of scale are not reused. The current one is built again
  // before AjusterTaille reads its size.
  LibererImagesEtats();
  if (FGenreContenu == kContenuFlatPng) static_cast<void>(ImageEtatConstruite(FEtatCourant));
  AjusterTaille();
}

void TQLFlatBoutonImage::MouseEnter() {
  SetEtatBit(kBitFlatSurvole, true);
  MajEtat();
}

void TQLFlatBoutonImage::MouseLeave() {
  SetEtatBit(kBitFlatSurvole, false);
  SetEtatBit(kBitFlatSurImage, false);
  MajEtat();
}

// HintUp also serves a button that is down but has no HintDown. OnHint can change the result
// before the base class decides, and nothing shows while the button is displayed as pressed for
// its menu.
bool TQLFlatBoutonImage::HintAAfficher(TInfosHint& AInfos) {
  if (FMontreEnfonce) return false;
  if (EstEnfonce() && !HintDown.empty()) {
    AInfos.Texte = HintDown;
  } else if (!HintUp.empty()) {
    AInfos.Texte = HintUp;
  }
  if (OnHint) OnHint(AInfos);
  return TControleQL::HintAAfficher(AInfos);
}

void TQLFlatBoutonImage::DemarrerRepetition() {
  if (!FAutoRepeat || (EtatComposant(this) & (csReading | csDestroying | csDesigning)) != 0) return;
  SetTimer(kMinuterieRepetitionFlat, kPeriodeRepetitionFlatMs);
}

void TQLFlatBoutonImage::ArreterRepetition() { static_cast<void>(KillTimer(kMinuterieRepetitionFlat)); }

void TQLFlatBoutonImage::RecalculerSurvol(const QPoint& APosition) {
  SetEtatBit(kBitFlatSurvole, rect().contains(APosition));
  MajEtat();
}

void TQLFlatBoutonImage::MinuterieEchue(uint32_t ANumero) {
  if (ANumero != kMinuterieRepetitionFlat) return;
  // Stopped here and started again only after the click, so that a slow handler is not entered
  // again by the next tick and the period counts from its end.
  ArreterRepetition();
  bool enfonce = false;
  QPoint position;
  EtatSourisPhysique(enfonce, position);
  if (enfonce && rect().contains(position)) {
    if (FTicks < kTicksAvantRepetitionFlat) {
      ++FTicks;
    } else {
      const QPointer<TQLFlatBoutonImage> garde(this);
      Click();
      if (!garde) return;
    }
    DemarrerRepetition();
    return;
  }
  // The live mouse state also covers a release the button was not told about. With the mouse held
  // outside the button the pressed bit stays, but the timer is not started again.
  if (!enfonce) SetEtatBit(kBitFlatPresse, false);
  RecalculerSurvol(position);
}

void TQLFlatBoutonImage::MessagePrive(uint32_t AMessage, uint64_t, int64_t) {
  // Deletion waits for Qt's event loop, so that code of the button still on the call stack can
  // finish.
  if (AMessage == kMessageLibererBouton) deleteLater();
}

void TQLFlatBoutonImage::mousePressEvent(QMouseEvent* AEvenement) {
  const bool gauche = AEvenement->button() == Qt::LeftButton;
  if (gauche && !hasFocus() && (EtatComposant(this) & csDesigning) == 0) {
    setFocus(Qt::MouseFocusReason);
    // The focus may be refused or taken away at once. The press is then ignored, and as
    // FAppuiGauche is not set, its release does not click.
    if (!hasFocus()) return;
  }
  if (FMontreEnfonce) FSauterProchainClic = true;
  // A picture button that is already down keeps its down look during the press; glyph and
  // three-dot buttons show the pressed state even then.
  if (gauche && isEnabled() && (!EstEnfonce() || FGenreContenu != kContenuFlatPng)) {
    SetEtatBit(kBitFlatPresse, true);
    SetEtatBit(kBitFlatSurvole, false);
    MajEtat();
  }
  if (!gauche) return;
  FAppuiGauche = true;
  FTicks = 0;
  DemarrerRepetition();
}

// Qt sends the second press of a fast pair as a double click, so treating it as a press keeps two
// quick clicks as two clicks.
void TQLFlatBoutonImage::mouseDoubleClickEvent(QMouseEvent* AEvenement) { mousePressEvent(AEvenement); }

void TQLFlatBoutonImage::mouseReleaseEvent(QMouseEvent* AEvenement) {
  if (AEvenement->button() != Qt::LeftButton) return;
  if (EtatBit(kBitFlatPresse)) {
    SetEtatBit(kBitFlatPresse, false);
    MajEtat();
  }
  const QPoint position = AEvenement->position().toPoint();
  // A click needs both the press and the release inside the button, and the flag is cleared
  // wherever the release falls. After repeated clicks from the timer, a release inside still adds
  // its own click.
  const bool clic = std::exchange(FAppuiGauche, false) && rect().contains(position);
  if (clic) {
    const QPointer<TQLFlatBoutonImage> garde(this);
    Click();
    if (!garde) return;
  }
  RecalculerSurvol(position);
  ArreterRepetition();
  FTicks = 0;
}

void TQLFlatBoutonImage::mouseMoveEvent(QMouseEvent* AEvenement) {
  const bool surImage = DansRectBouton(RectangleImage(), AEvenement->position().toPoint());
  // Acts only when the mouse crosses the border of the image, not on each move.
  if (surImage == EtatBit(kBitFlatSurImage)) return;
  SetEtatBit(kBitFlatSurImage, surImage);
  if (OnImageClick) MajEtat();
}

void TQLFlatBoutonImage::keyPressEvent(QKeyEvent* AEvenement) {
  const int touche = AEvenement->key();
  if ((touche == Qt::Key_Return || touche == Qt::Key_Enter || touche == Qt::Key_Space) && isEnabled()) {
    Click();
    return;
  }
  TControleQL::keyPressEvent(AEvenement);
}

void TQLFlatBoutonImage::focusInEvent(QFocusEvent* AEvenement) {
  TControleQL::focusInEvent(AEvenement);
  if (AfficheFocus()) Invalidate();
}

void TQLFlatBoutonImage::focusOutEvent(QFocusEvent* AEvenement) {
  TControleQL::focusOutEvent(AEvenement);
  // A button being destroyed also loses the focus, and must not ask for a repaint then.
  if ((EtatComposant(this) & csDestroying) == 0 && AfficheFocus()) Invalidate();
}

bool TQLFlatBoutonImage::event(QEvent* AEvenement) {
  // The background is the button's own painting.
  if (AEvenement->type() == QEvent::Paint && !EffacerFondAutorise()) setAttribute(Qt::WA_OpaquePaintEvent, true);
  return TControleQL::event(AEvenement);
}

}  // namespace ql
