/*
 * Builds the picture that follows the pointer during a drag and chooses the matching cursor.
 * GetDragCursor is the driving call: when the widget under the pointer changes, it saves or
 * restores the title, resets the drag state, has RecreateImgDrag redraw the picture and then
 * notifies the listener. EtatDepot reduces the action, the target and its acceptance to one
 * number, which AspectEtat turns into a text, an icon, a colour and a cursor. RecreateImgDrag
 * measures a title box and an optional hint box, draws them into a bitmap and stores it in
 * FImagesDrag, from which AppliquerA hands it to Qt's drag object.
 */
#include "gui/cellules/QLDragControlQuorlane.h"

#include <algorithm>
#include <array>

#include <QDrag>
#include <QImage>
#include <QWidget>

#include "framework/graphique/ConversionsCouleurs.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "framework/texte/FluxTexte.h"
#include "gui/controles/QLDpi.h"
#include "gui/dessin/Bitmap.h"
#include "gui/html/QLDrawHTML.h"
#include "gui/lisse/QLDrawTabulaFont.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

// A TColor holds blue, green, red from high byte to low, so the red 0x79 comes last.
constexpr TColor kCouleurCadreHint = 0x00767679;  // #797676
constexpr char16_t kIconeRefus = u'\uE945';

// A box's text: plain, or marked as HTML and laid out by the document
// within the width its marker carries.
struct TTexteBoite {
  String Texte;
  bool Html = false;
  int32_t Largeur = 0;
};

// Plain text keeps ALargeur as its wrapping width. For HTML the extraction sets the width, with
// ALargeur as its fallback argument, and it is raised to at least 1 so the layout never gets an
// empty line.
TTexteBoite PreparerTexte(const String& ATexte, int32_t ALargeur) {
  TTexteBoite texte{ATexte, false, ALargeur};
  if (EstTexteHTML(ATexte)) {
    texte.Html = true;
    texte.Texte = ExtraireTexteHTML(ATexte, texte.Largeur, ALargeur);
    texte.Largeur = std::max(texte.Largeur, 1);
  }
  return texte;
}

// Lays ATexte out in ADocument: Arial at ATaillePolice in the canvas's
// style, no document margin, the tightest line spacing.
void PreparerDocument(THtmlDocument& ADocument, TCanvas& ACanvas, const TTexteBoite& ATexte, int32_t ATaillePolice) {
  ADocument.SetDefaultFont(u"Arial", ATaillePolice, ACanvas.Font().Style);
  ADocument.FDocMargin = 0;
  ADocument.FLineSpacing = THtmlDocument::lsTiny;
  ADocument.SetHTMLString(ATexte.Texte);
}

// The text's extent within its width.
TSize MesurerTexte(TCanvas& ACanvas, THtmlDocument& ADocument, const TTexteBoite& ATexte, int32_t ATaillePolice) {
  // The height starts at 0 and comes from the measurement, which draws nothing in either branch.
  TRect r{0, 0, ATexte.Largeur, 0};
  if (ATexte.Html) {
    PreparerDocument(ADocument, ACanvas, ATexte, ATaillePolice);
    r = ADocument.Draw(ACanvas, r, {THtmlDocument::doCalcSize, THtmlDocument::doForceFontSize,
                                    THtmlDocument::doCompactMode});
  } else {
    ACanvas.DrawText(ATexte.Texte, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  }
  return {r.Right - r.Left, r.Bottom - r.Top};
}

// A box's outer size: its text, an icon as wide as the text's height plus
// AMarge, and AMarge of padding all round.
TSize MesurerBoite(TCanvas& ACanvas, THtmlDocument& ADocument, const TTexteBoite& ATexte, bool AAvecIcone,
                   int32_t ATaillePolice, int32_t AMarge) {
  // An empty text gives a box of zero size, even with an icon, so it takes no room in the picture.
  if (ATexte.Texte.empty()) return {};
  const TSize taille = MesurerTexte(ACanvas, ADocument, ATexte, ATaillePolice);
  int32_t largeur = taille.cx;
  // For a text of 80 x 14, an icon and a margin of 5, the width is 80 + 14 + 5 = 99, and with the
  // padding the box is 109 x 24. DessinerContenu has to reserve the same room, or the text would
  // wrap differently from its measurement.
  if (AAvecIcone) largeur += taille.cy + AMarge;
  return {largeur + 2 * AMarge, taille.cy + 2 * AMarge};
}

// Replaces the whole style, so italic or underline is dropped too. Measuring and drawing must use
// the same setting, as bold text is wider.
void SetStyle(TCanvas& ACanvas, bool AGras) {
  TFont police = ACanvas.Font();
  police.Style = AGras ? TFontStyles{fsBold} : TFontStyles{};
  ACanvas.SetFont(police);
}

// The content of a box: the icon at its left when there is one, then the
// text, drawn by the document when it is HTML.
void DessinerContenu(TCanvas& ACanvas, THtmlDocument& ADocument, TRect ABoite, const TTexteBoite& ATexte,
                     const TypeInfoChar* AIcone, int32_t ATaillePolice, int32_t AMarge) {
  TRect contenu{ABoite.Left + AMarge, ABoite.Top + AMarge, ABoite.Right - AMarge, ABoite.Bottom - AMarge};
  ACanvas.SetBrush({ACanvas.Brush().Color, bsClear});
  if (AIcone != nullptr) {
    const int32_t hauteurTexte = MesurerTexte(ACanvas, ADocument, ATexte, ATaillePolice).cy;
    // In a box sized by MesurerBoite this holds only when the text is lower than twice the margin:
    // with a margin of 5 and a text 14 high, 28 < 24 is false.
    const bool enHaut = 2 * hauteurTexte < ABoite.Bottom - ABoite.Top;
    const TRect cadreIcone{contenu.Left, contenu.Top, contenu.Left + hauteurTexte, contenu.Bottom};
    DessinerGlypheTabulaFont(ACanvas, cadreIcone, *AIcone, 2, enHaut ? 0 : 2, clNone);
    // Skips the square icon and its gap, the same amount MesurerBoite added.
    contenu.Left += hauteurTexte + AMarge;
  }
  if (ATexte.Html) {
    PreparerDocument(ADocument, ACanvas, ATexte, ATaillePolice);
    (void)ADocument.Draw(ACanvas, contenu, {THtmlDocument::doForceFontSize, THtmlDocument::doCompactMode});
  } else {
    ACanvas.DrawText(ATexte.Texte, contenu, DT_WORDBREAK | DT_NOPREFIX);
  }
}

}  // namespace

TListeImagesDrag CreerListeImagesDragVide() {
  QImage image(1, 1, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so it has to be filled before use.
  image.fill(Qt::transparent);
  return {QPixmap::fromImage(image), QPoint(0, -1)};
}

// The source starts as the current target, so GetDragCursor sees no change until the pointer
// leaves it. A picture wanted before that needs a direct call to RecreateImgDrag.
TDragControlQuorlane::TDragControlQuorlane(QWidget* AControl, TDragAction ADefaultAction)
    : FControl(AControl), FTarget(AControl), FDefaultAction(ADefaultAction), FHtmlDoc(THtmlDocument::Create()) {}

TDragControlQuorlane::~TDragControlQuorlane() = default;

// Clears what belongs to one target. Title and DefaultWidth are not touched; Backup and Restore
// look after them.
void TDragControlQuorlane::Reinitialiser() {
  FDragAction = FDefaultAction;
  Hint.clear();
  FCustomImg = false;
  FAcceptDrag = false;
  FIcone = {};
}

void TDragControlQuorlane::Backup() {
  // Saves once only: going from target A to target B calls Backup again, and by then Title may
  // hold the text set for A. Restore leaves the flag set, so the first saved values go on serving.
  if (!FBkp) {
    FBkpTitle = Title;
    FBkpDefaultWidth = DefaultWidth;
    FBkp = true;
  }
  Reinitialiser();
}

void TDragControlQuorlane::Restore() {
  if (FBkp) {
    Title = FBkpTitle;
    DefaultWidth = FBkpDefaultWidth;
  }
  Reinitialiser();
}

// Refused drops have odd numbers and the accepted form is the number just below: a move is 3 when
// refused and 2 when accepted, a change of position 7 or 6 on the origin and 5 or 4 elsewhere.
// Deletion is tested first because it is valid with no target at all; 0 means nothing to show.
int32_t TDragControlQuorlane::EtatDepot() const {
  if (FDragAction == dlaSuppression) return 1;
  if (NoWhere()) return 0;
  int32_t etat = OnOrigin() ? 7 : 5;
  switch (FDragAction) {
    case dlaChangerPosition:
      break;
    case dlaDeplacement:
      etat = 3;
      break;
    case dlaInsererDedans:
      etat = 9;
      break;
    case dlaExtraire:
      etat = 11;
      break;
    default:
      return 0;
  }
  return FAcceptDrag ? etat - 1 : etat;
}

// The case numbers must stay matched to those EtatDepot returns. The default, reached by 0, has an
// empty text and so no hint box.
TDragControlQuorlane::TypeAspectEtat TDragControlQuorlane::AspectEtat(int32_t AEtat, TDropLinePosition ALigne) {
  const TColor rouge = GetCouleurRouge(false);
  switch (AEtat) {
    case 1:
      return {ChargerChaineRessource(QLDragControlQuorlane_RS_Suppression), u'\uF00D', rouge, 42};
    case 2:
      return {ChargerChaineRessource(QLDragControlQuorlane_RS_Deplacement), u'\uF0EC', clNone, 40};
    case 3:
      return {ChargerChaineRessource(QLDragControlQuorlane_RS_DeplacementImpossible), kIconeRefus, rouge, 38};
    case 4:
      return {ChargerChaineRessource(QLDragControlQuorlane_RS_InsererAuRang), u'\uE9EA', clNone, 39};
    case 5:
      return {ChargerChaineRessource(QLDragControlQuorlane_RS_InsererAuRangImpossible), kIconeRefus, rouge, 38};
    case 6: {
      static constexpr std::array<const TResourceString*, 4> kTextes{
          &QLDragControlQuorlane_RS_IntervertirRang, &QLDragControlQuorlane_RS_RangDessous,
          &QLDragControlQuorlane_RS_RangDessus, nullptr};
      // The table's order has to follow the values of TDropLinePosition. The limit of 3 sends
      // larger values to the null entry, which gives an empty text.
      const TResourceString* texte = kTextes[std::min<size_t>(ALigne, 3)];
      return {texte == nullptr ? String() : ChargerChaineRessource(*texte), u'\uF074', clNone, 41};
    }
    case 7:
      return {ChargerChaineRessource(QLDragControlQuorlane_RS_IntervertirRangImpossible), kIconeRefus, rouge, 38};
    case 8:
      return {ChargerChaineRessource(QLDragControlQuorlane_RS_InsererDedans), u'\uF090', GetCouleurVerte(false), 31};
    case 9:
      // An icon code of 0 means that the hint has no icon.
      return {ChargerChaineRessource(QLDragControlQuorlane_RS_InsererDedansImpossible), 0, clNone, 38};
    case 10:
      return {ChargerChaineRessource(QLDragControlQuorlane_RS_Extraire), u'\uF08B', GetCouleurOrange(false), 42};
    case 11:
      return {ChargerChaineRessource(QLDragControlQuorlane_RS_ExtraireImpossible), kIconeRefus, rouge, 38};
    default:
      return {};
  }
}

void TDragControlQuorlane::RecreateImgDrag(QWidget* ASender) {
  // Without a title the previous picture and target are kept.
  if (Title.empty()) return;
  FTarget = ASender;
  const TypeAspectEtat aspect = AspectEtat(EtatDepot(), OverlayLine);
  // A hint set by the caller takes precedence over the state's own text.
  const String hint = Hint.empty() ? aspect.Hint : Hint;

  const int32_t largeurTextes = ConvertirDPI(DefaultWidth);
  const int32_t m = ConvertirDPI(5);
  // Half a cursor's width is left free at the left: the title's text starts after it and so does
  // the hint box.
  const int32_t c = MetriqueSystemePourDpi(SM_CXCURSOR, GetDPICourant()) / 2;
  int32_t recouvrement = 0;
  if (!hint.empty()) {
    // The two boxes overlap by one margin.
    recouvrement = m;
    // With FCustomImg set, the icon already in FIcone is kept instead of the state's.
    if (!FCustomImg) {
      FIcone = aspect.CodeIcone == 0 ? TypeInfoChar{}
                                     : TypeInfoChar::CreateBasic(aspect.CodeIcone, aspect.CouleurIcone, efsNormal,
                                                                 rNormal);
    }
  }
  const bool avecIcone = FIcone.FCodeChar != 0 || !FIcone.FTabulaString.empty();

  const TTexteBoite texteTitre = PreparerTexte(Title, largeurTextes);
  const TTexteBoite texteHint = PreparerTexte(hint, largeurTextes);
  // One pixel is enough here: the bitmap only lends a canvas for measuring, as the final size is
  // not known yet.
  TBitmap mesure(1, 1);
  TCanvas& canvasMesure = mesure.Canvas();
  SetStyle(canvasMesure, true);
  const TSize titre = MesurerBoite(canvasMesure, *FHtmlDoc, texteTitre, false, FontSize, m);
  SetStyle(canvasMesure, false);
  const TSize boiteHint = MesurerBoite(canvasMesure, *FHtmlDoc, texteHint, avecIcone, FontSize, m);

  // With c = 16, m = 5, a title box of 120 x 24 and a hint box of 150 x 24, the picture is
  // max(136, 166) = 166 wide and 24 + 24 - 5 = 43 high, and the hint box spans y = 19 to 43.
  const int32_t largeur = std::max(c + titre.cx, boiteHint.cx + c);
  const int32_t hauteur = std::max(1, titre.cy + boiteHint.cy - recouvrement);
  TBitmap image(std::max(1, largeur), hauteur);
  TCanvas& canvas = image.Canvas();
  // Fuchsia serves as the transparent colour set at the end, so nothing meant to be seen may be
  // drawn in it.
  canvas.SetBrush({clFuchsia, bsSolid});
  canvas.FillRect({0, 0, image.GetWidth(), image.GetHeight()});

  const TRect boiteTitre{0, 0, c + titre.cx, titre.cy};
  canvas.SetBrush({clWhite, bsSolid});
  canvas.SetPen({clSilver, 1, psSolid});
  // The light frame stops one pixel short at the right and bottom, leaving that row and column to
  // the darker lines drawn next.
  canvas.Rectangle(boiteTitre.Left, boiteTitre.Top, boiteTitre.Right - 1, boiteTitre.Bottom - 1);
  canvas.SetPen({AssombrirCouleur(clSilver, 50), 1, psSolid});
  canvas.MoveTo(boiteTitre.Left + 1, boiteTitre.Bottom - 1);
  canvas.LineTo(boiteTitre.Right, boiteTitre.Bottom - 1);
  canvas.MoveTo(boiteTitre.Right - 1, boiteTitre.Top + 1);
  canvas.LineTo(boiteTitre.Right - 1, boiteTitre.Bottom);
  SetStyle(canvas, true);
  DessinerContenu(canvas, *FHtmlDoc, {boiteTitre.Left + c, boiteTitre.Top, boiteTitre.Right, boiteTitre.Bottom},
                  texteTitre, nullptr, FontSize, m);

  // Drawn after the title, so the hint box covers it where they overlap.
  if (!hint.empty()) {
    const TRect boite{c, titre.cy - recouvrement, c + boiteHint.cx, titre.cy - recouvrement + boiteHint.cy};
    canvas.SetBrush({clWhite, bsSolid});
    canvas.SetPen({kCouleurCadreHint, 1, psSolid});
    canvas.Rectangle(boite);
    SetStyle(canvas, false);
    DessinerContenu(canvas, *FHtmlDoc, boite, texteHint, avecIcone ? &FIcone : nullptr, FontSize, m);
  }

  image.SetTransparent(true);
  image.SetTransparentColor(clFuchsia);
  FImagesDrag.Image = QPixmap::fromImage(image.ImageDessinee());
  // Qt counts the hot spot from the picture's top left corner, so negative values place the
  // picture m pixels to the right of and below the pointer.
  FImagesDrag.HotSpot = QPoint(-m, -m);
}

TCursor TDragControlQuorlane::GetDragCursor(QWidget* ASousCurseur) {
  // Calls over an unchanged target skip all this work, so the picture is not redrawn at each move.
  if (ASousCurseur != FTarget) {
    // Leaving the dragged control saves its title and width; coming back
    // over it puts them back.
    if (ASousCurseur != nullptr && ASousCurseur == FControl) {
      Restore();
    } else {
      Backup();
    }
    // Set here as well because RecreateImgDrag returns before setting it when the title is empty,
    // and the change would then be notified again at each call.
    FTarget = ASousCurseur;
    RecreateImgDrag(ASousCurseur);
    // The listener runs after the redraw; if it changes the title, the action or the acceptance,
    // it has to call RecreateImgDrag for the picture to show it.
    if (OnNotifyTargetChange) OnNotifyTargetChange(*this);
  }
  // Where drag pictures are not supported, the cursor alone conveys the drop state.
  if (RestrictionsApiWindows().SansSupportDragImageList) return AspectEtat(EtatDepot(), OverlayLine).Curseur;
  return crDefault;
}

// Passes on the picture as it is now; after a later RecreateImgDrag this has to be called again
// for the drag to show the new one.
void TDragControlQuorlane::AppliquerA(QDrag& ADrag) const {
  ADrag.setPixmap(FImagesDrag.Image);
  ADrag.setHotSpot(FImagesDrag.HotSpot);
}

}  // namespace ql
