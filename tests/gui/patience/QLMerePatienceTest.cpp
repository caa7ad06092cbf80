// The wait window as a user meets it during a long treatment: "Veuillez
// patienter." under its bar or gauge, an Interrompre button when the
// treatment may be interrupted, the other windows greyed while it shows and
// back once it goes; and its factory, which in deferred mode greys them
// from the start although the window only comes at Afficher.
#include "gui/patience/QLMerePatience.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMetaObject>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/GUID.h"
#include "gui/attente/QLGaugeInfinie.h"
#include "gui/base/ConversionsQt.h"
#include "gui/conteneurs/QLSkinPanel.h"
#include "gui/controles/FichePrincipale.h"
#include "gui/controles/QLLabel.h"
#include "gui/controles/EcranQL.h"
#include "gui/images/QLPNGImage.h"
#include "gui/patience/I_TaskbarNotifications.h"
#include "gui/patience/QLFichePatience.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "gui/standard/QLStdCtrls.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLMerePatience {
namespace {

// The wait windows on screen now.
std::vector<TQLMerePatience*> FenetresPatience() {
  // The pointers are borrowed: each window stays owned by the test, factory or progress that made
  // it. A pointer taken before one of these frees its window must not be used afterwards.
  std::vector<TQLMerePatience*> fenetres;
  // Qt's top-level list holds hidden windows as well, so a window that was created but not yet
  // shown counts too. AProgressDrivesItsOwnWindow relies on this to find its window before
  // Afficher.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* mere = dynamic_cast<TQLMerePatience*>(w)) fenetres.push_back(mere);
  }
  return fenetres;
}

// Whether the application's messages were processed since Poster.
struct TTemoinMessages {
  // As the context object of the queued call, it ties the call to this struct: when the witness is
  // destroyed, Qt drops a call still pending, so the lambda cannot write through a dead this.
  QObject Cible;
  bool Traite = false;
  void Poster() {
    Traite = false;
    // A queued call runs only when the thread's events are processed, so Traite stays false until
    // the code under test, or the test itself, pumps messages.
    QMetaObject::invokeMethod(&Cible, [this] { Traite = true; }, Qt::QueuedConnection);
  }
};

// A main form that mirrors the waits on the taskbar, writing down the calls.
class TFicheAvecBarre : public QWidget, public ITaskbarNotifications {
 public:
  void DebutProgressionIndeterminee() override { Appels.push_back("indeterminee"); }
  void DebutProgression() override { Appels.push_back("debut"); }
  void SignalerConfirmation() override { Appels.push_back("confirmation"); }
  void SignalerInformation() override { Appels.push_back("information"); }
  void FinSignalement() override { Appels.push_back("fin"); }
  void SetProgressionMax(int32_t AMax) override { Appels.push_back("max " + std::to_string(AMax)); }
  void SetProgressionValeur(int32_t AValeur) override { Appels.push_back("valeur " + std::to_string(AValeur)); }
  // Kept in the order received, with the argument written into the entry, as in "max 100", so that
  // one comparison checks the calls, their values and their order.
  std::vector<std::string> Appels;
};

class QLMerePatience : public ::testing::Test {
 protected:
  // Both windows are exposed before the main form is registered. If an assertion fails here, the
  // test body is skipped.
  void SetUp() override {
    for (QWidget* w : {Principale.get(), Autre.get()}) {
      w->resize(300, 200);
      w->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    DefinirFichePrincipale(Principale.get());
  }
  void TearDown() override {
    // Messages left over by the test run while both windows still exist.
    QCoreApplication::processEvents();
    // The registration is global and outlives the fixture, so it is cleared before Principale is
    // destroyed with the members, after TearDown.
    DefinirFichePrincipale(nullptr);
  }
  // A window of its own, no factory.
  std::unique_ptr<TQLMerePatience> Creer(TQLPatienceOptions AOptions, const String* ATitre = nullptr) {
    // The caller owns the result, so a window local to a test is gone before TearDown runs. With
    // ATitre left null the window shows its default title.
    return std::unique_ptr<TQLMerePatience>(
        CreerFiche<TQLMerePatience>(Principale.get(), nullptr, nullptr, CreerGUID(), ATitre, AOptions));
  }
  // This is not the opposite of AutresGrisees: with only one of the two windows greyed both answer
  // false, so a greying or restoring done halfway fails whichever is expected.
  bool AutresActives() const { return Principale->isEnabled() && Autre->isEnabled(); }
  bool AutresGrisees() const { return !Principale->isEnabled() && !Autre->isEnabled(); }

  // Two windows are needed because the wait must grey unrelated top-level windows as well as the
  // main form it is created for.
  std::unique_ptr<QWidget> Principale = std::make_unique<QWidget>();
  std::unique_ptr<QWidget> Autre = std::make_unique<QWidget>();
};

TEST_F(QLMerePatience, ShowsItsTextsAndPictureAndGreysTheOtherWindowsWhileShown) {
  auto mere = Creer({});
  EXPECT_EQ(mere->LabelTitre()->Caption(), u"Traitement en cours...");
  EXPECT_EQ(mere->LabelPatientez()->Caption(), u"Veuillez patienter.");
  EXPECT_EQ(mere->BoutonInterrompre()->Caption(), u"&Interrompre");
  // Creating the window neither shows it nor greys anything; both wait for Afficher.
  EXPECT_FALSE(mere->isVisible());
  EXPECT_TRUE(AutresActives());

  mere->Afficher();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mere.get()));
  EXPECT_TRUE(AutresGrisees());
  EXPECT_TRUE(mere->isEnabled());
  // isHidden reads the button's own hidden state, whereas isVisible would also be false because of
  // a hidden parent.
  EXPECT_TRUE(mere->BoutonInterrompre()->isHidden());
  EXPECT_EQ(mere->width(), 456);
  const QImage image = mere->grab().toImage();
  // Framed in grey shade 7; the hourglass's orange sand in its picture.
  EXPECT_EQ(test::PixelEn(image, 0, 50), CouleursNeutres[7]);
  EXPECT_EQ(test::PixelEn(image, 200, 0), CouleursNeutres[7]);
  const QRect cadreImage = mere->Image()->geometry();
  EXPECT_EQ(cadreImage.width(), 80);
  // The sample point is taken from the picture's own frame, 40 being the middle of its 80 pixels,
  // so it follows the picture if the layout moves it.
  EXPECT_EQ(test::PixelEn(image, cadreImage.left() + 40, cadreImage.top() + 30), CouleurRgb(0xF3, 0x8F, 0x19));

  // It cannot be closed while shown.
  mere->Close();
  EXPECT_TRUE(mere->isVisible());
  mere->Masquer();
  EXPECT_FALSE(mere->isVisible());
  EXPECT_TRUE(AutresActives());
  // Shown again, it greys them again.
  mere->Afficher();
  EXPECT_TRUE(AutresGrisees());
  // Freed while still shown, without Masquer, the window must give the others back from its
  // destruction.
  mere.reset();
  EXPECT_TRUE(AutresActives());
}

// One set of options and what it should put on screen. Jauge chooses between two exclusive
// controls: true expects the endless gauge, false the progress bar.
struct TCasDisposition {
  const char* Nom;
  TQLPatienceOptions Options;
  bool Jauge;
  bool Secondaire;
  bool Bouton;
};

TEST_F(QLMerePatience, EachSetOfOptionsLaysOutItsControls) {
  // "tout" combines the second text and the button but keeps the bar, since the gauge takes the
  // bar's place instead of adding to it.
  const TCasDisposition cas[] = {
      {"barre seule", {}, false, false, false},
      {"jauge", {QLPOInfinie}, true, false, false},
      {"texte secondaire", {QLPOInfoSecondaire}, false, true, false},
      {"jauge et bouton", {QLPOInfinie, QLPOAvecInterruption}, true, false, true},
      {"tout", {QLPOInfoSecondaire, QLPOAvecInterruption}, false, true, true},
  };
  for (const TCasDisposition& c : cas) {
    // Names the case in the failure messages, as all five share the same assertions.
    SCOPED_TRACE(c.Nom);
    auto mere = Creer(c.Options);
    // The text is given in each case, even where its label should not show, so that the option
    // alone decides the label's visibility.
    mere->SetTexteInfo(u"Lecture des fiches");
    mere->Afficher();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mere.get()));
    EXPECT_EQ(mere->JaugeInfinie()->isVisible(), c.Jauge);
    EXPECT_EQ(mere->ProgressBar()->isVisible(), !c.Jauge);
    EXPECT_EQ(mere->LabelTexteSecondaire()->isVisible(), c.Secondaire);
    EXPECT_EQ(mere->BoutonInterrompre()->isVisible(), c.Bouton);
    // The cast gives both branches a common type; the checks below then apply to whichever of the
    // two controls is shown.
    const QWidget* barre = c.Jauge ? static_cast<QWidget*>(mere->JaugeInfinie()) : mere->ProgressBar();
    // The bar or gauge must start below the lowest label shown: the second text when there is one,
    // the title otherwise.
    const QWidget* auDessus = c.Secondaire ? static_cast<QWidget*>(mere->LabelTexteSecondaire()) : mere->LabelTitre();
    EXPECT_EQ(mere->LabelTitre()->y(), 0);
    EXPECT_GE(barre->y(), auDessus->geometry().bottom() + 1);
    EXPECT_EQ(barre->height(), 20);
    // "Veuillez patienter." 6 pixels under the bar or gauge.
    EXPECT_EQ(mere->LabelPatientez()->y(), barre->geometry().bottom() + 1 + 6);
    if (c.Bouton) {
      const QRect bouton = mere->BoutonInterrompre()->geometry();
      EXPECT_EQ(bouton.height(), 22);
      // The button's lower edge coincides with the panel's, so the panel has no spare space
      // beneath it.
      EXPECT_EQ(bouton.bottom() + 1, mere->PanelCtrls()->height());
      // Nothing hides it: it sits under the text.
      EXPECT_GT(bouton.top(), mere->LabelPatientez()->geometry().bottom());
    }
  }
}

TEST_F(QLMerePatience, TheEndlessGaugeSlidesRedPicturesOverWhiteOnlyWhileShownAndThePictureIsThePngResource) {
  auto mere = Creer({QLPOInfinie});
  // The picture: the "Patienter" PNG, 80 pixels square on screen.
  EXPECT_EQ(mere->ImagePatienter().FNomRessource, u"Patienter");
  EXPECT_FALSE(mere->ImagePatienter().Empty());
  TQLGaugeInfinie* jauge = mere->JaugeInfinie();
  EXPECT_EQ(jauge->NbImage(), 3);
  EXPECT_EQ(jauge->Couleur(), clRed);
  EXPECT_TRUE(jauge->ChangeCouleurPicture());
  // The gauge is already chosen by the options, but its animation waits for the window to show.
  EXPECT_FALSE(jauge->EnAnimation());

  mere->Afficher();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mere.get()));
  EXPECT_TRUE(jauge->EnAnimation());
  EXPECT_EQ(jauge->height(), 20);
  // Frames drawn until the pictures are inside the box: red over white.
  for (int i = 0; i < 400 && jauge->Position() < jauge->width() / 2; ++i) jauge->DessinerEtape();
  // The loop above stops once Position reaches half the gauge's width, or after 400 steps, so a
  // gauge that does not advance fails the colour checks instead of hanging the test.
  const QImage vue = jauge->grab().toImage();
  bool rouge = false;
  bool blanc = false;
  // Three pixels are skipped at each end to keep the border out of the scan, which reads a single
  // line at mid-height.
  for (int x = 3; x < vue.width() - 3; ++x) {
    const QColor c = vue.pixelColor(x, vue.height() / 2);
    // Red is accepted within a range, so blended edge pixels do not matter, while white must be
    // exact. One column of each is enough.
    rouge = rouge || (c.red() > 0xC0 && c.green() < 0x60 && c.blue() < 0x60);
    blanc = blanc || c == QColor(Qt::white);
  }
  EXPECT_TRUE(rouge);
  EXPECT_TRUE(blanc);

  // Options without the gauge: the bar shows, the gauge stops.
  mere->SetOptions({});
  // The options change on a window already shown, so the layout must follow at once, without a
  // Masquer and Afficher between.
  EXPECT_FALSE(jauge->isVisible());
  EXPECT_FALSE(jauge->EnAnimation());
  EXPECT_TRUE(mere->ProgressBar()->isVisible());
}

TEST_F(QLMerePatience, TheInterrompreButtonSetsTheInterruption) {
  auto mere = Creer({QLPOAvecInterruption, QLPOInfinie});
  mere->Afficher();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mere.get()));
  EXPECT_FALSE(mere->EstInterrompu());
  QTest::mouseClick(mere->BoutonInterrompre(), Qt::LeftButton);
  EXPECT_TRUE(mere->EstInterrompu());
  // Clearing the interruption lets the same window serve on: the click already counted must not be
  // reported again.
  mere->NettoyerInterruption();
  EXPECT_FALSE(mere->EstInterrompu());
  // A click still waiting in the queue counts: EstInterrompu processes it.
  QTest::mouseClick(mere->BoutonInterrompre(), Qt::LeftButton);
  // The second click is not read before the window hides. After the hide and the new show
  // EstInterrompu answers false, so a new wait does not inherit an interruption from the previous
  // one.
  mere->Masquer();
  mere->Afficher();
  EXPECT_FALSE(mere->EstInterrompu());
}

TEST_F(QLMerePatience, ValuesFollowTheOptions) {
  // Counting down: the maximum set, the wait starts there.
  auto decroissant = Creer({QLPODecroissant});
  decroissant->SetValeurMax(40);
  EXPECT_EQ(decroissant->GetValeur(), 40);
  EXPECT_EQ(decroissant->ProgressBar()->value(), 40);
  decroissant->Incrementer(15);
  // Incrementer moves towards zero here: 40 - 15 = 25. The next call would give 25 - 100 = -75 and
  // is held at 0.
  EXPECT_EQ(decroissant->GetValeur(), 25);
  decroissant->Incrementer(100);
  EXPECT_EQ(decroissant->GetValeur(), 0);

  // What remains: 30 of 100 shows 70, the bar green up to there.
  auto restant = Creer({QLPOAfficherRestant});
  restant->SetValeur(30);
  // Only the bar shows the remainder, 100 - 30 = 70, with the default maximum of 100.
  EXPECT_EQ(restant->ProgressBar()->value(), 70);
  restant->Afficher();
  // The toolkit shades the bar's colour: bright green, red and blue low.
  const QImage barre = restant->ProgressBar()->grab().toImage();
  // Reads the bar at mid-height, at a percentage of its width. The samples at 60 and 80 stand ten
  // points either side of the expected edge at 70, clear of rounding and borders.
  auto vert = [&](int32_t APourcent) {
    const QColor c = barre.pixelColor(barre.width() * APourcent / 100, barre.height() / 2);
    return c.green() > 0xE0 && c.red() < 0x80 && c.blue() < 0x80;
  };
  EXPECT_TRUE(vert(60));
  EXPECT_FALSE(vert(80));

  // The position's number over the bar; a percentage otherwise.
  auto chiffre = Creer({QLPOChiffreProgression});
  chiffre->SetValeur(42);
  EXPECT_EQ(chiffre->ProgressBar()->TexteAffiche(), u"42");
  auto pourcentage = Creer({QLPOPourcentageProgression});
  pourcentage->SetValeur(25);
  EXPECT_EQ(pourcentage->ProgressBar()->TexteAffiche(), u"25%");
  auto muette = Creer({});
  muette->SetValeur(25);
  EXPECT_EQ(muette->ProgressBar()->TexteAffiche(), u"");

  // Kept within the bounds.
  muette->Incrementer(500);
  // 25 + 500 is held at the default maximum of 100.
  EXPECT_EQ(muette->GetValeur(), 100);
}

TEST_F(QLMerePatience, ProcessesMessagesOnUpdatesButNotAtTheBounds) {
  auto mere = Creer({QLPOForcerProcessMessage});
  mere->Afficher();
  TTemoinMessages temoin;
  temoin.Poster();
  mere->SetValeur(50);
  // The message was posted just before SetValeur and nothing else pumps events in between, so
  // SetValeur itself must have processed it.
  EXPECT_TRUE(temoin.Traite);
  temoin.Poster();
  mere->SetValeur(100);
  // 100 is the upper bound: the bar takes the value, but the posted message stays in the queue
  // despite the option.
  EXPECT_FALSE(temoin.Traite);
  EXPECT_EQ(mere->ProgressBar()->value(), 100);
  // Without the option an update leaves them waiting.
  auto calme = Creer({});
  // The message posted before the previous update is still waiting, so it serves as the witness
  // here without a new Poster.
  calme->SetValeur(50);
  EXPECT_FALSE(temoin.Traite);
  QCoreApplication::processEvents();
  // Shows that the message was merely waiting; a lost one would have made the two checks above
  // pass for nothing.
  EXPECT_TRUE(temoin.Traite);
}

TEST_F(QLMerePatience, ALongerTitleMakesTheShownWindowTaller) {
  auto mere = Creer({});
  mere->Afficher();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mere.get()));
  // Both heights are taken with the short title, as the reference for the growth checked below.
  const int hauteur = mere->height();
  const int ligne = mere->LabelTitre()->height();
  mere->SetTexteTitre(u"Recalcul des emplois du temps de tous les groupes, de toutes les salles et de tous "
                      u"les enseignants de l'établissement");
  // Makes sure the title really wrapped; otherwise the next equality would hold with no growth at
  // all.
  EXPECT_GT(mere->LabelTitre()->height(), ligne);
  // The window grows by exactly what the title gained: a title going from 16 to 32 pixels adds 16
  // to the window.
  EXPECT_EQ(mere->height(), hauteur + mere->LabelTitre()->height() - ligne);
  // The whole title shows above the bar.
  EXPECT_GT(mere->ProgressBar()->y(), mere->LabelTitre()->geometry().bottom());
}

TEST_F(QLMerePatience, ADeferredFactoryGreysTheWindowsFromInstancierAndMakesNoWindowWhenFreedFirst) {
  const IPtr<TFabriqueMerePatience> fabrique = ql::Creer<TFabriqueMerePatience>(true);
  const TGUID id = CreerGUID();
  fabrique->Instancier(id, {QLPOInfinie}, u"Import");
  EXPECT_TRUE(AutresGrisees());
  // These updates come before there is a window; they must be accepted without creating one.
  fabrique->SetValeur(id, 10);
  fabrique->SetChangeTitre(id, u"Import des élèves");
  EXPECT_TRUE(FenetresPatience().empty());
  fabrique->Liberer(id);
  EXPECT_TRUE(FenetresPatience().empty());
  // The greying came from Instancier, so Liberer has to undo it even though no window was ever
  // made.
  EXPECT_TRUE(AutresActives());

  // Shown, the window takes what it was told meanwhile, and greys nothing
  // a second time: hiding gives the windows back.
  fabrique->Instancier(id, {}, u"Import");
  // The identifier freed above is used again, so Liberer must have left nothing of the first wait
  // behind.
  fabrique->SetChangeTitre(id, u"Import des élèves");
  fabrique->SetValeur(id, 10);
  fabrique->Afficher(id);
  TQLMerePatience* mere = fabrique->Mere(id);
  ASSERT_NE(mere, nullptr);
  EXPECT_TRUE(mere->isVisible());
  EXPECT_TRUE(mere->isEnabled());
  EXPECT_EQ(mere->LabelTitre()->Caption(), u"Import des élèves");
  EXPECT_EQ(mere->GetValeur(), 10);
  EXPECT_TRUE(AutresGrisees());
  fabrique->Masquer(id);
  EXPECT_TRUE(AutresActives());
  fabrique->Liberer(id);
  EXPECT_TRUE(FenetresPatience().empty());
}

TEST_F(QLMerePatience, TheFactoryAnswersForAnIdentifierWithoutWindow) {
  const IPtr<TFabriqueMerePatience> fabrique = ql::Creer<TFabriqueMerePatience>(false);
  const TGUID inconnu = CreerGUID();
  // An unknown identifier reads as interrupted, so a treatment polling after its window has gone
  // is told to stop. Clearing it fails, and its rectangle is empty.
  EXPECT_TRUE(fabrique->Interruption(inconnu));
  EXPECT_FALSE(fabrique->NettoyerInterruptionFenetre(inconnu));
  EXPECT_EQ(fabrique->GetScreenRect(inconnu), TRect{});
  fabrique->SetValeur(inconnu, 3);  // nothing to update: nothing happens

  const TGUID id = CreerGUID();
  fabrique->Instancier(id, {QLPOAvecInterruption}, u"Copie");
  TQLMerePatience* mere = fabrique->Mere(id);
  ASSERT_NE(mere, nullptr);
  // Without the deferred mode the window exists from Instancier, but it stays hidden and greys
  // nothing until Afficher.
  EXPECT_FALSE(mere->isVisible());
  EXPECT_TRUE(AutresActives());
  fabrique->Afficher(id);
  EXPECT_FALSE(fabrique->Interruption(id));
  EXPECT_EQ(fabrique->GetScreenRect(id), RectDepuisQt(mere->frameGeometry()));
  QTest::mouseClick(mere->BoutonInterrompre(), Qt::LeftButton);
  EXPECT_TRUE(fabrique->Interruption(id));
  EXPECT_TRUE(fabrique->NettoyerInterruptionFenetre(id));
  EXPECT_FALSE(fabrique->Interruption(id));
  // Freed by its owner, the window leaves the factory too.
  delete mere;
  // The window was deleted behind the factory's back, so the factory must have dropped its
  // pointer; returning the old one would hand out a dead window.
  EXPECT_EQ(fabrique->Mere(id), nullptr);
  EXPECT_TRUE(AutresActives());
}

TEST_F(QLMerePatience, AProgressDrivesItsOwnWindow) {
  IPtr<IProgression> progression = CreerProgressionPatience({QLPOAvecInterruption}, u"Export");
  // An assertion and not an expectation, because front() on an empty vector is undefined.
  ASSERT_EQ(FenetresPatience().size(), 1u);
  TQLMerePatience* mere = FenetresPatience().front();
  EXPECT_FALSE(mere->isVisible());
  progression->Afficher();
  EXPECT_TRUE(mere->isVisible());
  EXPECT_EQ(mere->LabelTitre()->Caption(), u"Export");
  progression->SetValeur(100);
  EXPECT_EQ(mere->ProgressBar()->value(), 100);
  EXPECT_FALSE(progression->Interruption());
  QTest::mouseClick(mere->BoutonInterrompre(), Qt::LeftButton);
  EXPECT_TRUE(progression->Interruption());
  // Letting go of the progress destroys its window, so mere dangles from here on and only the list
  // of windows may be consulted.
  progression = nullptr;
  EXPECT_TRUE(FenetresPatience().empty());
  EXPECT_TRUE(AutresActives());
}

TEST_F(QLMerePatience, InitialiserShowsAFreshBarAndABusyWindowIgnoresProgress) {
  auto mere = Creer({QLPOInfinie, QLPOAvecInterruption});
  mere->SetValeur(30);
  // Initialiser shows the window by itself and replaces the options it was created with: the gauge
  // and the button go, and the value of 30 returns to 0.
  mere->Initialiser(50);
  EXPECT_TRUE(mere->isVisible());
  EXPECT_TRUE(mere->ProgressBar()->isVisible());
  EXPECT_TRUE(mere->BoutonInterrompre()->isHidden());
  EXPECT_EQ(mere->ValeurMax(), 50);
  EXPECT_EQ(mere->ProgressBar()->maximum(), 50);
  EXPECT_EQ(mere->GetValeur(), 0);
  mere->Progresser(5, 10);
  // The second argument of Progresser extends the maximum, 50 + 10 = 60, and the first advances
  // the value, 0 + 5 = 5.
  EXPECT_EQ(mere->ValeurMax(), 60);
  EXPECT_EQ(mere->ProgressBar()->value(), 5);

  mere->SetOccupe(true);
  EXPECT_EQ(GetCurseurEcran(), crHourGlass);
  EXPECT_FALSE(mere->ProgressBar()->isEnabled());
  mere->Progresser(5, 0);
  // The step made while busy is dropped, not kept for later: the one after SetOccupe(false) brings
  // 5 to 10, not 15.
  EXPECT_EQ(mere->GetValeur(), 5);
  mere->SetOccupe(false);
  // The cursor belongs to the whole screen, so leaving the busy state must restore it for the
  // other tests too.
  EXPECT_EQ(GetCurseurEcran(), crDefault);
  mere->Progresser(5, 0);
  EXPECT_EQ(mere->GetValeur(), 10);
}

TEST_F(QLMerePatience, AMainFormOfferingTheTaskbarMirrorsTheWait) {
  TFicheAvecBarre principale;
  DefinirFichePrincipale(&principale);
  // Creer still passes the fixture's Principale; the taskbar calls reach this other form because
  // it is the registered main form.
  auto mere = Creer({QLPOInfinie});
  mere->SetValeur(20);  // hidden: nothing mirrored
  mere->Afficher();
  mere->Masquer();
  mere.reset();
  // The calls are compared once the window is freed, so both "fin" are counted. A call sent by
  // SetValeur while the window was hidden would appear as an extra entry; the value is passed on
  // with the showing.
  EXPECT_EQ(principale.Appels,
            (std::vector<std::string>{"max 100", "valeur 20", "indeterminee", "fin", "fin"}));
}

}  // namespace
}  // namespace ql::test_QLMerePatience
