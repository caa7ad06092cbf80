/*
 * Tests the hourglass and the endless gauge mainly through the pixels they draw. Two small
 * fixtures place a control on a form, and their Afficher shows it and waits until it is exposed
 * and painted. The hourglass is read from its own buffer, with its redraws counted through
 * OnRecreateBuffer; the gauge is read from a grab or from its strip. Its animation is moved on by
 * a manual clock or by direct calls to DessinerEtape, so no test depends on real time.
 */
#include "gui/attente/QLHourglass.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "gui/attente/QLGaugeInfinie.h"
#include "gui/boucle/MinuteriesNumerotees.h"
#include "gui/dessin/UtilitairesCouleur.h"
#include "gui/images/QLPNGImage.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/gui/EnvironnementGui.h"
#include "tests/gui/images/RessourcesImagesDeTest.h"

namespace ql::test_QLHourglass {
namespace {

// A 60 × 60 hourglass: its disc is (4, 4)-(56, 56), the ring between
// radii 14 and 26 around (30, 30).
struct TFicheSablier {
  QWidget fiche;
  // A child of fiche, which deletes it; fiche has to be declared first, since its address is used
  // here.
  THourglass* sablier = new THourglass(&fiche);
  int redessins = 0;

  TFicheSablier() {
    fiche.resize(100, 80);
    sablier->setGeometry(0, 0, 60, 60);
    sablier->OnRecreateBuffer = [this](TQLDoubleBufferedCtrl&) { ++redessins; };
  }
  void Afficher() {
    fiche.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&fiche));
    // Runs the paint events still queued, so that the buffer is drawn before a test reads it or
    // starts counting redraws.
    QApplication::processEvents();
  }
  TColor Pixel(int32_t X, int32_t Y) const { return sablier->Tampon().GetPixel(X, Y); }
};

TEST(QLHourglass, AnEmptyRangeShowsTheFrameAndTheGreyDiscOnly) {
  TFicheSablier f;
  // Minimum and maximum are both 10, so the value 5 has no fraction of the range to show and no
  // sector may appear.
  f.sablier->DefinirProgression(TDateTime{}, 10, 10, 5);
  f.Afficher();
  EXPECT_EQ(f.Pixel(0, 30), GetCouleurCadre());
  // The centre, then three points 20 pixels from it, in the middle of the ring where a sector
  // would show.
  for (const TPoint p : {TPoint{30, 30}, TPoint{50, 30}, TPoint{10, 30}, TPoint{30, 10}}) {
    EXPECT_EQ(f.Pixel(p.X, p.Y), CouleursNeutres[3]) << p.X << "," << p.Y;
  }
}

TEST(QLHourglass, TheSectorStartsAtTheTopAndRunsClockwise) {
  TFicheSablier f;
  f.Afficher();
  struct TCas {
    double Valeur;
    TColor Droite, Bas, Gauche;  // 25 %, 50 % and 75 % of the turn
  };
  // Of a full turn, 30 covers 108 degrees, past the right (90) but short of the bottom (180); 60
  // covers 216, past the bottom; 80 covers 288, past the left (270).
  const TCas cas[] = {
      {30, CouleursNeutres[6], CouleursNeutres[3], CouleursNeutres[3]},
      {60, CouleursNeutres[6], CouleursNeutres[6], CouleursNeutres[3]},
      {80, CouleursNeutres[6], CouleursNeutres[6], CouleursNeutres[6]},
  };
  for (const TCas& c : cas) {
    f.sablier->DefinirProgression(TDateTime{}, 0, 100, c.Valeur);
    EXPECT_EQ(f.Pixel(50, 30), c.Droite) << c.Valeur;
    EXPECT_EQ(f.Pixel(30, 50), c.Bas) << c.Valeur;
    EXPECT_EQ(f.Pixel(10, 30), c.Gauche) << c.Valeur;
    EXPECT_EQ(f.Pixel(33, 8), CouleursNeutres[6]) << "just right of the top";
    // This point lies at about 98 % of the turn, so the three values leave it light; it would be
    // dark if the sector ran the other way.
    EXPECT_EQ(f.Pixel(27, 8), c.Valeur < 95 ? CouleursNeutres[3] : CouleursNeutres[6]) << "just left of it";
  }
  // The count is written in the middle, over the light disc.
  bool encre = false;
  // Where the strokes of the digits fall depends on the font, so one pixel of ink anywhere in this
  // square is enough.
  for (int32_t y = 18; y < 42; ++y) {
    for (int32_t x = 18; x < 42; ++x) encre = encre || f.Pixel(x, y) == CouleursNeutres[8];
  }
  EXPECT_TRUE(encre);
}

TEST(QLHourglass, ItRepaintsOnlyPastANinetiethOfTheRangeAndNeverWhenHidden) {
  TFicheSablier f;
  f.Afficher();
  // Showing the form has already caused redraws, so the count is taken relative to this.
  const int avant = f.redessins;
  struct TCas {
    double Valeur;
    bool Repeint;
  };
  // Range 0 to 90: a ninetieth is 1.
  const TCas cas[] = {{1, false}, {1.5, true}, {2.4, false}, {1, false}, {2.6, true}};
  // The distance is measured from the last value painted, not the last one received. After 1.5,
  // the values 2.4 (0.9 away) and 1 (0.5 away) are skipped; 2.6 is 1.1 away and repaints. Measured
  // from the skipped 2.4, the 1 would have repainted.
  int attendus = avant;
  for (const TCas& c : cas) {
    f.sablier->DefinirProgression(TDateTime{}, 0, 90, c.Valeur);
    if (c.Repeint) ++attendus;
    EXPECT_EQ(f.redessins, attendus) << c.Valeur;
  }
  EXPECT_EQ(f.sablier->DerniereValeur(), 2.6);
  f.sablier->hide();
  // 50 is far past the threshold, so hiding is what stops the redraw; the value is not kept
  // either.
  f.sablier->DefinirProgression(TDateTime{}, 0, 90, 50);
  EXPECT_EQ(f.redessins, attendus);
  EXPECT_EQ(f.sablier->DerniereValeur(), 2.6);
}

struct TFicheJauge {
  QWidget fiche;
  TQLGaugeInfinie* jauge = new TQLGaugeInfinie(&fiche);

  TFicheJauge() {
    fiche.resize(200, 50);
    jauge->move(10, 10);
  }
  void Afficher() {
    fiche.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&fiche));
    QApplication::processEvents();
  }
  QImage Vue() const { return jauge->grab().toImage(); }
};

TEST(QLGaugeInfinie, WithoutStartAutoItShowsAnEmptyFramedBox) {
  TFicheJauge f;
  f.Afficher();
  EXPECT_FALSE(f.jauge->EnAnimation());
  const QImage vue = f.Vue();
  EXPECT_EQ(test::PixelEn(vue, 0, 10), CouleursNeutres[4]);
  EXPECT_EQ(test::PixelEn(vue, 1, 1), CouleursNeutres[4]) << "a softened corner";
  // A step of 4 cannot jump over a 16-pixel image of the row, so a gauge that drew one would be
  // caught.
  for (int32_t x = 2; x < 98; x += 4) ASSERT_EQ(test::PixelEn(vue, x, 10), clWhite) << x;
}

TEST(QLGaugeInfinie, HidingItStopsItAndShowingItRestartsFromTheImageSpacing) {
  TFicheJauge f;
  const IPtr<test::THorlogeManuelle> horloge = Creer<test::THorlogeManuelle>();
  // The clock goes in before the form is shown, because with StartAuto showing it starts the
  // animation.
  f.jauge->DefinirHorlogeMinuteries(horloge);
  f.jauge->StartAuto = true;
  f.Afficher();
  ASSERT_TRUE(f.jauge->EnAnimation());
  // One frame, one pixel further, every 10 ms.
  const int32_t depart = f.jauge->Position();
  horloge->Maintenant += 50;
  // A single call runs the frames that have fallen due: 50 ms at 10 ms each make five, not one.
  EXPECT_EQ(f.jauge->Minuteries()->ExecuterEchues(), 5u);
  EXPECT_EQ(f.jauge->Position(), depart + 5);
  f.jauge->hide();
  EXPECT_FALSE(f.jauge->EnAnimation());
  EXPECT_EQ(f.jauge->Position(), f.jauge->Espacement());
  f.jauge->show();
  EXPECT_TRUE(f.jauge->EnAnimation());
  // The clock has not moved since, so the restart itself has to leave the position at the spacing.
  EXPECT_EQ(f.jauge->Position(), f.jauge->Espacement());
  // Hiding its form while it stays visible keeps it running.
  f.fiche.hide();
  // Qt hides the children along with their form but marks as hidden only a widget hidden
  // explicitly; the gauge has to tell the two apart.
  EXPECT_TRUE(f.jauge->EnAnimation());
}

TEST(QLGaugeInfinie, DestroyingAGaugeNeverShownStoppedOrRunningEndsCleanly) {
  { TQLGaugeInfinie jamaisAffichee; }
  {
    TFicheJauge f;
    f.jauge->StartAuto = true;
    f.Afficher();
    f.jauge->DessinerEtape();
    f.jauge->ArreterAnimation();
  }
  {
    TFicheJauge f;
    f.jauge->StartAuto = true;
    f.Afficher();
    f.jauge->DessinerEtape();
    // Makes sure that the destructor at the end of this block meets a running animation, unlike
    // the block above.
    EXPECT_TRUE(f.jauge->EnAnimation());
  }
}

TEST(QLGaugeInfinie, WithAnEmptyPictureTheRowIsMadeOfSquaresInItsColour) {
  TFicheJauge f;
  f.jauge->SetPicture(nullptr);
  EXPECT_EQ(f.jauge->Bande(), nullptr);
  f.jauge->SetCouleur(clBlue);
  f.Afficher();
  // StartAuto has not been set, so showing the form does not start anything.
  f.jauge->DemarrerAnimation();
  // Three squares of 16 with gaps of 2 slide in from the left.
  for (int i = 0; i < 40; ++i) f.jauge->DessinerEtape();
  const QImage vue = f.Vue();
  int bleus = 0;
  for (int32_t x = 2; x < 98; ++x) bleus += test::PixelEn(vue, x, 10) == clBlue ? 1 : 0;
  // The row is 3 × 16 + 2 × 2 = 52 pixels wide. Finding exactly 48 blue ones means that it is
  // wholly inside the box and that its gaps are not painted.
  EXPECT_EQ(bleus, 3 * 16);
  EXPECT_EQ(test::PixelEn(vue, 10, 0), CouleursNeutres[4]) << "the frame around";
}

TEST(QLGaugeInfinie, ItsPictureIsThePngOverFuchsiaAndItsTransparentPartsStayWhiteInTheRow) {
  TQLGaugeInfinie jauge;
  const std::unique_ptr<TQLPngImage> livree = CreerPngDepuisRessource(u"ImageJaugeInfinie");
  EXPECT_EQ(jauge.Picture().GetWidth(), livree->GetWidth()) << "the shipped picture";
  EXPECT_EQ(jauge.Picture().GetHeight(), livree->GetHeight());

  // A 10 × 10 picture: its left half opaque blue, its right half clear.
  QImage moitie(10, 10, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so the clear half must be filled explicitly.
  moitie.fill(Qt::transparent);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 5; ++x) moitie.setPixel(x, y, qRgba(0, 0, 255, 255));
  }
  TQLPngImage png;
  png.ChargerOctetsPng(test::OctetsImage(moitie), u"moitie");
  jauge.SetPicture(&png);
  EXPECT_TRUE(jauge.Picture().GetTransparent());
  EXPECT_EQ(jauge.Picture().GetTransparentColor(), clFuchsia);
  EXPECT_EQ(jauge.Picture().GetPixel(2, 5), clBlue);
  EXPECT_EQ(jauge.Picture().GetPixel(7, 5), clFuchsia);
  // Each image of the row is a 16-pixel square: blue on the left, white
  // where the picture is clear.
  ASSERT_NE(jauge.Bande(), nullptr);
  // Scaled from 10 to 16 pixels, the edge between the halves moves from column 5 to column 8:
  // column 3 is in the blue half, column 12 in the clear one.
  EXPECT_EQ(jauge.Bande()->GetPixel(3, 8), clBlue);
  EXPECT_EQ(jauge.Bande()->GetPixel(12, 8), clWhite);
  // The second image begins 18 pixels along, after 16 of image and 2 of gap.
  EXPECT_EQ(jauge.Bande()->GetPixel(18 + 3, 8), clBlue);
}

TEST(QLGaugeInfinie, ItsPictureIsRecolouredToItsColourWhenAsked) {
  TQLGaugeInfinie jauge;
  ASSERT_FALSE(jauge.Picture().Empty()) << "the shipped picture";
  TBitmap copie;
  copie.AssignerImage(jauge.Picture().Image());
  const TColor dominante = TUtilitairesCouleur::CouleurDominante(copie);
  ASSERT_FALSE(TUtilitairesCouleur::CouleursIdentique(dominante, clRed));
  jauge.SetCouleur(static_cast<TColor>(0x00A000));
  // Assigned again after each setter, so that the dominant colour is worked out from the picture
  // as it is now.
  copie.AssignerImage(jauge.Picture().Image());
  EXPECT_EQ(TUtilitairesCouleur::CouleurDominante(copie), dominante) << "not asked: unchanged";
  // Turning the option on applies the colour chosen earlier; SetCouleur need not be called again.
  jauge.SetChangeCouleurPicture(true);
  copie.AssignerImage(jauge.Picture().Image());
  EXPECT_TRUE(TUtilitairesCouleur::CouleursIdentique(TUtilitairesCouleur::CouleurDominante(copie),
                                                     static_cast<TColor>(0x00A000)));
  ASSERT_NE(jauge.Bande(), nullptr);
  bool vert = false;
  // Row 8 is halfway down a 16-pixel image; one recoloured pixel along it shows that the strip was
  // rebuilt with the picture.
  for (int32_t x = 0; x < jauge.Bande()->GetWidth(); ++x) {
    vert = vert || TUtilitairesCouleur::CouleursIdentique(jauge.Bande()->GetPixel(x, 8), static_cast<TColor>(0x00A000));
  }
  EXPECT_TRUE(vert) << "the strip follows";
}

}  // namespace
}  // namespace ql::test_QLHourglass
