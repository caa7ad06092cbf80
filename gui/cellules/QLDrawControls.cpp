/*
 * Paints and runs small controls that have no widget of their own: pictures, buttons, check boxes,
 * radio buttons, combo boxes, switches and click zones live on a host widget and draw on shared
 * canvases. The plain look goes into a buffer canvas, the hovered or direct one onto the window
 * canvas, and GetCanvas chooses between them from FSurvole and FDirect. A change of state leads to
 * Redessiner, which fills the ground and then, through SetSurvol, has the subclass's Dessiner
 * paint and the window updated. A click needs MouseDown first: Click runs its action while FAppuye
 * is still set, then calls MouseUp itself. The caption rectangles found while painting are kept,
 * because hints are measured against them.
 */
#include "gui/cellules/QLDrawControls.h"

#include <algorithm>

#include "framework/dessin/DessinTexte.h"
#include "framework/dessin/PlacementImage.h"
#include "framework/graphique/ConversionsCouleurs.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "gui/images/QLGestionPngImage.h"
#include "gui/menus/QLPopupMenu.h"
#include "gui/base/ConversionsQt.h"
#include "gui/controles/QLDpi.h"
#include "gui/dessin/QLDessinCanevas.h"
#include "gui/dessin/QLDraw6Etats.h"
#include "gui/lisse/QLDessinLisse.h"
#include "gui/lisse/QLDrawTabulaFont.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

constexpr char16_t kCodeFlecheMenu = 0xF141;
constexpr int32_t kCotePlaceholder = 16;

int32_t LargeurDe(const TRect& R) { return R.Right - R.Left; }
int32_t HauteurDe(const TRect& R) { return R.Bottom - R.Top; }
// Right and Bottom are outside, so two rectangles that share an edge never both contain a point,
// and an empty rectangle contains none.
bool PointDans(const TRect& R, TPoint P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

TypeEtatDessinCaseACocher EtatCase(bool ACoche, bool AActif, bool ASurvole, bool ARadio) {
  TypeEtatDessinCaseACocher etat;
  etat.Coche = ACoche;
  etat.Actif = AActif;
  etat.Survole = ASurvole;
  etat.Radio = ARadio;
  return etat;
}

}  // namespace

// Disabled wins over the other states, then pressed, then checked. Hover changes the look only
// when the control is not pressed: pressed, checked and hovered gives e6Selectionne, not
// e6SelectionneSurvole.
uint8_t NumeroAspect(bool AActif, bool AEnfonce, bool ACoche, bool ASurvole) {
  if (!AActif) return e6Desactive;
  if (AEnfonce) return ACoche ? e6Selectionne : e6Enfonce;
  if (ACoche) return ASurvole ? e6SelectionneSurvole : e6Selectionne;
  return ASurvole ? e6Survole : e6Normal;
}

// ---------------------------------------------------------------------------
// TDrawControl

TDrawControl::TDrawControl(QWidget* AHote, TCanvas* ACanvasTampon, TCanvas* ACanvasFenetre, bool ADirect,
                           TCursor ACurseur)
    : TImplemente(false),
      FCanvasTampon(ACanvasTampon),
      FCanvasFenetre(ACanvasFenetre),
      FDirect(ADirect),
      FHote(AHote),
      FCurseur(ACurseur) {
  FCouleurs = TCtrlColors::CreateMulti(clNone, clNone, clNone, 0);
  MesurerTailleCaractere();
}

TDrawControl::~TDrawControl() {
  // The destructors of the subclasses have already run here, so the handler may use the pointer to
  // find and forget the control but must not rely on anything a subclass adds.
  if (OnDestruction) OnDestruction(this);
}

// Measures "0" with the font now on the canvas, taking the buffer first, then the window, then the
// shared measuring canvas, so that a control without canvases still gets a size. If there is none
// at all, the previous size stays.
void TDrawControl::MesurerTailleCaractere() {
  TCanvas* canvas = FCanvasTampon != nullptr ? FCanvasTampon : FCanvasFenetre;
  if (canvas == nullptr) canvas = CanvasMesure();
  if (canvas != nullptr) FTailleCaractere = canvas->TextExtent(u"0");
}

// The canvases and the image are kept as plain pointers and not freed here, so they must stay
// valid until the next SetCanvas or the end of the control. AImageTampon is what MontrerSurFenetre
// copies to the window.
void TDrawControl::SetCanvas(TCanvas* ACanvasTampon, TCanvas* ACanvasFenetre, const TGraphic* AImageTampon) {
  FCanvasTampon = ACanvasTampon;
  FCanvasFenetre = ACanvasFenetre;
  FImageTampon = AImageTampon;
  MesurerTailleCaractere();
}

// Setting FSurvole therefore redirects all drawing and measuring to the other canvas. The result
// can be null.
TCanvas* TDrawControl::GetCanvas() const { return (FSurvole || FDirect) ? FCanvasFenetre : FCanvasTampon; }

TCursor TDrawControl::GetCurseur() const { return FEnabled ? FCurseur : crDefault; }

// A clear brush paints nothing, so its colour does not count as a ground and clNone is returned.
TColor TDrawControl::GetCouleurFondCanvas() const {
  const TCanvas* canvas = GetCanvas();
  if (canvas == nullptr || canvas->Brush().Style == bsClear) return clNone;
  return canvas->Brush().Color;
}

void TDrawControl::DessinerFond() {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  canvas->SetBrush(TBrush{FCouleurs.FClientColor != clNone ? FCouleurs.FClientColor : GetCouleurFond(), bsSolid});
  canvas->FillRect(GetBoundsRect());
}

// FLargeur is already in pixels and is returned unscaled; LargeurFixe is scaled by font and zoom;
// below 1 it means that the subclass computes the width from its content.
int32_t TDrawControl::GetLargeur() {
  if (FLargeur != 0) return FLargeur;
  if (LargeurFixe < 1) return CalculerLargeurNaturelle();
  return Zoom(AjusterSelonPolice(LargeurFixe));
}

// Computed anew at each call. Some widths and heights call AppliquerPolice on the way, so asking
// for the bounds can change the canvas's font, brush and pen.
TRect TDrawControl::GetBoundsRect() {
  return TRect{FPosition.X, FPosition.Y, FPosition.X + GetLargeur(), FPosition.Y + GetHauteur()};
}

// OnAvantDeplacement can refuse the move, and then nothing changes. A hovered or direct control is
// moved without being repainted here.
void TDrawControl::SetPosition(TPoint APoint) {
  if (OnAvantDeplacement && !OnAvantDeplacement(*this)) return;
  FPosition = APoint;
  // Unless SetCouleurs gave a client colour, the ground is taken from the brush now on the canvas,
  // so the host must have set that brush before placing the control.
  if (!FCouleurClientDonnee) FCouleurs.FClientColor = GetCouleurFondCanvas();
  if (!FSurvole && !FDirect) Redessiner();
}

void TDrawControl::SetCaption(const String& ACaption) {
  if (ACaption == FCaption) return;
  FCaption = ACaption;
  // The natural width follows the new caption.
  if (GetCanvas() != nullptr) CalculerTailleTexte();
  Redessiner();
}

void TDrawControl::SetEnabled(bool AValeur) {
  FEnabled = AValeur;
  Redessiner();
}

// Dropping the hover sends later drawing back to the buffer. Nothing is painted or erased here.
void TDrawControl::SetVisible(bool AValeur) {
  FSurvole = false;
  FVisible = AValeur;
}

void TDrawControl::SetBoundsRect(const TRect& ARect) {
  // The size goes first because SetPosition can repaint, and it would do so with the old size.
  SetLargeur(LargeurDe(ARect));
  SetHauteur(HauteurDe(ARect));
  SetPosition(TPoint{ARect.Left, ARect.Top});
}

void TDrawControl::SetTaillePosition(int32_t X, int32_t Y, int32_t ALargeur, int32_t AHauteur) {
  SetBoundsRect(TRect{X, Y, X + ALargeur, Y + AHauteur});
}

void TDrawControl::SetCouleurs(const TCtrlColors& ACouleurs) {
  FCouleurs = ACouleurs;
  // Remembered so that SetPosition does not replace a chosen ground with the canvas's brush
  // colour.
  FCouleurClientDonnee = ACouleurs.FClientColor != clNone;
}

bool TDrawControl::ContientPoint(TPoint APoint) { return FVisible && PointDans(GetBoundsRect(), APoint); }

void TDrawControl::DessinerA(TPoint APoint, bool ASurvol) {
  const TPoint sauve = FPosition;
  // Written directly: SetPosition would ask OnAvantDeplacement, could change the ground colour and
  // would repaint by itself.
  FPosition = APoint;
  SetSurvol(ASurvol, FTailleTexte);
  FPosition = sauve;
}

// The one place where Dessiner is called. FSurvole is set before GetCanvas because it decides
// which canvas is painted. An invisible control takes the character size and nothing else.
void TDrawControl::SetSurvol(bool ASurvol, TSize ATailleCaractere) {
  FTailleCaractere = ATailleCaractere;
  if (!FVisible) return;
  FSurvole = ASurvol;
  // Emptied first; a Dessiner that writes a caption fills it again for the hint.
  FTexteRect = TRect{};
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  // Here 0 stands for no background, unlike the other colours, where clNone does.
  if (FCouleurs.FBackgroundColor != 0) {
    canvas->SetBrush(TBrush{FCouleurs.FBackgroundColor, bsSolid});
    canvas->FillRect(GetBoundsRect());
  }
  Dessiner();
  MontrerSurFenetre(canvas);
}

// Brings a fresh painting to the screen. If both canvases are the same, or there is no host, there
// is nothing to copy.
void TDrawControl::MontrerSurFenetre(const TCanvas* ACanvas) {
  if (!FHote || FCanvasFenetre == nullptr || FCanvasFenetre == FCanvasTampon) return;
  const TRect bornes = GetBoundsRect();
  if (ACanvas == FCanvasTampon) {
    // Painted into the buffer: the window shows the new plain look too.
    if (FImageTampon == nullptr) return;
    // The buffer image is drawn from (0, 0) because it shares the window's coordinates; the clip
    // limits the copy to this control, so its neighbours are left alone.
    FCanvasFenetre->SetClipRect(bornes);
    FCanvasFenetre->Draw(0, 0, *FImageTampon);
    FCanvasFenetre->RetirerClipRect();
  }
  FHote->update(RectQt(bornes));
}

void TDrawControl::Rafraichir() {
  // Passing FDirect ends the hover of a buffered control: it comes back in its plain look.
  if (FVisible) SetSurvol(FDirect, FTailleCaractere);
}

// OnAvantDessin can cancel the repaint, and then OnApresDessin is not called either.
void TDrawControl::Redessiner() {
  if (!FVisible) return;
  if (OnAvantDessin && !OnAvantDessin(*this)) return;
  if (FSurvole && !FDirect && FImageTampon != nullptr && FCanvasFenetre != nullptr && FCanvasTampon != nullptr) {
    // Hovered: the new plain look goes into the buffer (and the window),
    // then the hovered look over it on the window, so neither goes stale.
    FSurvole = false;
    // With FSurvole now false, this ground goes into the buffer and not onto the window.
    DessinerFond();
    SetSurvol(false, FTailleCaractere);
    SetSurvol(true, FTailleCaractere);
  } else {
    DessinerFond();
    Rafraichir();
  }
  if (OnApresDessin) OnApresDessin(*this);
}

// Ends the press and the hover without painting. (-1, -1) stands for no press point.
void TDrawControl::FinAppui() {
  FAppuye = false;
  FPointAppui = TPoint{-1, -1};
  FSurvole = false;
}

// A disabled control cannot start a press, and one already begun is dropped, so a following Click
// does nothing.
void TDrawControl::MouseDown(TShiftState, TPoint APoint) {
  if (!FEnabled) {
    FinAppui();
    return;
  }
  FAppuye = true;
  FPointAppui = APoint;
  Redessiner();
}

// Only records the hover; the hovered look appears when SetSurvol is next called with true.
void TDrawControl::MouseMove(TShiftState, TPoint) {
  if (FVisible) FSurvole = true;
}

// Returns true just when it ended a press. A second call finds FAppuye false and neither repaints
// nor changes anything, so it does no harm if a handler has already released the control.
bool TDrawControl::MouseUp(TShiftState, TPoint) {
  if (!FAppuye) return false;
  // FinAppui clears the hover bit: a hovered control keeps its look on the
  // window until the host paints it hovered again.
  const bool survole = FSurvole;
  FinAppui();
  FSurvole = survole;
  Redessiner();
  return true;
}

String TDrawControl::GetHintPoint(TPoint) { return TexteHint(FHint, FCaption, FTexteRect); }

void TDrawControl::Click() {
  CliquerPuisRelacher([this] {
    if (FEnabled && FAppuye && OnClick) OnClick(this);
  }, false);
}

// Runs AAction while the control is still pressed, then releases it on both paths, so that an
// exception does not leave it stuck in its pushed look; the exception goes on to the caller.
// ARedessiner forces a repaint even when MouseUp found no press. The control is still used after
// AAction, so a click handler must not destroy it.
void TDrawControl::CliquerPuisRelacher(const std::function<void()>& AAction, bool ARedessiner) {
  try {
    AAction();
  } catch (...) {
    MouseUp(TShiftState{ssLeft}, FPointAppui);
    if (ARedessiner) Redessiner();
    throw;
  }
  MouseUp(TShiftState{ssLeft}, FPointAppui);
  if (ARedessiner) Redessiner();
}

int32_t TDrawControl::Zoom(int32_t V) {
  if (!OnGetZoom) return V;
  // The cast drops the fraction: a factor of 1.5 turns 11 into 16.
  return static_cast<int32_t>(OnGetZoom(*this) * V);
}

// An explicit hint wins. Otherwise the caption serves as hint when it does not fit: a text of 80
// pixels is returned for a rectangle 80 wide but not for one 81 wide. With the rectangle still
// empty, any caption is returned.
String TDrawControl::TexteHint(const String& AHint, const String& ACaption, const TRect& ARect) {
  // For a combo box this also puts the bold font on the canvas, with which the width below is
  // measured.
  CalculerTailleTexte();
  if (!AHint.empty()) return AHint;
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr || ACaption.empty()) return {};
  return canvas->TextWidth(ACaption) >= LargeurDe(ARect) ? ACaption : String();
}

TColor TDrawControl::GetCouleurTexte() const {
  // The ql:: prefix is needed, as inside the class the bare name finds this method and hides the
  // free function.
  return FCouleurs.FFontColor != clNone ? FCouleurs.FFontColor : ql::GetCouleurTexte(FEnabled);
}

// Starts from the handler's font or the default one and lays the control's colours over it, so the
// colours win over what the handler chose. Nearly each measure depends on this having run on the
// current canvas.
void TDrawControl::AppliquerPolice() {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  if (OnAppliquerPolice) {
    OnAppliquerPolice(*this);
  } else {
    TFont police;
    InitialiserPoliceParDefaut(&police);
    canvas->SetFont(police);
  }
  // Read back from the canvas: that is where OnAppliquerPolice has to put its font.
  TFont police = canvas->Font();
  if (FCouleurs.FFontColor != clNone) police.Color = FCouleurs.FFontColor;
  if (FCouleurs.FClientColor != clNone) {
    canvas->SetBrush(TBrush{FCouleurs.FClientColor, bsSolid});
    // Without a font colour of its own, the text takes one that is readable on the chosen ground.
    if (FCouleurs.FFontColor == clNone) police.Color = CouleurTexteLisible(FCouleurs.FClientColor);
  }
  canvas->SetFont(police);
  if (FCouleurs.FBorderColor != clNone) {
    TPen stylo = canvas->Pen();
    stylo.Color = FCouleurs.FBorderColor;
    canvas->SetPen(stylo);
  }
  // The caption's size is cached, so it is measured again when the font size changes. A change of
  // family or style alone does not trigger it here.
  if (police.GetSize() != FDerniereTaillePolice) {
    FDerniereTaillePolice = police.GetSize();
    CalculerTailleTexte();
  }
}

TSize TDrawControl::MesurerTexte(const String& ATexte) {
  TCanvas* canvas = GetCanvas();
  return canvas != nullptr ? canvas->TextExtent(ATexte) : TSize{};
}

int32_t TDrawControl::HauteurBoiteTexte() {
  AppliquerPolice();
  // One character height between two scaled margins: 13 pixels of text with margins that stay at 2
  // give 17.
  return 2 * Zoom(AjusterSelonPolice(2)) + FTailleCaractere.cy;
}

void TDrawControl::DessinerLibelle(const TRect& ARect, const String& ATexte) {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr || ATexte.empty() || LargeurDe(ARect) <= 0) return;
  DessinerTexteAligne(*canvas, ARect, ATexte, kTexteAGauche, kTexteUneLigne);
}

// FEnfonce is kept apart from FAppuye, so the pushed look outlasts the end of a mouse press until
// Relacher is called.
void TDrawControl::Enfoncer() {
  FEnfonce = true;
  SetSurvol(true, FTailleCaractere);
}

void TDrawControl::Relacher() {
  FEnfonce = false;
  SetSurvol(false, FTailleCaractere);
}

// The bounds shifted by FOrigine. Origin (100, 50), position (10, 5) and size 20 × 16 give (110,
// 55, 130, 71), and GetPointSous then answers (110, 71). TDrawButton opens its menu at that point
// as a screen position, so FOrigine must be up to date by then.
TRect TDrawControl::GetRectangle() {
  const TRect bornes = GetBoundsRect();
  const TPoint coin{FOrigine.X + bornes.Left, FOrigine.Y + bornes.Top};
  return TRect{coin.X, coin.Y, coin.X + GetLargeur(), coin.Y + GetHauteur()};
}

TPoint TDrawControl::GetPointSous() {
  const TRect rectangle = GetRectangle();
  return TPoint{rectangle.Left, rectangle.Top + GetHauteur()};
}

// ---------------------------------------------------------------------------
// TDrawPictoClass

void TDrawPictoClass::SetTaille(int32_t AHauteur, int32_t ALargeur) {
  FHauteur = AHauteur;
  // A width of 0 asks for a square: height 16 and width 0 give 16 × 16.
  FLargeur = ALargeur != 0 ? ALargeur : AHauteur;
  SetTailleImage(TSize{FLargeur, FHauteur});
  Redessiner();
}

// A picture already set is kept beside the glyph. TDrawButton then draws the glyph, TDrawImage the
// picture.
void TDrawPictoClass::SetGlyphe(char16_t ACode, int32_t AHauteur, int32_t ALargeur) {
  Glyphe = TypeInfoChar::CreateBasic(ACode, clNone, efsNormal, rGrand);
  SetTaille(AHauteur, ALargeur);
}

void TDrawPictoClass::SetInfoChar(const TypeInfoChar& AInfo, int32_t AHauteur, int32_t ALargeur) {
  Glyphe = AInfo;
  SetTaille(AHauteur, ALargeur);
}

void TDrawPictoClass::SetInfoChars(const TypeInfoChar& AInfo, const TypeInfoChar& AInfoActif, int32_t AHauteur,
                                   int32_t ALargeur) {
  Glyphe = AInfo;
  GlypheActif = AInfoActif;
  SetTaille(AHauteur, ALargeur);
}

// A missing resource is replaced by a generic picture. Any other exception leaves before
// SetPicture, so the former picture and glyphs stay.
void TDrawPictoClass::ChargerImage(const String& ANom) {
  auto picture = std::make_unique<TImageControleDessine>();
  try {
    picture->LoadFromResourceNameNoDPI(ANom);
  } catch (const EResNotFound&) {
    TGestionPngImage::GenericPngLoadFromRessError(picture.get(), kCotePlaceholder);
  }
  SetPicture(std::move(picture));
}

// Takes ownership of the picture and clears both glyphs, which would otherwise be drawn by a
// button in its place. Null removes the picture and leaves the stored image size as it was.
void TDrawPictoClass::SetPicture(std::unique_ptr<TImageControleDessine> APicture) {
  FPicture = std::move(APicture);
  // Tells TDrawButton::ImageAspect that the looks it has cut belong to an older picture.
  ++FGenerationPicture;
  Glyphe.Reset();
  GlypheActif.Reset();
  if (!FPicture) return;
  // The six looks lie side by side, so a strip 96 wide counts as 16. SixEtats must therefore be
  // right before the picture is set.
  const int32_t largeur = SixEtats ? FPicture->GetWidth() / 6 : FPicture->GetWidth();
  FLargeurImage = AjusterSelonPolice(largeur);
  FHauteurImage = AjusterSelonPolice(FPicture->GetHeight());
}

void TDrawPictoClass::SetTailleImage(TSize ATaille) {
  FLargeurImage = ATaille.cx;
  FHauteurImage = ATaille.cy;
}

// ---------------------------------------------------------------------------
// TDrawImage

int32_t TDrawImage::CalculerLargeurNaturelle() { return Zoom(AjusterSelonPolice(FLargeurImage)); }

// With neither picture nor glyph the height is 0, so the bounds are empty and contain no point.
int32_t TDrawImage::GetHauteur() {
  if (FPicture) return AjusterSelonPolice(Zoom(FPicture->GetHeight()));
  if (Glyphe.Initialized()) return Zoom(FHauteur);
  return 0;
}

void TDrawImage::Dessiner() {
  TCanvas* canvas = GetCanvas();
  if (FPicture) {
    DessinerImagePng(*canvas, GetBoundsRect(), FPicture.get(), kImageAGauche, kImageEnHaut);
  } else if (Glyphe.Initialized()) {
    TFont police = canvas->Font();
    police.Color = FCouleurs.FFontColor;
    canvas->SetFont(police);
    DessinerGlypheTabulaFont(*canvas, GetBoundsRect(), Glyphe, kGlypheCentreH, kGlypheCentreV, canvas->Brush().Color);
  }
}

// ---------------------------------------------------------------------------
// TDrawButton

TDrawButton::TDrawButton(QWidget* AHote, TCanvas* ACanvasTampon, TCanvas* ACanvasFenetre, bool ADirect,
                         TCursor ACurseur)
    : TDrawPictoClass(AHote, ACanvasTampon, ACanvasFenetre, ADirect, ACurseur) {
  // Set in the constructor so that SetPicture already divides the first picture's width by six.
  SixEtats = true;
}

void TDrawButton::SetAvecFlecheMenu(bool AValeur) {
  FAvecFlecheMenu = AValeur;
  // Dessiner draws three points for a menu button and does not use this glyph's shape.
  if (AValeur) Glyphe = TypeInfoChar::CreateBasic(kCodeFlecheMenu, clNone, efsNormal, rGrand);
}

// At least 2 pixels, however small Marge becomes after conversion.
int32_t TDrawButton::MargePixels() const { return std::max(2, ConvertirDPI(Marge)); }

void TDrawButton::CalculerTailleTexte() {
  FTailleTexte = FCaption.empty() ? FTailleCaractere : MesurerTexte(FCaption);
}

int32_t TDrawButton::CalculerLargeurNaturelle() {
  if (GetCanvas() != nullptr) AppliquerPolice();
  int32_t largeur = Zoom(FLargeurImage);
  // The text height is added as room for the margins: an image of 16 and a caption of 40 × 13 give
  // 16 + 40 + 13 = 69.
  if (!FCaption.empty()) largeur += FTailleTexte.cx + FTailleTexte.cy;
  return largeur;
}

// A set width acts as an upper limit, not as a fixed size: with a natural width of 69, a set width
// of 100 gives 69 and one of 50 gives 50.
int32_t TDrawButton::GetLargeur() {
  const int32_t naturelle = CalculerLargeurNaturelle();
  return LargeurAuto ? naturelle : std::min(TDrawPictoClass::GetLargeur(), naturelle);
}

int32_t TDrawButton::GetHauteur() { return Zoom(FHauteurImage); }

void TDrawButton::SetCaption(const String& ACaption) {
  // A caption switches the frame on; emptying the caption later does not switch it off.
  if (!ACaption.empty()) AvecCadre = true;
  TDrawPictoClass::SetCaption(ACaption);
}

uint8_t TDrawButton::Aspect() const { return NumeroAspect(FEnabled, FAppuye || FEnfonce, Coche, EstSurvole()); }

void TDrawButton::Dessiner() {
  TCanvas* canvas = GetCanvas();
  const uint8_t aspect = Aspect();
  const TQLPngImage* imageAspect = ImageAspect(aspect);
  AppliquerPolice();
  // AppliquerPolice measures when the font size changes; centring needs the caption's size in the
  // font that is on the canvas now.
  if (CentrerDansCellule) CalculerTailleTexte();
  // Must come before GetBoundsRect, whose height and width are derived from these two fields. The
  // replacement values stay stored.
  if (FHauteurImage == 0) FHauteurImage = FTailleCaractere.cy;
  if (FLargeurImage == 0) FLargeurImage = FHauteurImage;

  const TRect R = GetBoundsRect();
  // Two pixels are left free for the frame; a picture uses the whole rectangle.
  TRect R2 = (AvecCadre && !FPicture) ? TRect{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2} : R;
  TRect texte = R;
  const int32_t marge = MargePixels();
  const bool avecGlyphe = Glyphe.Initialized();
  int32_t xGlyphe = R.Left;
  if (!FCaption.empty()) {
    TSize boite{};
    if (FAvecFlecheMenu) {
      boite = TSize{FTailleTexte.cy, FTailleTexte.cy};
    } else if (avecGlyphe) {
      const TRect mesure = MesurerGlypheTabulaFont(*canvas, R2, Glyphe);
      boite = TSize{LargeurDe(mesure), HauteurDe(mesure)};
    } else if (imageAspect) {
      boite = TSize{imageAspect->GetWidth(), imageAspect->GetHeight()};
    }
    // The icon box with a margin on each side, or nothing at all without an icon. The caption is
    // then cut to what is left of the width.
    const int32_t place = boite.cx > 0 ? boite.cx + 2 * marge : 0;
    const int32_t largeurTexte = place > 0 ? std::min(FTailleTexte.cx, LargeurDe(R) - place - marge)
                                           : std::min(FTailleTexte.cx, LargeurDe(R) - 2 * marge);
    // Centres icon and caption as one block. Width 100, caption 40, icon 16 and margin 2 give
    // place 20 and x0 = 20: with Disposition 1 the icon is at 20 and the text from 40 to 80,
    // otherwise the text runs from 22 to 62 and the icon starts at 64.
    const int32_t x0 = R.Left + (LargeurDe(R) - largeurTexte - place) / 2;
    if (Disposition == 1) {
      texte.Left = x0 + place;
      xGlyphe = x0;
    } else {
      texte.Left = x0 + marge;
      xGlyphe = texte.Left + largeurTexte + marge;
    }
    // In a button too narrow for its icon the text width would be negative; 0 makes
    // DessinerLibelle draw nothing.
    texte.Right = texte.Left + std::max(0, largeurTexte);
    R2.Left = xGlyphe;
  }

  if (avecGlyphe || FAvecFlecheMenu) {
    DessinerFond6Etats(*canvas, R, aspect, AvecCadre, FCaption.empty(), clNone, clNone, clNone);
    if (FAvecFlecheMenu) {
      DessinerTroisPoints(*canvas, R2, 2 * marge, canvas->Font().Color);
    } else {
      const bool actif = aspect == e6Enfonce || aspect == e6Selectionne || aspect == e6SelectionneSurvole;
      // The active glyph is optional: without one, the pushed and selected looks keep the ordinary
      // glyph.
      TypeInfoChar glyphe = (actif && GlypheActif.Initialized()) ? GlypheActif : Glyphe;
      const TColor fond = actif ? canvas->Brush().Color : FCouleurs.FClientColor;
      // A glyph without a colour of its own, clNone or 0, takes the control's font colour through
      // the canvas's font.
      if ((glyphe.FontColor == clNone || glyphe.FontColor == 0) && FCouleurs.FFontColor != clNone) {
        TFont police = canvas->Font();
        police.Color = FCouleurs.FFontColor;
        canvas->SetFont(police);
      }
      DessinerGlypheTabulaFont(*canvas, R2, glyphe, kGlypheAGauche, kGlypheCentreV, fond);
    }
  } else if (imageAspect) {
    canvas->Draw(R2.Left, R2.Top, *imageAspect);
  }

  if (!FCaption.empty()) {
    TBrush brosse = canvas->Brush();
    // A clear brush keeps the look just drawn visible behind the text.
    brosse.Style = bsClear;
    canvas->SetBrush(brosse);
    DessinerLibelle(texte, FCaption);
    FTexteRect = texte;
  }
}

// Cuts a look out of the picture when it is needed and keeps it. The pointer belongs to
// FImagesAspects and is lost once a newer picture is drawn. Without SixEtats the whole picture
// serves as look 0 for each state.
const TQLPngImage* TDrawButton::ImageAspect(uint8_t AAspect) {
  if (FGenerationDecoupee != FGenerationPicture) {
    // A new picture: its looks are cut again.
    for (auto& image : FImagesAspects) image.reset();
    FGenerationDecoupee = FGenerationPicture;
  }
  if (!FPicture) return nullptr;
  const int32_t type = SixEtats ? AAspect : 0;
  TGestionPngImage::AddOrUpdateState(FImagesAspects, FPicture.get(), type, SixEtats ? 6 : 1);
  return FImagesAspects[static_cast<size_t>(type)].get();
}

void TDrawButton::AfficherMenu(TPoint APointEcran) {
  if (Menu != nullptr) Menu->Popup(APointEcran.X, APointEcran.Y);
}

void TDrawButton::Click() {
  CliquerPuisRelacher([this] {
    if (!FEnabled || !FAppuye) return;
    // Runs before Menu is read, so the handler can still set or change the menu about to open.
    if (OnClick) OnClick(this);
    if (Menu != nullptr) AfficherMenu(GetPointSous());
  }, false);
}

// ---------------------------------------------------------------------------
// TTransparentZoneClick

void TTransparentZoneClick::SetZone(int32_t X, int32_t Y, int32_t ALargeur, int32_t AHauteur) {
  // Visible first, because SetPosition repaints nothing while the control is hidden; the size also
  // has to be in place before that repaint.
  SetVisible(true);
  FLargeur = ALargeur;
  FHauteur = AHauteur;
  SetPosition(TPoint{X, Y});
}

void TTransparentZoneClick::SetZoneRect(const TRect& ARect) {
  SetZone(ARect.Left, ARect.Top, LargeurDe(ARect), HauteurDe(ARect));
}

// ---------------------------------------------------------------------------
// TDrawCBRB, TDrawCheckbox, TDrawRadioButton

void TDrawCBRB::CalculerTailleTexte() { FTailleTexte = MesurerTexte(FCaption); }

int32_t TDrawCBRB::CalculerLargeurNaturelle() {
  AppliquerPolice();
  const int32_t h = GetHauteur();
  // One h for the square box and one for the gaps around the caption: h = 11 and a caption of 40
  // give 62, and 11 without a caption.
  return FCaption.empty() ? h : 2 * h + FTailleTexte.cx;
}

void TDrawCBRB::Dessiner() {
  TCanvas* canvas = GetCanvas();
  const int32_t h = GetHauteur();
  const TRect boite{FPosition.X, FPosition.Y, FPosition.X + h, FPosition.Y + h};
  // The radio flag is passed as false here; TDrawRadioButton::DessinerCase sets it itself.
  DessinerCase(boite, EtatCase(FChecked, FEnabled, EstSurvole(), false));
  if (FCaption.empty()) return;
  AppliquerPolice();
  TRect libelle = GetBoundsRect();
  libelle.Left += h + FTailleCaractere.cy / 3;
  // A hover repaint draws the box alone; the caption stays where it is, and
  // so does the rectangle its hint is measured against.
  FTexteRect = libelle;
  // With a background colour SetSurvol has just filled the bounds, so the caption has to be
  // written again even when hovered.
  if (EstSurvole() && FCouleurs.FBackgroundColor == 0) return;
  if (!FEnabled) {
    TFont police = canvas->Font();
    // The disabled colour replaces the font colour that AppliquerPolice has just applied.
    police.Color = ql::GetCouleurTexte(false);
    canvas->SetFont(police);
  }
  TBrush brosse = canvas->Brush();
  brosse.Style = bsClear;
  canvas->SetBrush(brosse);
  DessinerLibelle(libelle, FCaption);
}

int32_t TDrawCheckbox::GetHauteur() { return Zoom(AjusterSelonPolice(11)); }

void TDrawCheckbox::DessinerCase(const TRect& ACase, const TypeEtatDessinCaseACocher& AEtat) {
  TCanvas* canvas = GetCanvas();
  if (auto graphique = CreerGraphiqueGDIPlus(*canvas)) {
    DessinerCaseACocher(*graphique, *canvas, ACase, AEtat);
  } else {
    // Used when no GDI+ graphics could be created. It receives a corner and a single side length,
    // which is enough because Dessiner passes a square.
    DessinerCaseACocherSimple(*canvas, ACase.Left, ACase.Top, LargeurDe(ACase), AEtat);
  }
}

void TDrawCheckbox::Click() {
  CliquerPuisRelacher([this] {
    if (!FEnabled || !FAppuye) return;
    SetChecked(!FChecked);
    if (OnClick) OnClick(this);
  }, true);
}

int32_t TDrawRadioButton::GetHauteur() { return Zoom(AjusterSelonPolice(13)); }

void TDrawRadioButton::DessinerCase(const TRect& ACase, const TypeEtatDessinCaseACocher& AEtat) {
  TCanvas* canvas = GetCanvas();
  TypeEtatDessinCaseACocher etat = AEtat;
  etat.Radio = true;
  if (auto graphique = CreerGraphiqueGDIPlus(*canvas)) {
    // The pen is put back afterwards so that the rest of the painting does not depend on what
    // drawing the button leaves selected.
    const TPen stylo = canvas->Pen();
    DessinerBoutonRadio(*graphique, *canvas, ACase, etat);
    canvas->SetPen(stylo);
  } else {
    DessinerBoutonRadioSimple(*canvas, ACase.Left, ACase.Top, LargeurDe(ACase), etat);
  }
}

// With OnChecked set, the repaint is left to that handler. FChecked already holds the new value
// when it runs.
void TDrawRadioButton::SetChecked(bool AValeur) {
  FChecked = AValeur;
  if (OnChecked) {
    OnChecked(*this, AValeur);
  } else {
    Redessiner();
  }
}

void TDrawRadioButton::SetGroupe(int32_t AGroupe) {
  FGroupe = AGroupe;
  // The state does not change; the call lets OnChecked run again with the new group in place.
  SetChecked(FChecked);
}

void TDrawRadioButton::Click() {
  CliquerPuisRelacher([this] {
    if (!FEnabled || !FAppuye) return;
    // Always true: clicking a checked radio button does not uncheck it, though OnClick still runs.
    SetChecked(true);
    if (OnClick) OnClick(this);
  }, true);
}

// ---------------------------------------------------------------------------
// TDrawCombobox

String TDrawCombobox::Texte() const {
  // An index outside the list, such as -1 for no choice, gives an empty text.
  if (ElementChoisi < 0 || ElementChoisi >= FItems->Count()) return {};
  return (*FItems)[ElementChoisi];
}

void TDrawCombobox::CalculerTailleTexte() {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  TFont police = canvas->Font();
  police.Style.Inclure(fsBold);
  // The bold font is left on the canvas: the text is drawn in bold, and TexteHint measures with
  // it.
  canvas->SetFont(police);
  FTailleTexte = canvas->TextExtent(Texte());
}

int32_t TDrawCombobox::GetHauteur() { return HauteurBoiteTexte(); }

int32_t TDrawCombobox::CalculerLargeurNaturelle() {
  // The height is added as the room of the arrow, and the text gets at least two characters:
  // height 17, characters 7 wide and a count of 10 give 87.
  return GetHauteur() + FTailleCaractere.cx * std::max(2, LargeurEnCaracteres);
}

void TDrawCombobox::Dessiner() {
  TCanvas* canvas = GetCanvas();
  const TRect R = GetBoundsRect();
  // An open list keeps the box lit even after the cursor has left it.
  const bool eclaire = EstSurvole() || FDeroule;
  TFont police = canvas->Font();
  police.Style.Inclure(fsBold);
  canvas->SetFont(police);
  canvas->SetPen(TPen{eclaire ? CouleurRgb(0x01, 0x75, 0xE4) : GetCouleurFondSecondaire(), 1, psSolid});
  canvas->SetBrush(TBrush{GetCouleurFondEdition(false), bsSolid});
  canvas->Rectangle(R);
  canvas->SetBrush(TBrush{GetCouleurFondEdition(false), bsClear});
  const int32_t retrait = (HauteurDe(R) - FTailleCaractere.cy) / 2;
  TRect texte{R.Left + retrait, R.Top + retrait, R.Right - retrait, R.Bottom - retrait};
  FTexteRect = texte;

  // A square at the right end, inside the margin. For a box 100 × 17 with characters 13 high,
  // retrait is 2 and the text runs from 2 to 98, so the arrow takes 85 to 98, that is 13 × 13.
  const TRect fleche{texte.Left + LargeurDe(R) - HauteurDe(R), texte.Top, texte.Right, texte.Bottom};
  if (eclaire) {
    const int32_t milieu = fleche.Top + HauteurDe(fleche) / 2;
    canvas->SetBrush(TBrush{CouleursNeutres[0], bsSolid});
    canvas->FillRect(TRect{fleche.Left, fleche.Top, fleche.Right, milieu});
    canvas->SetBrush(TBrush{CouleursNeutres[3], bsSolid});
    canvas->FillRect(TRect{fleche.Left, milieu, fleche.Right, fleche.Bottom});
    canvas->SetBrush(TBrush{CouleursNeutres[7], bsSolid});
    canvas->FrameRect(fleche);
  } else {
    canvas->SetBrush(TBrush{GetCouleurFondEdition(false), bsSolid});
    canvas->FillRect(fleche);
  }
  const TRect triangle = DessinerTriangleDansRect(*canvas, fleche, HauteurDe(R) / 3, dtBas, 2, 2, CouleursNeutres[8],
                                                  CouleursNeutres[8]);
  // The text ends before the triangle, so a caption hidden by the arrow counts as cut when the
  // hint is worked out.
  FTexteRect.Right = std::min(FTexteRect.Right, triangle.Left - canvas->Pen().Width);

  if (ElementChoisi >= 0 && ElementChoisi < FItems->Count()) {
    police = canvas->Font();
    police.Color = ql::GetCouleurTexte(FEnabled);
    canvas->SetFont(police);
    canvas->SetBrush(TBrush{GetCouleurFondEdition(false), bsClear});
    if (OnDrawItem) {
      // The second argument tells the handler where it draws: false for the box, true for a line
      // of the open list.
      OnDrawItem(*this, false, *canvas, ElementChoisi, FTexteRect);
    } else {
      DessinerLibelle(FTexteRect, Texte());
    }
  }
}

// A press on the box while its list is open closes the list. Clearing FAppuye keeps the Click that
// follows from opening it again.
void TDrawCombobox::MouseDown(TShiftState AShift, TPoint APoint) {
  TDrawControl::MouseDown(AShift, APoint);
  if (FDeroule && ListeDeroulante != nullptr) {
    ListeDeroulante->Hide();
    FAppuye = false;
  }
}

// The box's own hint and the cut text are both shown, on two lines. TexteHint gets an empty hint
// so that it looks at the text alone.
String TDrawCombobox::GetHintPoint(TPoint) {
  const String texte = TexteHint(String(), Texte(), FTexteRect);
  if (FHint.empty()) return texte;
  return texte.empty() ? FHint : FHint + u"\r\n" + texte;
}

void TDrawCombobox::Click() {
  CliquerPuisRelacher([this] {
    if (FEnabled && FAppuye) Derouler();
  }, false);
}

void TDrawCombobox::Derouler() {
  if (ListeDeroulante == nullptr) return;
  AppliquerPolice();
  FDeroule = true;
  // The handlers are set at each opening, so a list used by several combo boxes answers to the
  // last one opened. They hold this control's address, so it must live as long as the list can
  // call them.
  ListeDeroulante->SetOnCloseAccept([this](TObject*) {
    FDeroule = false;
    // Stored before OnClick, which for a combo box reports a choice made in the list; a mouse
    // click on the box just opens it.
    ElementChoisi = ListeDeroulante->GetItemIndex();
    if (OnClick) OnClick(this);
    Redessiner();
  });
  // Hiding does not touch ElementChoisi, so closing without a choice keeps the former one. The box
  // goes back to its plain look.
  ListeDeroulante->SetOnHide([this](TObject*) {
    FDeroule = false;
    FAppuye = false;
    SetSurvol(false, FTailleCaractere);
  });
  ListeDeroulante->SetComboRect(GetBoundsRect());
  if (OnDrawItem) {
    ListeDeroulante->SetOnDrawItem([this](TObject*, int32_t AIndex, const TRect& ARect,
                                          TAbstractAutoCloseListBox::TOwnerDrawState) {
      if (TCanvas* canvas = ListeDeroulante->Canvas()) OnDrawItem(*this, true, *canvas, AIndex, ARect);
    });
  } else {
    // Otherwise the list would go on using the handler of an earlier opening.
    ListeDeroulante->SetOnDrawItem(nullptr);
  }
  if (const TCanvas* canvas = GetCanvas()) ListeDeroulante->Font().SetSize(canvas->Font().GetSize());
  TPoint position = FPosition;
  // The handler receives the position by reference and can move the place where the list opens.
  if (OnPositionListe) OnPositionListe(*this, position);
  ListeDeroulante->DropDown(position, *FItems, GetLargeur(), GetHauteur(), ElementChoisi);
}

// ---------------------------------------------------------------------------
// TDrawToggleSwitch

void TDrawToggleSwitch::SetChecked(bool AValeur) {
  FChecked = AValeur;
  Redessiner();
}

// Measures both captions in normal and in bold, since the active side is written in bold and the
// layout needs both widths. The canvas gets its font back at the end.
void TDrawToggleSwitch::CalculerTailleTexte() {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  const TFont sauve = canvas->Font();
  TFont police = sauve;
  police.Style.Exclure(fsBold);
  canvas->SetFont(police);
  FGaucheNormal = canvas->TextExtent(TexteGauche);
  FDroiteNormal = canvas->TextExtent(TexteDroite);
  police.Style.Inclure(fsBold);
  canvas->SetFont(police);
  FGaucheGras = canvas->TextExtent(TexteGauche);
  FDroiteGras = canvas->TextExtent(TexteDroite);
  canvas->SetFont(sauve);
}

int32_t TDrawToggleSwitch::GetHauteur() { return Zoom(AjusterSelonPolice(14)); }

int32_t TDrawToggleSwitch::CalculerLargeurNaturelle() {
  AppliquerPolice();
  // Called directly because AppliquerPolice measures only when the font size has changed, while
  // the captions may have changed since.
  CalculerTailleTexte();
  const int32_t h = GetHauteur();
  int32_t largeur = 2 * h;
  // The left caption is bold when unchecked, the right one when checked. With h = 14, left 30 or
  // 34 in bold and right 20 or 23 in bold, the width is 28 + 34 + 7 + 20 + 7 = 96 unchecked and 95
  // checked.
  if (!TexteGauche.empty()) largeur += (FChecked ? FGaucheNormal.cx : FGaucheGras.cx) + h / 2;
  if (!TexteDroite.empty()) largeur += (FChecked ? FDroiteGras.cx : FDroiteNormal.cx) + h / 2;
  return largeur;
}

void TDrawToggleSwitch::Dessiner() {
  TCanvas* canvas = GetCanvas();
  AppliquerPolice();
  CalculerTailleTexte();
  const int32_t h = GetHauteur();
  const int32_t largeur = GetLargeur();
  const TRect R = GetBoundsRect();
  // A hover repaint without a background colour leaves the captions as they are on the window;
  // their rectangles are still computed for the hints.
  const bool libelles = !EstSurvole() || FCouleurs.FBackgroundColor != 0;
  auto ecrire = [&](const TRect& ARect, const String& ATexte, bool AGras) {
    if (!libelles) return;
    TFont police = canvas->Font();
    if (AGras) {
      police.Style.Inclure(fsBold);
    } else {
      police.Style.Exclure(fsBold);
    }
    police.Color = GetCouleurTexte();
    canvas->SetFont(police);
    TBrush brosse = canvas->Brush();
    brosse.Style = bsClear;
    canvas->SetBrush(brosse);
    DessinerLibelle(ARect, ATexte);
  };

  int32_t xSwitch = R.Left;
  if (!TexteGauche.empty()) {
    int32_t depart = R.Left;
    int32_t nominale = FGaucheNormal.cx;
    if (!TexteDroite.empty()) {
      // With both captions the bold width is reserved whatever the state, so the switch does not
      // jump when toggled. For widths of 30 and 34 in bold and h = 14, the text starts 4 pixels in
      // and the switch at 34 + 4 = 38.
      depart += FGaucheGras.cx - FGaucheNormal.cx;
      nominale = FGaucheGras.cx;
    }
    const int32_t place = std::max(0, largeur - (depart - R.Left));
    FTexteRectGauche = TRect{depart, R.Top, depart + std::min(nominale, place), R.Bottom};
    ecrire(FTexteRectGauche, TexteGauche, !FChecked);
    xSwitch = R.Left + nominale + h / 3;
  } else {
    // An empty rectangle contains no point, so GetHintPoint passes over this side.
    FTexteRectGauche = TRect{R.Left, R.Top, R.Left, R.Top};
  }
  // No room for the whole switch: it is left out, and the right rectangle is emptied so that no
  // hint answers for a caption that was not drawn.
  if (xSwitch + 2 * h > R.Left + largeur) {
    FTexteRectDroite = TRect{};
    return;
  }
  const TRect interrupteur{xSwitch, R.Top, xSwitch + 2 * h, R.Top + h};
  if (auto graphique = CreerGraphiqueGDIPlus(*canvas)) {
    DessinerInterrupteur(*graphique, *canvas, interrupteur, EtatCase(FChecked, FEnabled, EstSurvole(), false),
                         Zoom(1));
  }
  FTexteRectDroite = TRect{interrupteur.Right + h / 3, R.Top, R.Right, R.Bottom};
  if (!TexteDroite.empty() && LargeurDe(FTexteRectDroite) > 0) ecrire(FTexteRectDroite, TexteDroite, FChecked);
}

// An explicit hint covers the whole control. Otherwise the caption under the point is offered, if
// it is cut; the rectangles come from the last painting, so APoint must be in the same coordinates
// as FPosition.
String TDrawToggleSwitch::GetHintPoint(TPoint APoint) {
  if (!FHint.empty()) return FHint;
  if (PointDans(FTexteRectGauche, APoint)) return TexteHint(String(), TexteGauche, FTexteRectGauche);
  if (PointDans(FTexteRectDroite, APoint)) return TexteHint(String(), TexteDroite, FTexteRectDroite);
  return {};
}

void TDrawToggleSwitch::Click() {
  CliquerPuisRelacher([this] {
    if (!FEnabled || !FAppuye) return;
    // The state is switched and repainted before OnClick, so the handler reads the new value.
    SetChecked(!FChecked);
    if (OnClick) OnClick(this);
  }, true);
}

}  // namespace ql
