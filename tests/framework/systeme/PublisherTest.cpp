/*
 * Exercises a publisher whose subscriptions hang on a tree of path elements: notifying a path
 * calls the deepest existing node first, then its ancestors up to the root, and hands a subscriber
 * the elements left below its own node. The subscribers write to one shared journal, so comparing
 * it checks who was called, in what order and with which remainder. Node counts are compared too,
 * because a node is expected to disappear once no subscription or deactivation holds it. Later
 * tests change the tree from inside callbacks, where both the running notification and the tidying
 * after it must stay correct.
 */
#include "framework/systeme/Publisher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/commun/ThreadsDeTest.h"

namespace ql::test_Publisher {
namespace {

// A subscriber that writes each call to a shared journal as
// "<name>:<remaining path joined by '/'>", then runs its optional action.
class TAbonne {
 public:
  // The journal is kept by reference, so it must outlive the subscriber.
  TAbonne(std::string ANom, std::vector<std::string>& AJournal) : FNom(std::move(ANom)), FJournal(AJournal) {}

  void SurNotification(TPublisher* ASender, std::span<const String> AReste, void* AArg) {
    FDernierSender = ASender;
    FDernierArg = AArg;
    std::string texte = FNom + ":";
    // The separator goes before each element except the first: an empty remainder gives "table:",
    // while API then Table gives "racine:API/Table".
    for (size_t i = 0; i < AReste.size(); ++i) texte += (i ? "/" : "") + StringVersUtf8(AReste[i]);
    // Written before the action runs, so a notification nested in the action is journalled after
    // this entry, and an action that throws still leaves its trace.
    FJournal.push_back(texte);
    if (FAction) FAction();
  }
  // Has the signature of SurNotification, so a callback can differ from another by its method
  // alone.
  void AutreMethode(TPublisher*, std::span<const String>, void*) {}

  // Builds a new value at each call. Unsubscribing with such a value works because callbacks
  // compare by object and method, not by identity.
  TypeCallbackNotification Callback() { return TypeCallbackNotification::De<TAbonne, &TAbonne::SurNotification>(this); }

  // Lets a test change the publisher in the middle of a notification; when empty, the subscriber
  // just writes to the journal.
  std::function<void()> FAction;
  TPublisher* FDernierSender = nullptr;
  void* FDernierArg = nullptr;

 private:
  std::string FNom;
  std::vector<std::string>& FJournal;
};

// Gives each test a new publisher and an empty journal. The journal is declared before the
// subscribers that refer to it, so it is built before them and destroyed after them.
class Publisher : public ::testing::Test {
 protected:
  // Clears the journal first, so the returned copy holds the calls of this notification alone.
  // Callbacks that notify again use Pub.Notifier directly, since this helper would erase the
  // entries already written.
  std::vector<std::string> Notifier(const TypeCheminEvenement& AEvenement) {
    Journal.clear();
    Pub.Notifier(AEvenement, nullptr);
    return Journal;
  }
  // The root is left out of the count: a tree holding just API/Table gives 3 - 1 = 2, and an empty
  // tree gives 0.
  size_t NombreNoeuds() const { return Compter(Pub.Racine()) - 1; }
  static size_t Compter(const TNoeudEvenement& ANoeud) {
    size_t n = 1;
    for (const auto& e : ANoeud.Suffixes()) n += Compter(*e);
    return n;
  }

  TPublisherStd Pub;
  std::vector<std::string> Journal;
  TAbonne Racine{"racine", Journal};
  TAbonne Api{"api", Journal};
  TAbonne Table{"table", Journal};
};

using Liste = std::vector<std::string>;

TEST_F(Publisher, DeepestNodeFirstThenAncestorsWithTheRemainingPath) {
  ASSERT_TRUE(Pub.AbonnerATout(Racine.Callback()));
  ASSERT_TRUE(Pub.Abonner(Api.Callback(), {u"API"}));
  ASSERT_TRUE(Pub.Abonner(Table.Callback(), {u"API", u"Table"}));

  // The walk starts at Table with nothing left, goes up to API with "Table" left, and ends at the
  // root with the whole path.
  EXPECT_EQ(Notifier({u"API", u"Table"}), (Liste{"table:", "api:Table", "racine:API/Table"}));
  // Below the deepest node: the deepest existing prefix answers.
  EXPECT_EQ(Notifier({u"API", u"Table", u"Insertion"}),
            (Liste{"table:Insertion", "api:Table/Insertion", "racine:API/Table/Insertion"}));
  // Autre has no node, so the walk starts at API; the Table node beside it is not concerned.
  EXPECT_EQ(Notifier({u"API", u"Autre"}), (Liste{"api:Autre", "racine:API/Autre"}));
  // A path with no node at all reaches the root subscribers.
  EXPECT_EQ(Notifier({u"Ailleurs"}), (Liste{"racine:Ailleurs"}));
  // The empty path designates the root itself, hence nothing after the colon.
  EXPECT_EQ(Notifier({}), (Liste{"racine:"}));
  // Elements compare with case.
  EXPECT_EQ(Notifier({u"api"}), (Liste{"racine:api"}));

  int arg = 0;
  // The publisher's own address and the caller's pointer must reach the subscriber unchanged.
  Pub.Notifier({u"API"}, &arg);
  EXPECT_EQ(Racine.FDernierSender, &Pub);
  EXPECT_EQ(Racine.FDernierArg, &arg);
}

TEST_F(Publisher, SubscribingTwiceKeepsOneEntryAndUnsubscribingRemovesIt) {
  EXPECT_TRUE(Pub.AbonnerATout(Racine.Callback()));
  EXPECT_FALSE(Pub.AbonnerATout(Racine.Callback()));
  EXPECT_TRUE(Pub.Abonner(Table.Callback(), {u"API", u"Table"}));
  EXPECT_FALSE(Pub.Abonner(Table.Callback(), {u"API", u"Table"}));
  // A refused duplicate must also leave no second entry behind: each subscriber appears once.
  EXPECT_EQ(Notifier({u"API", u"Table"}), (Liste{"table:", "racine:API/Table"}));

  // Only the subscription at that exact path goes.
  EXPECT_FALSE(Pub.Desabonner(Racine.Callback(), {u"API"}));
  // No node exists at this deeper path, and the subscription on its parent must not be taken
  // instead.
  EXPECT_FALSE(Pub.Desabonner(Table.Callback(), {u"API", u"Table", u"Plus"}));
  // The API node exists here as a passage to Table and holds no subscription of its own.
  EXPECT_FALSE(Pub.Desabonner(Table.Callback(), {u"API"}));
  EXPECT_TRUE(Pub.Desabonner(Table.Callback(), {u"API", u"Table"}));
  EXPECT_FALSE(Pub.Desabonner(Table.Callback(), {u"API", u"Table"}));
  EXPECT_EQ(NombreNoeuds(), 0u) << "emptied nodes are tidied away";
  // AbonnerATout subscribes at the root, so the empty path is the one that removes it.
  EXPECT_TRUE(Pub.Desabonner(Racine.Callback(), {}));
  EXPECT_TRUE(Notifier({u"API", u"Table"}).empty());
}

TEST_F(Publisher, CallbacksAreEqualByObjectAndMethod) {
  TAbonne autre{"autre", Journal};
  const auto a = Racine.Callback();
  EXPECT_EQ(a, Racine.Callback());
  EXPECT_NE(a, autre.Callback());
  // Same object, other method: comparing the object alone would wrongly make these equal.
  EXPECT_NE(a, (TypeCallbackNotification::De<TAbonne, &TAbonne::AutreMethode>(&Racine)));
  EXPECT_TRUE(Pub.AbonnerATout(a));
  EXPECT_TRUE(Pub.AbonnerATout(autre.Callback()));
  // Subscribers of the same node are called in the order they subscribed.
  EXPECT_EQ(Notifier({u"X"}), (Liste{"racine:X", "autre:X"}));
}

// The inhibition covers paths starting with API: the root subscriber hears nothing of them either,
// yet still receives Autre. Inhibitions are counted, so after two of them one reactivation leaves
// a count of 1 and the silence holds.
TEST_F(Publisher, InhibitedBaseEventsReachNobodyAndNest) {
  Pub.AbonnerATout(Racine.Callback());
  Pub.Abonner(Table.Callback(), {u"API", u"Table"});
  Pub.InhiberEvenementsBase();
  Pub.InhiberEvenementsBase();
  EXPECT_TRUE(Notifier({u"API", u"Table"}).empty());
  EXPECT_TRUE(Notifier({u"API"}).empty());
  EXPECT_EQ(Notifier({u"Autre"}), (Liste{"racine:Autre"}));
  Pub.DesinhiberEvenementsBase();
  EXPECT_TRUE(Notifier({u"API", u"Table"}).empty()) << "two inhibitions need two reactivations";
  Pub.DesinhiberEvenementsBase();
  EXPECT_EQ(Notifier({u"API", u"Table"}), (Liste{"table:", "racine:API/Table"}));
}

TEST_F(Publisher, DeactivatedRootSilencesEverything) {
  Pub.AbonnerATout(Racine.Callback());
  // The empty path addresses the root. X has no node of its own, so its notification depends on
  // the root alone.
  Pub.ActivationEvenement({}, false);
  EXPECT_TRUE(Notifier({u"X"}).empty());
  Pub.ActivationEvenement({}, true);
  EXPECT_EQ(Notifier({u"X"}), (Liste{"racine:X"}));
}

TEST_F(Publisher, NodesCreatedForADeactivationGoWhenReactivated) {
  // A deactivation needs a node to carry its count, so API, Table and Champ are all created
  // although nobody subscribed.
  Pub.ActivationEvenement({u"API", u"Table", u"Champ"}, false);
  EXPECT_EQ(NombreNoeuds(), 3u);
  EXPECT_EQ(Pub.Racine().Suffixe(u"API")->Suffixe(u"Table")->Suffixe(u"Champ")->NbDesactivations(), 1);
  Pub.ActivationEvenement({u"API", u"Table", u"Champ"}, true);
  EXPECT_EQ(NombreNoeuds(), 0u);

  // A node that something else holds stays.
  Pub.Abonner(Api.Callback(), {u"API"});
  // Table is created for the deactivation and goes with it, while API stays because of its
  // subscription, which leaves one node.
  Pub.ActivationEvenement({u"API", u"Table"}, false);
  Pub.ActivationEvenement({u"API", u"Table"}, true);
  EXPECT_EQ(NombreNoeuds(), 1u);
}

TEST_F(Publisher, ReactivatingAnActivePathDoesNotCancelALaterDeactivation) {
  Pub.AbonnerATout(Racine.Callback());
  // Reactivating at a count of 0 must not bring it to -1: the inhibition that follows would then
  // return it to 0 and let the event through.
  Pub.DesinhiberEvenementsBase();
  Pub.InhiberEvenementsBase();
  EXPECT_TRUE(Notifier({u"API"}).empty());
  Pub.DesinhiberEvenementsBase();
  EXPECT_EQ(NombreNoeuds(), 0u);
}

TEST_F(Publisher, OneTimeCallbacksRunAtTheNextNotificationOnly) {
  Pub.AbonnerUneFois(Table.Callback(), {u"API", u"Table"});
  // Notifying a path below the node also consumes the subscription, which is why the next
  // notification is empty.
  EXPECT_EQ(Notifier({u"API", u"Table", u"Ligne"}), (Liste{"table:Ligne"}));
  EXPECT_TRUE(Notifier({u"API", u"Table"}).empty());
  EXPECT_EQ(NombreNoeuds(), 0u) << "consumed, the nodes are tidied once the notification ends";

  // One that subscribes again while it runs stays for the next notification.
  Table.FAction = [&] { Pub.AbonnerUneFois(Table.Callback(), {u"API", u"Table"}); };
  // The action subscribes again during the call, so each of the next two notifications must find
  // exactly one entry, neither lost nor doubled.
  Pub.AbonnerUneFois(Table.Callback(), {u"API", u"Table"});
  EXPECT_EQ(Notifier({u"API", u"Table"}), (Liste{"table:"}));
  EXPECT_EQ(Notifier({u"API", u"Table"}), (Liste{"table:"}));

  // Unsubscribing removes one-time subscriptions too.
  Table.FAction = nullptr;
  // The second notification left a new one-time subscription behind, so there is still one to
  // remove.
  EXPECT_TRUE(Pub.Desabonner(Table.Callback(), {u"API", u"Table"}));
  EXPECT_TRUE(Notifier({u"API", u"Table"}).empty());
}

// A callback that unsubscribes itself empties its node and the node's
// ancestors: they must outlive the notification in progress, which goes on
// to the other subscribers (run under AddressSanitizer).
TEST_F(Publisher, UnsubscribingDuringANotificationIsSafe) {
  Pub.AbonnerATout(Racine.Callback());
  Pub.Abonner(Table.Callback(), {u"API", u"Table", u"Champ"});
  Table.FAction = [&] { EXPECT_TRUE(Pub.Desabonner(Table.Callback(), {u"API", u"Table", u"Champ"})); };
  EXPECT_EQ(Notifier({u"API", u"Table", u"Champ"}), (Liste{"table:", "racine:API/Table/Champ"}));
  EXPECT_EQ(NombreNoeuds(), 0u);
  EXPECT_EQ(Notifier({u"API", u"Table", u"Champ"}), (Liste{"racine:API/Table/Champ"}));

  // An ancestor still to be notified, emptied by a callback of its child, is
  // not called any more by this notification.
  Pub.Abonner(Api.Callback(), {u"API"});
  Pub.Abonner(Table.Callback(), {u"API", u"Table"});
  // Without the removal, API would have been called between Table and the root, giving
  // "api:Table".
  Table.FAction = [&] {
    Pub.Desabonner(Api.Callback(), {u"API"});
    Pub.Desabonner(Table.Callback(), {u"API", u"Table"});
  };
  EXPECT_EQ(Notifier({u"API", u"Table"}), (Liste{"table:", "racine:API/Table"}));
  EXPECT_EQ(NombreNoeuds(), 0u);

  // A root subscriber removing everything, reactivating a path deactivated
  // meanwhile, and notifying again from inside.
  Pub.Abonner(Table.Callback(), {u"API", u"Table"});
  Table.FAction = nullptr;
  Racine.FAction = [&] {
    Racine.FAction = nullptr;
    Pub.Desabonner(Table.Callback(), {u"API", u"Table"});
    // Creates the nodes B and C and removes their sole holder while the outer notification is
    // still running; the final count checks that neither survives.
    Pub.ActivationEvenement({u"B", u"C"}, false);
    Pub.ActivationEvenement({u"B", u"C"}, true);
    Pub.Notifier({u"B"}, nullptr);
  };
  // The nested notification of B comes last, since the root subscriber writes its entry before
  // running its action.
  EXPECT_EQ(Notifier({u"API", u"Table"}), (Liste{"table:", "racine:API/Table", "racine:B"}));
  EXPECT_EQ(NombreNoeuds(), 0u);
}

TEST_F(Publisher, NodesCreatedDuringANotificationAreNotNotifiedByIt) {
  Pub.AbonnerATout(Racine.Callback());
  Racine.FAction = [&] { Pub.Abonner(Table.Callback(), {u"API", u"Table"}); };
  // Table is created while the root is being notified, after the walk has passed that depth, so it
  // first answers at the next notification.
  EXPECT_EQ(Notifier({u"API", u"Table"}), (Liste{"racine:API/Table"}));
  Racine.FAction = nullptr;
  EXPECT_EQ(Notifier({u"API", u"Table"}), (Liste{"table:", "racine:API/Table"}));
}

TEST_F(Publisher, ACallbackThatRaisesStopsTheNotification) {
  Pub.AbonnerATout(Racine.Callback());
  Pub.Abonner(Table.Callback(), {u"API", u"Table"});
  Table.FAction = [&] {
    // Unsubscribing before the throw leaves an empty node that must be tidied although the
    // notification ends by an exception.
    Pub.Desabonner(Table.Callback(), {u"API", u"Table"});
    throw std::runtime_error("échec");
  };
  // The fixture's helper could not return the journal past an exception, so it is cleared here and
  // read directly afterwards.
  Journal.clear();
  EXPECT_THROW(Pub.Notifier({u"API", u"Table"}, nullptr), std::runtime_error);
  EXPECT_EQ(Journal, (Liste{"table:"}));
  EXPECT_EQ(NombreNoeuds(), 0u) << "tidying still happens";
  EXPECT_EQ(Notifier({u"API", u"Table"}), (Liste{"racine:API/Table"}));
}

// The length is added from bit 24 upwards, the last character with weight 1, the one before with
// 256 and the third from the end with 65536. "AP" gives 0x02000000 + 0x50 + 0x4100 = 0x02004150,
// and "xAPI" differs from "API" by its length alone. The terms are added, not masked: three U+FFFF
// carry into one another and wrap modulo 2^32 to 0x03FFFEFF.
TEST(PublisherHash, FollowsTheLastThreeCharactersAndTheLength) {
  struct Cas {
    StringView Texte;
    uint32_t Hash;
  };
  const Cas cas[] = {
      {u"", 0},
      {u"A", (1u << 24) + 'A'},
      {u"AP", (2u << 24) + 'P' + 'A' * 256u},
      {u"API", (3u << 24) + 'I' + 'P' * 256u + ('A' << 16)},
      {u"xAPI", (4u << 24) + 'I' + 'P' * 256u + ('A' << 16)},
      {u"\uFFFF\uFFFF\uFFFF", (3u << 24) + 0xFFFFu + 0xFFFFu * 256u + (0xFFFFu << 16)},
  };
  for (const auto& c : cas) EXPECT_EQ(TNoeudEvenement::HashContenu(c.Texte), c.Hash) << StringVersUtf8(c.Texte);
}

TEST(PublisherStd, OperationNamesAndCounters) {
  EXPECT_EQ(NomTypeOperation(cNotifGenerique), u"cNotifGenerique");
  EXPECT_EQ(NomTypeOperation(cNotifApresCreation), u"cNotifApresCreation");
  EXPECT_EQ(NomTypeOperation(cNotifApresSuppression), u"cNotifApresSuppression");
  // A new publisher starts with neither display inhibition nor API blocking in force.
  TPublisherStd pub;
  EXPECT_FALSE(pub.GetInhibitionAffichage());
  EXPECT_FALSE(pub.GetBlocageApi());
}

// The publisher belongs to the thread that first uses it.
TEST_F(Publisher, ACallFromAnotherThreadStops) {
  // This first call ties the publisher to the test's thread, so the same call from another thread
  // must then be refused.
  Notifier({u"API"});
  QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread([&] { Notifier({u"API"}); }), "thread [0-9]+\\.");
}

}  // namespace
}  // namespace ql::test_Publisher
