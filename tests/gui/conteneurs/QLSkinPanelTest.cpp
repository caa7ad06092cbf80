// What a user (and the developer's inspector) sees of the skinned panel:
// its own caption, drawn only with ShowCaption and before OnPaint, one
// post-resize event after quick resizes, children left alone without
// GestionActivation, its toast and its diagnostics.
#include "gui/conteneurs/QLSkinPanel.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <vector>

#include "gui/controles/EtatComposant.h"
#include "gui/boucle/MinuteriesNumerotees.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLSkinPanel {
namespace {

// Works a skinned panel through its public calls and reads back its state, its painted pixels and
// the events it fired. The resize tests share a fixture that puts the panel's timers on a manual
// clock, so a delayed event needs the test to advance the clock and run the due timers. Skin data
// reaches a panel by direct assignment or from the panel it is parented to. The toast test
// installs a recording factory for the whole process and removes it again before checking the
// results.
TEST(QLSkinPanel, TheCaptionIsItsOwnTheNameIsRefusedAndTheToolkitCaptionStaysEmpty) {
  TQLSkinPanel panneau;
  panneau.setObjectName("PanelBtns");
  EXPECT_FALSE(panneau.ShowCaption()) << "off after construction";
  EXPECT_EQ(panneau.CaptionFormat(), pcfDefault);
  // A caption equal to the object name is refused and stays empty, so the name has to be set
  // before this call for the check to mean anything.
  panneau.SetCaption(u"PanelBtns");
  EXPECT_EQ(panneau.Caption(), u"");
  panneau.SetCaption(u"Boutons");
  EXPECT_EQ(panneau.Caption(), u"Boutons");
  // The qualified call reads the base class's caption, which the panel leaves empty while it keeps
  // its own text.
  EXPECT_EQ(panneau.TControleQL::Caption(), u"");

  TFont police;
  InitialiserPoliceGras(&police, clWindowText);
  // Setting a font is enough to switch the caption format from default to customized.
  panneau.SetFont(police);
  EXPECT_EQ(panneau.CaptionFormat(), pcfCustomized);
}

TEST(QLSkinPanel, TheCaptionShowsOnlyWithShowCaptionAndOnPaintComesAfterIt) {
  QWidget fiche;
  fiche.resize(200, 60);
  auto* panneau = new TQLSkinPanel(&fiche);
  panneau->setGeometry(0, 0, 200, 60);
  panneau->SetColor(clWhite);
  panneau->SetCaption(u"MMMMMM");
  bool legendeAvantPeinture = false;
  panneau->OnPaint = [&](QWidget* ASender) {
    // A filled label rectangle shows that the caption was already placed when the event ran. The
    // flag is rewritten at each paint, so the last one counts.
    legendeAvantPeinture = ASender == panneau && panneau->LabelRect().Right > panneau->LabelRect().Left;
  };
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  // Counts the pixels of the whole image that are not white. With the caption off the count must
  // be exactly 0, so the panel may paint nothing but its background.
  const auto encre = [](const QImage& AImage) {
    int n = 0;
    for (int x = 0; x < AImage.width(); ++x) {
      for (int y = 0; y < AImage.height(); ++y) n += test::PixelEn(AImage, x, y) != clWhite;
    }
    return n;
  };
  EXPECT_EQ(encre(panneau->grab().toImage()), 0) << "stored, not drawn";
  EXPECT_EQ(panneau->LabelRect(), TRect{});

  panneau->SetShowCaption(true);
  const QImage image = panneau->grab().toImage();
  EXPECT_GT(encre(image), 20);
  EXPECT_TRUE(legendeAvantPeinture);
  // Centred both ways by default.
  const TRect legende = panneau->LabelRect();
  // The middle of a 200 by 60 panel is (100, 30); the margin of 2 absorbs the rounding of the text
  // size.
  EXPECT_NEAR((legende.Left + legende.Right) / 2, 100, 2);
  EXPECT_NEAR((legende.Top + legende.Bottom) / 2, 30, 2);
  // The inspector reads where it was drawn.
  EXPECT_EQ(panneau->InfosDebug()->at(dgInfos), u"LabelRect: " + TexteRectDebug(legende));
}

// A shown panel whose timers run on a manual clock.
struct TPanneauAffiche {
  QWidget fiche;
  TQLSkinPanel* panneau = new TQLSkinPanel(&fiche);
  IPtr<test::THorlogeManuelle> horloge = Creer<test::THorlogeManuelle>();
  TPanneauAffiche() {
    fiche.resize(300, 300);
    // The clock is in place before the window is shown, so timers started by showing it already
    // run on manual time. Each test waits for the window itself, since an ASSERT cannot leave a
    // constructor.
    panneau->DefinirHorlogeMinuteries(horloge);
    fiche.show();
  }
};

TEST(QLSkinPanel, QuickResizesFirePreResizeEachTimeAndPostResizeOnce) {
  TPanneauAffiche affiche;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&affiche.fiche));
  TQLSkinPanel* panneau = affiche.panneau;
  const IPtr<test::THorlogeManuelle>& horloge = affiche.horloge;
  int avant = 0;
  int apres = 0;
  panneau->OnPreResize = [&](QWidget*) { ++avant; };
  panneau->OnPostResize = [&](QWidget*) { ++apres; };
  // Each size differs from the one before, 101 × 51 up to 105 × 55, because Qt sends no resize
  // event when the size stays the same.
  for (int i = 1; i <= 5; ++i) panneau->resize(100 + i, 50 + i);
  EXPECT_EQ(avant, 5);
  EXPECT_EQ(apres, 0);
  // The due timers are run twice, at 1 ms and at 11 ms. The second pass would show a further event
  // still waiting after the first.
  horloge->Maintenant += 1;
  ASSERT_NE(panneau->Minuteries(), nullptr);
  panneau->Minuteries()->ExecuterEchues();
  horloge->Maintenant += 10;
  panneau->Minuteries()->ExecuterEchues();
  EXPECT_EQ(apres, 1);
}

TEST(QLSkinPanel, APanelResizedWhileHiddenFiresItsPostResizeWhenShown) {
  TPanneauAffiche affiche;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&affiche.fiche));
  TQLSkinPanel* panneau = affiche.panneau;
  panneau->hide();
  int apres = 0;
  panneau->OnPostResize = [&](QWidget*) { ++apres; };
  // Qt holds back the resize event of a hidden widget until it is shown, so nothing is reported
  // yet.
  panneau->resize(120, 80);
  panneau->show();
  EXPECT_EQ(apres, 1) << "at once, without waiting for the timer";
  affiche.horloge->Maintenant += 10;
  // No timer may be left to run after the immediate event, or the same resize would be reported
  // twice.
  EXPECT_EQ(panneau->Minuteries()->ExecuterEchues(), 0u);
  EXPECT_EQ(apres, 1);
}

TEST(QLSkinPanel, ActivationSpreadsOnlyWithGestionActivation) {
  QWidget fiche;
  auto* sans = new TQLSkinPanel(&fiche);
  auto* enfantSans = new QLineEdit(sans);
  auto* avec = new TQLSkinPanel(&fiche);
  // Spreading is off by default, as the other panel shows, and is switched on for this one only.
  avec->SetGestionActivation(true);
  auto* enfantAvec = new QLineEdit(avec);
  int activations = 0;
  avec->SetSurActivation([&](QWidget* ASender) { activations += ASender == avec; });

  EXPECT_FALSE(sans->GestionActivation());
  sans->SetEnabled(false);
  avec->SetEnabled(false);
  // Both edits are disabled in effect through their parents; only the explicit flag shows whether
  // the panel touched the child itself.
  EXPECT_FALSE(enfantSans->testAttribute(Qt::WA_ForceDisabled)) << "left alone";
  EXPECT_TRUE(enfantAvec->testAttribute(Qt::WA_ForceDisabled));
  avec->SetEnabled(true);
  EXPECT_FALSE(enfantAvec->testAttribute(Qt::WA_ForceDisabled));
  // One event for the enabling; the earlier disabling must not add to it.
  EXPECT_EQ(activations, 1);
}

TEST(QLSkinPanel, InfosDebugNamesTheColourSetOrTheMissingSkinDataAndTheCaptionRectangle) {
  QWidget fiche;
  auto* panneau = new TQLSkinPanel(&fiche);
  {
    const auto infos = panneau->InfosDebug();
    // Without skin data the diagnostics hold an error entry and no information entry; once skin
    // data is set it is the other way round.
    EXPECT_EQ(infos->at(dgErreur), TexteErreurDebug(u"QLSkinInformations.QLSkinData NIL"));
    EXPECT_EQ(infos->count(dgInfos), 0u);
  }
  TQLSkinData skin;
  panneau->Skinnable().SetQLSkinData(&skin);
  const auto commandes = panneau->CommandesDebug();
  // Stops the test before the indexing below if a command is missing.
  ASSERT_EQ(commandes->size(), 2u);
  EXPECT_EQ((*commandes)[0].Name, u"ShowCaption := True");
  EXPECT_EQ((*commandes)[1].Name, u"ShowCaption := False");
  (*commandes)[0].Execute((*commandes)[0]);
  EXPECT_TRUE(panneau->ShowCaption());
  const auto infos = panneau->InfosDebug();
  EXPECT_EQ(infos->count(dgErreur), 0u);
  // The rectangle is all zeros even though ShowCaption is now on, because the window is never
  // shown and the caption has not been drawn.
  EXPECT_EQ(infos->at(dgInfos), u"<div>JeuCouleur: NEUTRE</div><br>LabelRect: (0,0) (0,0)");
  (*commandes)[1].Execute((*commandes)[1]);
  EXPECT_FALSE(panneau->ShowCaption());
}

// A toast that writes down what the panel asks of it.
class TToastEssai : public TImplemente<TObjetInterfacable, IToast> {
  QL_CLASSE(TToastEssai, TObjetInterfacable)

 public:
  TToastEssai() : TImplemente(true) {}
  // Each call overwrites the last, so the fields describe the most recent request.
  void Afficher(uint8_t AGenre, const String& ATexte, bool AEnBasADroite) override {
    Visible = true;
    Genre = AGenre;
    Texte = ATexte;
    EnBasADroite = AEnBasADroite;
  }
  // Only the visibility changes; the kind and the text stay readable after closing.
  void Fermer() override { Visible = false; }
  bool EstVisible() override { return Visible; }
  bool Visible = false;
  uint8_t Genre = 0;
  String Texte;
  bool EnBasADroite = false;
};

// Notes each control a toast is asked for and keeps a reference to the last toast, so the test can
// read what the panel sent to it.
class TInstanciateurEssai : public TImplemente<TObjetInterfacable, IInstanciateurToast> {
  QL_CLASSE(TInstanciateurEssai, TObjetInterfacable)

 public:
  TInstanciateurEssai() : TImplemente(true) {}
  IPtr<IToast> Creer(QWidget* AControle) override {
    Controles.push_back(AControle);
    // The full qualification is needed because the member Creer hides the free function of the
    // same name here.
    Dernier = ::ql::Creer<TToastEssai>();
    return Dernier;
  }
  std::vector<QWidget*> Controles;
  IPtr<TToastEssai> Dernier;
};

TEST(QLSkinPanel, TheToastIsMadeOnceForThePanelShownAndHidden) {
  TQLSkinPanel panneau;
  panneau.AfficherToast(1, u"Sans fabrique", true);
  EXPECT_FALSE(panneau.EstToastVisible()) << "no toast without the process's factory";

  const auto instanciateur = Creer<TInstanciateurEssai>();
  DefinirInstanciateurToast(instanciateur);
  panneau.AfficherToast(2, u"Enregistré", true);
  panneau.AfficherToast(3, u"Encore", false);
  // Removed before the checks, so that a failed ASSERT cannot leave the factory in place for later
  // tests. The panel already has its toast and needs the factory no more.
  DefinirInstanciateurToast(nullptr);
  // Two displays but one entry: the second call reuses the first toast, which now carries kind 3
  // and the second text.
  EXPECT_EQ(instanciateur->Controles, std::vector<QWidget*>({&panneau}));
  ASSERT_TRUE(instanciateur->Dernier);
  EXPECT_EQ(instanciateur->Dernier->Genre, 3);
  EXPECT_EQ(instanciateur->Dernier->Texte, u"Encore");
  EXPECT_FALSE(instanciateur->Dernier->EnBasADroite);
  EXPECT_TRUE(panneau.EstToastVisible());
  panneau.MasquerToast();
  EXPECT_FALSE(panneau.EstToastVisible());
}

TEST(QLSkinPanel, AChildPanelMadeInsideAnInitialisedPanelTakesItsSkinData) {
  // Declared before the panel, so it is destroyed after the panels that point to it.
  TQLSkinData skin;
  TQLSkinPanel racine;
  racine.Skinnable().SetQLSkinData(&skin);
  std::vector<TQLSkinData*> recues;
  // A child built with its parent has the skin data when the constructor returns, too early for a
  // callback to be attached, so the pointer is checked instead.
  auto* enfant = new TQLSkinPanel(&racine);
  EXPECT_EQ(enfant->Skinnable().GetQLSkinData(), &skin);
  // Made without a parent to leave time for attaching the callback; setParent then delivers the
  // skin data and gives the panel ownership.
  auto* tardif = new TQLSkinPanel();
  tardif->OnPostInitSkinData = [&](TQLSkinData* ASkin) { recues.push_back(ASkin); };
  tardif->setParent(&racine);
  EXPECT_EQ(recues, std::vector<TQLSkinData*>({&skin}));
}

}  // namespace
}  // namespace ql::test_QLSkinPanel
