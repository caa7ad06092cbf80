// A product application's login by CAS over TCP against the controller's
// program as built. Before the program starts, its settings file gets one
// active CAS configuration (the section "DelegationDAuthentification": the
// thumbprint of the controller's certificate, the configuration with the
// test suite's CAS server on 127.0.0.1 and its service URL), and its
// machine certificate store under the data root gets the test CA (root in
// "ROOT", intermediate in "CA") and the controller's certificate with its
// key (in "MY"). The base is put into service over SOAP (python3-zeep) and
// the user made there with the name and first name the CAS server gives
// (the configuration finds a first login's user by identity).
//
// The product application is a child process: the controller's own TCP
// client, logging in as a new user's heavy client does, once per ticket the
// test obtains through the CAS server's form (python3 requests): it runs
// the TLS handshake over "EchangeTLS", sends the ticket inside the channel,
// hears the outcome through its callback, keys its channel with the secret
// it deciphers with the ticket's key, and opens its session.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "comm/tls/ContexteSecuriteTLS.h"
#include "framework/texte/ConversionChaine.h"
#include "security/UtilitaireInfoProtection.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/login/I_ServicesLogin.h"
#include "security/login/Type_ResultatsLogin.h"
#include "tests/bout-en-bout/LoginDelegueProduitTcpDeTest.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/delegation/cas/ServeurCasDeTest.h"
#include "tests/controller/servicesdistants/LoginQuorlaneClientDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_LoginCasProduitTcp {
namespace {

using nlohmann::json;
using test::NomValeur;

constexpr char kIdCas[] = "{5C3A9E21-7B40-4D6F-8A12-3E4F5A6B7C8D}";
constexpr char kUrlService[] = "https://serveur.exemple/castellan";

// One login with ATicket on the connected controller AImage: "canal" once
// the TLS channel is up ("canal refuse" else); the callback's "reussite
// <result> <user kind> <user>" or "erreur <message on one line>"; after a
// success "cle <1 when the deciphered secret is a channel key>" and
// SeLoguer's "login <result> <status> <token given: 0/1>".
void SeLoguerAvecTicket(test::TExtremiteInterlocuteur& AClient, const IPtr<IInterlocuteur>& AImage,
                        const String& ATicket) {
  const IPtr<IServiceLoginCAS> service = AImage->GetServices()->GetService<IServiceLoginCAS>();
  if (!service) throw Exception(u"pas de service de login CAS");
  std::vector<uint8_t> donnees = service->InitialiserLogin(KAP_Client, PQL_KX, ML_ModeAdministratif, ML_Standard,
                                                            String(), GBD_BasePubliee, u"", 0);
  uint32_t usage = 0;
  const IPtr<IContexteSecuriteTLS> tls = test::OuvrirCanalEchangeTLS(*service, usage);
  test::SignalerAuParent(tls->GetEtat() == kEtatTLSEtabli ? "canal" : "canal refuse");
  tls->Chiffrer(test::OctetsDataLoginCas(TGUID::DepuisTexte(Utf8VersString(kIdCas)), ATicket));
  static_cast<void>(service->EchangeTLS(tls->ExtraireDonneesAEnvoyer(), usage));
  const IPtr<test::TCallbackLoginCasDeTest> callback = Creer<test::TCallbackLoginCasDeTest>();
  service->VerifierTicketCAS(donnees, usage, callback);
  if (!AClient.Pomper([&] { return callback->Recu; }, 60)) throw Exception(u"pas de réponse");
  test::SignalerAuParent(callback->Ligne);
  if (!callback->Ligne.starts_with("reussite")) return;
  const std::vector<uint8_t> cle = ChiffreurAESDepuisSecretChaine(ATicket)->Dechiffrer(callback->SecretChiffre);
  test::SignalerAuParent("cle " + std::to_string(cle.size() == kTailleCleCanal));
  AClient.Interlocuteur->IntermediairesOuverts().at(0)->DefinirCleChiffrement(cle);
  const test::TSeLoguerDeTest session = test::SeLoguerClient(*service, u"POSTE-CAS", callback->Donnees);
  test::SignalerAuParent("login " + NomValeur(session.Resultat) + " " + NomValeur(session.Statut) + " " +
                         std::to_string(session.Jeton != TGUID{}));
  if (session.Jeton != TGUID{}) service->SeDeloguer(session.Jeton);
}

// The product application (see test::ExecuterRoleApplicationProduit):
// nothing before "pret", then for each ticket line of its input the lines
// of SeLoguerAvecTicket.
TEST(LoginCasProduitTcpRole, DISABLED_ApplicationProduit) {
  test::ExecuterRoleApplicationProduit(
      u"poste-cas", [](test::TExtremiteInterlocuteur&, const IPtr<IInterlocuteur>&) {},
      [](test::TExtremiteInterlocuteur& AClient, const IPtr<IInterlocuteur>& AImage, const std::string& ATicket) {
        SeLoguerAvecTicket(AClient, AImage, Utf8VersString(ATicket));
      });
}

// The controller with its products' TCP server on a free port of the
// loopback and the CAS configuration in its settings, started, its base in
// service and Jeanne Dupont made there; the product application started.
class LoginCasProduitTcp : public test::TLoginDelegueProduitTcpDeTest {
 protected:
  // One CAS server for the suite: each ticket is its own.
  static void SetUpTestSuite() { FCas = std::make_unique<TServeurCasDeTest>(); }
  static void TearDownTestSuite() { FCas.reset(); }

  void SetUp() override {
    ASSERT_TRUE(FCas->Demarre());
    TLoginDelegueProduitTcpDeTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(EcrireConfigurationCas());

    std::string pret;
    FProgramme = Demarrer(pret);
    ASSERT_TRUE(pret.starts_with(test::kPret)) << pret;
    TAdministrateurBoutEnBout administrateur;
    ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(administrateur));
    test::TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
    const json cree = utilisateurs.Appeler(
        "CreerUtilisateur",
        {{"AIDConnexion", "jeanne.dupont"}, {"ANom", "Dupont"}, {"APrenom", "Jeanne"}, {"AFonctions", json::array()}},
        administrateur.IdSession);
    ASSERT_TRUE(cree.contains("retour")) << cree.dump();
    FIdentJeanne = cree["retour"].get<uint32_t>();
    std::vector<std::string> debut;
    EXPECT_EQ(LancerApplication("LoginCasProduitTcpRole.DISABLED_ApplicationProduit", debut), "");
    ASSERT_TRUE(debut.empty()) << ::testing::PrintToString(debut);
  }

  // The section "DelegationDAuthentification" as the controller writes it,
  // with one active CAS configuration for the administration mode.
  void EcrireConfigurationCas() {
    const std::string empreinte = StringVersUtf8(TableauOctetsEnHexa(
        CertificatTLSDeTest("serveur.exemple.pem")->Empreinte(kAlgorithmeEmpreinteSHA1), true));
    RemplacerSectionParametres(
        "DelegationDAuthentification",
        "<DelegationDAuthentification VERSION=\"3\"><EmpreinteSHA1CertificatTLS>" + empreinte +
            "</EmpreinteSHA1CertificatTLS><Parametres Protocole=\"daCAS\" Id=\"" + std::string(kIdCas) +
            "\" Nom=\"ENT\" Actif=\"true\" Modes=\"ML_ModeAdministratif\"><UrlDeService>" + kUrlService +
            "</UrlDeService><UrlServeurCas>" + FCas->Base() +
            "</UrlServeurCas><ModePremiereConnexion>ChercherParIdentite</ModePremiereConnexion>"
            "</Parametres></DelegationDAuthentification>");
  }

  // A ticket of jdupont's login through the CAS server's form, for the
  // configuration's service URL and "/".
  std::string Ticket() const {
    return FCas->Ticket(std::string(kUrlService) + "/");
  }

  static inline std::unique_ptr<TServeurCasDeTest> FCas;
  uint32_t FIdentJeanne = 0;
};

// The ticket crosses the channel tunnelled through the remote calls; the
// controller validates it with the CAS server, finds Jeanne by the name the
// server gives, answers through the callback with a secret that deciphers
// with the ticket's key, and the last step opens her session under that key.
// No file under the data root, the delegation's journals included, holds the
// ticket.
TEST_F(LoginCasProduitTcp, AProductApplicationLogsInByCasThroughTheTunnelledChannel) {
  ASSERT_FALSE(HasFatalFailure());
  const std::string ticket = Ticket();
  ASSERT_TRUE(ticket.starts_with("ST-")) << ticket;
  const std::vector<std::string> lignes = Connexion(ticket);
  EXPECT_EQ(lignes, (std::vector<std::string>{"canal",
                                              "reussite RRL_LoginOk 0 " + std::to_string(FIdentJeanne),
                                              "cle 1", "login RRL_LoginOk AutoriseModif 1"}));
  EXPECT_FALSE(DonneesContiennent(ticket));
}

// A ticket the CAS server does not know, one past its lifetime, and the
// same valid ticket a second time (the server gives each ticket once): the
// callback brings the rejection's text, no secret and no session; the first
// use still logs Jeanne in.
TEST_F(LoginCasProduitTcp, ATicketTheCasServerRejectsOpensNoSession) {
  ASSERT_FALSE(HasFatalFailure());
  const auto rejete = [](const std::vector<std::string>& ALignes) {
    return ALignes.size() == 2 && ALignes[0] == "canal" && ALignes[1].starts_with("erreur ") &&
           ALignes[1].find("Le serveur CAS a rejeté le ticket CAS") != std::string::npos;
  };
  const std::vector<std::string> inconnu = Connexion("ST-inconnu");
  EXPECT_TRUE(rejete(inconnu)) << ::testing::PrintToString(inconnu);
  const std::string perime = Ticket();
  ASSERT_TRUE(FCas->Expirer(perime));
  const std::vector<std::string> expire = Connexion(perime);
  EXPECT_TRUE(rejete(expire)) << ::testing::PrintToString(expire);
  if (expire.size() == 2) {
    EXPECT_NE(expire[1].find("has expired"), std::string::npos) << expire[1];
  }
  const std::string ticket = Ticket();
  ASSERT_TRUE(ticket.starts_with("ST-")) << ticket;
  const std::vector<std::string> premier = Connexion(ticket);
  EXPECT_EQ(premier.size(), 4u) << ::testing::PrintToString(premier);
  if (premier.size() == 4) {
    EXPECT_EQ(premier[3], "login RRL_LoginOk AutoriseModif 1");
  }
  const std::vector<std::string> second = Connexion(ticket);
  EXPECT_TRUE(rejete(second)) << ::testing::PrintToString(second);
}

}  // namespace
}  // namespace ql::test_LoginCasProduitTcp
