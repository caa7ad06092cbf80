/*
 * Checks how serialized commands are broadcast to clients. The notifier joins the commands marked
 * for broadcast into one stream, sends it through the multiple-invoker manager and empties the
 * commands it was given. The first tests drive the notifier alone, between a subscriber that
 * records the stream with its source and an invoker that records the authorisations of the calls
 * made by the proxy. The later ones install the writer and the notifier on a base and create an
 * article to follow the whole path. The proxy has to be declared on the manager before a
 * broadcast, which raises otherwise.
 */
#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <span>

#include "data/netbase/I_NotifieurCSCommandesModifications.h"
#include "data/netbase/ImplNotifieurCSCommandesModification.h"
#include "data/transactions/NetBaseTrans.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"

namespace ql::test_NotifiantCommandesModificationsNotificationsCS {
namespace {

// A fixed identifier passed to NotifierCommandes and expected unchanged at the subscriber.
const TGUID kSource = QL_GUID("{00000007-0000-0000-0000-000000000000}");

class TAbonneCommandes : public TImplemente<TObjetInterfacable, INotifieurCSCommandesModifications> {
  QL_CLASSE(TAbonneCommandes, TObjetInterfacable)

 public:
  TAbonneCommandes() : TImplemente(true) {}
  void SurNotificationCommandes(const TOctetsPartages& AFluxCommandes, const TGUID& AIdProxiesSource) override {
    // The bytes are copied, so the record does not depend on how long the shared buffer lives
    // after the call.
    Recus.emplace_back(AFluxCommandes.begin(), AFluxCommandes.end());
    Source = AIdProxiesSource;
  }
  std::vector<std::vector<uint8_t>> Recus;
  // Holds the source of the last notification, whereas Recus keeps one entry per notification.
  TGUID Source;
};

// The peer's side of the declared proxy: the calls it would send.
class TInvocateurEnregistreur : public TImplemente<TObjetInterfacable, IInvocateurService> {
 public:
  TInvocateurEnregistreur() : TImplemente(true) {}
  uint32_t GetTypeClient() override { return 1; }
  uint32_t GetValeurConnexion() override { return 0; }
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override { return Contexte; }
  void Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t, std::span<const uint8_t>,
                uint32_t AAutorisations, bool) override {
    // Calls for other services are left out, so the list can be compared with the number of
    // broadcasts.
    if (AGuidService == INotifieurCSCommandesModifications::IID) Autorisations.push_back(AAutorisations);
    AReponse.clear();
  }
  // Has to be a member: GetContexteSerialisation returns a reference to it.
  IPtr<IContexteSerialisation> Contexte = Creer<TContexteSerialisation>();
  std::vector<uint32_t> Autorisations;
};

TypeCommandeSerialisee Commande(std::vector<uint8_t> AFlux, bool ADiffusee) {
  TypeCommandeSerialisee commande{std::move(AFlux), {ACS_EcritureDansFichier}};
  // The file-writing action is present in both cases, so a command left out of the broadcast is
  // still one with something to do.
  if (ADiffusee) commande.Actions.Inclure(ACS_DiffusionClient);
  return commande;
}

class NotifiantCommandesModificationsNotificationsCS : public ::testing::Test {
 protected:
  NotifiantCommandesModificationsNotificationsCS() {
    // The subscription is common to the tests, but the proxy is not declared here, so that one
    // test can run without it.
    FGestionnaire.GetInvocateur<INotifieurCSCommandesModifications>()->AjouterAbonne(FAbonne);
  }
  void DeclarerProxy() {
    DeclarerProxiesNotification<TImplNotifieurCSCommandesModification>(FGestionnaire, FInvocateur);
  }

  TGestionnaireInvocateursMultiplesCS FGestionnaire;
  IPtr<TAbonneCommandes> FAbonne = Creer<TAbonneCommandes>();
  IPtr<TInvocateurEnregistreur> FInvocateur = Creer<TInvocateurEnregistreur>();
  // Has to stay below FGestionnaire: members are initialised in the order of their declaration,
  // and the notifier is instantiated from the manager.
  IPtr<INotifiantCommandesModifications> FNotifiant =
      Creer<TInstanciateurNotifiantCommandesModificationsNotificationsCS>()->InstancierNotifiant(FGestionnaire);
};

TEST_F(NotifiantCommandesModificationsNotificationsCS, PacksTheBroadcastCommandsAndReleasesEveryFlux) {
  DeclarerProxy();
  struct TCas {
    std::vector<TypeCommandeSerialisee> Commandes;
    std::vector<uint8_t> Attendu;
  };
  // In the first row, {1, 2} and {4, 5, 6} are broadcast and {3} is not: the stream is 1, 2, 4, 5,
  // 6, in the order of the commands.
  const TCas cas[] = {
      {{Commande({1, 2}, true), Commande({3}, false), Commande({4, 5, 6}, true)}, {1, 2, 4, 5, 6}},
      {{Commande({7, 8}, false), Commande({9}, false)}, {}},  // none broadcast: still notified, empty
      {{}, {}},
      // One broadcast command holding every byte, beside others: its bytes
      // as they are.
      {{Commande({3}, false), Commande({4, 5, 6}, true), Commande({}, true)}, {4, 5, 6}},
      {{Commande({1, 2}, true)}, {1, 2}},
  };
  for (const TCas& c : cas) {
    // NotifierCommandes empties the commands it receives, so it works on a copy and the table
    // keeps its rows.
    std::vector<TypeCommandeSerialisee> commandes = c.Commandes;
    FNotifiant->NotifierCommandes(commandes, kSource);
    // Calling back() on an empty vector is undefined, hence a check that ends the test.
    ASSERT_FALSE(FAbonne->Recus.empty());
    EXPECT_EQ(FAbonne->Recus.back(), c.Attendu);
    EXPECT_EQ(FAbonne->Source, kSource);
    // The commands that were not broadcast are emptied too, such as {3} in the first row.
    for (const TypeCommandeSerialisee& commande : commandes) EXPECT_TRUE(commande.Flux.empty());
  }
  // One notification per call, including the rows with nothing to send: five rows give five
  // entries.
  EXPECT_EQ(FAbonne->Recus.size(), std::size(cas));
  // Each broadcast leaves through the declared proxy as a notification
  // that only command targets may receive.
  EXPECT_EQ(FInvocateur->Autorisations, std::vector<uint32_t>(std::size(cas), 0x40100u));
}

TEST_F(NotifiantCommandesModificationsNotificationsCS, WithoutTheDeclaredProxyRaisesAndSendsNothing) {
  std::vector<TypeCommandeSerialisee> commandes{Commande({1}, true)};
  // The subscriber is in place in this test. The missing proxy is enough to make the call raise,
  // and it does so before the subscriber is reached.
  EXPECT_EQ(MessageLeve([&] { FNotifiant->NotifierCommandes(commandes, kSource); }),
            u"INotifieurCSCommandesModifications absent dans la base !!");
  EXPECT_TRUE(FAbonne->Recus.empty());
}

// A base whose interlocutor (when given) carries the multiple-invoker
// manager.
struct TBaseDiffusee : tests::TBaseArtsDeTest {
  explicit TBaseDiffusee(bool AAvecInterlocuteur)
      : TBaseDiffusee(Creer<TInterlocuteurEnregistreur>("base", 0x2000, std::make_shared<TJournalInterlocuteurs>()),
                      AAvecInterlocuteur) {}
  // The base class is initialised before the member, so it receives its copy of the pointer before
  // AInterlocuteur is moved from. Reading AInterlocuteur after the move would give the base an
  // empty pointer.
  TBaseDiffusee(IPtr<TInterlocuteurEnregistreur> AInterlocuteur, bool AAvecInterlocuteur)
      : TBaseArtsDeTest(AAvecInterlocuteur ? AInterlocuteur : nullptr), Interlocuteur(std::move(AInterlocuteur)) {}

  // Set even when the base was built without an interlocutor; in that case the base does not know
  // this object.
  IPtr<TInterlocuteurEnregistreur> Interlocuteur;
};

TEST(InstallerJournalisationCommandes, TheBaseWritesAndBroadcastsItsCommandsWithTheCallerAsSource) {
  TBaseDiffusee b(true);
  InstallerJournalisationCommandes(*b.Base, b.Ecrivain,
                                   Creer<TInstanciateurNotifiantCommandesModificationsNotificationsCS>());
  EXPECT_TRUE(b.Base->EcrivainDirectInstalle());
  EXPECT_TRUE(b.Base->EcritureCommandesActive());
  TGestionnaireInvocateursMultiplesCS& gestionnaire = b.Interlocuteur->Notifications;
  auto abonne = Creer<TAbonneCommandes>();
  gestionnaire.GetInvocateur<INotifieurCSCommandesModifications>()->AjouterAbonne(IPtr<IInterface>(abonne));
  // Has to come before the article is created: the creation broadcasts, and a broadcast without
  // the proxy raises.
  DeclarerProxiesNotification<TImplNotifieurCSCommandesModification>(gestionnaire, Creer<TInvocateurEnregistreur>());
  const TGUID appelant = CreerGUID();
  // Set before the creation, since the source expected at the subscriber is the caller at the time
  // of the broadcast.
  b.Interlocuteur->SetIdAppelant(appelant);
  b.Table->CreerArticle(tests::TArt{0, u"A"});
  ASSERT_EQ(b.Ecrivain->Ecritures.size(), 1u);
  ASSERT_EQ(abonne->Recus.size(), 1u);
  // A single command was written and broadcast, so joining adds and removes nothing: the two
  // streams are equal byte for byte.
  EXPECT_EQ(abonne->Recus[0], b.Ecrivain->Ecritures[0][0].Flux);
  EXPECT_EQ(abonne->Source, appelant);
}

TEST(InstallerJournalisationCommandes, WithoutInstantiatorTheBaseOnlyWritesAndWithoutManagerNothingIsInstalled) {
  {
    TBaseDiffusee b(true);
    InstallerJournalisationCommandes(*b.Base, b.Ecrivain, nullptr);
    EXPECT_TRUE(b.Base->EcritureCommandesActive());
    // No proxy is declared on this manager, and none is needed: without a notifier the creation
    // writes its command and stops there.
    b.Table->CreerArticle(tests::TArt{0, u"A"});
    EXPECT_EQ(b.Ecrivain->Ecritures.size(), 1u);
    EXPECT_TRUE(b.Base->GetControle().GetEcrivain());
    EXPECT_FALSE(b.Base->GetControle().GetNotifiant());
  }
  TBaseDiffusee b(false);
  // A search from the end limited to position 0 can only match at the start, so the result 0 means
  // that the message begins with "La base "; the rest of the text is left unchecked.
  EXPECT_EQ(MessageLeve([&] {
              InstallerJournalisationCommandes(*b.Base, b.Ecrivain,
                                               Creer<TInstanciateurNotifiantCommandesModificationsNotificationsCS>());
            }).rfind(u"La base ", 0),
            0u);
  // The refusal must come before the base is changed: neither the writer nor the active state may
  // remain after it.
  EXPECT_FALSE(b.Base->EcrivainDirectInstalle());
  EXPECT_FALSE(b.Base->EcritureCommandesActive());
}

}  // namespace
}  // namespace ql::test_NotifiantCommandesModificationsNotificationsCS
