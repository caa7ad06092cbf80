/*
 * Drives a double-buffered host control and the drawn cells it holds, through real Qt show, resize
 * and mouse events. A fixture puts the host in a small window with a clock that the test moves by
 * hand, so that timers fall due on demand. Cells are made visible and placed in OnRecreateBuffer,
 * which runs as the buffer is redrawn. The tests count buffer redraws and compare pixels of the
 * window picture with pixels of the buffer, which tells a repaint of the window from a redraw of
 * the buffer.
 */
#include "gui/cellules/QLDoubleBufferedCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "framework/dessin/CanvasEnregistreur.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "gui/boucle/MinuteriesNumerotees.h"
#include "gui/cellules/QLListeAutoFermante.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLDoubleBufferedCtrl {
namespace {

// Must differ from crDefault, so that a test can tell the control's cursor from the host's own.
constexpr TCursor kCurseurClic = 25;

// Counts its buffer redraws and draws an ellipse in it.
class TControleEssai : public TQLDoubleBufferedCtrl {
 public:
  using TQLDoubleBufferedCtrl::TQLDoubleBufferedCtrl;
  // Opens the protected redraw to a test that has no window. The call is virtual, so it goes
  // through the override below and is counted too.
  void Preparer(int32_t ALargeur, int32_t AHauteur) { DessinerTampon(ALargeur, AHauteur); }
  int Redessins = 0;
  TSize DerniereTaille;

 protected:
  // The base goes first, so the ellipse lies over what it painted. DerniereTaille keeps the size
  // as it was asked for, before any limit: for 70000 by 2 it holds 70000 while the buffer is 65535
  // wide.
  void DessinerTampon(int32_t ALargeur, int32_t AHauteur) override {
    TQLDoubleBufferedCtrl::DessinerTampon(ALargeur, AHauteur);
    ++Redessins;
    DerniereTaille = TSize{ALargeur, AHauteur};
    if (TCanvas* canvas = GetCanvasDessin()) {
      canvas->SetPen(TPen{clNavy, 1, psSolid});
      canvas->SetBrush(TBrush{clAqua, bsSolid});
      // Centred on (170, 30), where a test reads the brush colour well away from the navy outline.
      Ellipse(TRect{150, 10, 190, 50}, false);
    }
  }
};

// Blue plain, red hovered; counts its paints.
class TControleCompteur : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  // Goes up for paints on the buffer and on the window alike, since Dessiner draws on whatever
  // GetCanvas returns at that moment.
  int Dessins = 0;
  int32_t CalculerLargeurNaturelle() override { return 30; }

 protected:
  void Dessiner() override {
    ++Dessins;
    // The colour is chosen from the hover state at paint time, so one pixel tells which look was
    // painted last.
    GetCanvas()->SetBrush(TBrush{EstSurvole() ? clRed : clBlue, bsSolid});
    GetCanvas()->FillRect(GetBoundsRect());
  }
};

// The host is a child of fiche and is deleted with it, hence the plain pointer. fiche must stay
// declared before hote, whose initialiser takes its address.
struct TFiche {
  QWidget fiche;
  TControleEssai* hote = new TControleEssai(&fiche);
  IPtr<test::THorlogeManuelle> horloge = Creer<test::THorlogeManuelle>();

  TFiche() {
    fiche.resize(220, 80);
    // From here the host's timers read this clock, and time passes for them when a test raises
    // Maintenant.
    hote->DefinirHorlogeMinuteries(horloge);
    // 200 by 60 is the buffer size the tests expect until they resize the host.
    hote->setGeometry(0, 0, 200, 60);
  }
  void Afficher() {
    fiche.show();
    // The first paint comes with the exposure and the events after it; without the wait a test
    // would read its counters too early.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&fiche));
    QApplication::processEvents();
  }
  // grab renders the widget, so taking a picture can itself cause a pending paint. Counters are
  // therefore read with this in mind.
  QImage Vue() const { return hote->grab().toImage(); }
};

// Until the first paint the host is not active, and both calls leave the count at 0. Showing it
// makes one redraw, and Repaint then makes the second at once, with no event processing in
// between.
TEST(QLDoubleBufferedCtrl, BeforeItsFirstPaintInvalidateAndRepaintDrawNothing) {
  TFiche f;
  f.hote->Invalidate();
  f.hote->Repaint();
  EXPECT_EQ(f.hote->Redessins, 0);
  EXPECT_FALSE(f.hote->Actif());
  f.Afficher();
  EXPECT_TRUE(f.hote->Actif());
  EXPECT_TRUE(f.hote->PremierAffichageFait());
  EXPECT_EQ(f.hote->Redessins, 1);
  EXPECT_EQ(test::PixelEn(f.Vue(), 170, 30), clAqua);
  f.hote->Repaint();
  EXPECT_EQ(f.hote->Redessins, 2);
}

// The widths go 205, 210, 215, 220 while the clock gains 30 a step. These 120 run no timer; 100
// more run exactly one, and the buffer is redrawn a single time at the last size.
TEST(QLDoubleBufferedCtrl, ASeriesOfSizeChangesRedrawsTheBufferOnce) {
  TFiche f;
  f.Afficher();
  // Taken as a baseline because showing the window has already redrawn the buffer.
  const int avant = f.hote->Redessins;
  for (int i = 1; i <= 4; ++i) {
    f.hote->resize(200 + 5 * i, 60);
    f.horloge->Maintenant += 30;
    // ExecuterEchues returns how many timers it ran, so 0 means the resize timer is still waiting.
    EXPECT_EQ(f.hote->Minuteries()->ExecuterEchues(), 0u);
  }
  QApplication::processEvents();
  EXPECT_EQ(f.hote->Redessins, avant) << "nothing before the timer";
  EXPECT_TRUE(f.hote->MinuterieRedimensionnementActive());
  f.horloge->Maintenant += 100;
  EXPECT_EQ(f.hote->Minuteries()->ExecuterEchues(), 1u);
  EXPECT_FALSE(f.hote->MinuterieRedimensionnementActive());
  QApplication::processEvents();
  // Forces a paint before the count is read, as the expired timer alone need not have painted yet.
  f.Vue();
  EXPECT_EQ(f.hote->Redessins, avant + 1);
  EXPECT_EQ(f.hote->DerniereTaille, (TSize{220, 60}));
  EXPECT_EQ(f.hote->Tampon().GetWidth(), 220);
}

// A width of 70000 is cut to 65535 and a height of -5 is raised to 0. The control has no window
// here, so the sizes reach the buffer without passing through Qt's own limits.
TEST(QLDoubleBufferedCtrl, ABufferWiderOrHigherThan65535IsClamped) {
  TControleEssai controle;
  controle.Preparer(70000, 2);
  EXPECT_EQ(controle.Tampon().GetWidth(), 65535);
  EXPECT_EQ(controle.ZoneTampon(), (TRect{0, 0, 65535, 2}));
  controle.Preparer(3, -5);
  EXPECT_EQ(controle.ZoneTampon(), (TRect{0, 0, 3, 0}));
}

// Two BeginUpdate calls bring the level to 2. Repaint and Invalidate are held back, the first
// EndUpdate goes down to 1 in silence, and the second reaches 0, fires OnEndUpdate once and
// redraws once for both held requests.
TEST(QLDoubleBufferedCtrl, OnlyTheLastOfNestedEndUpdatesFiresAndRepaints) {
  TFiche f;
  f.Afficher();
  int fins = 0;
  f.hote->OnEndUpdate = [&] { ++fins; };
  const int avant = f.hote->Redessins;
  f.hote->BeginUpdate();
  f.hote->BeginUpdate();
  f.hote->Repaint();
  f.hote->Invalidate();
  f.hote->EndUpdate();
  EXPECT_EQ(fins, 0);
  EXPECT_EQ(f.hote->Redessins, avant);
  f.hote->EndUpdate();
  EXPECT_EQ(fins, 1);
  EXPECT_EQ(f.hote->Redessins, avant + 1);
  f.hote->EndUpdate();  // below level 1: nothing
  EXPECT_EQ(fins, 1);
  EXPECT_EQ(f.hote->NiveauMiseAJour(), 0);
}

TEST(QLDoubleBufferedCtrl, PrintingToTheMetafileCanvasDrawsPlainlyAndLeavesTheBufferAndTheDrawnControls) {
  TFiche f;
  f.Afficher();
  auto* controle = f.hote->AjouterControle<TControleCompteur>();
  // Runs at each redraw, on the print path as well. Placing the control paints it once, which is
  // the single extra paint counted at the end.
  f.hote->OnRecreateBuffer = [&](TQLDoubleBufferedCtrl&) {
    controle->SetVisible(true);
    controle->SetBoundsRect(TRect{10, 10, 40, 30});
  };
  f.hote->Repaint();
  f.hote->CreerGraphique();
  // GDI+ may be switched off by the restrictions of the machine, so either outcome is accepted.
  EXPECT_TRUE(f.hote->UtiliserGDIPlus() || RestrictionsApiWindows().SansGDIPlus);
  const int dessins = controle->Dessins;

  TCanvasEnregistreur impression(*CanvasMesure());
  f.hote->SetCanvasExterne(&impression);
  EXPECT_TRUE(f.hote->EstMetafile());
  EXPECT_TRUE(f.hote->EstImpression());
  f.hote->CreerGraphique();
  EXPECT_FALSE(f.hote->UtiliserGDIPlus());
  // The 500 by 300 asked for here concerns the external canvas; the buffer must stay at 200 by 60.
  f.hote->RedessinerTampon(500, 300);
  EXPECT_EQ(f.hote->Tampon().GetWidth(), 200);
  EXPECT_EQ(f.hote->Tampon().GetHeight(), 60);
  // The ellipse has to turn up among the recorded plain shapes and leave no graphics call behind.
  EXPECT_TRUE(impression.AppelsGraphiques().empty());
  bool ellipse = false;
  for (const TFormeEnregistree& forme : impression.Formes()) ellipse = ellipse || forme.Type == tfeEllipse;
  EXPECT_TRUE(ellipse) << "drawn plainly";
  // Drawn controls (placed again) are not painted for print.
  EXPECT_EQ(controle->Dessins, dessins + 1) << "only its placement";
  // The host holds the bare address of impression, which is destroyed before the fixture, so it is
  // detached first.
  f.hote->SetCanvasExterne(nullptr);
}

TEST(QLDoubleBufferedCtrl, AHoverLightsUpOnlyTheControlUnderThePointerAndLeavingPutsItsPlainLookBack) {
  TFiche f;
  TControleCompteur* controle = f.hote->AjouterControle<TControleCompteur>(false, kCurseurClic);
  f.hote->OnRecreateBuffer = [&](TQLDoubleBufferedCtrl&) {
    controle->SetVisible(true);
    controle->SetBoundsRect(TRect{10, 10, 40, 30});
  };
  f.Afficher();
  EXPECT_EQ(test::PixelEn(f.Vue(), 20, 20), clBlue);
  const int redessins = f.hote->Redessins;

  // (20, 20) lies inside the control's rectangle of 10 to 40 by 10 to 30; (100, 40), used below,
  // lies outside it.
  QTest::mouseMove(f.hote, QPoint(20, 20));
  QApplication::processEvents();
  EXPECT_EQ(f.hote->ControleSurvole(), controle);
  EXPECT_EQ(test::PixelEn(f.Vue(), 20, 20), clRed);
  EXPECT_EQ(f.hote->Tampon().GetPixel(20, 20), clBlue) << "the buffer keeps the plain look";
  EXPECT_EQ(f.hote->Redessins, redessins) << "a hover does not redraw the buffer";

  EXPECT_EQ(f.hote->Cursor(), kCurseurClic) << "the control's cursor";

  QTest::mouseMove(f.hote, QPoint(100, 40));
  QApplication::processEvents();
  EXPECT_EQ(f.hote->ControleSurvole(), nullptr);
  EXPECT_EQ(test::PixelEn(f.Vue(), 20, 20), clBlue);
  EXPECT_EQ(f.hote->Cursor(), crDefault);

  QTest::mouseMove(f.hote, QPoint(25, 15));
  QApplication::processEvents();
  EXPECT_EQ(test::PixelEn(f.Vue(), 20, 20), clRed);
  EXPECT_EQ(f.hote->Redessins, redessins);

  // Disabled, it takes no hover and shows the host's cursor.
  controle->SetEnabled(false);
  // The pointer was still inside at (25, 15). It goes out first and comes back, which gives the
  // disabled control a fresh entry to refuse.
  QTest::mouseMove(f.hote, QPoint(100, 40));
  QTest::mouseMove(f.hote, QPoint(20, 20));
  QApplication::processEvents();
  EXPECT_EQ(f.hote->ControleSurvole(), nullptr);
  EXPECT_EQ(f.hote->Cursor(), crDefault);
}

TEST(QLDoubleBufferedCtrl, ACheckBoxInACellTogglesUnderTheMouseAndKeepsItsHover) {
  TFiche f;
  auto* caseACocher = f.hote->AjouterControle<TDrawCheckbox>(false, kCurseurClic);
  caseACocher->SetCaption(u"Actif");
  int clics = 0;
  caseACocher->OnClick = [&](TObject*) { ++clics; };
  f.hote->OnRecreateBuffer = [&](TQLDoubleBufferedCtrl&) {
    caseACocher->SetVisible(true);
    caseACocher->SetPosition(TPoint{10, 10});
  };
  f.Afficher();
  // The reference is the plain, unchecked look, sampled before the pointer comes near.
  const TColor avant = test::PixelEn(f.Vue(), 15, 15);
  QTest::mouseMove(f.hote, QPoint(14, 14));
  QTest::mouseClick(f.hote, Qt::LeftButton, {}, QPoint(14, 14));
  QApplication::processEvents();
  EXPECT_EQ(clics, 1);
  EXPECT_TRUE(caseACocher->GetChecked());
  EXPECT_FALSE(caseACocher->EstAppuye());
  EXPECT_NE(test::PixelEn(f.Vue(), 15, 15), avant) << "checked on the window";
  // The window pixel could differ through the hover alone. The buffer holds the plain look, so a
  // change there shows that the check itself was drawn.
  EXPECT_NE(f.hote->Tampon().GetPixel(15, 15), avant) << "and in the buffer";
  EXPECT_TRUE(caseACocher->EstSurvole());
  // Leaving keeps it checked.
  QTest::mouseMove(f.hote, QPoint(150, 50));
  QApplication::processEvents();
  EXPECT_EQ(test::PixelEn(f.Vue(), 15, 15), f.hote->Tampon().GetPixel(15, 15));
}

TEST(QLDoubleBufferedCtrl, AComboBoxInACellDropsDownAndTheChoiceIsShown) {
  TFiche f;
  TListeAutoFermante liste(f.hote);
  auto* boite = f.hote->AjouterControle<TDrawCombobox>(false, kCurseurClic);
  boite->ListeDeroulante = &liste;
  boite->Items().Add(u"Lundi");
  boite->Items().Add(u"Mardi");
  int clics = 0;
  boite->OnClick = [&](TObject*) { ++clics; };
  int apres = 0;
  boite->OnApresDessin = [&](TDrawControl&) { ++apres; };
  f.hote->OnRecreateBuffer = [&](TQLDoubleBufferedCtrl&) {
    boite->SetVisible(true);
    boite->SetBoundsRect(TRect{10, 10, 130, 10 + boite->GetHauteur()});
  };
  f.Afficher();
  // Read after showing, because the box gets its bounds in the handler during the first redraw.
  const TRect texte = boite->GetTexteRect();
  QTest::mouseMove(f.hote, QPoint(20, 15));
  QTest::mouseClick(f.hote, Qt::LeftButton, {}, QPoint(20, 15));
  QApplication::processEvents();
  ASSERT_TRUE(liste.GetDroppedDown());
  EXPECT_TRUE(boite->EstDeroule());
  EXPECT_EQ(liste.Liste()->count(), 2);
  // Sampled with the list open, so a later rise comes from the choice and not from opening.
  const int apresAvant = apres;

  QListWidget* popup = liste.Liste();
  const QRect ligne = popup->visualItemRect(popup->item(1));
  // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
  // list widget.
  QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, ligne.center());
  QApplication::processEvents();
  EXPECT_FALSE(liste.GetDroppedDown());
  EXPECT_FALSE(boite->EstDeroule());
  EXPECT_EQ(boite->ElementChoisi, 1);
  EXPECT_EQ(boite->Texte(), u"Mardi");
  // The choice counts as the click, not the opening: the second opening below, closed without a
  // choice, leaves the count at 1.
  EXPECT_EQ(clics, 1);
  EXPECT_GT(apres, apresAvant) << "repainted";
  bool encre = false;
  const QImage vue = f.Vue();
  for (int32_t x = texte.Left; x < texte.Left + 30; ++x) {
    for (int32_t y = texte.Top; y < texte.Bottom; ++y) {
      // One pixel that differs from the edit background, within the first 30 columns of the text,
      // is enough to show writing.
      encre = encre || test::PixelEn(vue, x, y) != GetCouleurFondEdition(false);
    }
  }
  EXPECT_TRUE(encre) << "the chosen item is written in the box";

  // Dropped down again and closed without a choice, as a click outside
  // closes it (the offscreen platform hands popups no outside click).
  QTest::mouseMove(f.hote, QPoint(20, 15));
  QTest::mouseClick(f.hote, Qt::LeftButton, {}, QPoint(20, 15));
  ASSERT_TRUE(liste.GetDroppedDown());
  liste.Hide();
  QApplication::processEvents();
  EXPECT_FALSE(liste.GetDroppedDown());
  EXPECT_FALSE(boite->EstDeroule());
  EXPECT_FALSE(boite->EstAppuye());
  EXPECT_EQ(boite->ElementChoisi, 1);
  EXPECT_EQ(clics, 1);
}

TEST(QLDoubleBufferedCtrl, AHintShowsTheCutCaptionOfTheControlUnderThePointer) {
  TFiche f;
  auto* bouton = f.hote->AjouterControle<TDrawButton>(false, kCurseurClic);
  bouton->SetCaption(u"Un bouton au libellé coupé");
  // With automatic width the button would take its natural width and the caption would not be cut.
  bouton->LargeurAuto = false;
  f.hote->OnRecreateBuffer = [&](TQLDoubleBufferedCtrl&) {
    bouton->SetVisible(true);
    // Height comes first: the button is 20 high and 40 wide.
    bouton->SetTaille(20, 40);
    bouton->SetPosition(TPoint{10, 10});
  };
  f.Afficher();
  QTest::mouseMove(f.hote, QPoint(15, 15));
  QApplication::processEvents();
  TInfosHint infos;
  // HintAAfficher is protected. A derived class may name it through itself, and the resulting
  // member pointer then applies to any host, which avoids a cast.
  struct TAcces : TControleEssai {
    static bool Hint(TQLDoubleBufferedCtrl& AControle, TInfosHint& AInfos) {
      return (AControle.*(&TAcces::HintAAfficher))(AInfos);
    }
  };
  EXPECT_TRUE(TAcces::Hint(*f.hote, infos));
  EXPECT_EQ(infos.Texte, u"Un bouton au libellé coupé");
  EXPECT_EQ(infos.PauseReaffichageMs, 200);
  QTest::mouseMove(f.hote, QPoint(150, 50));
  EXPECT_FALSE(TAcces::Hint(*f.hote, infos));
}

}  // namespace
}  // namespace ql::test_QLDoubleBufferedCtrl
