// The login by token across processes over TCP on 127.0.0.1. This process
// stands for the controller: it serves the two token login services, with
// the real token login manager and its sequence, over the controller's
// sessions and a user base in memory. A child process is the support party:
// connected under a session opened here (a valid super-administrator's, or
// a plain user's), it asks for the login data of a client it names and
// writes what it got.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/logins/LogueursCompletsControleur.h"
#include "controller/logins/partoken/GestionnaireLoginServeurParTokenCastellan.h"
#include "controller/servicesdistants/ServicesLoginParTokenControleur.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/texte/ConversionChaine.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/LignesRoleEnfant.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/servicesdistants/LoginQuorlaneClientDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"

namespace ql::test_ServicesLoginParTokenDeuxProcessus {
namespace {

std::string Texte(const TGUID& AId) { return StringVersUtf8(AId.EnTexte()); }
using test::NomValeur;

// The support party's callback: the login data it is handed.
class TCallbackSupport : public TImplemente<TObjetInterfacable, ICallbackServiceLoginParTokenCastellan> {
 public:
  TCallbackSupport() : TImplemente(true) {}
  void DemandeTerminee(const std::vector<uint8_t>& ADonneesLogin) override { Donnees = ADonneesLogin; }
  std::optional<std::vector<uint8_t>> Donnees;
};

// The support party. Its lines: "id <its interlocutor>" once connected; after
// reading its session and the client's interlocutor on its input, "donnees
// <hexadecimal login data>" or "refus <message>"; then "fin". It calls as
// the served description lets it, without waiting for the answer, unless
// told to wait (-Attendre 1), to hear a refusal.
TEST(ServicesLoginParTokenDeuxProcessusRole, DISABLED_RoleSupport) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  String adresse, idServeur, utilisateur, attendre;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Adresse", adresse));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Serveur", idServeur));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Utilisateur", utilisateur));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Attendre", attendre));
  {
    test::TAppelantBaseUTIDeTest appelant(StringVersUtf8(adresse), TGUID::DepuisTexte(idServeur));
    ASSERT_TRUE(appelant.Connecte);
    test::SignalerAuParent("id " + Texte(appelant.Extremite.Interlocuteur->GetIdentifiant()));
    std::string session, client;
    ASSERT_TRUE(std::getline(std::cin, session));
    ASSERT_TRUE(std::getline(std::cin, client));
    appelant.OuvrirSessions({TGUID::DepuisTexte(Utf8VersString(session))});
    IPtr<IServiceLoginParTokenCastellanAsync> service = appelant.Service<IServiceLoginParTokenCastellanAsync>();
    ASSERT_TRUE(service);
    if (attendre == u"1") {
      const IPtr<TProxyGeneriqueServiceInvocable> proxy =
          TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceLoginParTokenCastellanAsync(nullptr),
                                                                   kTousTypesClients, false);
      proxy->SetInvocateur(
          appelant.Image->GetServices()->GetProxy(IServiceLoginParTokenCastellanAsync::IID)->GetInvocateur());
      ASSERT_TRUE(Supports<IServiceLoginParTokenCastellanAsync>(IPtr<IInterface>(proxy), service));
    }
    TypeDonneesClientLogin demande =
        TypeDonneesClientLogin::Create(u"CN_1", TGUID{}, TGUID::DepuisTexte(Utf8VersString(client)), KAP_Client,
                                       PQL_KX, u"", ML_ModeAdministratif, ML_Standard, GBD_BasePubliee, u"", 0);
    demande.GenreUtilisateur = GU_BaseUti;
    demande.IdentUtilisateur = static_cast<uint32_t>(std::stoul(StringVersUtf8(utilisateur)));
    demande.IdentUtilisateurAnneePublication = demande.IdentUtilisateur;
    const IPtr<TCallbackSupport> callback = Creer<TCallbackSupport>();
    try {
      service->InitialiserLogin(demande, IPtr<ICallbackServiceLoginParTokenCastellan>(callback));
      EXPECT_TRUE(appelant.Pomper([&] { return callback->Donnees.has_value(); }));
      if (callback->Donnees)
        test::SignalerAuParent("donnees " + StringVersUtf8(TableauOctetsEnHexa(*callback->Donnees, true)));
    } catch (const Exception& e) {
      test::SignalerAuParent("refus " + StringVersUtf8(e.Message()));
    }
  }
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// The client that logs in. Its lines: "id <its interlocutor as the
// controller sees it>" once it sees the controller; after reading its login
// data (hexadecimal) on its input, "login <result> <status> <token given:
// 0/1>" from SeLoguer, or "refus <message>"; "fin" once the parent wrote a
// line.
TEST(ServicesLoginParTokenDeuxProcessusRole, DISABLED_RoleClient) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  String adresse, idServeur;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Adresse", adresse));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Serveur", idServeur));
  {
    test::TExtremiteInterlocuteur client(
        Creer<TPointDAttacheClientSocket>(
            *platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, StringVersUtf8(adresse))),
        0x8, test::AttenteProcessusInterlocuteurs(), {});
    // Nobody authenticates the client on this road: its channel has no key.
    client.ClesAuto = 0;
    client.Interlocuteur->ActiverConnecteur(true);
    const TGUID serveur = TGUID::DepuisTexte(idServeur);
    ASSERT_TRUE(client.Pomper([&] { return client.Image(serveur) != nullptr; }, 60));
    const IPtr<IInterlocuteur> image = client.Image(serveur);
    InterlocuteurRouteur(image).ChargerProxies(nullptr);
    const IPtr<IServiceLoginParTokenCastellan> service = image->GetServices()->GetService<IServiceLoginParTokenCastellan>();
    ASSERT_TRUE(service);
    // The controller sees the calls come from the image they are made on.
    test::SignalerAuParent("id " + Texte(image->GetIdentifiant()));
    std::string donnees;
    ASSERT_TRUE(std::getline(std::cin, donnees));
    try {
      const test::TSeLoguerDeTest session =
          test::SeLoguerClient(*service, u"POSTE-1", HexaEnTableauOctets(Utf8VersString(donnees)));
      test::SignalerAuParent("login " + NomValeur(session.Resultat) + " " + NomValeur(session.Statut) + " " +
                             std::to_string(session.Jeton != TGUID{}));
    } catch (const std::exception& e) {
      test::SignalerAuParent(std::string("refus ") + e.what());
    }
    std::string fin;
    static_cast<void>(std::getline(std::cin, fin));
  }
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// This process's side: the controller's sessions over a user base with a
// plain user and a valid super-administrator; the two token services on
// the TCP end, sharing their login-data store, over the token manager.
class ServicesLoginParTokenDeuxProcessus : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    TXiUtilisateur& utilisateurs = *FSessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>();
    const auto creer = [&](String ALogin, TypeFonctionsUtilisateur AFonctions) {
      TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ALogin), AFonctions);
      utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(u"mot-de-passe"));
      return utilisateurs.GetIdent(utilisateurs.CreerArticle(utilisateur));
    };
    IdentElodie = creer(u"Élodie.Martin", {});
    IdentSupport = creer(u"Support.Niveau2", {FU_SuperAdministrateur});
    Gestionnaire->AjouterLogueur(
        std::make_unique<TLogueurCompletParTokenClientModeAdministratif>(FSessions.GestionBase, nullptr));

    Serveur.Interlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(FSessions.Gestion, true));
    const IPtr<IAccesseurLectureSessionCourante> courante(FSessions.Gestion->GetAccesseurSessionCourante());
    Serveur.Interlocuteur->GetServices()->SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(courante));
    static_cast<void>(CreerService<TServiceLoginParTokenCastellan>(
        Serveur.Interlocuteur->GetServices(), courante, IPtr<IInterlocuteur>(Serveur.Interlocuteur),
        IPtr<IGestionnaireLoginServeurParTokenCastellan>(Gestionnaire), nullptr, Donnees));
    static_cast<void>(CreerService<TServiceLoginParTokenCastellanAsync>(
        Serveur.Interlocuteur->GetServices(), courante,
        IPtr<IFabriqueInvocateursInterlocuteurs>(Creer<TFabriqueInvocateursInterlocuteurs>(
            kTypeClientControleur, test::AttenteProcessusInterlocuteurs(), nullptr)),
        Donnees));
    Serveur.Interlocuteur->ActiverConnecteur(true);
  }
  void TearDown() override {
    Serveur.Interlocuteur->GetServices()->Vider();
    Serveur.Interlocuteur->SetGestionDonneesAnnexes(nullptr);
    Serveur.Arreter();
    FSessions.Gestion->FermerToutesSessions();
    TServicesApplication::Finaliser();
  }

  bool Pomper(const std::function<bool()>& APret) { return Serveur.Pomper(APret, 60); }
  std::optional<std::string> Ligne(test::TLignesRoleEnfant& AEnfant) {
    return AEnfant.Ligne([this](const std::function<bool()>& APret) { return Pomper(APret); });
  }
  // The support party's answer ("donnees ..." or "refus ...") when it calls
  // under a console session of the user AIdentSession for the client
  // AClient and the user IdentElodie, waiting for the call's answer when
  // AAttendre.
  std::optional<std::string> DemandeSupport(uint32_t AIdentSession, const TGUID& AClient, bool AAttendre) {
    test::TLignesRoleEnfant support(test::LancerRoleEnfant(
        "ServicesLoginParTokenDeuxProcessusRole.DISABLED_RoleSupport",
        {"-Adresse", platform::AdresseEnTexte(Point->AdresseEcoute()), "-Serveur",
         Texte(Serveur.Interlocuteur->GetIdentifiant()), "-Utilisateur", std::to_string(IdentElodie), "-Attendre", AAttendre ? "1" : "0"}));
    const std::optional<std::string> id = Ligne(support);
    if (!id || id->rfind("id ", 0) != 0) {
      ADD_FAILURE() << "no identifier from the support party";
      return std::nullopt;
    }
    const IPtr<ISessionUtilisateur> session = test::SessionClientDeTest(
        dynamic_cast<TGestionSessionsUtilisateurs&>(*FSessions.Gestion), AIdentSession, KAP_AdminControleur,
        TGUID::DepuisTexte(Utf8VersString(id->substr(3))));
    EXPECT_TRUE(support.Ecrire(Texte(session->GetIdSession())));
    EXPECT_TRUE(support.Ecrire(Texte(AClient)));
    std::optional<std::string> reponse = Ligne(support);
    EXPECT_EQ(Ligne(support), "fin");
    EXPECT_EQ(support.Attendre(), 0);
    return reponse;
  }

  test::TSessionsControleurDeTest FSessions;
  const IPtr<TPointDAttacheServeurSockets> Point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest Serveur{Point, kRolesInterlocuteurBaseUTI};
  // The callers present the controller's client type.
  test::TTypeClientCanauxDeTest TypeClient{Serveur, kTypeClientControleur};
  const IPtr<IGestionDonneesLogin> Donnees = Creer<TGestionDonneesLogin>();
  IPtr<TGestionnaireLoginServeurParTokenCastellan> Gestionnaire = Creer<TGestionnaireLoginServeurParTokenCastellan>(
      Creer<TGestionCallbackPasserellesLogin>(nullptr), FSessions.GestionBase, Creer<TGestionEvenementsLogin>(),
      nullptr, FSessions.Gestion);
  uint32_t IdentElodie = 0, IdentSupport = 0;
};

// The super-administrator's session gets data that names the client and
// reads as authenticated in the token store; a plain user's session gets
// none.
TEST_F(ServicesLoginParTokenDeuxProcessus, OnlyTheSuperAdministratorsSessionGetsTheClientsLoginData) {
  const TGUID client = CreerGUID();
  const std::optional<std::string> reponse = DemandeSupport(IdentSupport, client, false);
  ASSERT_TRUE(reponse);
  ASSERT_EQ(reponse->rfind("donnees ", 0), 0u) << *reponse;
  TypeDonneesClientLogin lues;
  ASSERT_TRUE(Donnees->LireDonneesOpaques(HexaEnTableauOctets(Utf8VersString(reponse->substr(8))), lues));
  EXPECT_EQ(lues.IdSource, client);
  EXPECT_EQ(lues.IdentUtilisateur, IdentElodie);
  EXPECT_EQ(lues.GenreClient, KAP_Client);
  EXPECT_TRUE(lues.Authentifie);

  EXPECT_EQ(DemandeSupport(IdentElodie, client, true), "refus Droits insuffisants");
}

// The road: the support party, under its super-administrator's console
// session, gets the login data of the client it names; the client, which
// nobody authenticated, ends the login with it over its keyless channel and
// has its session as the user the data names. Another client presenting the
// same data gets nothing.
TEST_F(ServicesLoginParTokenDeuxProcessus, TheSupportPartyLogsAClientInByToken) {
  const auto lancerClient = [&] {
    return std::make_unique<test::TLignesRoleEnfant>(test::LancerRoleEnfant(
        "ServicesLoginParTokenDeuxProcessusRole.DISABLED_RoleClient",
        {"-Adresse", platform::AdresseEnTexte(Point->AdresseEcoute()), "-Serveur",
         Texte(Serveur.Interlocuteur->GetIdentifiant())}));
  };
  const auto idClient = [&](test::TLignesRoleEnfant& AClient) {
    const std::optional<std::string> id = Ligne(AClient);
    EXPECT_TRUE(id && id->rfind("id ", 0) == 0);
    return id && id->rfind("id ", 0) == 0 ? TGUID::DepuisTexte(Utf8VersString(id->substr(3))) : TGUID{};
  };
  const std::unique_ptr<test::TLignesRoleEnfant> client = lancerClient();
  const std::unique_ptr<test::TLignesRoleEnfant> intrus = lancerClient();
  const TGUID id = idClient(*client);
  ASSERT_FALSE(id.EstNul());
  ASSERT_FALSE(idClient(*intrus).EstNul());
  const std::optional<std::string> reponse = DemandeSupport(IdentSupport, id, false);
  ASSERT_TRUE(reponse);
  ASSERT_EQ(reponse->rfind("donnees ", 0), 0u) << *reponse;
  const std::string donnees = reponse->substr(8);

  EXPECT_TRUE(intrus->Ecrire(donnees));
  EXPECT_EQ(Ligne(*intrus), "login RRL_LoginInconnu NonAutorise 0");
  EXPECT_TRUE(client->Ecrire(donnees));
  EXPECT_EQ(Ligne(*client), "login RRL_LoginOk AutoriseModif 1");
  std::vector<IPtr<ISessionUtilisateur>> sessions;
  for (const IPtr<ISessionUtilisateur>& session : FSessions.Gestion->GetSessions({gsClientExecutable}))
    if (session->GetIdInterlocuteur() == id) sessions.push_back(session);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0]->GetQui()->GetIdentUtilisateur(), IdentElodie);
  for (test::TLignesRoleEnfant* enfant : {client.get(), intrus.get()}) {
    EXPECT_TRUE(enfant->Ecrire("fin"));
    EXPECT_EQ(Ligne(*enfant), "fin");
    EXPECT_EQ(enfant->Attendre(), 0);
  }
}

}  // namespace
}  // namespace ql::test_ServicesLoginParTokenDeuxProcessus
