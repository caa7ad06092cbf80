// A product client's login by the product's own method, across two
// processes over TCP on 127.0.0.1. This process stands for the controller:
// it serves the own-method login service with the real login manager,
// sessions and user base, keying no channel of its own accord. The child
// process is the product client, as a new user's: connected without a
// channel key, it loads the controller's services, calls the four steps
// under the fixed key, sets on its channel the key the authentication
// answer hands it, and writes one line per step.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/FormatEchangeIntermediaire.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/logins/GestionnaireLoginServeurQuorlane.h"
#include "controller/logins/LogueursCompletsControleur.h"
#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/texte/ConversionChaine.h"
#include "security/secrets/Type_SecretAuthentification.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/LignesRoleEnfant.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/servicesdistants/LoginQuorlaneClientDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"

namespace ql::test_ServiceLoginQuorlaneDeuxProcessus {
namespace {

constexpr char16_t kLogin[] = u"Élodie.Martin";
constexpr char16_t kMotDePasse[] = u"mot-de-passe";

using test::NomValeur;

// The product client. Its lines: "id <its interlocutor>" once it sees the
// controller; "authentifie <user kind> <user>" with the key set on its
// channel, or "authentification refusee"; then "login <result> <status>
// <token given: 0/1> <actions asked> <login named>" from SeLoguer, or
// "refus <message>" when the call raised; "fin" once the parent wrote a
// line.
TEST(ServiceLoginQuorlaneDeuxProcessusRole, DISABLED_RoleClient) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  String adresse, idServeur, login, motDePasse;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Adresse", adresse));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Serveur", idServeur));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Login", login));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"MotDePasse", motDePasse));
  {
    test::TExtremiteInterlocuteur client(
        Creer<TPointDAttacheClientSocket>(
            *platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, StringVersUtf8(adresse))),
        0x8, test::AttenteProcessusInterlocuteurs(), {});
    // A new user's channel has no key until its authentication.
    client.ClesAuto = 0;
    client.Interlocuteur->ActiverConnecteur(true);
    const TGUID serveur = TGUID::DepuisTexte(idServeur);
    ASSERT_TRUE(client.Pomper([&] { return client.Image(serveur) != nullptr; }, 60));
    const IPtr<IInterlocuteur> image = client.Image(serveur);
    InterlocuteurRouteur(image).ChargerProxies(nullptr);
    const IPtr<IServiceLoginQuorlane> service = image->GetServices()->GetService<IServiceLoginQuorlane>();
    ASSERT_TRUE(service);
    // The controller sees the calls come from the image they are made on.
    test::SignalerAuParent("id " + StringVersUtf8(image->GetIdentifiant().EnTexte()));

    std::vector<uint8_t> donnees = service->InitialiserLogin(KAP_Client, PQL_KX, ML_ModeAdministratif, ML_Standard,
                                                              String(), GBD_BasePubliee, u"base-1", 0);
    const test::TAuthentificationQuorlaneDeTest authentification =
        test::AuthentifierClientQuorlane(*service, donnees, login, motDePasse);
    if (authentification.Refusee) {
      test::SignalerAuParent("authentification refusee");
    } else {
      ASSERT_FALSE(client.Ferme());
      client.Interlocuteur->IntermediairesOuverts()[0]->DefinirCleChiffrement(authentification.CleCanal);
      test::SignalerAuParent("authentifie " + std::to_string(authentification.GenreUtilisateur) + " " +
                             std::to_string(authentification.IdentUtilisateur));
    }
    try {
      const test::TSeLoguerDeTest session = test::SeLoguerClient(*service, u"POSTE-1", donnees);
      test::SignalerAuParent("login " + NomValeur(session.Resultat) + " " + NomValeur(session.Statut) + " " +
                             std::to_string(session.Jeton != TGUID{}) + " " +
                             test::ActionsSecurisationDemandees(session.Infos) + " " +
                             StringVersUtf8(session.Infos.Infos.FLogin.GetValeur()));
    } catch (const std::exception& e) {
      test::SignalerAuParent(std::string("refus ") + e.what());
    }
    std::string fin;
    static_cast<void>(std::getline(std::cin, fin));
  }
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// This process's side: the controller's sessions over a user base holding
// a person with her initial password, the own method's manager with the
// controller's sequence of the product client in administration mode, and
// the own-method login service on the TCP end, which keys no channel itself.
class ServiceLoginQuorlaneDeuxProcessus : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    TXiUtilisateur& utilisateurs = *FSessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>();
    TypeUtilisateur elodie = TBaseUtilisateursDeTest::UtilisateurNomme(kLogin);
    elodie.Nom = u"Martin";
    elodie.Prenom = u"Élodie";
    elodie.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseOffusque(String(kMotDePasse)));
    IdentElodie = utilisateurs.GetIdent(utilisateurs.CreerArticle(elodie));

    Gestionnaire->AjouterLogueur(std::make_unique<TLogueurCompletClientModeAdministratifQuorlane>(
        IPtr<IGestionBaseUtilisateurs>(FSessions.GestionBase), nullptr, false, nullptr));
    Serveur.ClesAuto = 0;
    static_cast<void>(CreerService<TServiceLoginQuorlane>(
        Serveur.Interlocuteur->GetServices(),
        IPtr<IAccesseurLectureSessionCourante>(FSessions.Gestion->GetAccesseurSessionCourante()),
        IPtr<IInterlocuteur>(Serveur.Interlocuteur), IPtr<IGestionnaireLoginServeurQuorlane>(Gestionnaire), nullptr,
        nullptr));
    Serveur.Interlocuteur->ActiverConnecteur(true);
  }
  void TearDown() override {
    Gestionnaire = nullptr;
    Serveur.Interlocuteur->GetServices()->Vider();
    Serveur.Arreter();
    FSessions.Gestion->FermerToutesSessions();
    TServicesApplication::Finaliser();
  }

  std::optional<std::string> Ligne(test::TLignesRoleEnfant& AEnfant) {
    return AEnfant.Ligne([this](const std::function<bool()>& APret) { return Serveur.Pomper(APret, 60); });
  }
  // The product client logging in with APassword; its interlocutor's
  // identifier goes into AId.
  std::unique_ptr<test::TLignesRoleEnfant> LancerClient(const std::string& AMotDePasse, TGUID& AId) {
    auto enfant = std::make_unique<test::TLignesRoleEnfant>(test::LancerRoleEnfant(
        "ServiceLoginQuorlaneDeuxProcessusRole.DISABLED_RoleClient",
        {"-Adresse", platform::AdresseEnTexte(Point->AdresseEcoute()), "-Serveur",
         StringVersUtf8(Serveur.Interlocuteur->GetIdentifiant().EnTexte()), "-Login", StringVersUtf8(kLogin),
         "-MotDePasse", AMotDePasse}));
    const std::optional<std::string> id = Ligne(*enfant);
    if (!id || id->rfind("id ", 0) != 0) {
      ADD_FAILURE() << "no identifier from the client: " << id.value_or("(none)");
      return enfant;
    }
    AId = TGUID::DepuisTexte(Utf8VersString(id->substr(3)));
    return enfant;
  }
  // The sessions of the interlocutor AId, as the user they stand for.
  std::vector<int32_t> UtilisateursSessions(const TGUID& AId) {
    std::vector<int32_t> utilisateurs;
    for (const IPtr<ISessionUtilisateur>& session : FSessions.Gestion->GetSessions({gsClientExecutable}))
      if (session->GetIdInterlocuteur() == AId) utilisateurs.push_back(session->GetDescripteurAcces().IdentUtilisateur);
    return utilisateurs;
  }

  test::TSessionsControleurDeTest FSessions;
  const IPtr<TPointDAttacheServeurSockets> Point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest Serveur{Point, kRolesInterlocuteurBaseUTI};
  // The client's calls present the controller's client type.
  test::TTypeClientCanauxDeTest TypeClient{Serveur, kTypeClientControleur};
  IPtr<TGestionnaireLoginServeurQuorlane> Gestionnaire = Creer<TGestionnaireLoginServeurQuorlane>(
      Creer<TGestionCallbackPasserellesLogin>(nullptr), FSessions.GestionBase, Creer<TGestionEvenementsLogin>(),
      nullptr, FSessions.Gestion);
  uint32_t IdentElodie = 0;
};

// The four calls with the right password: the client is told its user and
// gets its channel's key, then the session, a token and what the account
// securing asks of it (its initial password to personalise); the session
// stands for the user and belongs to the client's interlocutor. With a
// wrong password the authentication answers nothing, no key is set, the
// last step cannot leave the client, and no session opens.
TEST_F(ServiceLoginQuorlaneDeuxProcessus, AProductClientLogsInInFourCallsAndAWrongPasswordGetsNoSession) {
  const std::string login = StringVersUtf8(kLogin);
  {
    SCOPED_TRACE("right password");
    TGUID id{};
    const std::unique_ptr<test::TLignesRoleEnfant> client = LancerClient(StringVersUtf8(kMotDePasse), id);
    ASSERT_NE(id, TGUID{});
    EXPECT_EQ(Ligne(*client), "authentifie " + std::to_string(GU_BaseUti) + " " + std::to_string(IdentElodie));
    EXPECT_EQ(Ligne(*client), "login RRL_LoginOk AutoriseModif 1 AIHMSC_PersonnalisationMotDePasse " + login);
    EXPECT_EQ(UtilisateursSessions(id), std::vector<int32_t>{static_cast<int32_t>(IdentElodie)});
    EXPECT_TRUE(client->Ecrire("fin"));
    EXPECT_EQ(Ligne(*client), "fin");
    EXPECT_EQ(client->Attendre(), 0);
  }
  {
    SCOPED_TRACE("wrong password");
    TGUID id{};
    const std::unique_ptr<test::TLignesRoleEnfant> client = LancerClient("devine", id);
    ASSERT_NE(id, TGUID{});
    EXPECT_EQ(Ligne(*client), "authentification refusee");
    // Without the channel's key the last step cannot even leave the client.
    EXPECT_EQ(Ligne(*client),
              "refus " + StringVersUtf8(ChargerChaineRessource(FormatEchangeIntermediaire_RS_CleNonDefinie)));
    EXPECT_EQ(UtilisateursSessions(id), std::vector<int32_t>{});
    EXPECT_TRUE(client->Ecrire("fin"));
    EXPECT_EQ(Ligne(*client), "fin");
    EXPECT_EQ(client->Attendre(), 0);
  }
}

}  // namespace
}  // namespace ql::test_ServiceLoginQuorlaneDeuxProcessus
