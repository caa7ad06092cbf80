/*
 * Checks pixel scaling from the 96-dpi base to a given resolution, to the current one and to a
 * control's own. The current resolution follows the main form while one is set, so tests compare
 * with the environment's expected dpi rather than fixed numbers. A target size keeps each value
 * with the resolution it was set at and scales on reading, except for a control being designed.
 */
#include "gui/controles/QLDpi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include "framework/dessin/DessinTexte.h"
#include "gui/controles/EtatComposant.h"
#include "gui/controles/FichePrincipale.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLDpi {
namespace {

TEST(QLDpi, ConvertsByTheGivenResolutionTruncating) {
  struct TCas {
    int32_t Valeur;
    int32_t Ppp;
    int32_t Attendu;
  };
  // The value is multiplied by dpi / 96 and cut toward zero: 5 at 120 dpi is 6.25, giving 6, and
  // -7 at 144 is -10.5, giving -10 rather than -11.
  const TCas cas[] = {{100, 144, 150}, {5, 120, 6}, {20, 96, 20}, {7, 144, 10}, {-7, 144, -10}, {0, 192, 0}};
  for (const TCas& c : cas) EXPECT_EQ(ConvertirSelonDPI(c.Valeur, c.Ppp), c.Attendu) << c.Valeur << " " << c.Ppp;
}

// The 144-dpi entry runs these too ("Dpi" in their names).
TEST(QLDpi, StandardSizeAndFontScaleFollowTheScreensDpi) {
  const int32_t dpi = test::DpiAttendu();
  EXPECT_EQ(GetDPICourant(), dpi);
  EXPECT_EQ(EstDPIEleve(), dpi > 96);
  EXPECT_EQ(TailleStandard(), dpi == 144 ? 30 : 20);
  EXPECT_EQ(ConvertirDPI(100), 100 * dpi / 96);
  if (dpi == 96) {
    EXPECT_EQ(AjusterSelonPolice(37), 37);
  } else {
    TFont police;
    InitialiserPoliceParDefaut(&police);
    // 140 is a multiple of 14, so no remainder is lost: a "0" measured 21 pixels high gives 210.
    EXPECT_EQ(AjusterSelonPolice(140), 140 * MesurerTexte(police, u"0", dpi).cy / 14);
  }
  EXPECT_GT(HauteurCocheMenu(), 0);
}

TEST(QLDpi, TheMainFormsDpiIsTheCurrentOneWhileItIsSet) {
  {
    QWidget fiche;
    DefinirFichePrincipale(&fiche);
    EXPECT_EQ(FichePrincipale(), &fiche);
    EXPECT_EQ(GetDPICourant(), fiche.logicalDpiY());
  }
  // Gone with its window.
  EXPECT_EQ(FichePrincipale(), nullptr);
}

TEST(QLDpi, ATargetSizeSetAt96DpiReadsScaledToTheControlsDpi) {
  QWidget controle;
  TypeTailleCibleDPI taille;
  taille.Initialiser(&controle);
  EXPECT_EQ(taille.PPILargeur, test::DpiAttendu());
  EXPECT_EQ(taille.GetLargeur(), 0);
  taille.SetLargeur(80);
  taille.SetHauteur(21);
  EXPECT_EQ(taille.GetLargeur(), 80);
  EXPECT_EQ(taille.GetHauteur(), 21);
  // Set while the control was on a 96-dpi screen.
  taille.PPILargeur = 96;
  taille.PPIHauteur = 96;
  EXPECT_EQ(taille.GetLargeur(), 80 * test::DpiAttendu() / 96);
  // At 144 dpi the height is 31.5, read as 31.
  EXPECT_EQ(taille.GetHauteur(), 21 * test::DpiAttendu() / 96);
  // Designed: as stored, and no resolution kept.
  AjouterEtatComposant(&controle, csDesigning);
  EXPECT_EQ(taille.GetLargeur(), 80);
  taille.SetLargeur(50);
  EXPECT_EQ(taille.PPILargeur, 0);
  RetirerEtatComposant(&controle, csDesigning);
  // The value was stored with resolution 0, so it comes back unscaled even after the design state
  // is gone.
  EXPECT_EQ(taille.GetLargeur(), 50);
  taille.Vider();
  EXPECT_EQ(taille.GetHauteur(), 0);
}

}  // namespace
}  // namespace ql::test_QLDpi
