// Messages as a user meets them: each box comes alone, in the order the
// messages came, the next one only once the shown one is closed; a message
// queued with nothing on screen comes at the next idle round and goes away
// for good once closed.
#include "gui/messages/PileMessagesEnAttente.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace ql::test_PileMessagesEnAttente {
namespace {

// The boxes, what a user saw of each as it came, and the user's answer:
// each box is closed as soon as it shows, after the test's action for it.
class TEcran {
 public:
  TQLCustomForm* Boite(const std::string& ANom, std::function<void()> AAction = nullptr) {
    auto* boite = CreerFiche<TQLCustomForm>(nullptr);
    boite->resize(200, 100);
    boite->OnShow = [this, ANom, boite, AAction](TQLCustomForm&) {
      QTimer::singleShot(0, boite, [this, ANom, boite, AAction] {
        Vues.push_back(ANom);
        for (TQLCustomForm* autre : Toutes) {
          if (autre != nullptr && autre != boite && autre->isVisible()) DeuxALaFois = true;
        }
        if (AAction) AAction();
        boite->SetModalResult(mrOk);
      });
    };
    Toutes.push_back(boite);
    return boite;
  }
  std::vector<std::string> Vues;
  bool DeuxALaFois = false;
  std::vector<QPointer<TQLCustomForm>> Toutes;
};

class PileMessagesEnAttente : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const QPointer<TQLCustomForm>& boite : Ecran.Toutes) delete boite.data();
  }
  TPileMessagesEnAttente& Pile = TSingletonPileMessagesEnAttente::PileMessagesEnAttente();
  TEcran Ecran;
};

TEST_F(PileMessagesEnAttente, BoxesQueuedWhileOneShowsComeOneAfterTheOtherInOrder) {
  TQLCustomForm* b = Ecran.Boite("B");
  TQLCustomForm* c = Ecran.Boite("C");
  TQLCustomForm* a = Ecran.Boite("A", [&] {
    Pile.ExecuterMessage(b, false, true);
    Pile.ExecuterMessage(c, false, true);
    EXPECT_TRUE(Pile.AMessagesEnAttente());
  });
  Pile.ExecuterMessage(a, true, false);
  EXPECT_EQ(Ecran.Vues, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(Ecran.DeuxALaFois);
  EXPECT_FALSE(Pile.AMessagesEnAttente());
  // The queued ones were not modal: freed once closed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Ecran.Toutes[0]);
  EXPECT_FALSE(Ecran.Toutes[1]);
  EXPECT_TRUE(Ecran.Toutes[2]);
}

TEST_F(PileMessagesEnAttente, AModalQueuedBoxWaitsForTheShownOneThenReturns) {
  TQLCustomForm* b = Ecran.Boite("B");
  bool revenu = false;
  TQLCustomForm* a = Ecran.Boite("A", [&] {
    // A has answered only once this returns: the wait hides A for B.
    QTimer::singleShot(0, [&] { Ecran.Toutes[1]->SetModalResult(mrOk); });
    Pile.ExecuterMessage(b, true, true);
    revenu = true;
  });
  Pile.ExecuterMessage(a, true, false);
  EXPECT_TRUE(revenu);
  EXPECT_EQ(Ecran.Vues, (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(Ecran.DeuxALaFois);
  // Modal: the caller frees it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Ecran.Toutes[0]);
}

TEST_F(PileMessagesEnAttente, ABoxShownAtOnceComesBeforeTheQueuedOne) {
  TQLCustomForm* information = Ecran.Boite("information");
  TQLCustomForm* confirmation = Ecran.Boite("confirmation");
  Pile.ExecuterMessage(information, false, true);
  Pile.ExecuterMessage(confirmation, true, false);
  EXPECT_EQ(Ecran.Vues, (std::vector<std::string>{"confirmation", "information"}));
  EXPECT_FALSE(Ecran.DeuxALaFois);
}

TEST_F(PileMessagesEnAttente, AQueuedBoxWithNothingShownComesAtTheNextIdleRoundAndIsFreed) {
  TQLCustomForm* information = Ecran.Boite("information");
  Pile.ExecuterMessage(information, false, true);
  EXPECT_TRUE(Ecran.Vues.empty());
  EXPECT_FALSE(information->isVisible());
  (void)TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(Ecran.Vues, (std::vector<std::string>{"information"}));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Ecran.Toutes[0]);
  // Nothing left: the next rounds show nothing.
  (void)TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(Ecran.Vues.size(), 1u);
}

}  // namespace
}  // namespace ql::test_PileMessagesEnAttente
