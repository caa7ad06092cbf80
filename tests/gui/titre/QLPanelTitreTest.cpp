/*
 * Checks the title band as it is laid out and painted in a shown window: buttons, docked zones,
 * separators, caption, colours, expand control and help button. The tests build a TFenetre, change
 * its panel, then run VerifierDisposition, directly or through Vue, before they read positions or
 * pixels that depend on the layout. Expected lengths that follow the screen scale go through Dpi.
 * The dark theme option and the extension dictionary are shared by the whole process, so the tests
 * that change them put them back at their end.
 */
#include "gui/titre/QLPanelTitre.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <memory>
#include <vector>

#include "framework/dessin/DessinTexte.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/FluxTexte.h"
#include "gui/controles/QLDpi.h"
#include "gui/controles/QLSkinData.h"
#include "gui/fiches/I_MonsieurFiche.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLPanelTitre {
namespace {

// A 400-pixel band at the top of a shown window.
struct TFenetre {
  QWidget fenetre;
  // A child of the window, which deletes it. The window must be declared first, as its address is
  // the parent given here.
  TQLPanelTitre* titre = new TQLPanelTitre(&fenetre);

  TFenetre() {
    fenetre.resize(500, 200);
    titre->setGeometry(0, 0, 400, 26);
    fenetre.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
  }
  // Lays out before grabbing, so the picture agrees with the geometry a test reads from the panel
  // afterwards.
  QImage Vue() {
    titre->VerifierDisposition();
    return titre->grab().toImage();
  }
};

// A plain control of a given width, docked in a zone.
QWidget* Controle(int32_t ALargeur) {
  // Made without a parent: until a panel docks it, the caller has to delete it.
  auto* controle = new QWidget;
  controle->resize(ALargeur, 16);
  return controle;
}

// Scales a design length to the resolution the test environment announces, so the expected values
// are not tied to one screen.
int32_t Dpi(int32_t AValeur) { return ConvertirSelonDPI(AValeur, test::DpiAttendu()); }

// The buttons are checked as a chain from the right edge. In a band 400 wide with a spacing of 5,
// the quit button ends at 395, and each button before it ends 5 pixels before the next one starts.
TEST(QLPanelTitre, TheTitleButtonsLineUpFromQuitAtTheRightWithExtraButtonsLeftOfThem) {
  TFenetre f;
  for (int32_t index = 1; index <= kNombreBoutonsTitre; ++index) f.titre->SetBouton(index, true);
  TQLBoutonTitre* extra = f.titre->AjouterBouton();
  extra->SetGlyphe(0xF067, clNone);
  f.titre->VerifierDisposition();
  const int32_t esp = f.titre->Espacement();
  EXPECT_EQ(esp, Dpi(5));
  TQLBoutonTitre* quitter = f.titre->BoutonTitre(BoutonQuitter);
  EXPECT_EQ(quitter->x() + quitter->width(), f.titre->width() - esp);
  // Stops one short of the last button, since each step compares a button with the next.
  for (int32_t index = 1; index < kNombreBoutonsTitre; ++index) {
    TQLBoutonTitre* bouton = f.titre->BoutonTitre(index);
    TQLBoutonTitre* suivant = f.titre->BoutonTitre(index + 1);
    EXPECT_EQ(bouton->x() + bouton->width() + esp, suivant->x()) << index;
    EXPECT_EQ(bouton->y(), (f.titre->height() - bouton->height()) / 2) << index;
  }
  // The extra button continues the chain: it ends one spacing before the course toggle.
  EXPECT_EQ(extra->x() + extra->width() + esp, f.titre->BoutonTitre(BoutonBasculeCours)->x());
  EXPECT_EQ(f.titre->BoutonTitre(BoutonContact)->Hint(), u"Fiche contact");
  EXPECT_EQ(f.titre->BoutonTitre(BoutonQuitter)->Glyphe().FCodeChar, 0xE98A);
  EXPECT_EQ(f.titre->BoutonTitre(BoutonPleinEcran)->GroupIndex(), BoutonPleinEcran);
  EXPECT_EQ(f.titre->BoutonTitre(BoutonAide)->GroupIndex(), 0);
  f.titre->SetBouton(BoutonPhoto, false);
  EXPECT_FALSE(f.titre->GetBouton(BoutonPhoto));
}

// The zone holds, by index, separator 0, control 1, separators 2 and 3, control 4 and separator 5.
// Only separator 2 may show: 0 and 5 have a control on one side only, and 3 would double the line
// just drawn by 2.
TEST(QLPanelTitre, ASeparatorIsShownOnlyBetweenTwoVisibleControls) {
  TFenetre f;
  const int32_t premier = f.titre->AjouterSeparateur(kZoneGauche);
  f.titre->AjouterControle(Controle(40), kZoneGauche, 4);
  const int32_t milieu1 = f.titre->AjouterSeparateur(kZoneGauche);
  const int32_t milieu2 = f.titre->AjouterSeparateur(kZoneGauche);
  f.titre->AjouterControle(Controle(40), kZoneGauche, 4);
  const int32_t dernier = f.titre->AjouterSeparateur(kZoneGauche);
  f.titre->VerifierDisposition();
  const auto& zone = f.titre->Zone(kZoneGauche);
  EXPECT_TRUE(zone[premier]->FCtrl->isHidden()) << "first";
  EXPECT_FALSE(zone[milieu1]->FCtrl->isHidden()) << "between two controls";
  EXPECT_TRUE(zone[milieu2]->FCtrl->isHidden()) << "next to another separator";
  EXPECT_TRUE(zone[dernier]->FCtrl->isHidden()) << "last";
  // Separators are numbered from 1 in the order they are added, hidden ones included, so the one
  // at index 2 of the zone is the second.
  EXPECT_EQ(zone[milieu1]->FCtrl->objectName(), QStringLiteral("Sep2"));
  // The grey line between the two controls, the separator's space before
  // the second one.
  const QWidget* separateur = zone[milieu1]->FCtrl;
  EXPECT_EQ(separateur->width(), 1);
  // One pixel is left free at the top and bottom together with the line: a band 26 high gives a
  // line of 24.
  EXPECT_EQ(separateur->height(), f.titre->height() - 2);
  // The layout was already checked above, so x() gives the same answer whether it is evaluated
  // before or after the layout run by Vue.
  EXPECT_EQ(test::PixelEn(f.Vue(), separateur->x(), f.titre->height() / 2), CouleursNeutres[5]);
  EXPECT_EQ(zone[4]->FCtrl->x(), separateur->x() + 1 + Dpi(8));
  EXPECT_EQ(f.titre->AjouterControle(zone[1]->FCtrl, kZoneDroite, 0), -1) << "already docked";
  // A refused control is not taken over by the panel, so the test keeps it and deletes it.
  const std::unique_ptr<QWidget> refuse(Controle(10));
  EXPECT_EQ(f.titre->AjouterControle(refuse.get(), 3, 0), -1) << "no such zone";
}

// Follows one band through three widths: wide enough for all, 20 pixels short, then with room for
// the quit button alone.
TEST(QLPanelTitre, ANarrowBandShrinksItsZonesButNotItsFlatButtonsAndDropsTheCaption) {
  TFenetre f;
  f.titre->SetCaption(u"Planning");
  QWidget* gauche = Controle(100);
  QWidget* droite = Controle(100);
  auto* bouton = new TQLFlatBoutonImage;
  bouton->SetGlyphe(0xF013, clNone);
  f.titre->AjouterControle(gauche, kZoneGauche, 0);
  f.titre->AjouterControle(bouton, kZoneGauche, 0);
  f.titre->AjouterControle(droite, kZoneDroite, 0);
  f.titre->VerifierDisposition();
  EXPECT_EQ(gauche->width(), 100);
  EXPECT_GT(f.titre->RectangleLegende().Right, f.titre->RectangleLegende().Left) << "room for the caption";
  // Read back after the layout, because the test gave this button no width of its own.
  const int32_t largeurBouton = bouton->width();

  // Slightly too narrow: one ratio for all but the flat button.
  const int32_t besoin = 200 + largeurBouton;
  // Without title buttons the zones may reach the right edge.
  f.titre->resize(besoin - 20, f.titre->height());
  f.titre->VerifierDisposition();
  const float ratio = static_cast<float>(besoin - 20) / static_cast<float>(besoin);
  // The product is cut, not rounded: 90.9 must give 90.
  EXPECT_EQ(gauche->width(), static_cast<int32_t>(100 * ratio));
  EXPECT_EQ(droite->width(), static_cast<int32_t>(100 * ratio));
  EXPECT_EQ(bouton->width(), largeurBouton);
  // An empty rectangle is how the panel says that no caption is drawn.
  EXPECT_EQ(f.titre->RectangleLegende(), TRect{}) << "no caption";

  // Too narrow for anything: width 0.
  f.titre->SetBouton(BoutonQuitter, true);
  // Exactly the quit button and its right margin: nothing remains for the zones, whose controls
  // must stop at 0 and not go negative.
  f.titre->resize(f.titre->BoutonTitre(BoutonQuitter)->width() + f.titre->Espacement(), f.titre->height());
  f.titre->VerifierDisposition();
  EXPECT_EQ(gauche->width(), 0);
  EXPECT_EQ(droite->width(), 0);
}

// A caption equal to the object name counts as never set and is not drawn. The second part writes
// a caption that fits, the third one that is cut, and only the cut one has a hint.
TEST(QLPanelTitre, ItsCaptionIsDrawnUnlessItIsItsNameAndATruncatedOneShowsWholeAsABoldHint) {
  TFenetre f;
  f.titre->setObjectName(QStringLiteral("PanelTitre1"));
  f.titre->SetCaption(u"PanelTitre1");
  QImage vue = f.Vue();
  EXPECT_EQ(f.titre->RectangleLegende(), TRect{});
  // Row 13 is the middle of a band 26 high, where letters would leave ink. ASSERT stops at the
  // first wrong pixel instead of reporting up to 80.
  for (int32_t x = 0; x < 80; ++x) ASSERT_EQ(test::PixelEn(vue, x, 13), f.titre->Color()) << x;

  f.titre->SetCaption(u"Agenda");
  vue = f.Vue();
  const TRect legende = f.titre->RectangleLegende();
  EXPECT_EQ(legende.Left, f.titre->Espacement());
  // Any pixel unlike the background counts as ink, so the check depends neither on the font nor on
  // its smoothing.
  bool encre = false;
  for (int32_t x = legende.Left; x < legende.Right; ++x) {
    for (int32_t y = 0; y < f.titre->height(); ++y) encre = encre || test::PixelEn(vue, x, y) != f.titre->Color();
  }
  EXPECT_TRUE(encre) << "the caption is written";
  EXPECT_EQ(f.titre->HintEn(TPoint{legende.Left + 2, 10}), u"") << "it fits";

  // Docked controls leave the caption too little room.
  const String longue = u"Réunions <équipe> & planning de la semaine prochaine";
  f.titre->SetCaption(longue);
  // 300 of the 400 pixels go to this control, which leaves the caption less than 100.
  f.titre->AjouterControle(Controle(300), kZoneDroite, 0);
  f.titre->VerifierDisposition();
  const TRect coupee = f.titre->RectangleLegende();
  // With an empty rectangle the hint would be asked for at a point outside any caption, so the
  // test ends here.
  ASSERT_GT(coupee.Right, coupee.Left);
  EXPECT_EQ(f.titre->HintEn(TPoint{coupee.Left + 1, 10}),
            MarquerTexteHTML(u"<div style=\"font-weight: bold\">" + EncoderEntitesHtml(longue, false) + u"</div>", 0));
  EXPECT_EQ(f.titre->HintEn(TPoint{coupee.Right + 1, 10}), u"") << "outside the caption";
}

// The button's state is the reverse of the property: down means the selection is hidden.
TEST(QLPanelTitre, TheCourseToggleIsDownWhileTheSelectionIsHiddenAndAClickShowsIt) {
  TFenetre f;
  f.titre->SetBouton(BoutonBasculeCours, true);
  f.titre->SetAfficherCoursSelection(false);
  TQLBoutonTitre* bouton = f.titre->BoutonTitre(BoutonBasculeCours);
  EXPECT_TRUE(bouton->EstEnfonce());
  std::vector<bool> vus;
  // Records the property as the handler sees it. Getting true proves that the panel changes it
  // before it calls the handler.
  f.titre->OnBasculeCoursClick = [&](TObject*) { vus.push_back(f.titre->AfficherCoursSelection()); };
  f.titre->VerifierDisposition();
  const QPoint centre(bouton->width() / 2, bouton->height() / 2);
  QTest::mouseMove(bouton, centre);
  QTest::mouseClick(bouton, Qt::LeftButton, {}, centre);
  EXPECT_EQ(vus, std::vector<bool>{true});
  EXPECT_TRUE(f.titre->AfficherCoursSelection());
  EXPECT_FALSE(bouton->EstEnfonce());
}

// Asks for a height of 60 at each level. The first three levels impose their own, so 60 becomes 26
// or 22 after scaling; the application commands keep the 60.
TEST(QLPanelTitreDpi, ItsHeightIsFixedByItsLevelAndScaledExceptForTheApplicationCommands) {
  TFenetre f;
  struct TCas {
    TypeTitre Niveau;
    int32_t Hauteur;
  };
  for (const TCas& c : {TCas{TT_Principal, 26}, TCas{TT_Secondaire, 22}, TCas{TT_PiedDePage, 22}}) {
    f.titre->SetNiveauTitre(c.Niveau);
    f.titre->resize(400, 60);
    EXPECT_EQ(f.titre->height(), Dpi(c.Hauteur)) << c.Niveau;
  }
  f.titre->SetNiveauTitre(TT_CommandesApplication);
  f.titre->resize(400, 60);
  EXPECT_EQ(f.titre->height(), 60);
}

TEST(QLPanelTitre, EachLevelHasItsColourInTheLightTheme) {
  TFenetre f;
  struct TCas {
    TypeTitre Niveau;
    TColor Couleur;
    bool Gras;
  };
  // GetCouleurFond and the colour tables are read here, while the light theme is in force, so the
  // table cannot be shared with the dark test.
  const TCas cas[] = {
      {TT_Principal, CouleursNeutres[4], true},
      {TT_Secondaire, GetCouleurFond(), true},
      {TT_SecondaireSkin, CouleurRgb(0xFF, 0xD7, 0x00), true},
      {TT_PiedDePage, CouleursNeutres[3], false},
      {TT_CommandesApplication, GetCouleurFond(), true},
  };
  // The expected colours hold only for the light theme; a dark one left on would make every line
  // below misleading.
  ASSERT_FALSE(EstThemeSombre());
  for (const TCas& c : cas) {
    f.titre->SetNiveauTitre(c.Niveau);
    EXPECT_EQ(f.titre->Color(), c.Couleur) << c.Niveau;
    EXPECT_EQ(f.titre->StyleTitre().Contient(fsBold), c.Gras) << c.Niveau;
    EXPECT_EQ(f.titre->CouleurTitre(), GetCouleurTexte(true));
    // The panel has no caption and no control here, so a point near its middle shows the plain
    // background.
    EXPECT_EQ(test::PixelEn(f.Vue(), 200, f.titre->height() / 2 - 3), c.Couleur) << c.Niveau;
  }
  // With skin data, the light colour of its colour set.
  TQLSkinData skin;
  TJeuxCouleurs jeu = GetJeuxCouleurs()[5];
  skin.DefinirJeuCouleurs(jeu);
  f.titre->SetNiveauTitre(TT_SecondaireSkin);
  // The level was set before the skin data, so the colour must be taken again on this call without
  // another SetNiveauTitre.
  f.titre->Skinnable().SetQLSkinData(&skin);
  EXPECT_EQ(f.titre->Color(), jeu.CouleurClaire) << "taken again with the skin";
  // The skin data is declared after the window and so destroyed before it; the panel has to let go
  // of it while both still exist.
  f.titre->Skinnable().SetQLSkinData(nullptr);
}

TEST(QLPanelTitre, EachLevelHasItsColourInTheDarkTheme) {
  // The option is global: its earlier value is kept and put back for the tests that follow. The
  // checks in the block are all EXPECT, as a failed ASSERT would return before that.
  const bool avant = OptionsLibrairies().GestionThemesVCL.ModeSombre;
  OptionsLibrairies().GestionThemesVCL.ModeSombre = true;
  {
    TFenetre f;
    struct TCas {
      TypeTitre Niveau;
      TColor Couleur;
    };
    const TCas cas[] = {
        {TT_Principal, CouleursNeutres[8]},
        {TT_Secondaire, GetCouleurFond()},
        {TT_SecondaireSkin, CouleurRgb(0xFF, 0xD7, 0x00)},
        {TT_PiedDePage, clGray},
    };
    for (const TCas& c : cas) {
      f.titre->SetNiveauTitre(c.Niveau);
      EXPECT_EQ(f.titre->Color(), c.Couleur) << c.Niveau;
      EXPECT_EQ(f.titre->CouleurTitre(), GetCouleurTexte(true)) << "the dark theme's text";
    }
    TQLSkinData skin;
    const TJeuxCouleurs jeu = GetJeuxCouleurs()[5];
    skin.DefinirJeuCouleurs(jeu);
    f.titre->SetNiveauTitre(TT_SecondaireSkin);
    f.titre->Skinnable().SetQLSkinData(&skin);
    EXPECT_EQ(f.titre->Color(), jeu.CouleurFoncee);
    f.titre->Skinnable().SetQLSkinData(nullptr);
  }
  OptionsLibrairies().GestionThemesVCL.ModeSombre = avant;
}

// A pane belongs to the first panel that takes it; the second one's request leaves its own
// property null and the first one's unchanged.
TEST(QLPanelTitre, AnExpandControlDrivenByAnotherPanelStaysWithIt) {
  TFenetre f;
  auto* second = new TQLPanelTitre(&f.fenetre);
  second->setGeometry(0, 40, 400, 26);
  // Created after the window was shown, so Qt keeps it hidden until something shows it.
  auto* volet = new QWidget(&f.fenetre);
  volet->setGeometry(0, 100, 400, 50);
  std::vector<String> evenements;
  // Both handlers are set before the pane is given, since giving it already causes the first
  // event.
  f.titre->OnCollapse = [&](TObject*) { evenements.push_back(u"replie"); };
  f.titre->OnExpand = [&](TObject*) { evenements.push_back(u"deploye"); };
  f.titre->SetExpandControl(volet);
  ASSERT_NE(f.titre->BoutonExpand(), nullptr);
  EXPECT_TRUE(f.titre->Expanded());
  EXPECT_EQ(f.titre->BoutonExpand()->Hint(), u"Cliquer ici pour déployer le volet");
  // The pane was placed at y = 100; taking it moves it up against the bottom of the band.
  EXPECT_EQ(volet->y(), f.titre->y() + f.titre->height()) << "right under the band";
  second->SetExpandControl(volet);
  EXPECT_EQ(second->ExpandControl(), nullptr);
  EXPECT_EQ(f.titre->ExpandControl(), volet);

  f.titre->VerifierDisposition();
  TQLFlatBoutonImage* bouton = f.titre->BoutonExpand();
  const QPoint centre(bouton->width() / 2, bouton->height() / 2);
  QTest::mouseMove(bouton, centre);
  QTest::mouseClick(bouton, Qt::LeftButton, {}, centre);
  EXPECT_FALSE(f.titre->Expanded());
  EXPECT_TRUE(volet->isHidden());
  // Setting the property from code raises the same event as a click, hence the third entry
  // expected below.
  f.titre->SetExpanded(true);
  EXPECT_FALSE(volet->isHidden());
  // Taken hidden, the pane was shown at once.
  EXPECT_EQ(evenements, (std::vector<String>{u"deploye", u"replie", u"deploye"}));
}

// The card service as a test stands for it.
class TMonsieurFicheEssai : public TImplemente<TObjetInterfacable, IMonsieurFiche> {
  QL_CLASSE(TMonsieurFicheEssai, TObjetInterfacable)

 public:
  TMonsieurFicheEssai() : TImplemente(true) {}
  // The names asked for, in order, so that a test can tell that a click reached the service.
  std::vector<String> Ouvertes;
  int32_t Afficher(const String& ANom) override {
    Ouvertes.push_back(ANom);
    return 0;
  }
  String GetTitre(const String& ANom) override { return u"Fiche " + ANom; }
  // Goes through Afficher, so the card is recorded whichever of the two calls the panel uses.
  int32_t AfficherFiche(const String& ANom) override { return Afficher(ANom); }
  String GetTitreFiche(const String& ANom) override { return GetTitre(ANom); }
};

// The service is looked up when the identifier is set to decide on the button, and again at each
// click to decide between the card and OnAideClick.
TEST(QLPanelTitre, AHelpIdentifierWithTheCardServiceMakesTheHelpButtonThatOpensTheCard) {
  TFenetre f;
  f.titre->SetIdentifiantAide(u"MAgenda");
  EXPECT_FALSE(f.titre->GetBouton(BoutonAide)) << "no card service";
  // The test holds its own reference, and so can read Ouvertes whatever the dictionary does with
  // its own.
  const IPtr<TMonsieurFicheEssai> service = Creer<TMonsieurFicheEssai>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IMonsieurFiche::IID}, service);
  // The same identifier again: the setter must look for the service even when the value has not
  // changed.
  f.titre->SetIdentifiantAide(u"MAgenda");
  ASSERT_TRUE(f.titre->GetBouton(BoutonAide));
  TQLBoutonTitre* aide = f.titre->BoutonTitre(BoutonAide);
  EXPECT_EQ(aide->Hint(), u"Fiche MAgenda");
  EXPECT_EQ(aide->Glyphe().FCodeChar, 0xF128);
  int clicsAide = 0;
  f.titre->OnAideClick = [&](TObject*) { ++clicsAide; };
  f.titre->VerifierDisposition();
  const QPoint centre(aide->width() / 2, aide->height() / 2);
  QTest::mouseMove(aide, centre);
  QTest::mouseClick(aide, Qt::LeftButton, {}, centre);
  EXPECT_EQ(service->Ouvertes, std::vector<String>{u"MAgenda"});
  EXPECT_EQ(clicsAide, 0);
  // Takes the service out of the shared dictionary. The button stays, and its next click falls
  // back to OnAideClick.
  TSingletonDictionnaireExtensions::SupprimerExtension(IMonsieurFiche::IID);
  QTest::mouseClick(aide, Qt::LeftButton, {}, centre);
  EXPECT_EQ(clicsAide, 1);
}

TEST(QLPanelTitre, ThePreferredWidthCountsButtonsControlsAndCaption) {
  TFenetre f;
  f.titre->SetBouton(BoutonQuitter, true);
  f.titre->AjouterControle(Controle(50), kZoneGauche, 4);
  f.titre->SetCaption(u"Agenda");
  const int32_t esp = f.titre->Espacement();
  TFont police = f.titre->Font();
  // The caption is measured with the title's style, since bold letters are wider than those of the
  // panel's plain font.
  police.Style = f.titre->StyleTitre();
  const int32_t legende = MesurerTexte(police, u"Agenda", f.titre->PixelsPerInch()).cx;
  // At a scale of 1, with a quit button of width w, this is 5 + w + 5 + 50 + 4 + 5 plus the
  // caption, or w + 69 plus the caption. The control's own 50 is not scaled, unlike its margin of
  // 4.
  EXPECT_EQ(f.titre->GetLargeurPreferee(true),
            esp + f.titre->BoutonTitre(BoutonQuitter)->width() + esp + 50 + Dpi(4) + esp + legende);
}

}  // namespace
}  // namespace ql::test_QLPanelTitre
