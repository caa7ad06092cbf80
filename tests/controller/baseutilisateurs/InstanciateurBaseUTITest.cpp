/*
 * Checks how the client instantiator builds a user base with its network object, how closing that
 * object proceeds, and how server state notifications reach the base's tables. The first fixture
 * writes the closing signal and the interlocutors' steps into one shared journal, so their
 * relative order can be compared. Closing sends the signal first when that service is offered, and
 * a signal that throws stops the rest. The second fixture raises notifications through the
 * interlocutor and reads the tables to see what the subscriber wrote.
 */
#include "controller/baseutilisateurs/InstanciateurBaseUTI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/AbonneModificationEtatServeursUTI.h"
#include "data/administration/I_ServiceSignalementNetBaseDistante.h"
#include "data/netbase/GestionNotificationsCommandesModifications.h"
#include "data/sessions/ContexteSerialisationSessionUtilisateur.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/application/InformationApplication.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/interlocuteurs/Interlocuteurs.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"

namespace ql::test_InstanciateurBaseUTI {
namespace {

using TOctets = std::vector<uint8_t>;

// Given both to the publication interlocutor and to the instantiator, so the two agree on the same
// roles.
constexpr uint32_t kRolesConsole = 1024;

// Records the closing signal, or refuses it.
class TSignalementEnregistreur : public TImplemente<TObjetInterfacable, IServiceSignalementNetBaseDistante> {
 public:
  TSignalementEnregistreur(std::shared_ptr<TJournalInterlocuteurs> AJournal, bool AEchec)
      : TImplemente(true), FJournal(std::move(AJournal)), FEchec(AEchec) {}
  void SignalerFermeture() override {
    // Throws before writing, so a refused signal leaves no entry in the journal.
    if (FEchec) throw Exception(u"controleur injoignable");
    FJournal->push_back("signale fermeture");
  }

 private:
  std::shared_ptr<TJournalInterlocuteurs> FJournal;
  bool FEchec;
};

class InstanciateurBaseUTIClient : public ::testing::Test {
 protected:
  // The members with initialisers are ready before this body runs. Gestion is created first
  // because the instantiator receives it, along with the same Notifieur, and the tests compare
  // both with what the base ends up holding.
  InstanciateurBaseUTIClient() {
    Gestion = Creer<TGestionSessionsUtilisateurs>(
        Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Client, TypeVersion::Create({18, 0, 2, 5}), win64,
                                       FRANCE, seAucune),
        Creer<TGestionSessionCourante>(), Creer<TNotifieurChangementSession>(), Notifieur, nullptr, nullptr);
    Instanciateur = Creer<TInstanciateurBaseUTIClient>(
        nullptr, Gestion, Notifieur, nullptr, 2, 2, Creer<TFournisseurInterlocuteur>(Publication), kRolesConsole,
        [this](TBaseXiUTI* ABase, TNetBaseUTI* ANetBase) { Creations.emplace_back(ABase, ANetBase); });
  }
  // Returns the counted reference and passes the base out as a plain pointer. The caller keeps the
  // returned value for as long as it uses ABase.
  IPtr<TNetBase> Instancier(TBaseXi*& ABase) {
    IPtr<TNetBase> netBase;
    Instanciateur->InstancierBase(0, ABase, netBase);
    return netBase;
  }

  // Must stay declared before Publication, whose initialiser uses it; members are initialised in
  // declaration order.
  std::shared_ptr<TJournalInterlocuteurs> Journal = std::make_shared<TJournalInterlocuteurs>();
  IPtr<TInterlocuteurEnregistreur> Publication = Creer<TInterlocuteurEnregistreur>("P", kRolesConsole, Journal);
  IPtr<TNotifieurEventImpactantSession> Notifieur = Creer<TNotifieurEventImpactantSession>();
  IPtr<IGestionSessionsUtilisateurs> Gestion;
  IPtr<TInstanciateurBaseUTIClient> Instanciateur;
  // Filled by the instantiator's callback, one pair per base created. The pointers own nothing and
  // serve for comparison.
  std::vector<std::pair<TBaseXiUTI*, TNetBaseUTI*>> Creations;
};

TEST_F(InstanciateurBaseUTIClient, CreatesTheUserBaseWithItsSessionContextAndStateSubscriber) {
  TBaseXi* base = nullptr;
  const IPtr<TNetBase> netBase = Instancier(base);
  auto* baseUTI = dynamic_cast<TBaseXiUTI*>(base);
  ASSERT_NE(baseUTI, nullptr);
  EXPECT_EQ(netBase->GetBase(), base);
  EXPECT_NE(dynamic_cast<TNetBaseUTI*>(netBase.Get()), nullptr);
  EXPECT_EQ(baseUTI->GetOptions1(), 2);
  EXPECT_EQ(baseUTI->GetOptions2(), 2);
  EXPECT_TRUE(baseUTI->GetAccesseurSessionCourante());
  EXPECT_EQ(baseUTI->GetNotifieurEventImpactantSession().Get(),
            static_cast<INotifieurEventImpactantSession*>(Notifieur.Get()));
  EXPECT_NE(baseUTI->GetObjetsParClasse().Get<TAbonneModificationEtatServeursUTI>(), nullptr);
  // The copy follows the controller's commands through its database object,
  // from the interlocutor it is given after its instantiation.
  EXPECT_NE(baseUTI->GetObjetsParClasse().Get<TGestionNotificationsCommandesModifications>(), nullptr);
  const IPtr<TInterlocuteurEnregistreur> interlocuteur = Creer<TInterlocuteurEnregistreur>("A", 0, Journal);
  netBase->SetInterlocuteur(interlocuteur);
  // The subscription is checked after SetInterlocuteur: exactly one subscriber shows that the
  // base's object followed the interlocutor it was given late and registered once.
  EXPECT_EQ(interlocuteur->Notifications.GetInvocateur<INotifieurCSCommandesModifications>()->NombreAbonnes(), 1);
  EXPECT_EQ(Interroger<ICommandesNetBase>(IPtr<IInterface>(netBase))->GetBaseXi(), base);
  ASSERT_EQ(Creations.size(), 1u);
  EXPECT_EQ(Creations[0].first, baseUTI);
  EXPECT_EQ(Creations[0].second, netBase.Get());
  IPtr<IInterface> trouve;
  // The session manager is published in the serialisation context under a fixed name. The
  // assertion stops the test before an empty result is queried.
  ASSERT_TRUE(netBase->GetContexteSerialisation()->TryGetInterface(kNomGestionSessionsUtilisateursContexte, trouve));
  EXPECT_EQ(Interroger<IGestionSessionsUtilisateurs>(trouve).Get(), Gestion.Get());
  EXPECT_EQ(Instanciateur->GetInterlocuteurPublication().Get(), static_cast<IInterlocuteur*>(Publication.Get()));
}

TEST_F(InstanciateurBaseUTIClient, ClosingTellsTheControllerFirstWhenTheBaseOffersTheSignal) {
  struct TCas {
    const char* Nom;
    bool Service, Echec;
    std::vector<std::string> Journal;
  };
  // The expected journals hold closing steps only. In the last case the list is empty: the signal
  // throws before noting itself, and none of the unlinking steps that would follow takes place.
  const TCas cas[] = {
      {"no signalling service", false, false, {"A sans contexte", "P delie A", "A delie P", "A desactive"}},
      {"signalling service",
       true,
       false,
       {"signale fermeture", "A sans contexte", "P delie A", "A delie P", "A desactive"}},
      {"failing signal", true, true, {}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TBaseXi* base = nullptr;
    const IPtr<TNetBase> netBase = Instancier(base);
    const IPtr<TInterlocuteurEnregistreur> interlocuteur = Creer<TInterlocuteurEnregistreur>("A", 8, Journal);
    if (c.Service) {
      interlocuteur->OffrirService<IServiceSignalementNetBaseDistante>(
          Creer<TSignalementEnregistreur>(Journal, c.Echec));
    }
    netBase->SetInterlocuteur(interlocuteur);
    Instanciateur->PublierBase(netBase.Get(), true);
    // Drops what setting the interlocutor and publishing wrote, so that the comparison starts at
    // the closing.
    Journal->clear();
    if (c.Echec) {
      // The exception leaves Fermer with its message intact, and the base is still published
      // because closing stopped at the signal.
      EXPECT_EQ(MessageLeve([&] { netBase->Fermer(); }), u"controleur injoignable");
      EXPECT_TRUE(netBase->GetPubliee()) << "the base instantiator's closing did not run";
      // Withdraws the publication that the interrupted closing left in place. This adds nothing to
      // the journal, which is still expected to be empty below.
      Instanciateur->PublierBase(nullptr, false);
    } else {
      netBase->Fermer();
      EXPECT_FALSE(netBase->GetPubliee());
    }
    EXPECT_EQ(*Journal, c.Journal);
    Journal->clear();
  }
}

class AbonneModificationEtatServeursUTI : public ::testing::Test {
 protected:
  // The provider is set before the subscriber is created. The result of Creer is not kept: the
  // subscriber is held among the base's objects by class, where the instantiator's test looks it
  // up.
  AbonneModificationEtatServeursUTI() {
    TSetupBaseXi::SetFournisseurServices(*Base, Interlocuteur, &Interlocuteur->Notifications);
    TAbonneModificationEtatServeursUTI::Creer(*Base);
    ServeursDonnees = Base->GetTable<TXiServeurDonnees>();
    ServeursSecondaires = Base->GetTable<TXiServeurSecondaire>();
  }
  // Calls made on the returned object go through the interlocutor's notifier to its subscribers,
  // so the tests exercise the subscription and not the subscriber's methods directly.
  IPtr<INotifieurCSModificationDonneesRAMUTI> Notification() {
    return Interlocuteur->Notifications.GetInvocateur<INotifieurCSModificationDonneesRAMUTI>()
        ->InvocateurDe<INotifieurCSModificationDonneesRAMUTI>();
  }

  IPtr<TInterlocuteurEnregistreur> Interlocuteur =
      Creer<TInterlocuteurEnregistreur>("A", 8, std::make_shared<TJournalInterlocuteurs>());
  std::unique_ptr<TBaseXiUTI> Base = CreerBaseXi<TBaseXiUTI>(0, nullptr, nullptr, 2, 2);
  TXiServeurDonnees* ServeursDonnees;
  TXiServeurSecondaire* ServeursSecondaires;
};

TEST_F(AbonneModificationEtatServeursUTI, WritesTheStateOfAHeldServerFromTheFirstSixteenBytes) {
  const uint32_t serveur = ServeursDonnees->CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(u"g", u"MonoServeur"));
  const uint32_t secondaire =
      ServeursSecondaires->CreerArticle(TBaseUtilisateursDeTest::ServeurSecondaire(u"s", u"Secondaire", GSS_ServeurHttp, serveur));
  // The identifier formed by the bytes 1 to 16. The first three fields are little-endian, so 1, 2,
  // 3, 4 reads 04030201 and 5, 6 reads 0605; the last eight bytes keep their order.
  constexpr TGUID kUtilisateur = QL_GUID("{04030201-0605-0807-090A-0B0C0D0E0F10}");
  // One byte more than an identifier needs. The trailing 0xFF must be ignored.
  const TOctets dixSept{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0xFF};

  // No article has this number. The notification must be dropped without creating one, which the
  // count of 1 confirms below.
  Notification()->SurModificationEtatServeurDonnees(serveur + 1, ES_EnService, dixSept);
  Notification()->SurModificationEtatServeurDonnees(serveur, ES_EnService, dixSept);
  Notification()->SurModificationEtatServeurSecondaire(secondaire, ES_Lance, dixSept);
  TypeServeurDonnees lu;
  ASSERT_TRUE(ServeursDonnees->LireArticle(serveur, lu));
  EXPECT_EQ(lu.Etat, ES_EnService);
  EXPECT_EQ(lu.UtilisePar, kUtilisateur);
  EXPECT_EQ(ServeursDonnees->GetNbArticles(), 1);
  TypeServeurSecondaire luSecondaire;
  ASSERT_TRUE(ServeursSecondaires->LireArticle(secondaire, luSecondaire));
  EXPECT_EQ(luSecondaire.Etat, ES_Lance);
  EXPECT_EQ(luSecondaire.UtilisePar, kUtilisateur);

  // One byte too short: the call throws, and the article keeps both its former state and its user,
  // so the length is checked before anything is written.
  const TOctets quinze(15, 0xAA);
  EXPECT_THROW(Notification()->SurModificationEtatServeurDonnees(serveur, ES_Arrete, quinze), EArgumentException);
  ASSERT_TRUE(ServeursDonnees->LireArticle(serveur, lu));
  EXPECT_EQ(lu.Etat, ES_EnService);
  EXPECT_EQ(lu.UtilisePar, kUtilisateur);
}

}  // namespace
}  // namespace ql::test_InstanciateurBaseUTI
