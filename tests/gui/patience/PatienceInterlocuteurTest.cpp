// Waiting for the controller as a user meets it: a slow service behind a
// real interlocutor, whose answers the test holds back while it moves the
// tick clock and runs the idle rounds. Under 3 seconds only the hourglass
// shows (and the other windows are greyed); past them the wait window
// comes, and its Interrompre button abandons the running calls.
#include "gui/attente/QLGaugeInfinie.h"
#include "gui/patience/PatienceInterlocuteur.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "framework/boucle/ServicesApplication.h"
#include "gui/controles/EcranQL.h"
#include "gui/controles/FichePrincipale.h"
#include "gui/controles/QLLabel.h"
#include "gui/patience/QLMerePatience.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "gui/standard/QLStdCtrls.h"
#include "tests/comm/interlocuteurs/BancInvocateurs.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test {
// Makes remote calls whose answers are held back, and looks at the screen while each call waits.
// Distant builds the patience object on a hand-moved clock, tells the relay to hold answers and
// returns the client. A call to Doubler then runs the step stored in Banc.Attente->Pas from inside
// its wait, where the test advances time with Attendre and lets the answer through with Liberer.
// The step must therefore be set before the call, and must release the answer for the call to end.
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceDistant)
}  // namespace ql::test

namespace ql::test_PatienceInterlocuteur {
namespace {

using test::TBancInvocateurs;

TQLMerePatience* FenetrePatience() {
  // Searches the existing top-level windows, shown or hidden. The null expected after a call
  // therefore means that the window is gone, not just hidden.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* mere = dynamic_cast<TQLMerePatience*>(w)) return mere;
  }
  return nullptr;
}

class PatienceInterlocuteur : public ::testing::Test {
 protected:
  void SetUp() override {
    Principale->resize(300, 200);
    Principale->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Principale.get()));
    DefinirFichePrincipale(Principale.get());
  }
  void TearDown() override {
    // Principale is destroyed with the fixture, after this, so the registered pointer is cleared
    // while the window still exists.
    DefinirFichePrincipale(nullptr);
    // The cursor belongs to the whole program and would otherwise carry over into the next test.
    SetCurseurEcran(crDefault);
  }
  IPtr<test::IServiceDistant> Distant(bool AAvecInterruption) {
    // Kept in the fixture so that tests can question the same object that the calls use.
    Patience = Creer<TPatienceInterlocuteur>(AAvecInterruption, Horloge);
    Banc.Relais->Retenir = true;
    return Banc.Client(Banc.Fabrique(Patience));
  }
  // One idle round, AMs later.
  void Attendre(int64_t AMs) {
    // Time passes only here, without sleeping. The idle round that follows lets the waiting code
    // notice it.
    Horloge->Maintenant += AMs;
    (void)TServicesApplication::Invoquer(dsiIdle);
  }

  std::unique_ptr<QWidget> Principale = std::make_unique<QWidget>();
  IPtr<test::THorlogeManuelle> Horloge = Creer<test::THorlogeManuelle>();
  TBancInvocateurs Banc;
  IPtr<TPatienceInterlocuteur> Patience;
};

TEST_F(PatienceInterlocuteur, ACallEndingWithinThreeSecondsShowsOnlyTheHourglass) {
  IPtr<test::IServiceDistant> distant = Distant(true);
  bool vu = false;
  Banc.Attente->Pas = [&] {
    // Proves that the step ran; otherwise the checks inside it could be skipped unnoticed.
    vu = true;
    EXPECT_EQ(GetCurseurEcran(), crHourGlass);
    EXPECT_FALSE(Principale->isEnabled());
    Attendre(1000);
    // 1000 + 1999 = 2999 ms, one short of the limit.
    Attendre(1999);
    EXPECT_EQ(FenetrePatience(), nullptr);
    Banc.Relais->Liberer();
  };
  EXPECT_EQ(distant->Doubler(21), 42);
  EXPECT_TRUE(vu);
  EXPECT_EQ(GetCurseurEcran(), crDefault);
  EXPECT_TRUE(Principale->isEnabled());
  EXPECT_EQ(FenetrePatience(), nullptr);
  // The progression exists only while a call is waiting.
  EXPECT_FALSE(Patience->Progression());
}

TEST_F(PatienceInterlocuteur, PastThreeSecondsTheWaitWindowShowsWithoutButtonWhenNotInterruptible) {
  IPtr<test::IServiceDistant> distant = Distant(false);
  Banc.Attente->Pas = [&] {
    Attendre(2999);
    EXPECT_EQ(FenetrePatience(), nullptr);
    // 2999 + 1 = 3000 ms: the window comes at the limit itself, not after it.
    Attendre(1);
    TQLMerePatience* mere = FenetrePatience();
    ASSERT_NE(mere, nullptr);
    EXPECT_TRUE(mere->isVisible());
    EXPECT_TRUE(mere->isEnabled());
    EXPECT_FALSE(Principale->isEnabled());
    EXPECT_EQ(mere->LabelTitre()->Caption(), u"Traitement en cours...");
    EXPECT_TRUE(mere->JaugeInfinie()->isVisible());
    EXPECT_FALSE(mere->BoutonInterrompre()->isVisible());
    Banc.Relais->Liberer();
  };
  EXPECT_EQ(distant->Doubler(4), 8);
  EXPECT_EQ(FenetrePatience(), nullptr);
  EXPECT_TRUE(Principale->isEnabled());
}

TEST_F(PatienceInterlocuteur, InterrompreAbandonsTheRunningCallsAndTheNextBatchStartsAfresh) {
  IPtr<test::IServiceDistant> distant = Distant(true);
  String refusPendantLAbandon;
  int tours = 0;
  Banc.Attente->Pas = [&] {
    // The step may run several times during one wait. The counter keeps the click to the first
    // pass, while the release is repeated on each.
    if (tours++ == 0) {
      Attendre(3000);
      TQLMerePatience* mere = FenetrePatience();
      ASSERT_NE(mere, nullptr);
      ASSERT_TRUE(mere->BoutonInterrompre()->isVisible());
      QTest::mouseClick(mere->BoutonInterrompre(), Qt::LeftButton);
      // The click is followed by an idle round, after which the interruption is seen as running.
      Attendre(10);
      EXPECT_TRUE(Patience->InterruptionEnCours());
      // A new call while the abandon runs is refused.
      refusPendantLAbandon = MessageLeve([&] { (void)distant->Doubler(1); });
    }
    Banc.Relais->Liberer();
  };
  EXPECT_EQ(MessageLeve([&] { (void)distant->Doubler(5); }), u"Appel interrompu sur demande de l'utilisateur");
  EXPECT_EQ(refusPendantLAbandon, u"Interruption en cours.");
  EXPECT_FALSE(Patience->InterruptionEnCours());
  EXPECT_EQ(FenetrePatience(), nullptr);
  EXPECT_TRUE(Principale->isEnabled());
  EXPECT_EQ(GetCurseurEcran(), crDefault);

  // The next batch: a new wait, not interrupted, its window shown again
  // after 3 seconds.
  Banc.Attente->Pas = [&] {
    // Must be a new progression: the first batch left its own marked as interrupted.
    ASSERT_TRUE(Patience->Progression());
    EXPECT_FALSE(Patience->Progression()->Interruption());
    Attendre(3000);
    ASSERT_NE(FenetrePatience(), nullptr);
    // The earlier window was gone before this call, so the one found here was made for this batch
    // and must not carry over the earlier interruption.
    EXPECT_FALSE(FenetrePatience()->EstInterrompu());
    Banc.Relais->Liberer();
  };
  EXPECT_EQ(distant->Doubler(6), 12);
}

}  // namespace
}  // namespace ql::test_PatienceInterlocuteur
