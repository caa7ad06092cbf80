/*
 * Draws or measures icon-font glyphs and plain texts scaled to a rectangle, with an optional small
 * mark at the side and an optional second glyph over the whole. The public routines fill a
 * TDemande and pass it to DessinerInterne, which fits the fonts, places the zones and then either
 * returns the measure or paints in the order background, main glyph, mark, overlay. What a mark
 * looks like comes from the kMarques table, and CompleterSuperposition combines it with the
 * caller's colours. DessinerInterne takes the canvas's font and brush colours as defaults, so
 * callers set them beforehand.
 */
#include "gui/lisse/QLDrawTabulaFont.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "framework/dessin/DessinTexte.h"
#include "framework/dessin/QLTabulaFontCodes.h"
#include "gui/dessin/PoliceTabula.h"
#include "gui/lisse/QLDessinLisse.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

// The last two arguments are the colour that overrides the caller's and the one used when nobody
// has given any.
constexpr TMarqueTabulaFont M(char16_t ACode, TypeTabulaFillMode ARemplissage, TypeTabulaFontColor AForcee = fcNone,
                              TypeTabulaFontColor ASansCouleur = fcNone) {
  return {ACode, ARemplissage, AForcee, ASansCouleur};
}

// In the order of TypeTabulaFontSuperposition.
constexpr std::array<TMarqueTabulaFont, 57> kMarques = {
    M(0, fmDetoure),                       // fsNone
    M(0xE98A, fmDetoure, fcRed),           // fsCheckNone
    M(0xF00C, fmDetoure, fcGrayed),        // fsCheckPartial
    M(0xF00C, fmDetoure, fcGreen),         // fsCheckAll
    M(0xF00D, fmDetoure, fcRed),           // fsDelete
    M(0xF023, fmEllipse, fcNone, fcRed),   // fsLock
    M(0xF09C, fmEllipse),                  // fsUnlock
    M(0xF069, fmEllipse),                  // fsAsterisk
    M(0xF128, fmRect),                     // fsQuestion
    M(0xF12A, fmRect),                     // fsExclamation
    M(0xF06A, fmEllipse),                  // fsExclamationRond
    M(0xE99C, fmRect),                     // fsInformation
    M(0xF1FA, fmEllipse),                  // fsMail
    M(0xE974, fmEllipse),                  // fsPJ
    M(0xF007, fmEllipse),                  // fsIndividu
    M(0xE9B8, fmEllipse),                  // fsNet
    M(0xE9AC, fmEllipse),                  // fsPastille
    M(0xE9C2, fmEllipse, fcNone, fcRed),   // fsNePasDeranger
    M(0xE9B7, fmEllipse),                  // fsCircle
    M(0xF067, fmEllipse),                  // fsAjouter
    M(0xE9ED, fmEllipse),                  // fsLien
    M(0xF005, fmEllipse),                  // fsEtoile
    M(0xF01E, fmEllipse),                  // fsRepeat
    M(0xF021, fmEllipse),                  // fsRefresh
    M(0xF07D, fmEllipse),                  // fsResizeV
    M(0xF07E, fmEllipse),                  // fsResizeH
    M(0xF060, fmEllipse),                  // fsArrowLeft
    M(0xF061, fmEllipse),                  // fsArrowRight
    M(0xF062, fmEllipse),                  // fsArrowUp
    M(0xF063, fmEllipse),                  // fsArrowDown
    M(0xE9F8, fmEllipse),                  // fsConfig
    M(0xE916, fmRect, fcRed),              // fsVS
    M(0xF017, fmEllipse),                  // fsHeure
    M(0xF013, fmEllipse),                  // fsParam
    M(0xE935, fmEllipse),                  // fsAbsent
    M(0xE928, fmRect),                     // fsEntreprise
    M(0xF112, fmEllipse),                  // fsReply
    M(0xF040, fmRect),                     // fsEditer
    M(0xF002, fmEllipse),                  // fsLoupe
    M(0xE927, fmEllipse),                  // fsEleve
    M(0xE975, fmDetoure),                  // fsSablier
    M(0xEA14, fmRect),                     // fsAlternance
    M(0xEA0F, fmEllipse),                  // fsPourCent
    M(0xF03A, fmRect),                     // fsListe
    M(0xF0A2, fmEllipse),                  // fsCloche
    M(0xEA08, fmEllipse),                  // fsLaurier
    M(0xF0FA, fmRect),                     // fsPremierSecours
    M(0xE945, fmEllipse),                  // fsSensInterdit
    M(0xEA17, fmRect),                     // fsFicheTVide
    M(0xE9D0, fmRect),                     // fsFicheTPleine
    M(0xF0A1, fmEllipse),                  // fsMegaphone
    M(0xF1E3, fmEllipse),                  // fsJeuExterieur
    M(0xEA1F, fmEllipse),                  // fsBulleVide
    M(0xE96C, fmEllipse),                  // fsDeploye
    M(0xE9AA, fmEllipse),                  // fsReploye
    M(0xE970, fmEllipse),                  // fsPartage
    M(0xF06E, fmEllipse),                  // fsOeil
};
// Ties the table's declared length to the enumeration, so adding a value without resizing stops
// the build. It cannot see two rows in the wrong order, nor a missing row, which would be filled
// with zeros; those need care by hand.
static_assert(kMarques.size() == static_cast<size_t>(fsOeil) + 1);

TColor CouleurDesactivee() { return GetCouleurTexteNeutre(false); }

// What the drawing needs besides the text.
struct TDemande {
  // An empty text makes DessinerInterne return at once, before the mark or any background.
  String Texte;
  uint8_t AlignH = kGlypheAGauche;
  uint8_t AlignV = kGlypheEnHaut;
  TColor FondRect = clNone;     // fills the whole rectangle first
  TColor FondMarque = clNone;   // the argument: behind the mark and outlines
  TColor Contour = clNone;      // the glyph's outline
  bool RondBlanc = false;
  // Borrowed, not owned: the object has to live until DessinerInterne returns.
  const TypeInfoChar* Info = nullptr;  // its mark and overlay; nil for none
  bool MesureSeule = false;
};

// Starts from the canvas's current font, so the colour and whatever else is not set here carry
// over. The text colour chosen by the caller reaches the drawing this way.
void AppliquerPolice(TCanvas& ACanvas, const String& ANom, TFontStyles AStyles, int32_t AHauteur) {
  TFont police = ACanvas.Font();
  police.Name = ANom;
  police.Style = AStyles;
  police.SetHeight(AHauteur);
  ACanvas.SetFont(police);
}

void AjusterHauteur(TCanvas& ACanvas, TSize ACible, const String& ATexte, TSize& AEtendue) {
  (void)AjusterPoliceALargeur(ACanvas, std::max(1, ACible.cx), std::max(1, ACible.cy), ATexte, AEtendue);
}

// Fitted as glyphs: the icon font, normal style.
TypeDrawInfo AjusterCommeGlyphe(TCanvas& ACanvas, TSize ACible, const String& ATexte) {
  // The font is left fitted on the canvas, and its height can be read back only after
  // AjusterHauteur has run. Origin keeps its default, as glyphs are placed by their text box and
  // not by their ink.
  TypeDrawInfo info;
  info.Texte = ATexte;
  info.FontName = kFamillePoliceTabula;
  AppliquerPolice(ACanvas, info.FontName, {}, std::max(1, ACible.cy));
  AjusterHauteur(ACanvas, ACible, ATexte, info.Size);
  info.FontHeight = ACanvas.Font().GetHeight();
  return info;
}

// Fitted as text: bold Arial, scaled so that its ink fills the height (or
// the width, for an ink wider than high).
TypeDrawInfo AjusterCommeTexte(TCanvas& ACanvas, TSize ACible, const String& ATexte) {
  TypeDrawInfo info;
  info.Texte = ATexte;
  info.FontName = u"Arial";
  info.FontStyles = TFontStyles{fsBold};
  // A first fit gives a font to measure; the ink found with it then sets the scale.
  AppliquerPolice(ACanvas, info.FontName, info.FontStyles, std::max(1, ACible.cy));
  TSize etendue;
  AjusterHauteur(ACanvas, ACible, ATexte, etendue);
  TSize encre;
  TPoint origine;
  (void)MesurerEncreTexte(ACanvas, ATexte, encre, origine);
  // Stays 1 when the ink has no height, which avoids a division by zero.
  float k = 1;
  if (encre.cy > 0) k = static_cast<float>(ACible.cy) / static_cast<float>(encre.cy);
  // The width limits the scale just for ink wider than high. For a 20 by 20 target, ink of 8 by 10
  // gives a factor 2 and a size of 16 by 20; ink of 40 by 10 gives 0.5 and 20 by 5. Ink higher
  // than wide may therefore pass the target's width.
  if (encre.cx > encre.cy && encre.cx > 0) k = std::min(k, static_cast<float>(ACible.cx) / static_cast<float>(encre.cx));
  const auto echelle = [k](int32_t AValeur) { return static_cast<int32_t>(std::trunc(static_cast<float>(AValeur) * k)); };
  // Origin is scaled with the rest because the drawing subtracts it, so that the ink and not the
  // font's blank margin touches the zone's corner.
  info.Origin = {echelle(origine.X), echelle(origine.Y)};
  info.Size = {echelle(encre.cx), echelle(encre.cy)};
  // The scaled height is just recorded; the canvas still has the unscaled font until the drawing
  // applies this one.
  info.FontHeight = echelle(ACanvas.Font().GetHeight());
  return info;
}

// Sets Top and Bottom and leaves the sides alone. A height larger than the box overflows it: at
// the bottom for top alignment, at the top for bottom alignment, on both sides when centred. A
// height of 15 centred in 20 starts 2 down, since 2.5 rounds to even.
void PlacerVerticalement(TRect& AZone, const TRect& ABoite, int32_t AHauteur, uint8_t AAlignV) {
  switch (AAlignV) {
    case kGlypheEnBas: AZone.Top = ABoite.Bottom - AHauteur; break;
    case kGlypheCentreV:
      AZone.Top = ABoite.Top + ArrondiPair((ABoite.Bottom - ABoite.Top - AHauteur) / 2.0);
      break;
    default: AZone.Top = ABoite.Top; break;
  }
  AZone.Bottom = AZone.Top + AHauteur;
}

uint8_t AlignementVertical(TVerticalAlignment AAlignement) {
  switch (AAlignement) {
    case taAlignBottom: return kGlypheEnBas;
    case taVerticalCenter: return kGlypheCentreV;
    default: return kGlypheEnHaut;
  }
}

// The text written at (X, Y), outlined in AContour unless clNone.
void Ecrire(TCanvas& ACanvas, int32_t X, int32_t Y, const String& ATexte, TColor AContour) {
  // Plain text relies on the caller having cleared the brush, or its background may be painted
  // too.
  if (AContour == clNone) {
    ACanvas.TextOut(X, Y, ATexte);
  } else {
    TexteAvecHalo(ACanvas, X, Y, ATexte, ACanvas.Font().Color, AContour);
  }
}

// Works in two phases: the layout computes the zones of the main text and the mark, the drawing
// uses them without changing them. That keeps a measure equal to what a real drawing with the same
// request would return.
TRect DessinerInterne(TCanvas& ACanvas, const TRect& ARect, const TDemande& ADemande) {
  if (ADemande.Texte.empty()) return ARect;
  const int32_t niveau = ACanvas.SaveDC();
  // Both colours are read before the font and brush are touched: the font's serves marks and
  // overlays in the base colour, the brush's is the last choice for the mark's background.
  const TColor couleurPoliceEntree = ACanvas.Font().Color;
  const TColor couleurBrosseEntree = ACanvas.Brush().Color;
  const TSize cible{ARect.Right - ARect.Left, ARect.Bottom - ARect.Top};

  // Layout.
  TypeDrawInfo principal = ContientGlypheTabulaFont(ADemande.Texte)
                               ? AjusterCommeGlyphe(ACanvas, cible, ADemande.Texte)
                               : AjusterCommeTexte(ACanvas, cible, ADemande.Texte);
  principal.ZoneRect = ARect;
  std::optional<TypeDrawInfo> marque;
  TypeInfoSuperpositionInternalReserved resolue;
  // A mark can exist only when this is not null, which is why the later uses of superposition and
  // Info under "if (marque)" need no test.
  const TypeInfoSuperposition* superposition = ADemande.Info != nullptr ? &ADemande.Info->InfoSuperposition : nullptr;
  if (superposition != nullptr) {
    resolue = CompleterSuperposition(*ADemande.Info, couleurPoliceEntree);
    if (!superposition->SuperposText.empty()) {
      // Outside the frame the text gets a third of the height per character: three characters for
      // a height of 24 get 24 by 12. Inside the frame it must fit in half the width and height.
      if (superposition->SuperposHorsCadre != hcNone) {
        const auto longueur = static_cast<int32_t>(superposition->SuperposText.size());
        marque = AjusterCommeTexte(ACanvas, {longueur * cible.cy / 3, cible.cy / 2}, superposition->SuperposText);
      } else {
        marque = AjusterCommeTexte(ACanvas, {cible.cx / 2, cible.cy / 2}, superposition->SuperposText);
        // Text inside the frame lies over the glyph, so it gets a filled rectangle whatever the
        // table says for the mark.
        resolue.FillMode = fmRect;
      }
    } else if (resolue.SuperposChar != 0) {
      // Code 0, which fsNone has, never reaches this line, so no mark is made for it. A caller's
      // text takes the place of the table's glyph.
      marque = AjusterCommeGlyphe(ACanvas, {cible.cx / 2, cible.cy / 2}, String(1, resolue.SuperposChar));
    }
  }
  TRect& zone = principal.ZoneRect;
  PlacerVerticalement(zone, ARect, principal.Size.cy, ADemande.AlignV);
  // With a mark, a narrow glyph reserves at least about its height in width, so that the mark has
  // room beside it. A size of 8 by 18 with a font height of 20 reserves 18 instead of 8.
  const int32_t reserve = marque ? std::max(std::min(principal.FontHeight, principal.Size.cy), principal.Size.cx)
                                 : principal.Size.cx;
  switch (ADemande.AlignH) {
    case kGlypheADroite: zone.Left = ARect.Right - reserve; break;
    // When the reserve is wider than the rectangle the difference is negative and the zone sticks
    // out on both sides.
    case kGlypheCentreH: zone.Left = ARect.Left + ArrondiPair((cible.cx - reserve) / 2.0); break;
    default: zone.Left = ARect.Left; break;
  }
  zone.Right = zone.Left + reserve;
  TRect resultat = zone;
  if (marque) {
    TRect& zm = marque->ZoneRect;
    zm = zone;
    // The mark's left edge is measured from the right of the zone. With a reserve of 18 it starts
    // 6 before that edge for hcMoins1_3, 4 before it for hcMoins1_4 and on it for hcACote;
    // otherwise the right edges meet.
    switch (superposition->SuperposHorsCadre) {
      case hcMoins1_3: zm.Left = zone.Right - reserve / 3; break;
      case hcMoins1_4: zm.Left = zone.Right - reserve / 4; break;
      case hcACote: zm.Left = zone.Right; break;
      default: zm.Left = zone.Right - marque->Size.cx; break;
    }
    zm.Right = zm.Left + marque->Size.cx;
    PlacerVerticalement(zm, zone, marque->Size.cy, AlignementVertical(superposition->SuperposVAlign));
    // The returned rectangle grows to the mark's right edge when the mark is placed out of the
    // frame. Its height stays that of the main zone.
    if (superposition->SuperposHorsCadre != hcNone) resultat.Right = zm.Right;
  }
  // Fitting has changed the canvas's font, so even a pure measure has to restore the state.
  if (ADemande.MesureSeule) {
    (void)ACanvas.RestoreDC(niveau);
    return resultat;
  }

  // Drawing.
  AppliquerPolice(ACanvas, principal.FontName, principal.FontStyles, principal.FontHeight);
  // For text, the writing point is moved back by the ink's offset; for glyphs, Origin is the
  // default and the point follows the zone.
  const TPoint origine{zone.Left - principal.Origin.X, zone.Top - principal.Origin.Y};
  // The background covers the whole of ARect, not just the zone the glyph takes up.
  if (ADemande.FondRect != clNone) {
    ACanvas.SetBrush({ADemande.FondRect, bsSolid});
    ACanvas.FillRect(ARect);
  }
  ACanvas.SetBrush({ACanvas.Brush().Color, bsClear});
  if (ADemande.RondBlanc) {
    (void)DessinerFormeAvecTexte(
        ACanvas, csCircle,
        {origine.X, origine.Y, origine.X + (zone.Right - zone.Left), origine.Y + (zone.Bottom - zone.Top)},
        TCtrlColors::CreateOne(clWhite, clWhite), u"", pSans, false, true);
    // Font and brush are set again so that the writing below does not depend on what drawing the
    // circle left on the canvas.
    AppliquerPolice(ACanvas, principal.FontName, principal.FontStyles, principal.FontHeight);
    ACanvas.SetBrush({ACanvas.Brush().Color, bsClear});
  }
  Ecrire(ACanvas, origine.X, origine.Y, principal.Texte, ADemande.Contour);

  if (marque) {
    // The first colour available wins: white over the white disc, then the caller's background,
    // then the one in Info, then the brush found on entry. It serves both as the mark's backing
    // and as its outline.
    TColor fond = couleurBrosseEntree;
    if (ADemande.RondBlanc) {
      fond = clWhite;
    } else if (ADemande.FondMarque != clNone) {
      fond = ADemande.FondMarque;
    } else if (ADemande.Info->BkgColor != clNone) {
      fond = ADemande.Info->BkgColor;
    }
    // The pen takes the same colour, or Rectangle would draw a visible border round the backing.
    TPen plume = ACanvas.Pen();
    plume.Color = fond;
    ACanvas.SetPen(plume);
    ACanvas.SetBrush({fond, bsSolid});
    const TRect& zm = marque->ZoneRect;
    const TRect encre{zm.Left, zm.Top, zm.Left + marque->Size.cx, zm.Top + marque->Size.cy};
    switch (resolue.FillMode) {
      case fmRect: ACanvas.Rectangle(encre.Left - 1, encre.Top - 1, zm.Right + 1, encre.Bottom + 1); break;
      case fmWideRect: ACanvas.Rectangle(encre.Left - 2, encre.Top - 1, zm.Right + 2, encre.Bottom + 1); break;
      case fmEllipse:
      case fmCircle: {
        TRect disque = encre;
        if (resolue.FillMode == fmEllipse) {
          // The ellipse grows by a tenth of the mark's size on each side: a mark of 20 by 10 gains
          // 2 and 1.
          const auto dx = static_cast<int32_t>(marque->Size.cx * 0.1);
          const auto dy = static_cast<int32_t>(marque->Size.cy * 0.1);
          disque = {encre.Left - dx, encre.Top - dy, encre.Right + dx, encre.Bottom + dy};
        } else {
          // Half the diagonal of a square on the longer side, so the disc reaches round its
          // corners: a longer side of 10 gives a radius of 7.
          const auto rayon =
              static_cast<int32_t>(std::sqrt(2.0) * std::max(marque->Size.cx, marque->Size.cy) / 2);
          const int32_t cx = (encre.Left + encre.Right) / 2;
          const int32_t cy = (encre.Top + encre.Bottom) / 2;
          disque = {cx - rayon, cy - rayon, cx + rayon, cy + rayon};
        }
        // Without an anti-aliased context the disc is skipped and the mark is still written. The
        // fill takes its colour from the brush set above, which must stay solid until here.
        if (const std::unique_ptr<TGraphiqueGP> graphique = CreerGraphiqueGDIPlus(ACanvas)) {
          RemplirEllipseGP(*graphique, ACanvas, disque, 0);
        }
        break;
      }
      default: break;
    }
    // Cleared only after the backing is filled, so the mark's text adds no box of its own.
    ACanvas.SetBrush({fond, bsClear});
    AppliquerPolice(ACanvas, marque->FontName, marque->FontStyles, marque->FontHeight);
    TFont police = ACanvas.Font();
    police.Color = resolue.SuperposTColor;
    ACanvas.SetFont(police);
    // fmDetoure has drawn no backing; the outline in the background colour is what separates the
    // mark from the glyph.
    Ecrire(ACanvas, zm.Left - marque->Origin.X, zm.Top - marque->Origin.Y, marque->Texte,
           resolue.FillMode == fmDetoure ? fond : clNone);
  }

  // The overlay comes last, over the mark as well, and uses the main text's font rather than a fit
  // of its own.
  if (ADemande.Info != nullptr && ADemande.Info->FullFrameSuperpositionInfo.CodeChar != 0) {
    const TypeFullFrameSuperpositionInfoChar& calque = ADemande.Info->FullFrameSuperpositionInfo;
    const String texte(1, calque.CodeChar);
    AppliquerPolice(ACanvas, principal.FontName, principal.FontStyles, principal.FontHeight);
    TFont police = ACanvas.Font();
    // The normal state is passed whatever PictoState holds, so a coloured overlay does not turn
    // grey with a disabled glyph; in the base colour it follows the entry font colour.
    police.Color = calque.Color == fcBaseColor ? couleurPoliceEntree : CouleurTabulaFont(calque.Color, efsNormal);
    const int32_t h = zone.Bottom - zone.Top;
    // Reduced sizes are taken from the zone's height: a zone 20 high gives 17 for rMoyen and 12
    // for rPetit.
    if (calque.Ratio == rMoyen) police.SetHeight(static_cast<int32_t>(h * 0.85));
    if (calque.Ratio == rPetit) police.SetHeight(static_cast<int32_t>(h * 0.6));
    const bool centre = calque.Detoure || calque.Ratio == rMoyen || calque.Ratio == rPetit;
    TColor contour = clNone;
    if (calque.Detoure) {
      police.SetHeight(police.GetHeight() - 2);
      // Here Info's background comes before the caller's, the reverse of the mark. If both are
      // clNone, Ecrire writes the overlay without an outline.
      contour = ADemande.Info->BkgColor != clNone ? ADemande.Info->BkgColor : ADemande.FondMarque;
    }
    ACanvas.SetFont(police);
    ACanvas.SetBrush({ACanvas.Brush().Color, bsClear});
    if (centre) {
      // The extent has to be measured after SetFont, since the ratio and outline have changed the
      // height.
      const TSize etendue = ACanvas.TextExtent(texte);
      Ecrire(ACanvas, zone.Left + (zone.Right - zone.Left - etendue.cx) / 2,
             zone.Top + (zone.Bottom - zone.Top - etendue.cy) / 2, texte, contour);
    } else {
      // Not outlined, full size: where the glyph is.
      Ecrire(ACanvas, origine.X, origine.Y, texte, clNone);
    }
  }
  (void)ACanvas.RestoreDC(niveau);
  return resultat;
}

}  // namespace

const TMarqueTabulaFont& MarqueTabulaFont(TypeTabulaFontSuperposition ASuperposition) {
  const auto index = static_cast<size_t>(ASuperposition);
  // A value outside the table gives entry 0, whose code 0 means no mark. The reference points into
  // the constant table and stays valid.
  return kMarques[index < kMarques.size() ? index : 0];
}

TColor CouleurTabulaFont(TypeTabulaFontColor AColor, TypeTabulaFontState AState) {
  // The disabled state overrides any colour asked for, so it is settled before the rest.
  if (AState == efsDisabled) return CouleurDesactivee();
  const bool sombre = EstThemeSombre();
  // The pale variants serve both a dark theme and a pressed glyph.
  const bool pale = sombre || AState == efsDown;
  switch (AColor) {
    case fcRed: return GetCouleurRouge(pale);
    case fcGreen: return GetCouleurVerte(pale);
    case fcBlue: return GetCouleurBleue(pale);
    case fcLightBlue: return GetCouleurBleuClair(pale);
    case fcOrange: return GetCouleurOrange(pale);
    case fcGrayed: return GetCouleurGrise(pale);
    // Black and white swap in the dark theme, so fcWhite means the colour of the light theme's
    // background and not a fixed white.
    case fcWhite: return sombre ? clBlack : clWhite;
    case fcBlack: return sombre ? clWhite : clBlack;
    default:
      // Colours without a case, fcNone among them, follow the theme: a pressed glyph is white in
      // the light theme and black in the dark one, otherwise it has the neutral text colour.
      if (AState == efsDown) return sombre ? clBlack : clWhite;
      return GetCouleurTexteNeutre(true);
  }
}

bool ContientGlypheTabulaFont(const String& ATexte) {
  // One character above 0xE000 is enough, so a mixed text is fitted wholly with the icon font. The
  // bound itself does not count, while characters beyond the private area, such as 0xFF01, do.
  return std::any_of(ATexte.begin(), ATexte.end(), [](char16_t c) { return c > 0xE000; });
}

// The table's fallback colour is not counted: fsLock without a requested colour answers false
// although it is drawn in red.
bool SuperpositionColoree(const TypeInfoChar& AInfo) {
  const TMarqueTabulaFont& marque = MarqueTabulaFont(AInfo.InfoSuperposition.Superposition);
  return AInfo.InfoSuperposition.SuperposClr != fcNone || marque.CouleurForcee != fcNone;
}

TypeInfoSuperpositionInternalReserved CompleterSuperposition(const TypeInfoChar& AInfo, TColor ACouleurPolice) {
  const TypeInfoSuperposition& superposition = AInfo.InfoSuperposition;
  const TMarqueTabulaFont& marque = MarqueTabulaFont(superposition.Superposition);
  TypeInfoSuperpositionInternalReserved resolue;
  resolue.SuperposChar = marque.Code;
  resolue.FillMode = marque.Remplissage;
  // The table's forced colour comes first, then the caller's, then the table's fallback. So
  // fsCheckAll stays green whatever is asked, while fsLock is red until the caller names a colour.
  TypeTabulaFontColor couleur = marque.CouleurForcee;
  if (couleur == fcNone) couleur = superposition.SuperposClr;
  if (couleur == fcNone) couleur = marque.CouleurSansCouleur;
  if (couleur == fcBaseColor) {
    // The base colour is the glyph's own, so it has to turn to the disabled colour with it; the
    // other colours get that from CouleurTabulaFont.
    resolue.SuperposTColor = AInfo.PictoState == efsDisabled ? CouleurDesactivee() : ACouleurPolice;
  } else {
    resolue.SuperposTColor = CouleurTabulaFont(couleur, AInfo.PictoState);
  }
  return resolue;
}

// ATaille goes in as the space available and comes out as the measured extent, whether or not the
// text fits; the result tells which. Glyphs are measured in normal style and other texts in bold.
bool AjusterTabulaFontALaTaille(TCanvas& ACanvas, TSize& ATaille, const String& ATexte) {
  const TFont avant = ACanvas.Font();
  AppliquerPolice(ACanvas, kFamillePoliceTabula,
                  ContientGlypheTabulaFont(ATexte) ? TFontStyles{} : TFontStyles{fsBold}, std::max(1, ATaille.cy));
  TSize etendue;
  const bool tient =
      AjusterPoliceALargeur(ACanvas, std::max(1, ATaille.cx), std::max(1, ATaille.cy), ATexte, etendue);
  ATaille = etendue;
  TFont police = ACanvas.Font();
  // The font's name and height go back to what they were; the style chosen for the fit remains on
  // the canvas.
  police.Name = avant.Name;
  police.SetHeight(avant.GetHeight());
  ACanvas.SetFont(police);
  return tient;
}

TRect DessinerGlypheTabulaFont(TCanvas& ACanvas, const TRect& ARect, const TypeInfoChar& AInfo, uint8_t AAlignH,
                               uint8_t AAlignV, TColor ACouleurFond) {
  const String texte = AInfo.CharsString();
  if (texte.empty()) return ARect;
  const TFont avant = ACanvas.Font();
  TFont police = avant;
  // The disabled colour takes precedence over the one in AInfo. When neither applies, the canvas's
  // own font colour is used.
  if (AInfo.PictoState == efsDisabled) {
    police.Color = CouleurDesactivee();
  } else if (AInfo.FontColor != clNone) {
    police.Color = AInfo.FontColor;
  }
  // Must come before DessinerInterne, which reads this colour on entry for the glyph and for
  // base-coloured marks and overlays.
  ACanvas.SetFont(police);
  TDemande demande;
  demande.Texte = texte;
  demande.AlignH = AAlignH;
  demande.AlignV = AAlignV;
  demande.FondRect = AInfo.BkgColor;
  demande.FondMarque = ACouleurFond;
  demande.Contour = AInfo.DetourageForce ? AInfo.DetourageColor : clNone;
  demande.RondBlanc = AInfo.AvecRondBlancDessous;
  demande.Info = &AInfo;
  const TRect resultat = DessinerInterne(ACanvas, ARect, demande);
  // The restore inside DessinerInterne goes back to the font set above, so the caller's own font
  // is put back here.
  ACanvas.SetFont(avant);
  return resultat;
}

// Alignments keep their defaults, so the result starts at the top left of ARect; its size is the
// part that holds for other alignments. An empty text gives ARect back.
TRect MesurerGlypheTabulaFont(TCanvas& ACanvas, const TRect& ARect, const TypeInfoChar& AInfo) {
  TDemande demande;
  demande.Texte = AInfo.CharsString();
  demande.Info = &AInfo;
  demande.MesureSeule = true;
  return DessinerInterne(ACanvas, ARect, demande);
}

TRect DessinerTexteTabulaFont(TCanvas& ACanvas, const TRect& ARect, const String& ATexte, uint8_t AAlignH,
                              uint8_t AAlignV, TColor ACouleurFond, TColor ACouleurRemplissage) {
  // Info stays null, so neither a mark nor an overlay is laid out, and the text is written in the
  // canvas's current font colour.
  TDemande demande;
  demande.Texte = ATexte;
  demande.AlignH = AAlignH;
  demande.AlignV = AAlignV;
  demande.FondRect = ACouleurRemplissage;
  demande.FondMarque = ACouleurFond;
  return DessinerInterne(ACanvas, ARect, demande);
}

TypeResultatForme DessinerFormeTabulaFont(TCanvas& ACanvas, const TRect& ARect, const TypeInfoChar& AInfo,
                                          TypeCharShape AForme, const TCtrlColors& ACouleurs, TypePerimetre ABordure,
                                          bool ACalculSeul, bool AAntiCrenelage) {
  const TFont avant = ACanvas.Font();
  TFont police = avant;
  police.Name = kFamillePoliceTabula;
  ACanvas.SetFont(police);
  const String texte = AInfo.CharsString();
  TypeResultatForme resultat;
  if (AInfo.InfoSuperposition.Superposition == fsNone && AInfo.InfoSuperposition.SuperposText.empty()) {
    resultat = DessinerFormeAvecTexte(ACanvas, AForme, ARect, ACouleurs, texte, ABordure, ACalculSeul, AAntiCrenelage);
  } else {
    // With a mark the shape is first only calculated, with the text, to learn where the glyph
    // goes. The shape is then drawn empty and the glyph added through DessinerGlypheTabulaFont,
    // which knows about marks.
    resultat = DessinerFormeAvecTexte(ACanvas, AForme, ARect, ACouleurs, texte, ABordure, true, AAntiCrenelage);
    if (!ACalculSeul) {
      (void)DessinerFormeAvecTexte(ACanvas, AForme, ARect, ACouleurs, u"", ABordure, false, AAntiCrenelage);
      TRect carre = resultat.RectTexte;
      // The longer side becomes both sides, measured from the top left: a text box of 12 by 20
      // becomes 20 by 20 and grows to the right.
      const int32_t cote = std::max(carre.Right - carre.Left, carre.Bottom - carre.Top);
      carre.Right = carre.Left + cote;
      carre.Bottom = carre.Top + cote;
      TypeInfoChar glyphe = AInfo;
      // Set on a copy, as AInfo belongs to the caller. A disabled PictoState still overrides this
      // colour.
      glyphe.FontColor = ACouleurs.FFontColor;
      (void)DessinerGlypheTabulaFont(ACanvas, carre, glyphe, kGlypheCentreH, kGlypheCentreV, ACouleurs.FClientColor);
    }
  }
  ACanvas.SetFont(avant);
  return resultat;
}

std::unique_ptr<TBitmap> CreerBitmapGlypheTabulaFont(const TypeInfoChar& AInfo, TSize ATaille,
                                                     TColor ACouleurTransparente) {
  // A zero or negative size gives null, so callers have to test the result.
  if (ATaille.cx <= 0 || ATaille.cy <= 0) return nullptr;
  auto bitmap = std::make_unique<TBitmap>(ATaille.cx, ATaille.cy, TPixelFormat::pf24bit);
  TCanvas& canvas = bitmap->Canvas();
  // The 24-bit image has no alpha channel, so transparency works by colour: the whole surface
  // starts in the key colour, which is also passed as the mark's background. The backing and
  // outline of a mark then turn transparent and cut it out of the glyph. A glyph pixel of exactly
  // that colour disappears as well.
  canvas.SetBrush({ACouleurTransparente, bsSolid});
  canvas.FillRect({0, 0, ATaille.cx, ATaille.cy});
  (void)DessinerGlypheTabulaFont(canvas, {0, 0, ATaille.cx, ATaille.cy}, AInfo, kGlypheCentreH, kGlypheCentreV,
                                 ACouleurTransparente);
  bitmap->SetTransparentColor(ACouleurTransparente);
  bitmap->SetTransparent(true);
  return bitmap;
}

}  // namespace ql
