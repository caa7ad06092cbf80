/*
 * Draws strips of zones and groups of buttons into in-memory bitmaps, then checks the pixels,
 * rectangles, captions and callbacks that result. A test builds a control through the fixture,
 * fills its public vector of zones or buttons and sets its size, after which the rectangles can be
 * read. Mouse input is a direct call on the control, aimed at a point computed from those
 * rectangles, so layout must come before input. Drawing happens within these calls, with no window
 * shown and no event loop.
 */
#include "gui/cellules/QLDrawZoneRects.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <tuple>

#include "framework/dessin/CanvasEnregistreur.h"
#include "framework/graphique/ConversionsCouleurs.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLDrawZoneRects {
namespace {

using TZones = TDrawZoneRects;
// Colour expected on the outer edge of the frame around a dragged range.
constexpr TColor kAccent = CouleurRgb(0x01, 0x75, 0xE4);
// Passed to the moves as well as to the presses, so that a move counts as a drag with the button
// held.
const TDrawControl::TShiftState kGauche{TDrawControl::ssLeft};

// The controls receive the addresses of these canvases and of the host widget, so the fixture has
// to outlive them. Declaring it before the control ensures this, as locals are destroyed in
// reverse order.
struct TCellule {
  TBitmap tampon{200, 40};
  TBitmap fenetre{200, 40};
  QWidget hote;

  // A known white start makes a pixel that the control left unpainted recognisable.
  TCellule() {
    for (TBitmap* b : {&tampon, &fenetre}) {
      b->Canvas().SetBrush(TBrush{clWhite, bsSolid});
      b->Canvas().FillRect(TRect{0, 0, 200, 40});
    }
  }
  template <class T>
  TObjetPossede<T> Creer() {
    auto controle = CreerPossede<T>(&hote, &tampon.Canvas(), &fenetre.Canvas(), false, crDefault);
    controle->SetCanvas(&tampon.Canvas(), &fenetre.Canvas(), &tampon);
    controle->SetVisible(true);
    return controle;
  }
};

// Appends to the zones already there and computes no layout. The rectangles are filled in later,
// when the test sizes the strip, so states and values can still be edited in between.
void AjouterZones(TZones& AStrip, std::initializer_list<double> AValeurs, TColor ACouleur = clAqua) {
  for (double valeur : AValeurs) {
    TZones::TZoneRect zone;
    zone.FValue = valeur;
    zone.FColor = ACouleur;
    AStrip.Zones.push_back(zone);
  }
}

// Right is exclusive: a strip 150 pixels wide ends with Right at 150 and its last column at 149.
int32_t Largeur(const TRect& R) { return R.Right - R.Left; }

TEST(QLDrawZoneRects, AStripWithoutZonePaintsOnlyItsBackground) {
  for (uint8_t mode = 0; mode <= 3; ++mode) {
    TCellule c;
    auto strip = c.Creer<TZones>();
    strip->ModeAffichage = mode;
    strip->SetBoundsRect(TRect{0, 0, 100, 20});
    // A step of 7 probes 15 columns, from 0 to 98, at mid-height. The mode and the column are
    // printed because the same check runs for four modes.
    for (int32_t x = 0; x < 100; x += 7) ASSERT_EQ(c.tampon.GetPixel(x, 10), GetCouleurFond()) << int(mode) << " " << x;
    TPoint point{50, 10};
    EXPECT_FALSE(strip->AjusterPointCapture(point));
    EXPECT_EQ(strip->ZoneAuPoint(point), -1);
  }
}

// The values 0, 1 and 2 total 3, hence 0, 33,3 and 66,7 percent. The last zone must still end
// exactly at 150 although the zone of value 0 takes 2 pixels that its share does not give it.
TEST(QLDrawZoneRects, TheProportionalBarShowsPercentagesAndKeepsItsZonesWhenAllValuesAreZero) {
  TCellule c;
  auto strip = c.Creer<TZones>();
  strip->AvecNumeros = true;
  AjouterZones(*strip, {0, 1, 2});
  strip->SetBoundsRect(TRect{0, 0, 150, 20});
  EXPECT_EQ(Largeur(strip->Zones[0].FRect), 2) << "a zone of value 0 keeps 2 pixels";
  EXPECT_EQ(strip->Zones[0].FNumCaption, u"0%");
  EXPECT_EQ(strip->Zones[1].FNumCaption, u"33,3%");
  EXPECT_EQ(strip->Zones[2].FNumCaption, u"66,7%");
  EXPECT_EQ(strip->Zones[2].FRect.Right, 150);

  // With a total of 0 no share can be computed, so the rectangles of the previous layout are saved
  // here and must come back unchanged.
  std::vector<TRect> avant;
  for (const auto& zone : strip->Zones) avant.push_back(zone.FRect);
  for (auto& zone : strip->Zones) zone.FValue = 0;
  // The values were written straight into the zones, so the captions are explicitly marked for
  // recalculation before the redraw.
  strip->LibellesACalculer = true;
  strip->Redessiner();
  for (size_t i = 0; i < avant.size(); ++i) EXPECT_EQ(strip->Zones[i].FRect, avant[i]) << i;
  EXPECT_EQ(strip->Zones[1].FNumCaption, u"0") << "no percentage without a total";
}

// The second argument is a maximum number of digits after the comma: 66.666 with 1 is rounded to
// 66,7, while 0.25 with 3 stays 0,25 and 50 gets no comma, since trailing zeros are dropped.
// 123.456 with 1 gives 123,5, so digits before the comma are not counted.
TEST(QLDrawZoneRects, ValuesAreWrittenWithTheirDecimalsAsSignificantDigits) {
  const std::tuple<double, int32_t, String> cas[] = {
      {50, 1, u"50"}, {12.5, 1, u"12,5"}, {66.666, 1, u"66,7"}, {123.456, 1, u"123,5"},
      {0.25, 3, u"0,25"}, {33.33333, 3, u"33,333"}, {-2, 1, u"-2"},
  };
  for (const auto& [valeur, decimales, attendu] : cas) EXPECT_EQ(FormaterValeur(valeur, decimales), attendu) << valeur;
}

TEST(QLDrawZoneRects, FixedWidthCellsCutTheLastZoneShownAndDrawTheRedMark) {
  TCellule c;
  auto strip = c.Creer<TZones>();
  strip->ModeAffichage = 1;
  strip->TexteReference = u"000";
  AjouterZones(*strip, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, clLime);
  // Automatic width is turned off first so that the 100 pixels hold. Twelve zones overflow them as
  // soon as one zone is wider than 8 pixels.
  strip->LargeurAuto = false;
  strip->SetLargeur(100);
  strip->SetPosition(TPoint{0, 0});
  ASSERT_GT(strip->GetLargeurZone(), 0);
  EXPECT_TRUE(strip->EstCoupe());
  // Zones past the cut are expected to have an empty rectangle, so the last index with a positive
  // width is the last zone shown. It must be below 11, the index of the twelfth zone, and its
  // right edge is trimmed to 100.
  int32_t derniere = -1;
  for (size_t i = 0; i < strip->Zones.size(); ++i) {
    if (Largeur(strip->Zones[i].FRect) > 0) derniere = static_cast<int32_t>(i);
  }
  ASSERT_GE(derniere, 0);
  EXPECT_LT(derniere, 11);
  EXPECT_EQ(strip->Zones[derniere].FRect.Right, 100);
  // The mark is looked for on both sides of the cut at 100, from column 85 to 109. One matching
  // pixel is enough, which leaves its exact shape free.
  bool rouge = false;
  for (int32_t x = 85; x < 110; ++x) {
    for (int32_t y = 0; y < 20; ++y) rouge = rouge || c.tampon.GetPixel(x, y) == GetCouleurRouge(false);
  }
  EXPECT_TRUE(rouge);
}

TEST(QLDrawZoneRects, TheDayStripAlternatesItsColoursAndMarksHolidays) {
  TCellule c;
  auto strip = c.Creer<TZones>();
  strip->ModeAffichage = 3;
  strip->AvecNumeros = true;
  strip->CouleurPaire = clYellow;
  strip->CouleurImpaire = clAqua;
  strip->CouleurInactive = clSilver;
  AjouterZones(*strip, {1, 1, 1, 1, 1});
  // Everything is selected first because an unselected zone is darkened. Zone 3 alone then shows
  // that effect, and zone 4 shows that the holiday state wins over both the selection and the even
  // colour.
  for (auto& zone : strip->Zones) zone.FStates.Inclure(TZones::zsSelected);
  strip->Zones[3].FStates.Exclure(TZones::zsSelected);
  strip->Zones[4].FStates.Inclure(TZones::zsFerie);
  strip->SetBoundsRect(TRect{0, 0, 150, 20});
  // Reads two pixels in from the top left corner, which steps over a thin border. The rectangle is
  // fetched at each call, so it is the one of the latest layout.
  auto milieu = [&](int32_t i) {
    const TRect r = strip->Zones[i].FRect;
    return c.tampon.GetPixel(r.Left + 2, r.Top + 2);
  };
  EXPECT_EQ(milieu(0), clYellow);
  EXPECT_EQ(milieu(1), clAqua);
  EXPECT_EQ(milieu(2), clYellow);
  EXPECT_EQ(milieu(3), AjusterCouleur(true, clAqua, 41, 83)) << "darkened when not selected";
  EXPECT_EQ(milieu(4), clSilver);
  const TRect ferie = strip->Zones[4].FRect;
  // The whole cell is searched because the position of the letter depends on the font.
  bool marron = false;
  for (int32_t x = ferie.Left; x < ferie.Right; ++x) {
    for (int32_t y = ferie.Top; y < ferie.Bottom; ++y) marron = marron || c.tampon.GetPixel(x, y) == clMaroon;
  }
  EXPECT_TRUE(marron) << "an F in maroon";
}

TEST(QLDrawZoneRects, APressOnADisabledZoneSelectsAndReportsNothing) {
  TCellule c;
  auto strip = c.Creer<TZones>();
  strip->ModeAffichage = 2;
  strip->ModeSelection = 1;
  AjouterZones(*strip, {1, 1, 1});
  strip->Zones[1].FStates.Inclure(TZones::zsDisabled);
  int rapports = 0;
  // The handler captures a local counter by reference and just counts, as the test expects no call
  // at all.
  strip->OnSelectionZones = [&](TZones&, int32_t, int32_t, bool) { ++rapports; };
  strip->SetBoundsRect(TRect{0, 0, 90, 20});
  const TRect r = strip->Zones[1].FRect;
  strip->MouseDown(kGauche, TPoint{r.Left + 3, 10});
  EXPECT_EQ(rapports, 0);
  // An index of -1 means that no press is in progress, so a later move could not start a range
  // from the disabled zone.
  EXPECT_EQ(strip->GetIndiceAppui(), -1);
  for (const auto& zone : strip->Zones) EXPECT_FALSE(zone.FStates.Contient(TZones::zsSelected));
  // The cursor follows the same rule as the press: the default one over the disabled zone, a hand
  // over its enabled neighbour.
  EXPECT_EQ(strip->GetCurseurPoint(TPoint{r.Left + 3, 10}), crDefault);
  EXPECT_EQ(strip->GetCurseurPoint(TPoint{strip->Zones[0].FRect.Left + 3, 10}), crHandPoint);
}

// In mode 2 the reports are (1, 1, true) then (1, 3, true), and zones 1 to 3 end up selected. In
// mode 3 zone 1 starts selected, the second report becomes (1, 3, false) and no zone stays
// selected. The frame is expected in both modes.
TEST(QLDrawZoneRects, DraggingARangeReportsItAndFramesIt) {
  for (uint8_t mode : {uint8_t{2}, uint8_t{3}}) {
    TCellule c;
    auto strip = c.Creer<TZones>();
    strip->ModeAffichage = 2;
    strip->ModeSelection = mode;
    AjouterZones(*strip, {1, 1, 1, 1, 1}, clLime);
    if (mode == 3) strip->Zones[1].FStates.Inclure(TZones::zsSelected);
    std::vector<std::tuple<int32_t, int32_t, bool>> rapports;
    strip->OnSelectionZones = [&](TZones&, int32_t APremiere, int32_t ADerniere, bool AEtat) {
      rapports.emplace_back(APremiere, ADerniere, AEtat);
    };
    int32_t clic = -1;
    strip->OnClicZone = [&](TZones&, int32_t AZone) { clic = AZone; };
    strip->SetBoundsRect(TRect{0, 0, 150, 20});
    auto centre = [&](int32_t i) {
      const TRect r = strip->Zones[i].FRect;
      return TPoint{(r.Left + r.Right) / 2, 10};
    };
    // The move jumps from zone 1 to zone 3 without visiting zone 2, which must be included all the
    // same. The button stays down until the pixels have been read.
    strip->MouseDown(kGauche, centre(1));
    strip->MouseMove(kGauche, centre(3));
    const bool etat = mode == 2;  // mode 3 toggled the selected zone off
    // An assertion that stops the test, because the next two lines index into the vector.
    ASSERT_EQ(rapports.size(), 2u) << int(mode);
    EXPECT_EQ(rapports[0], std::make_tuple(1, 1, true)) << int(mode);
    EXPECT_EQ(rapports[1], std::make_tuple(1, 3, etat)) << int(mode);
    for (int32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(strip->Zones[i].FStates.Contient(TZones::zsSelected), i >= 1 && i <= 3 && etat) << int(mode) << i;
    }
    const TRect premiere = strip->Zones[1].FRect;
    // The frame surrounds the range as a whole: accent on the first column of zone 1 and on the
    // last column of zone 3, which is Right - 1. The column just inside is white, not the lime of
    // the zone.
    EXPECT_EQ(c.tampon.GetPixel(premiere.Left, 10), kAccent) << int(mode);
    EXPECT_EQ(c.tampon.GetPixel(premiere.Left + 1, 10), clWhite) << int(mode);
    EXPECT_EQ(c.tampon.GetPixel(strip->Zones[3].FRect.Right - 1, 10), kAccent) << int(mode);
    EXPECT_TRUE(strip->MouseUp(kGauche, centre(3)));
    // The click is reported for the zone where the press began, not for zone 3 where the button
    // was released.
    EXPECT_EQ(clic, 1);
    EXPECT_EQ(strip->GetIndiceAppui(), -1);
  }
}

TEST(QLDrawZoneRects, TheHintOfAZoneGivesItsShareOfTheTotal) {
  TCellule c;
  auto strip = c.Creer<TZones>();
  AjouterZones(*strip, {1, 3});
  strip->Zones[0].FCaption = u"A";
  strip->Zones[1].FCaption = u"Une légende bien trop longue pour sa zone";
  // Replaces the 3 given above, so the total is 3,5: 1/3,5 is 28,571 percent and 2,5/3,5 is 71,429
  // percent. The long caption is put in front of the share because it does not fit, the short one
  // is left out, and an explicit hint replaces the whole text.
  strip->Zones[1].FValue = 2.5;
  strip->SetBoundsRect(TRect{0, 0, 120, 20});
  const auto centre = [&](int32_t i) {
    const TRect r = strip->Zones[i].FRect;
    return TPoint{(r.Left + r.Right) / 2, 10};
  };
  EXPECT_EQ(strip->GetHintPoint(centre(0)), u" 28,571 (1/3,5)");
  EXPECT_EQ(strip->GetHintPoint(centre(1)), u"Une légende bien trop longue pour sa zone\r\n 71,429 (2,5/3,5)");
  strip->Zones[0].FHint = u"Aide";
  EXPECT_EQ(strip->GetHintPoint(centre(0)), u"Aide");
}

// Three grouped buttons on a recording canvas (their texts read back) and
// a bitmap (their colours probed).
struct TGroupe {
  // Must stay declared before the group, whose initialiser calls it and which draws on its bitmaps
  // until destroyed.
  TCellule c;
  TObjetPossede<TDrawGroupButtons> groupe = c.Creer<TDrawGroupButtons>();
  std::vector<int32_t> changements;
  // Answer that the change handler gives; a test sets it to false to refuse the clicks that
  // follow.
  bool accepter = true;

  explicit TGroupe(uint8_t AMode) {
    groupe->ModeSelection = AMode;
    for (const char16_t* libelle : {u"Jour", u"Semaine", u"Mois"}) {
      TDrawGroupButtons::TGroupButton bouton;
      bouton.FCaption = libelle;
      groupe->Boutons.push_back(bouton);
    }
    // The handler captures this, so a group must not be copied or moved. The button is logged
    // before the answer is given, so refused clicks are recorded too.
    groupe->OnChangement = [this](TDrawGroupButtons&, int32_t ABouton, bool& AAccepte) {
      changements.push_back(ABouton);
      AAccepte = accepter;
    };
    groupe->LargeurAuto = false;
    groupe->SetBoundsRect(TRect{0, 0, 180, 20});
  }
  // Click carries no position, so the press before it is what designates the button.
  void Cliquer(int32_t ABouton) {
    const TRect r = groupe->Boutons[static_cast<size_t>(ABouton)].FRect;
    groupe->MouseDown(kGauche, TPoint{(r.Left + r.Right) / 2, 10});
    groupe->Click();
  }
  std::vector<bool> Coches() const {
    std::vector<bool> coches;
    for (int32_t i = 0; i < 3; ++i) coches.push_back(groupe->GetChecked(i));
    return coches;
  }
};

TEST(QLDrawGroupButtons, EachModeChecksAsASegmentedControl) {
  struct TCas {
    uint8_t Mode;
    std::vector<int32_t> Clics;
    std::vector<bool> Attendu;
  };
  // In mode 0 one button at most is checked and a second click clears it; in mode 1 a second click
  // leaves it checked; in mode 2 the buttons toggle independently. For example, clicks 0, 2, 0 in
  // mode 2 leave just button 2 checked.
  const TCas cas[] = {
      {0, {1}, {false, true, false}},       {0, {1, 1}, {false, false, false}},
      {0, {1, 2}, {false, false, true}},    {1, {1, 1}, {false, true, false}},
      {1, {0, 2}, {false, false, true}},    {2, {0, 2}, {true, false, true}},
      {2, {0, 2, 0}, {false, false, true}},
  };
  for (const TCas& c : cas) {
    TGroupe g(c.Mode);
    for (int32_t clic : c.Clics) g.Cliquer(clic);
    EXPECT_EQ(g.Coches(), c.Attendu) << int(c.Mode) << " " << c.Clics.size();
    // The handler is called once per click, even when a mode 1 click on the checked button changes
    // nothing.
    EXPECT_EQ(g.changements, c.Clics);
  }
}

// In mode 2 a refused click must neither check button 1 nor clear button 0. In mode 1 it must undo
// two changes at once, the new button checked and the old one cleared.
TEST(QLDrawGroupButtons, AClickRefusedByOnChangementPutsThePreviousStatesBack) {
  TGroupe g(2);
  g.Cliquer(0);
  g.accepter = false;
  g.Cliquer(1);
  g.Cliquer(0);
  EXPECT_EQ(g.Coches(), (std::vector<bool>{true, false, false}));
  TGroupe radio(1);
  radio.Cliquer(2);
  radio.accepter = false;
  radio.Cliquer(0);
  EXPECT_EQ(radio.Coches(), (std::vector<bool>{false, false, true}));
}

TEST(QLDrawGroupButtons, ACounterIsWrittenAfterTheCaptionAndPalesTheCheckedColour) {
  TGroupe g(1);
  g.groupe->Boutons[1].FCompteurMulti = 3;
  g.groupe->Boutons[1].FActiveClr = TDrawGroupButtons::clrGreen;
  // Button 0 gets the same colour but no counter, so the two pixel checks differ by the counter
  // alone.
  g.groupe->Boutons[0].FActiveClr = TDrawGroupButtons::clrGreen;
  g.Cliquer(1);
  const TRect r = g.groupe->Boutons[1].FRect;
  EXPECT_EQ(g.c.tampon.GetPixel(r.Left + 3, r.Top + 3), CouleurPastel(CouleurRgb(0x1E, 0x77, 0x51)));

  // A bitmap cannot tell which text was drawn, so the group is switched for a moment to a canvas
  // that records its texts.
  TCanvasEnregistreur enregistreur(*CanvasMesure());
  g.groupe->SetCanvas(&enregistreur, &enregistreur);
  g.groupe->SetSurvol(false, g.groupe->GetTailleCaractere());
  bool compteur = false;
  for (const TTexteEnregistre& texte : enregistreur.Textes()) compteur = compteur || texte.Texte == u" x3";
  EXPECT_TRUE(compteur);
  // The bitmap is put back because the next check reads its pixels, and because the recorder is
  // destroyed before the group.
  g.groupe->SetCanvas(&g.c.tampon.Canvas(), &g.c.fenetre.Canvas(), &g.c.tampon);

  g.Cliquer(0);
  const TRect r0 = g.groupe->Boutons[0].FRect;
  EXPECT_EQ(g.c.tampon.GetPixel(r0.Left + 3, r0.Top + 3), CouleurRgb(0x1E, 0x77, 0x51)) << "without counter";
  EXPECT_EQ(TDrawGroupButtons::CouleursBoutons.front(), CouleurRgb(0xE4, 0x1D, 0x36));
  EXPECT_EQ(TDrawGroupButtons::CouleursBoutons.back(), CouleurRgb(0xBD, 0xBD, 0xBD));
  EXPECT_EQ(g.groupe->BoutonAuPoint(TPoint{r0.Left + 1, 5}), 0);
  // The group is 180 pixels wide, so 190 lies outside and gives -1. An index beyond the three
  // buttons gives an empty caption.
  EXPECT_EQ(g.groupe->BoutonAuPoint(TPoint{190, 5}), -1);
  EXPECT_EQ(g.groupe->GetCaptionBouton(5), u"");
}

}  // namespace
}  // namespace ql::test_QLDrawZoneRects
