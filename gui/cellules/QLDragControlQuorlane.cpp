#include "gui/cellules/QLDragControlQuorlane.h"

#include <algorithm>
#include <array>

#include <QDrag>
#include <QImage>
#include <QWidget>

#include "framework/graphique/ConversionsCouleurs.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "gui/controles/QLDpi.h"
#include "gui/dessin/Bitmap.h"
#include "gui/lisse/QLDrawTabulaFont.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

constexpr TColor kCouleurCadreHint = 0x00767679;  // #797676
constexpr char16_t kIconeRefus = u'\uE945';

// A box's outer size: its text within ALargeur, an icon as wide as the
// text's height plus AMarge, and AMarge of padding all round.
TSize MesurerBoite(TCanvas& ACanvas, const String& ATexte, bool AAvecIcone, int32_t ALargeur, int32_t AMarge) {
  if (ATexte.empty()) return {};
  TRect r{0, 0, ALargeur, 0};
  ACanvas.DrawText(ATexte, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  int32_t largeur = r.Right - r.Left;
  const int32_t hauteur = r.Bottom - r.Top;
  if (AAvecIcone) largeur += hauteur + AMarge;
  return {largeur + 2 * AMarge, hauteur + 2 * AMarge};
}

void SetStyle(TCanvas& ACanvas, bool AGras) {
  TFont police = ACanvas.Font();
  police.Style = AGras ? TFontStyles{fsBold} : TFontStyles{};
  ACanvas.SetFont(police);
}

// The content of a box: the icon at its left when there is one, then the text.
void DessinerContenu(TCanvas& ACanvas, TRect ABoite, const String& ATexte, const TypeInfoChar* AIcone,
                     int32_t AMarge) {
  TRect contenu{ABoite.Left + AMarge, ABoite.Top + AMarge, ABoite.Right - AMarge, ABoite.Bottom - AMarge};
  ACanvas.SetBrush({ACanvas.Brush().Color, bsClear});
  if (AIcone != nullptr) {
    TRect mesure{0, 0, contenu.Right - contenu.Left, 0};
    ACanvas.DrawText(ATexte, mesure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    const int32_t hauteurTexte = mesure.Bottom - mesure.Top;
    const bool enHaut = 2 * hauteurTexte < ABoite.Bottom - ABoite.Top;
    const TRect cadreIcone{contenu.Left, contenu.Top, contenu.Left + hauteurTexte, contenu.Bottom};
    DessinerGlypheTabulaFont(ACanvas, cadreIcone, *AIcone, 2, enHaut ? 0 : 2, clNone);
    contenu.Left += hauteurTexte + AMarge;
  }
  ACanvas.DrawText(ATexte, contenu, DT_WORDBREAK | DT_NOPREFIX);
}

}  // namespace

TListeImagesDrag CreerListeImagesDragVide() {
  QImage image(1, 1, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return {QPixmap::fromImage(image), QPoint(0, -1)};
}

TDragControlQuorlane::TDragControlQuorlane(QWidget* AControl, TDragAction ADefaultAction)
    : FControl(AControl), FTarget(AControl), FDefaultAction(ADefaultAction) {}

void TDragControlQuorlane::Reinitialiser() {
  FDragAction = FDefaultAction;
  Hint.clear();
  FCustomImg = false;
  FAcceptDrag = false;
  FIcone = {};
}

void TDragControlQuorlane::Backup() {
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
      const TResourceString* texte = kTextes[std::min<size_t>(ALigne, 3)];
      return {texte == nullptr ? String() : ChargerChaineRessource(*texte), u'\uF074', clNone, 41};
    }
    case 7:
      return {ChargerChaineRessource(QLDragControlQuorlane_RS_IntervertirRangImpossible), kIconeRefus, rouge, 38};
    case 8:
      return {ChargerChaineRessource(QLDragControlQuorlane_RS_InsererDedans), u'\uF090', GetCouleurVerte(false), 31};
    case 9:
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
  if (Title.empty()) return;
  FTarget = ASender;
  const TypeAspectEtat aspect = AspectEtat(EtatDepot(), OverlayLine);
  const String hint = Hint.empty() ? aspect.Hint : Hint;

  const int32_t largeurTextes = ConvertirDPI(DefaultWidth);
  const int32_t m = ConvertirDPI(5);
  const int32_t c = MetriqueSystemePourDpi(SM_CXCURSOR, GetDPICourant()) / 2;
  int32_t recouvrement = 0;
  if (!hint.empty()) {
    recouvrement = m;
    if (!FCustomImg) {
      FIcone = aspect.CodeIcone == 0 ? TypeInfoChar{}
                                     : TypeInfoChar::CreateBasic(aspect.CodeIcone, aspect.CouleurIcone, efsNormal,
                                                                 rNormal);
    }
  }
  const bool avecIcone = FIcone.FCodeChar != 0 || !FIcone.FTabulaString.empty();

  TBitmap mesure(1, 1);
  TCanvas& canvasMesure = mesure.Canvas();
  SetStyle(canvasMesure, true);
  const TSize titre = MesurerBoite(canvasMesure, Title, false, largeurTextes, m);
  SetStyle(canvasMesure, false);
  const TSize boiteHint = MesurerBoite(canvasMesure, hint, avecIcone, largeurTextes, m);

  const int32_t largeur = std::max(c + titre.cx, boiteHint.cx + c);
  const int32_t hauteur = std::max(1, titre.cy + boiteHint.cy - recouvrement);
  TBitmap image(std::max(1, largeur), hauteur);
  TCanvas& canvas = image.Canvas();
  canvas.SetBrush({clFuchsia, bsSolid});
  canvas.FillRect({0, 0, image.GetWidth(), image.GetHeight()});

  const TRect boiteTitre{0, 0, c + titre.cx, titre.cy};
  canvas.SetBrush({clWhite, bsSolid});
  canvas.SetPen({clSilver, 1, psSolid});
  canvas.Rectangle(boiteTitre.Left, boiteTitre.Top, boiteTitre.Right - 1, boiteTitre.Bottom - 1);
  canvas.SetPen({AssombrirCouleur(clSilver, 50), 1, psSolid});
  canvas.MoveTo(boiteTitre.Left + 1, boiteTitre.Bottom - 1);
  canvas.LineTo(boiteTitre.Right, boiteTitre.Bottom - 1);
  canvas.MoveTo(boiteTitre.Right - 1, boiteTitre.Top + 1);
  canvas.LineTo(boiteTitre.Right - 1, boiteTitre.Bottom);
  SetStyle(canvas, true);
  DessinerContenu(canvas, {boiteTitre.Left + c, boiteTitre.Top, boiteTitre.Right, boiteTitre.Bottom}, Title, nullptr,
                  m);

  if (!hint.empty()) {
    const TRect boite{c, titre.cy - recouvrement, c + boiteHint.cx, titre.cy - recouvrement + boiteHint.cy};
    canvas.SetBrush({clWhite, bsSolid});
    canvas.SetPen({kCouleurCadreHint, 1, psSolid});
    canvas.Rectangle(boite);
    SetStyle(canvas, false);
    DessinerContenu(canvas, boite, hint, avecIcone ? &FIcone : nullptr, m);
  }

  image.SetTransparent(true);
  image.SetTransparentColor(clFuchsia);
  FImagesDrag.Image = QPixmap::fromImage(image.ImageDessinee());
  FImagesDrag.HotSpot = QPoint(-m, -m);
}

TCursor TDragControlQuorlane::GetDragCursor(QWidget* ASousCurseur) {
  if (ASousCurseur != FTarget) {
    // Leaving the dragged control saves its title and width; coming back
    // over it puts them back.
    if (ASousCurseur != nullptr && ASousCurseur == FControl) {
      Restore();
    } else {
      Backup();
    }
    FTarget = ASousCurseur;
    RecreateImgDrag(ASousCurseur);
    if (OnNotifyTargetChange) OnNotifyTargetChange(*this);
  }
  if (RestrictionsApiWindows().SansSupportDragImageList) return AspectEtat(EtatDepot(), OverlayLine).Curseur;
  return crDefault;
}

void TDragControlQuorlane::AppliquerA(QDrag& ADrag) const {
  ADrag.setPixmap(FImagesDrag.Image);
  ADrag.setHotSpot(FImagesDrag.HotSpot);
}

}  // namespace ql
