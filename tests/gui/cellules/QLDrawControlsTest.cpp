/*
 * Exercises the drawn controls on their own, without a host, by letting them paint on two bitmaps
 * that stand for a host's buffer and its window. Plain paints go to the buffer and hover paints to
 * the window, so the tests read pixels on both to see what was painted where. A click is played as
 * MouseDown followed by Click, which runs the handler and then lets go of the press. The controls
 * are created after the bitmaps and destroyed before them, because they hold pointers to the
 * canvases.
 */
#include "gui/cellules/QLDrawControls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <stdexcept>

#include "framework/dessin/DessinTexte.h"
#include "gui/cellules/QLDoubleBufferedCtrl.h"
#include "gui/cellules/QLListeAutoFermante.h"
#include "gui/dessin/Bitmap.h"
#include "gui/menus/QLPopupMenu.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/gui/EnvironnementGui.h"
#include "tests/gui/images/RessourcesImagesDeTest.h"

namespace ql::test_QLDrawControls {
namespace {

// Handed to the controls by Creer; it must differ from crDefault for the cursor checks to mean
// anything.
constexpr TCursor kCurseurClic = 25;

// A buffer and a window picture of their own, as a host keeps them.
struct TDeuxCanvas {
  // The controls placed by the tests have to fit into 120 by 40, since pixels are read from these
  // bitmaps.
  TBitmap tampon{120, 40};
  TBitmap fenetre{120, 40};
  QWidget hote;

  // Both start white, so any other colour read later was put there by a control or by the test.
  TDeuxCanvas() {
    Remplir(tampon, clWhite);
    Remplir(fenetre, clWhite);
  }
  static void Remplir(TBitmap& ABitmap, TColor ACouleur) {
    ABitmap.Canvas().SetBrush(TBrush{ACouleur, bsSolid});
    ABitmap.Canvas().FillRect(TRect{0, 0, ABitmap.GetWidth(), ABitmap.GetHeight()});
  }
  template <class T>
  TObjetPossede<T> Creer() {
    // The caller owns the control returned here, while the bitmaps and the parent widget stay with
    // this struct, which must outlive it.
    auto controle = CreerPossede<T>(&hote, &tampon.Canvas(), &fenetre.Canvas(), false, kCurseurClic);
    // Gives the canvases again together with the buffer bitmap itself, which the constructor does
    // not receive.
    controle->SetCanvas(&tampon.Canvas(), &fenetre.Canvas(), &tampon);
    // Made visible before it has bounds, so that a later SetBoundsRect already paints it.
    controle->SetVisible(true);
    return controle;
  }
};

// Counts where it was painted; blue plain, red hovered.
class TControleCompteur : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  // Counts paints on both canvases together; the pixels tell which of the two was painted.
  int Dessins = 0;
  int32_t CalculerLargeurNaturelle() override { return 20; }

 protected:
  void Dessiner() override {
    ++Dessins;
    GetCanvas()->SetBrush(TBrush{EstSurvole() ? clRed : clBlue, bsSolid});
    GetCanvas()->FillRect(GetBoundsRect());
  }
};

// Disabled wins over everything and gives 1. Otherwise down gives 3 when checked and 2 when not,
// whatever the hover. When the button is up, checked gives 5 hovered and 3 plain, while unchecked
// gives 4 hovered and 0 plain.
TEST(QLDrawControls, TheLookNumberFollowsEnabledDownCheckedAndHovered) {
  struct TCas {
    bool Actif, Enfonce, Coche, Survole;
    uint8_t Attendu;
  };
  const TCas cas[] = {
      {false, true, true, true, 1},    {true, true, true, false, 3},    {true, true, false, true, 2},
      {true, false, true, true, 5},    {true, false, true, false, 3},   {true, false, false, true, 4},
      {true, false, false, false, 0},
  };
  for (const TCas& c : cas) {
    EXPECT_EQ(NumeroAspect(c.Actif, c.Enfonce, c.Coche, c.Survole), c.Attendu)
        << c.Actif << c.Enfonce << c.Coche << c.Survole;
  }
  // A button held down from outside counts as down and hovered.
  TDeuxCanvas d;
  auto bouton = d.Creer<TDrawButton>();
  bouton->SetTaille(20, 20);
  bouton->Coche = true;
  EXPECT_EQ(bouton->Aspect(), 3);
  // Enfoncer sets down and hovered together. The look stays 3 because the button is checked, and
  // becomes 2 once it is not.
  bouton->Enfoncer();
  EXPECT_TRUE(bouton->EstEnfonce());
  EXPECT_TRUE(bouton->EstSurvole());
  EXPECT_EQ(bouton->Aspect(), 3);
  bouton->Coche = false;
  EXPECT_EQ(bouton->Aspect(), 2);
  bouton->Relacher();
  EXPECT_FALSE(bouton->EstSurvole());
  EXPECT_EQ(bouton->Aspect(), 0);
}

TEST(QLDrawControls, ADisabledControlIgnoresPressesAndShowsTheDefaultCursor) {
  TDeuxCanvas d;
  auto controle = d.Creer<TControleCompteur>();
  controle->SetBoundsRect(TRect{0, 0, 20, 20});
  EXPECT_EQ(controle->GetCurseur(), kCurseurClic);
  controle->MouseDown(TDrawControl::TShiftState{TDrawControl::ssLeft}, TPoint{5, 5});
  EXPECT_TRUE(controle->EstAppuye());
  // The press point is kept in the same coordinates as the control's bounds.
  EXPECT_EQ(controle->GetPointAppui(), (TPoint{5, 5}));
  controle->MouseUp({}, TPoint{5, 5});

  controle->SetEnabled(false);
  EXPECT_EQ(controle->GetCurseur(), crDefault);
  controle->MouseDown(TDrawControl::TShiftState{TDrawControl::ssLeft}, TPoint{5, 5});
  EXPECT_FALSE(controle->EstAppuye());
  // (-1, -1) is the value for no press.
  EXPECT_EQ(controle->GetPointAppui(), (TPoint{-1, -1}));
  int clics = 0;
  controle->OnClick = [&](TObject*) { ++clics; };
  // Click itself checks the enabled state, so a direct call does not reach the handler either.
  controle->Click();
  EXPECT_EQ(clics, 0);
}

// An idle control repaints at its new place, a hovered one just takes the new position, and a host
// that refuses leaves it where it was. OnApresDessin counts the finished plain paints.
TEST(QLDrawControls, SetPositionMovesAHoveredControlWithoutRepaintingAndRepaintsAnIdleOne) {
  TDeuxCanvas d;
  auto controle = d.Creer<TControleCompteur>();
  int apres = 0;
  controle->OnApresDessin = [&](TDrawControl&) { ++apres; };
  controle->SetBoundsRect(TRect{0, 0, 20, 20});
  EXPECT_EQ(apres, 1);
  EXPECT_EQ(d.tampon.GetPixel(10, 10), clBlue);

  controle->SetPosition(TPoint{40, 0});
  EXPECT_EQ(apres, 2);
  EXPECT_EQ(d.tampon.GetPixel(50, 10), clBlue);

  // The hover paint goes to the window canvas, so red appears in fenetre while the buffer stays
  // blue.
  controle->SetSurvol(true, controle->GetTailleCaractere());
  EXPECT_EQ(d.fenetre.GetPixel(50, 10), clRed);
  const int dessins = controle->Dessins;
  // Both bitmaps must still be white at (90, 10), inside the new bounds of 80 to 100: whoever
  // moves a hovered control has to repaint it.
  controle->SetPosition(TPoint{80, 0});
  EXPECT_EQ(apres, 2);
  EXPECT_EQ(controle->Dessins, dessins);
  EXPECT_EQ(controle->GetPosition(), (TPoint{80, 0}));
  EXPECT_EQ(d.tampon.GetPixel(90, 10), clWhite);
  EXPECT_EQ(d.fenetre.GetPixel(90, 10), clWhite);

  // A host that refuses moves keeps the control where it is.
  controle->OnAvantDeplacement = [](TDrawControl&) { return false; };
  controle->SetPosition(TPoint{0, 0});
  EXPECT_EQ(controle->GetPosition(), (TPoint{80, 0}));
}

TEST(QLDrawControls, AHoverRepaintPaintsOverTheOldLookUnlessABackgroundColourIsGiven) {
  TDeuxCanvas d;
  auto caseACocher = d.Creer<TDrawCheckbox>();
  caseACocher->SetCaption(u"Libellé");
  caseACocher->SetBoundsRect(TRect{0, 0, 100, 20});
  // The window shows something else where the caption lies.
  const TRect libelle{30, 0, 100, 20};
  // Kept to show at the end that neither hover paint touched the buffer.
  const TColor fondTampon = d.tampon.GetPixel(95, 10);
  d.fenetre.Canvas().SetBrush(TBrush{clLime, bsSolid});
  d.fenetre.Canvas().FillRect(libelle);

  caseACocher->SetSurvol(true, caseACocher->GetTailleCaractere());
  // Lime survives under the caption because a hover repaint without a background colour neither
  // erases the rectangle nor writes the text again.
  EXPECT_EQ(d.fenetre.GetPixel(95, 10), clLime) << "the hover repaint draws the box alone";
  EXPECT_NE(d.fenetre.GetPixel(5, 5), clLime);

  TCtrlColors couleurs = caseACocher->GetCouleurs();
  couleurs.FBackgroundColor = clYellow;
  // The colours are read, changed and set back as a whole. With a background colour the rectangle
  // is filled first, which wipes out the lime.
  caseACocher->SetCouleurs(couleurs);
  // The control is hovered already, yet the call paints again; the new colour would not show
  // otherwise.
  caseACocher->SetSurvol(true, caseACocher->GetTailleCaractere());
  EXPECT_EQ(d.fenetre.GetPixel(95, 10), clYellow);
  EXPECT_EQ(d.tampon.GetPixel(95, 10), fondTampon) << "the buffer keeps the plain look";
}

// The limit is strict. With 24 pixels before the caption and a text of 50, a width of 74 counts as
// cut and 75 does not. A hint set by the owner comes before the caption.
TEST(QLDrawControls, ACaptionAsWideAsItsRectangleCountsAsCutAndBecomesTheHint) {
  TDeuxCanvas d;
  auto caseACocher = d.Creer<TDrawCheckbox>();
  caseACocher->SetCaption(u"Une case");
  // The font has to be on the canvas before the text is measured, or the widths below would belong
  // to another font.
  caseACocher->AppliquerPolice();
  const int32_t largeurTexte = caseACocher->GetCanvas()->TextWidth(u"Une case");
  const int32_t h = caseACocher->GetHauteur();
  // The caption starts after a square box as wide as the control is high, plus a third of the
  // character height: 20 + 13 / 3 gives 24.
  const int32_t avantLibelle = h + caseACocher->GetTailleCaractere().cy / 3;
  struct TCas {
    int32_t Largeur;
    String Hint;
    String Attendu;
  };
  const TCas cas[] = {
      {avantLibelle + largeurTexte, u"", u"Une case"},
      {avantLibelle + largeurTexte - 5, u"", u"Une case"},
      {avantLibelle + largeurTexte + 1, u"", u""},
      {avantLibelle + largeurTexte - 5, u"Aide", u"Aide"},
  };
  for (const TCas& c : cas) {
    caseACocher->SetHint(c.Hint);
    caseACocher->SetBoundsRect(TRect{0, 0, c.Largeur, h});
    EXPECT_EQ(caseACocher->GetHintPoint(TPoint{40, 5}), c.Attendu) << c.Largeur;
    // Hovered, the caption is not drawn again, but its hint stays the same.
    caseACocher->SetSurvol(true, caseACocher->GetTailleCaractere());
    // The verdict on the cut must be remembered from the plain paint, as the hover paint does not
    // lay out the caption.
    EXPECT_EQ(caseACocher->GetHintPoint(TPoint{40, 5}), c.Attendu) << c.Largeur;
    caseACocher->SetSurvol(false, caseACocher->GetTailleCaractere());
  }
}

TEST(QLDrawControls, AButtonOfFixedWidthCutsAWideCaptionToTheRoomLeft) {
  TDeuxCanvas d;
  auto bouton = d.Creer<TDrawButton>();
  // Switched off before the size is set, so that the width of 40 holds against the longer caption.
  bouton->LargeurAuto = false;
  bouton->SetTaille(20, 40);
  bouton->SetCaption(u"Un libellé bien trop long");
  const int32_t naturelle = bouton->CalculerLargeurNaturelle();
  EXPECT_GT(naturelle, 40);
  EXPECT_EQ(bouton->GetLargeur(), 40);
  bouton->Redessiner();
  const TRect texte = bouton->GetTexteRect();
  // Two pixels are kept free on each side, which leaves 36 of the 40 for the text.
  EXPECT_EQ(texte.Right - texte.Left, 40 - 2 * 2);
  EXPECT_EQ(bouton->GetHintPoint(TPoint{5, 5}), u"Un libellé bien trop long");
  bouton->LargeurAuto = true;
  // The switch alone is enough: the width follows the caption without a new SetTaille.
  EXPECT_EQ(bouton->GetLargeur(), naturelle) << "automatic width";
  // Nothing of the caption spills right of the button.
  for (int32_t x = 40; x < 120; ++x) ASSERT_EQ(d.tampon.GetPixel(x, 10), clWhite) << x;
}

// Click must let go of the press even when the handler throws, and the exception still reaches the
// caller. Otherwise the control would stay pressed after a refused action.
TEST(QLDrawControls, AClickWhoseHandlerRaisesStillReleasesThePress) {
  TDeuxCanvas d;
  auto bouton = d.Creer<TDrawButton>();
  bouton->SetTaille(20, 20);
  bouton->OnClick = [](TObject*) { throw std::runtime_error("refus"); };
  bouton->MouseDown(TDrawControl::TShiftState{TDrawControl::ssLeft}, TPoint{3, 3});
  ASSERT_TRUE(bouton->EstAppuye());
  EXPECT_THROW(bouton->Click(), std::runtime_error);
  EXPECT_FALSE(bouton->EstAppuye());
  EXPECT_EQ(bouton->GetPointAppui(), (TPoint{-1, -1}));

  auto caseACocher = d.Creer<TDrawCheckbox>();
  caseACocher->SetBoundsRect(TRect{40, 0, 60, 20});
  caseACocher->OnClick = [](TObject*) { throw std::runtime_error("refus"); };
  caseACocher->MouseDown(TDrawControl::TShiftState{TDrawControl::ssLeft}, TPoint{45, 5});
  EXPECT_THROW(caseACocher->Click(), std::runtime_error);
  EXPECT_FALSE(caseACocher->EstAppuye());
  // The box is toggled before the handler runs, and an exception from the handler does not undo
  // that.
  EXPECT_TRUE(caseACocher->GetChecked());
}

TEST(QLDrawControls, TheCommandInterfaceHoldsTheButtonDownAndPlacesItsMenuUnderIt) {
  TDeuxCanvas d;
  auto bouton = d.Creer<TDrawButton>();
  bouton->SetTaille(20, 30);
  bouton->SetPosition(TPoint{10, 5});
  bouton->SetOrigine(TPoint{300, 200});
  // A second way to reach the same button, through the interface that holders of a command use.
  IPtr<IActionCmd> commande(bouton.get());
  // Origin plus position gives the corner: 300 + 10 and 200 + 5. The button is 30 wide and 20
  // high, so the rectangle ends at 340 and 225.
  EXPECT_EQ(commande->GetRectangle(), (TRect{310, 205, 340, 225}));
  // The menu point is the lower left corner of that rectangle.
  EXPECT_EQ(commande->GetPointSous(), (TPoint{310, 225}));
  commande->Enfoncer();
  EXPECT_EQ(bouton->Aspect(), 2);
  commande->Relacher();
  EXPECT_EQ(bouton->Aspect(), 0);
  int clics = 0;
  // Sets the handler that the button's own Click runs, so the press and click below are played on
  // the button itself.
  commande->SetOnClick([&](TObject*) { ++clics; });
  bouton->MouseDown(TDrawControl::TShiftState{TDrawControl::ssLeft}, TPoint{12, 7});
  bouton->Click();
  EXPECT_EQ(clics, 1);
  commande->SetEnabled(false);
  EXPECT_FALSE(bouton->GetEnabled());
  // The reference is dropped before the button is destroyed further down, so that it does not
  // outlive its object.
  commande = nullptr;

  // The destruction is told to whoever holds the command.
  bool detruit = false;
  // The handler records that it was called with a sender that is not null.
  bouton->SetOnDestruction([&](TObject* ASender) { detruit = ASender != nullptr; });
  bouton.reset();
  EXPECT_TRUE(detruit);
}

// The six looks of a strip, 10 pixels each, in look order.
constexpr QRgb kCouleursLooks[6] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF302010};

// Look i fills the columns from 10 * i to 10 * i + 9, so look 3 starts at column 30. One flat
// colour for each look lets a single pixel identify it.
test::TRessourcesImagesDeTest BandeSixLooks() {
  QImage bande(60, 10, QImage::Format_ARGB32);
  for (int i = 0; i < 6; ++i) {
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) bande.setPixel(i * 10 + x, y, kCouleursLooks[i]);
    }
  }
  return test::TRessourcesImagesDeTest({{"BandeBoutonDessine", test::OctetsImage(bande)}});
}

// Goes through the separate red, green and blue parts because QRgb and TColor order their bytes
// differently.
TColor CouleurLook(int AIndex) {
  return CouleurRgb(qRed(kCouleursLooks[AIndex]), qGreen(kCouleursLooks[AIndex]), qBlue(kCouleursLooks[AIndex]));
}

// The strip of 60 pixels is cut into six looks of 10. Column 5 therefore shows the look of the
// current state, and column 12 must stay white. Plain gives look 0, checked look 3 and disabled
// look 1.
TEST(QLDrawControls, AButtonShowsTheLookOfItsStateCutOutOfItsPngStrip) {
  const test::TRessourcesImagesDeTest ressources = BandeSixLooks();
  TDeuxCanvas d;
  auto bouton = d.Creer<TDrawButton>();
  bouton->ChargerImage(u"BandeBoutonDessine");
  ASSERT_NE(bouton->GetPicture(), nullptr);
  EXPECT_EQ(bouton->GetPicture()->FNomRessource, u"BandeBoutonDessine");
  EXPECT_FALSE(bouton->GetPicture()->FUpscaled) << "loaded at its own size";
  bouton->SetPosition(TPoint{0, 0});
  bouton->Redessiner();
  EXPECT_EQ(d.tampon.GetPixel(5, 5), CouleurLook(0));
  EXPECT_EQ(d.tampon.GetPixel(12, 5), clWhite) << "one look wide";
  bouton->Coche = true;
  bouton->Redessiner();
  EXPECT_EQ(d.tampon.GetPixel(5, 5), CouleurLook(3));
  // Still checked at this point, so this also shows that disabled comes before checked.
  bouton->SetEnabled(false);
  bouton->Redessiner();
  EXPECT_EQ(d.tampon.GetPixel(5, 5), CouleurLook(1));

  // A missing resource shows the placeholder strip of 16-pixel squares.
  bouton->SetEnabled(true);
  bouton->Coche = false;
  bouton->ChargerImage(u"BoutonSansImage");
  ASSERT_NE(bouton->GetPicture(), nullptr);
  // Six squares side by side, which lets the placeholder be cut up by look number like a real
  // strip.
  EXPECT_EQ(bouton->GetPicture()->GetWidth(), 6 * 16);
  EXPECT_EQ(bouton->GetPicture()->GetHeight(), 16);
  bouton->Redessiner();
  EXPECT_EQ(d.tampon.GetPixel(3, 8), static_cast<TColor>(0xC0DCC0));
  bouton->SetEnabled(false);
  bouton->Redessiner();
  // Another colour than the enabled look, so the placeholder still shows the state.
  EXPECT_EQ(d.tampon.GetPixel(3, 8), static_cast<TColor>(0xC0C0C0));
}

// A menu that records where it opens instead of showing itself.
class TMenuEssai : public TQLPopupMenu {
 public:
  // Points in the order of the openings, in the coordinates that the button passed on.
  std::vector<QPoint> Ouvertures;

 protected:
  // Replaces the step that shows the menu, so the steps before it, such as OnInitBeforePopup,
  // still run and no popup waits for input.
  void MontrerMenu(const QPoint& APoint) override { Ouvertures.push_back(APoint); }
};

// The button's own handler runs before the menu is prepared, so it can still change what the menu
// will hold. The menu then opens at the lower left corner, (310, 225), and the press is already
// released afterwards.
TEST(QLDrawControls, AClickOnAButtonWithAMenuOpensItUnderTheButton) {
  TDeuxCanvas d;
  auto bouton = d.Creer<TDrawButton>();
  bouton->SetTaille(20, 30);
  bouton->SetPosition(TPoint{10, 5});
  bouton->SetOrigine(TPoint{300, 200});
  TMenuEssai menu;
  bouton->Menu = &menu;
  std::vector<String> ordre;
  bouton->OnClick = [&](TObject*) { ordre.push_back(u"clic"); };
  menu.OnInitBeforePopup = [&](TObject*) { ordre.push_back(u"menu"); };
  bouton->MouseDown(TDrawControl::TShiftState{TDrawControl::ssLeft}, TPoint{12, 7});
  bouton->Click();
  EXPECT_EQ(ordre, (std::vector<String>{u"clic", u"menu"}));
  EXPECT_EQ(menu.Ouvertures, std::vector<QPoint>{QPoint(310, 225)});
  EXPECT_FALSE(bouton->EstAppuye());
}

// The controls do not know one another: the OnChecked handler plays the host and unchecks the
// others of the group.
TEST(QLDrawControls, RadioButtonsOfOneGroupUncheckEachOtherThroughTheirHost) {
  TDeuxCanvas d;
  std::vector<TObjetPossede<TDrawRadioButton>> boutons;
  for (int i = 0; i < 3; ++i) boutons.push_back(d.Creer<TDrawRadioButton>());
  for (int i = 0; i < 3; ++i) {
    boutons[i]->SetBoundsRect(TRect{i * 30, 0, i * 30 + 20, 20});
    boutons[i]->SetGroupe(i < 2 ? 1 : 2);
    boutons[i]->OnChecked = [&](TDrawRadioButton& ASender, bool AValeur) {
      // Acting on true alone ends the chain: unchecking a neighbour may call this handler again
      // with false, which just redraws it.
      if (AValeur) {
        for (auto& b : boutons) {
          // Skips the sender, the other groups and the buttons already unchecked.
          if (b.get() != &ASender && b->GetGroupe() == ASender.GetGroupe() && b->GetChecked()) b->SetChecked(false);
        }
      }
      ASender.Redessiner();
    };
  }
  // Presses at the button's own corner and then clicks, the order the control expects.
  auto cliquer = [](TDrawRadioButton& ABouton) {
    ABouton.MouseDown(TDrawControl::TShiftState{TDrawControl::ssLeft}, ABouton.GetPosition());
    ABouton.Click();
  };
  cliquer(*boutons[0]);
  cliquer(*boutons[2]);
  EXPECT_TRUE(boutons[0]->GetChecked());
  EXPECT_TRUE(boutons[2]->GetChecked());
  // The second button spans 30 to 50, so this is its pixel (6, 6) while unchecked. It serves as
  // the reference for the first button too, whose pixel (6, 6) has the same offset.
  const TColor decoche = d.tampon.GetPixel(30 + 6, 6);
  cliquer(*boutons[1]);
  EXPECT_FALSE(boutons[0]->GetChecked());
  EXPECT_TRUE(boutons[1]->GetChecked());
  EXPECT_TRUE(boutons[2]->GetChecked()) << "another group";
  // The dot moved from the first button to the second.
  EXPECT_NE(d.tampon.GetPixel(30 + 6, 6), decoche);
  EXPECT_EQ(d.tampon.GetPixel(6, 6), decoche);
}

// When the room is short the right label gives way first: its rectangle is empty and the left one
// keeps a width. Nothing may be drawn past the bounds either.
TEST(QLDrawControls, ANarrowToggleSwitchShowsItsLeftLabelOnly) {
  TDeuxCanvas d;
  auto interrupteur = d.Creer<TDrawToggleSwitch>();
  interrupteur->TexteGauche = u"Non";
  interrupteur->TexteDroite = u"Oui";
  const int32_t h = interrupteur->GetHauteur();
  interrupteur->SetBoundsRect(TRect{0, 0, 2 * h, h});
  // Checks the premise: twice the height must really be less than the control would like to have.
  EXPECT_LT(2 * h, interrupteur->CalculerLargeurNaturelle());
  const TRect gauche = interrupteur->GetTexteRectGauche();
  EXPECT_GT(gauche.Right - gauche.Left, 0);
  // An empty rectangle is how the control tells that the label is not shown.
  EXPECT_EQ(interrupteur->GetTexteRectDroite(), TRect{});
  bool encre = false;
  for (int32_t x = gauche.Left; x < gauche.Right; ++x) {
    for (int32_t y = 0; y < h; ++y) encre = encre || d.tampon.GetPixel(x, y) != clWhite;
  }
  EXPECT_TRUE(encre) << "the left label is drawn";
  for (int32_t x = 2 * h; x < 120; ++x) ASSERT_EQ(d.tampon.GetPixel(x, h / 2), clWhite) << x;

  // Wide enough: the switch and the right label follow.
  interrupteur->SetBoundsRect(TRect{0, 0, 110, h});
  EXPECT_GT(interrupteur->GetTexteRectDroite().Right - interrupteur->GetTexteRectDroite().Left, 0);
  interrupteur->MouseDown(TDrawControl::TShiftState{TDrawControl::ssLeft}, TPoint{1, 1});
  // The press near the left corner, over the label side, toggles the switch as well.
  interrupteur->Click();
  EXPECT_TRUE(interrupteur->GetChecked());
}

TEST(QLDrawControls, AComboBoxWithoutItemShowsAnEmptyBoxWithItsArrow) {
  TDeuxCanvas d;
  auto boite = d.Creer<TDrawCombobox>();
  boite->SetBoundsRect(TRect{0, 0, 100, boite->GetHauteur()});
  const TRect R = boite->GetBoundsRect();
  EXPECT_EQ(boite->Texte(), u"");
  // The arrow: grey shade 8 at the triangle's middle, right end of the box.
  const TRect texte = boite->GetTexteRect();
  // Searches the strip between the text and the right edge at mid height, so the exact place of
  // the triangle does not matter.
  bool fleche = false;
  for (int32_t x = texte.Right; x < R.Right; ++x) {
    fleche = fleche || d.tampon.GetPixel(x, (R.Top + R.Bottom) / 2) == CouleursNeutres[8];
  }
  EXPECT_TRUE(fleche);
  // The text box is empty: the edit background only.
  for (int32_t x = texte.Left; x < texte.Right; ++x) {
    // Checked over the full width of the text at mid height, where any letter would leave ink.
    ASSERT_EQ(d.tampon.GetPixel(x, (R.Top + R.Bottom) / 2), GetCouleurFondEdition(false)) << x;
  }
  EXPECT_EQ(d.tampon.GetPixel(R.Left, R.Top), GetCouleurFondSecondaire()) << "its frame";
  // An item chosen out of range shows nothing either.
  boite->ElementChoisi = 3;
  // With no items, index 3 must be treated as no choice both in painting and in Texte.
  boite->Redessiner();
  EXPECT_EQ(boite->Texte(), u"");
}

}  // namespace
}  // namespace ql::test_QLDrawControls
