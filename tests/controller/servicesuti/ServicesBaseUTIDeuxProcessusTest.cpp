// A user-base service built on the services' frame, served by another
// process over TCP on 127.0.0.1 and called as a product's application calls
// it: the serving process holds a user base on a real file, its session
// manager and the session's annex data of its calls; the calling process
// holds its own copy of that base, subscribed to its modification commands,
// whose users table numbers the same users (same Idents) differently, and
// calls the service through the generic proxy it received, under a session
// the server opened for it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/BaseUTIClesFixes.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "controller/baseutilisateurs/notifications/DeclarationNotificationsBaseUTI.h"
#include "data/fichiers/CreationNetBase.h"
#include "data/netbase/GestionNotificationsCommandesModifications.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"
#include "framework/application/InformationApplication.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/Qui.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"
#include "tests/controller/servicesuti/ServiceDeTestBaseUTI.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"

namespace ql::tests {
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceDeTestBaseUTI)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceDeTestBaseUTI)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceDeTestBaseUTIAsync)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceDeTestBaseUTIAsync)
}  // namespace ql::tests

namespace ql::test_ServicesBaseUTIDeuxProcessus {

namespace {

using tests::IServiceDeTestBaseUTI;
using tests::IServiceDeTestBaseUTIAsync;

// The users both bases hold, by Ident; the serving base numbers each as its
// Ident, the copy the other way round.
constexpr uint32_t kNombreUtilisateurs = 3;

// The right a session holds to edit users.
class TDroitAdministrationUtilisateursDeTest
    : public TImplemente<TObjetInterfacable, IDroitAdministrationUtilisateurs> {
 public:
  TDroitAdministrationUtilisateursDeTest() : TImplemente(true) {}
};

String CiviliteUTI(const test::TBaseUTISurFichierDeTest& ABase, uint32_t AIdent) {
  return ABase.Utilisateurs->GetArticle(ABase.Numero(AIdent)).Civilite;
}

// The users' civilities, by Ident.
std::vector<String> CivilitesUTI(const test::TBaseUTISurFichierDeTest& ABase) {
  std::vector<String> civilites;
  for (uint32_t ident = 1; ident <= kNombreUtilisateurs; ++ident) civilites.push_back(CiviliteUTI(ABase, ident));
  return civilites;
}

// The serving process: its user base on its interlocutor, with the
// controller's notification declarations, the session's annex data over its
// session manager, the commands broadcast to the command
// targets, and the test service with its twin. Two sessions: one holding
// the right to edit users, one without. It tells its address, its
// interlocutor's identifier and the two sessions, and ends once its client
// has come and gone.
TEST(ServicesBaseUTIDeuxProcessusRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  const IPtr<TPointDAttacheServeurSockets> point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest serveur(point, kRolesInterlocuteurBaseUTI);
  test::TTypeClientCanauxDeTest typeClient{serveur, kTypeClientControleur};
  const IPtr<TGestionSessionsUtilisateurs> sessions = test::CreerGestionSessionsAdminServeurDeTest();
  const IPtr<ISessionUtilisateur> avecDroit = sessions->CreerSessionApi(TGUID{}, 0, 1, {});
  avecDroit->AjouterExtension(IDroitAdministrationUtilisateurs::IID, Creer<TDroitAdministrationUtilisateursDeTest>());
  const IPtr<ISessionUtilisateur> sansDroit = sessions->CreerSessionApi(TGUID{}, 0, 2, {});
  {
    std::vector<uint32_t> idents;
    for (uint32_t ident = 1; ident <= kNombreUtilisateurs; ++ident) idents.push_back(ident);
    test::TBaseUTISurFichierDeTest base(sessions, serveur.Interlocuteur);
    base.CreerUtilisateurs(idents);
    for (const uint32_t ident : idents) ASSERT_EQ(base.Numero(ident), ident);
    base.Base->SetOptions(base.Base->GetOptions() | kOptionNetBaseAnnonceBesoinsSynchro);
    // The session part of the user base's annex data: the languages' part
    // is read even from the check a client makes while it loads its
    // proxies, which it sends without annex data.
    serveur.Interlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(sessions, true));
    base.DiffuserCommandesEtNotifications();
    TListeProxiesServicesInvocables* services = serveur.Interlocuteur->GetServices();
    static_cast<void>(CreerService<test::TServiceCiblesBaseUTIDeTest>(services, *base.Base));
    static_cast<void>(CreerService<tests::TServiceDeTestBaseUTI>(services, base.Base->GetBaseUTI(), base.Base.Get()));
    static_cast<void>(
        CreerService<tests::TServiceDeTestBaseUTIAsync>(services, base.Base->GetBaseUTI(), base.Base.Get()));
    const auto filtre = base.Base->CreerFiltreCiblesCommandes();
    serveur.Interlocuteur->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(filtre));
    serveur.Interlocuteur->ActiverConnecteur(true);
    test::SignalerAuParent(platform::AdresseEnTexte(point->AdresseEcoute()));
    test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
    test::SignalerAuParent(StringVersUtf8(avecDroit->GetIdSession().EnTexte()));
    test::SignalerAuParent(StringVersUtf8(sansDroit->GetIdSession().EnTexte()));
    ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Chiffres.empty(); }, 60));
    ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 120));
    // What the client changed, seen from here.
    test::SignalerAuParent("civilites " + StringVersUtf8(CiviliteUTI(base, 1)) + "," +
                           StringVersUtf8(CiviliteUTI(base, 2)) + "," + StringVersUtf8(CiviliteUTI(base, 3)));
    serveur.Interlocuteur->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(filtre));
    serveur.Interlocuteur->GetServices()->Vider();
    serveur.Interlocuteur->SetGestionDonneesAnnexes(nullptr);
    serveur.Arreter();
  }
  sessions->Vider();
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// The announcements of resynchronisation needs the copy receives.
class TAbonneBesoinsSynchro : public TImplemente<TObjetInterfacable, INotifieurCSBesoinSynchroUTIBaseProduit> {
 public:
  TAbonneBesoinsSynchro() : TImplemente(true) {}
  void SurBesoinSynchroUtilisateurs() override { ++Utilisateurs; }
  void SurBesoinSynchroGroupeUtilisateurs() override {}
  void SurBesoinSynchroAffectationUtilisateur() override {}
  void SurBesoinSynchroFamille() override {}
  void SurBesoinSynchroSousFamille() override {}
  void SurBesoinSynchroRelationFamille() override {}
  int Utilisateurs = 0;
};

// The calling process's side, as a product's application holds it: its
// copy of the user base follows the base's commands and numbers the users
// the other way round; the session the server opened is current.
struct TClientServicesUTI {
  TClientServicesUTI(const std::string& AAdresse, const TGUID& AIdServeur, const TGUID& AIdSession)
      : Appelant(AAdresse, AIdServeur) {
    if (!Appelant.Connecte) return;
    std::vector<uint32_t> idents;
    for (uint32_t ident = kNombreUtilisateurs; ident >= 1; --ident) idents.push_back(ident);
    Appelant.Copie->CreerUtilisateurs(idents);
    Appelant.OuvrirSessions({AIdSession});
    Appelant.SuivreCommandes();
    Appelant.Image->GetNotificationsCS()->GetInvocateur<INotifieurCSBesoinSynchroUTIBaseProduit>()->AjouterAbonne(
        IPtr<IInterface>(Besoins));
    Service = Appelant.Service<IServiceDeTestBaseUTI>();
    ServiceAsync = Appelant.Service<IServiceDeTestBaseUTIAsync>();
  }

  // The copy's number of the user of that Ident.
  uint32_t Numero(uint32_t AIdent) const { return Appelant.Copie->Numero(AIdent); }
  std::vector<String> Civilites() const { return CivilitesUTI(*Appelant.Copie); }

  test::TAppelantBaseUTIDeTest Appelant;
  IPtr<TAbonneBesoinsSynchro> Besoins = Creer<TAbonneBesoinsSynchro>();
  IPtr<IServiceDeTestBaseUTI> Service;
  IPtr<IServiceDeTestBaseUTIAsync> ServiceAsync;
};

class ServicesBaseUTIDeuxProcessus : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    Serveur = test::LancerRoleEnfant("ServicesBaseUTIDeuxProcessusRole.DISABLED_RoleServeur");
    const std::optional<std::string> adresse = test::LigneRoleEnfant(*Serveur);
    const std::optional<std::string> id = test::LigneRoleEnfant(*Serveur);
    const std::optional<std::string> avecDroit = test::LigneRoleEnfant(*Serveur);
    const std::optional<std::string> sansDroit = test::LigneRoleEnfant(*Serveur);
    ASSERT_TRUE(adresse && id && avecDroit && sansDroit);
    SessionSansDroit = TGUID::DepuisTexte(Utf8VersString(*sansDroit));
    Client.emplace(*adresse, TGUID::DepuisTexte(Utf8VersString(*id)), TGUID::DepuisTexte(Utf8VersString(*avecDroit)));
    ASSERT_TRUE(Client->Appelant.Connecte);
    ASSERT_TRUE(Client->Service && Client->ServiceAsync);
  }
  void TearDown() override {
    Client.reset();
    if (Serveur) {
      const std::optional<std::string> civilites = test::LigneRoleEnfant(*Serveur);
      EXPECT_EQ(civilites, "civilites " + CivilitesServeur);
      EXPECT_EQ(test::LigneRoleEnfant(*Serveur), "fin");
      EXPECT_EQ(Serveur->Attendre(), 0);
    }
    TServicesApplication::Finaliser();
  }

  // Makes the caller's current session one it holds under AIdSession (the
  // null identifier: none).
  void ChangerSession(const TGUID& AIdSession) {
    TGestionSessionsUtilisateurs& sessions = *Client->Appelant.Sessions;
    if (AIdSession == TGUID{}) {
      sessions.RestaurerContexteSessionCourante({});
      return;
    }
    if (!sessions.GetSession(AIdSession)) sessions.CreerSessionApi(AIdSession, 0, 3, {});
    sessions.ActiverSession(AIdSession, true);
  }

  std::unique_ptr<platform::TProcessusEnfant> Serveur;
  std::optional<TClientServicesUTI> Client;
  TGUID SessionSansDroit{};
  // The users' civilities in the serving base once the client has gone, by
  // Ident.
  std::string CivilitesServeur = ",,";
};

TEST_F(ServicesBaseUTIDeuxProcessus, NumbersArriveAsTheServersOwnAndTheCopyHoldsTheChangeWhenTheCallReturns) {
  TClientServicesUTI& client = *Client;
  for (uint32_t ident = 1; ident <= kNombreUtilisateurs; ++ident)
    EXPECT_EQ(client.Numero(ident), kNombreUtilisateurs + 1 - ident);

  // No pumping after the calls: the commands came before the answers.
  client.Service->ModifierCivilite(client.Numero(1), u"Mme");
  EXPECT_EQ(client.Civilites(), (std::vector<String>{u"Mme", u"", u""}));
  const uint32_t tableau[] = {client.Numero(3), client.Numero(2)};
  EXPECT_FALSE(client.Service->ModifierTableauCivilite(tableau, u"M.", OOT_ContinuerSiErreur));
  EXPECT_EQ(client.Civilites(), (std::vector<String>{u"Mme", u"M.", u"M."}));
  // Each operation announced the users' resynchronisation need once.
  EXPECT_TRUE(client.Appelant.Pomper([&] { return client.Besoins->Utilisateurs >= 2; }, 60));
  EXPECT_EQ(client.Besoins->Utilisateurs, 2);
  CivilitesServeur = "Mme,M.,M.";
}

TEST_F(ServicesBaseUTIDeuxProcessus, TheAsyncTwinIsDeclaredAsynchronousAndActsAsTheSynchronousOperation) {
  TClientServicesUTI& client = *Client;
  const auto asynchrone = [&](const TGUID& AIID) {
    return client.Appelant.Image->GetServices()->GetProxy(AIID)->GetAsynchronePossible();
  };
  EXPECT_FALSE(asynchrone(IServiceDeTestBaseUTI::IID));
  EXPECT_TRUE(asynchrone(IServiceDeTestBaseUTIAsync::IID));
  client.ServiceAsync->ModifierCivilite(client.Numero(2), u"Dr");
  ASSERT_TRUE(client.Appelant.Pomper([&] { return CiviliteUTI(*client.Appelant.Copie, 2) == u"Dr"; }, 60));
  EXPECT_EQ(client.Civilites(), (std::vector<String>{u"", u"Dr", u""}));
  CivilitesServeur = ",Dr,";
}

// A validation failure travels back as the service raised it; the
// operation's transaction leaves nothing written. Under OOT_ContinuerSiErreur
// the failures come back in the partial result.
TEST_F(ServicesBaseUTIDeuxProcessus, AValidationFailureTravelsBackAndLeavesNothingWritten) {
  TClientServicesUTI& client = *Client;
  const String tropLongue(tests::kLongueurMaxCiviliteDeTest + 1, u'x');
  const uint32_t tableau[] = {client.Numero(1), client.Numero(2)};
  EXPECT_EQ(MessageLeve([&] { (void)client.Service->ModifierTableauCivilite(tableau, tropLongue, OOT_AnnulerSiErreur); }),
            u"La civilité ne peut pas dépasser 20 caractères.");
  const IPtr<IResultat> resultat = client.Service->ModifierTableauCivilite(tableau, tropLongue, OOT_ContinuerSiErreur);
  ASSERT_TRUE(resultat);
  EXPECT_EQ(tests::TexteResultatsUTI(resultat),
            u"Erreur(s) lors de la modification d'un tableau d'articles\n"
            u"La civilité ne peut pas dépasser 20 caractères.\nLa civilité ne peut pas dépasser 20 caractères.");
  // A number naming no user of the copy is refused before the call leaves.
  EXPECT_NE(MessageLeve([&] { client.Service->ModifierCivilite(kNombreUtilisateurs + 10, u"Mme"); })
                .find(u"Article inexistant"),
            String::npos);
  EXPECT_EQ(client.Civilites(), (std::vector<String>{u"", u"", u""}));
}

// A call that reaches the service without a session, or under a session
// without the right, is refused before anything is read: number 0 names no
// user, yet the refusal is the right's.
TEST_F(ServicesBaseUTIDeuxProcessus, WithoutSessionOrRightTheCallIsRefusedBeforeAnythingIsRead) {
  TClientServicesUTI& client = *Client;
  EXPECT_EQ(MessageLeve([&] { client.Service->ModifierCiviliteSansSession(0, u"Mme"); }), u"Droits insuffisants");
  EXPECT_EQ(MessageLeve([&] { client.Service->ModifierCiviliteSansSession(client.Numero(1), u"Mme"); }),
            u"Droits insuffisants");
  ChangerSession(SessionSansDroit);
  EXPECT_EQ(MessageLeve([&] { client.Service->ModifierCivilite(0, u"Mme"); }), u"Droits insuffisants");
  const uint32_t tableau[] = {client.Numero(1)};
  EXPECT_EQ(MessageLeve([&] { (void)client.Service->ModifierTableauCivilite(tableau, u"Mme", OOT_ContinuerSiErreur); }),
            u"Droits insuffisants");
  EXPECT_EQ(client.Civilites(), (std::vector<String>{u"", u"", u""}));
}

// A method declared with none of the options that let a call go without a
// session is refused to a caller without a live session: none current on
// the calling side, or one the server does not hold.
TEST_F(ServicesBaseUTIDeuxProcessus, ACallerWithoutALiveSessionIsRefused) {
  TClientServicesUTI& client = *Client;
  const String refus = u"L'accès est interdit aux utilisateurs non authentifiés.";
  ChangerSession(TGUID{});
  EXPECT_EQ(MessageLeve([&] { client.Service->ModifierCivilite(client.Numero(1), u"Mme"); }), refus);
  ChangerSession(QL_GUID("{7A3E19C5-0B62-4D8F-A4E1-96C2B07D5F38}"));
  EXPECT_EQ(MessageLeve([&] { client.Service->ModifierCivilite(client.Numero(1), u"Mme"); }), refus);
  EXPECT_EQ(client.Civilites(), (std::vector<String>{u"", u"", u""}));
}

}  // namespace
}  // namespace ql::test_ServicesBaseUTIDeuxProcessus
