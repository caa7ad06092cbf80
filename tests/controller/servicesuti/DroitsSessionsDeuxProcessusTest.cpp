// The rights a session's fillers give reach a remote caller: another process
// serves a user base on a real file with the security-policy service, its
// session manager holding the controller's maker and filler of the user
// base's users, and opens the console sessions of two of its users; the test
// process calls the service over TCP on 127.0.0.1 as the console would,
// through the generic proxy it received, under either session: the
// administrator who is no super-administrator is refused, the
// super-administrator is served.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "bench/BaseUTIClesFixes.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "controller/baseutilisateurs/notifications/DeclarationNotificationsBaseUTI.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/logins/InstanciateurQuiAdministratif.h"
#include "controller/servicesuti/securite/ServicePolitiqueSecurite.h"
#include "data/fichiers/CreationNetBase.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"
#include "framework/application/InformationApplication.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/Qui.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"

namespace ql::test_DroitsSessionsDeuxProcessus {
namespace {

// The users of both bases, by Ident.
constexpr uint32_t kIdentAdministrateur = 1;
constexpr uint32_t kIdentSuperAdministrateur = 2;

// An administrator (FU_AdminBasePotentiel) and a super-administrator.
void CreerUtilisateursDroits(test::TBaseUTISurFichierDeTest& ABase) {
  static_cast<void>(ABase.CreerUtilisateur(
      kIdentAdministrateur, TBaseUtilisateursDeTest::UtilisateurNomme(u"admin", {FU_UtilisateurBase, FU_AdminBasePotentiel})));
  static_cast<void>(ABase.CreerUtilisateur(
      kIdentSuperAdministrateur, TBaseUtilisateursDeTest::UtilisateurNomme(
                                     u"super", {FU_UtilisateurBase, FU_AdminBasePotentiel, FU_SuperAdministrateur})));
}

// The maximum password age of the kind's policy, "aucune" without one.
std::string DureeMaximumDroits(const TNetBaseUTI& ABase, TypeGenreIndividuAuthentifiable AGenre) {
  const TXiPolitiqueSecurite& politiques = *ABase.GetBaseUTI()->GetTable<TXiPolitiqueSecurite>();
  const uint32_t numero = politiques.ChercherNumeroParGenre(AGenre);
  return numero == 0 ? "aucune" : std::to_string(politiques.GetArticle(numero).DureeMaximumMotDePasse);
}

// The serving process: its user base on its interlocutor with the
// controller's notification declarations, the session's annex data over its
// session manager, which holds the controller's maker and filler of the user
// base's users, and the policy service. It tells its address, its
// interlocutor's identifier and the sessions of the administrator and of
// the super-administrator, and once its client has come and gone the
// maximum ages of the two kinds the client touched.
TEST(DroitsSessionsDeuxProcessusRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  const IPtr<TPointDAttacheServeurSockets> point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest serveur(point, kRolesInterlocuteurBaseUTI);
  test::TTypeClientCanauxDeTest typeClient{serveur, kTypeClientControleur};
  const IPtr<TGestionSessionsUtilisateurs> sessions = test::CreerGestionSessionsDistantesDeTest();
  {
    test::TBaseUTISurFichierDeTest base(sessions, serveur.Interlocuteur);
    CreerUtilisateursDroits(base);
    const IPtr<IGestionBaseUtilisateurs> gestionBase = Creer<TGestionBaseUtilisateursDeTest>(base.Base->GetBaseUTI());
    sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdministratif>(gestionBase));
    sessions->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdministratifBaseUTIKX>(gestionBase));
    const IPtr<ISessionUtilisateur> administrateur = test::SessionClientDeTest(*sessions, kIdentAdministrateur);
    const IPtr<ISessionUtilisateur> super = test::SessionClientDeTest(*sessions, kIdentSuperAdministrateur);
    // Filled at once: the base is open.
    ASSERT_TRUE(super->GetExtensions().Connait(IDroitGestionSecuriteUTI::IID));
    ASSERT_TRUE(administrateur->GetExtensions().Connait(IDroitGestionSecuriteUTI::IID));
    serveur.Interlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(sessions, true));
    base.DiffuserCommandesEtNotifications();
    static_cast<void>(CreerService<TServicePolitiqueSecurite>(serveur.Interlocuteur->GetServices(),
                                                              base.Base->GetBaseUTI(), base.Base.Get()));
    serveur.Interlocuteur->ActiverConnecteur(true);
    test::SignalerAuParent(platform::AdresseEnTexte(point->AdresseEcoute()));
    test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
    test::SignalerAuParent(StringVersUtf8(administrateur->GetIdSession().EnTexte()));
    test::SignalerAuParent(StringVersUtf8(super->GetIdSession().EnTexte()));
    ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Chiffres.empty(); }, 60));
    ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 120));
    test::SignalerAuParent("durees " + DureeMaximumDroits(*base.Base, GIAU_InspecteurPedagogique) + "," +
                           DureeMaximumDroits(*base.Base, GIAU_Personnel));
    serveur.Interlocuteur->GetServices()->Vider();
    serveur.Interlocuteur->SetGestionDonneesAnnexes(nullptr);
    serveur.Arreter();
    sessions->FermerToutesSessions();
  }
  sessions->Vider();
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// The calling process's side, as the console holds it: the two sessions
// the server opened, and the policy service.
struct TClientDroitsSessions {
  TClientDroitsSessions(const std::string& AAdresse, const TGUID& AIdServeur, const std::vector<TGUID>& ASessions)
      : Appelant(AAdresse, AIdServeur) {
    if (!Appelant.Connecte) return;
    CreerUtilisateursDroits(*Appelant.Copie);
    Appelant.OuvrirSessions(ASessions, false);
    Service = Appelant.Service<IServicePolitiqueSecurite>();
  }

  test::TAppelantBaseUTIDeTest Appelant;
  IPtr<IServicePolitiqueSecurite> Service;
};

class DroitsSessionsDeuxProcessus : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    Serveur = test::LancerRoleEnfant("DroitsSessionsDeuxProcessusRole.DISABLED_RoleServeur");
    const std::optional<std::string> adresse = test::LigneRoleEnfant(*Serveur);
    const std::optional<std::string> id = test::LigneRoleEnfant(*Serveur);
    const std::optional<std::string> administrateur = test::LigneRoleEnfant(*Serveur);
    const std::optional<std::string> super = test::LigneRoleEnfant(*Serveur);
    ASSERT_TRUE(adresse && id && administrateur && super);
    SessionAdministrateur = TGUID::DepuisTexte(Utf8VersString(*administrateur));
    SessionSuperAdministrateur = TGUID::DepuisTexte(Utf8VersString(*super));
    Client.emplace(*adresse, TGUID::DepuisTexte(Utf8VersString(*id)),
                   std::vector<TGUID>{SessionAdministrateur, SessionSuperAdministrateur});
    ASSERT_TRUE(Client->Appelant.Connecte);
    ASSERT_TRUE(Client->Service);
  }
  void TearDown() override {
    Client.reset();
    if (Serveur) {
      EXPECT_EQ(test::LigneRoleEnfant(*Serveur), "durees " + DureesServeur);
      EXPECT_EQ(test::LigneRoleEnfant(*Serveur), "fin");
      EXPECT_EQ(Serveur->Attendre(), 0);
    }
    TServicesApplication::Finaliser();
  }

  void Activer(const TGUID& AIdSession) { Client->Appelant.Activer(AIdSession); }

  std::unique_ptr<platform::TProcessusEnfant> Serveur;
  std::optional<TClientDroitsSessions> Client;
  TGUID SessionAdministrateur{};
  TGUID SessionSuperAdministrateur{};
  // The maximum ages of the inspectors' and of the staff's policies in the
  // serving base once the client has gone.
  std::string DureesServeur = "aucune,aucune";
};

// The administrator's console session holds the security right, which
// refuses him the policy: the refusal arrives as the server raised it. The
// super-administrator's is served.
TEST_F(DroitsSessionsDeuxProcessus, ThePolicyRightOfAConsoleSessionDecidesAcrossTCP) {
  IServicePolitiqueSecurite& service = *Client->Service;
  const auto creer = [&](TypeGenreIndividuAuthentifiable AGenre) {
    service.CreerPolitiqueSecurite(AGenre, 12, {}, true, 365, PCMPP_SignalerSeulement, false, {}, false, false);
  };
  Activer(SessionAdministrateur);
  for (const auto& appel : std::vector<std::function<void()>>{
           [&] { creer(GIAU_InspecteurPedagogique); },
           [&] { service.ModifierDureeMaximumMotDePasse(GIAU_InspecteurPedagogique, 40); }}) {
    try {
      appel();
      ADD_FAILURE() << "refus attendu";
    } catch (const Exception& e) {
      EXPECT_EQ(typeid(e), typeid(EExceptionDroitsInsuffisants));
      EXPECT_EQ(e.Message(), u"Droits insuffisants");
    }
  }

  Activer(SessionSuperAdministrateur);
  creer(GIAU_Personnel);
  service.ModifierDureeMaximumMotDePasse(GIAU_Personnel, 10);
  DureesServeur = "aucune,31";
}

}  // namespace
}  // namespace ql::test_DroitsSessionsDeuxProcessus
