// A product application's login by WS-Federation over TCP against the
// controller's program as built. Before the program starts, its settings
// file gets one active WS-Federation configuration (the section
// "DelegationDAuthentification": the thumbprint of the controller's
// certificate, the entity id the realm is, the configuration with its
// service URL, the address of the provider's federation metadata, served
// over HTTPS on 127.0.0.1 by the test, the claims of the identifier, name
// and first name, and the lookup by identity of a first login), and its
// machine certificate store under the data root gets the test CA and the
// controller's certificate with its key. Once the metadata are downloaded,
// the base is put into service over SOAP (python3-zeep) and Paul Martin
// made there after a user made then deleted, so that his place in the
// users table is not his ident.
//
// The test plays the identity provider: it reads the realm the sign-in
// address sends and signs with xmlsec1, at the time of the login, WS-Trust
// responses for it with the key the metadata publish. The product
// application is a child process: the controller's own TCP client. It reads
// the WS-Federation configuration from the login services' manager, hands
// the sign-in address to the test, then logs in with each form data the
// test gives: the TLS handshake over "EchangeTLS", the configuration's
// identifier and the form data inside the channel, "VerifierJetonSaml", and
// after a success the channel keyed with the secret deciphered with the
// form data's key and "SeLoguer".
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "comm/tls/ContexteSecuriteTLS.h"
#include "controller/delegation/saml/ValidateurReponseSaml.h"
#include "controller/delegation/wsfed/ImplDelegationAuthentificationWsFed.h"
#include "controller/delegation/wsfed/ImplParametresDelegationWsFed.h"
#include "framework/internet/CodageUrl.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/valeurs/Horodatage.h"
#include "security/login/ConfigurationGestionnaireLogin.h"
#include "security/login/I_ServicesLogin.h"
#include "security/login/Type_ResultatsLogin.h"
#include "tests/bout-en-bout/LoginDelegueProduitTcpDeTest.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/ServeurHttpLocal.h"
#include "tests/controller/delegation/wsfed/AssertionsWsFedDeTest.h"
#include "tests/controller/delegation/wsfed/DelegationWsFedDeTest.h"
#include "tests/controller/servicesdistants/LoginQuorlaneClientDeTest.h"

namespace ql::test_LoginWsFedProduitTcp {
namespace {

using nlohmann::json;

constexpr char kClaims[] = "http://schemas.xmlsoap.org/ws/2005/05/identity/claims";

// The product application. Arguments: -Port (the controller's TCP port on
// 127.0.0.1), -Version (the controller's). Its lines: "ferme" when it never
// saw the controller; the WS-Federation configurations the manager answers,
// "configuration <entries> <alternative login> <delegation>", "url
// <sign-in address>" and "pret"; then for each form data line of its input
// "verification <result> <user kind> <user> <secret given: 0/1>", after a
// success "cle <1 when the deciphered secret is a channel key>" and
// "login <result> <status> <token given: 0/1>", or "refus <message>" when a
// step raised, and "etapes"; "fin" once its input said "fin".
TEST(LoginWsFedProduitTcpRole, DISABLED_ApplicationProduit) {
  TGUID delegation;
  test::ExecuterRoleApplicationProduit(
      u"poste-wsfed",
      [&](test::TExtremiteInterlocuteur&, const IPtr<IInterlocuteur>& AImage) {
        test::SignalerConfigurationsDelegation<TConfigurationGestionnaireLoginWsFed>(AImage, delegation);
      },
      [&](test::TExtremiteInterlocuteur& AClient, const IPtr<IInterlocuteur>& AImage, const std::string& APoste) {
        const IPtr<IServiceLoginWsFed> service = AImage->GetServices()->GetService<IServiceLoginWsFed>();
        if (!service) throw Exception(u"pas de service de login Ws-Federation");
        // The form data, as the provider's page posts it.
        const String poste = Utf8VersString(APoste);
        test::SeLoguerParCanal(AClient, *service, test::OctetsDataLoginWsFed(delegation, poste), poste,
                               u"POSTE-WSFED");
      });
}

// The controller with its products' TCP server on a free port of the
// loopback and the WS-Federation configuration in its settings, started;
// once it holds the provider's metadata, its base put into service over
// SOAP, with Paul Martin.
class LoginWsFedProduitTcp : public test::TLoginDelegueProduitTcpDeTest {
 protected:
  void SetUp() override {
    TLoginDelegueProduitTcpDeTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(FMetadata.Port(), 0);
    FMetadata.EcrireFichier("FederationMetadata.xml", test::MetadataWsFed());
    ASSERT_NO_FATAL_FAILURE(EcrireConfigurationWsFed());
    ASSERT_NO_FATAL_FAILURE(AutoriserMetadataBoucleLocale());

    std::string pret;
    FProgramme = Demarrer(pret);
    ASSERT_TRUE(pret.starts_with(test::kPret)) << pret;
    // The delegation is made when the base is put into service, from the
    // metadata the configuration holds then.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!CopieMetadata() && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(CopieMetadata()) << "no copy of the metadata under the data root";
    TAdministrateurBoutEnBout administrateur;
    ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(administrateur));
    test::TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
    const auto creer = [&](const char* ALogin, const char* ANom, const char* APrenom) {
      const json cree = utilisateurs.Appeler(
          "CreerUtilisateur",
          {{"AIDConnexion", ALogin}, {"ANom", ANom}, {"APrenom", APrenom}, {"AFonctions", json::array()}},
          administrateur.IdSession);
      EXPECT_TRUE(cree.contains("retour")) << cree.dump();
      return cree.contains("retour") ? cree["retour"].get<uint32_t>() : 0u;
    };
    // A user gone before Paul came: his place in the table is the one the
    // deleted user left, his ident a new one.
    const uint32_t parti = creer("parti", "Parti", "Avant");
    ASSERT_NE(parti, 0u);
    ASSERT_EQ(utilisateurs.Appeler("SupprimerUtilisateur", {{"AIdentUtilisateur", parti}}, administrateur.IdSession),
              json({{"retour", nullptr}}));
    FIdentPaul = creer("pmartin", "Martin", "Paul");
    ASSERT_GT(FIdentPaul, parti);
  }
  // The section "DelegationDAuthentification" as the controller writes it,
  // with the realm as entity id and one active WS-Federation configuration
  // for the administration mode: the identifier in the upn claim, a first
  // login's user found by the surname and givenname claims.
  void EcrireConfigurationWsFed() {
    const std::string empreinte = StringVersUtf8(TableauOctetsEnHexa(
        CertificatTLSDeTest("serveur.exemple.pem")->Empreinte(kAlgorithmeEmpreinteSHA1), true));
    const std::string claims = kClaims;
    RemplacerSectionParametres(
        "DelegationDAuthentification",
        "<DelegationDAuthentification VERSION=\"3\"><EmpreinteSHA1CertificatTLS>" + empreinte +
            "</EmpreinteSHA1CertificatTLS><EntityId>" + StringVersUtf8(test::kRealmWsFed) +
            "</EntityId><Parametres Protocole=\"daWsFed\" Id=\"" + StringVersUtf8(test::kIdDelegationWsFed.EnTexte()) +
            "\" Nom=\"ADFS\" Actif=\"true\" Modes=\"ML_ModeAdministratif\"><UrlDeService>" +
            StringVersUtf8(test::kUrlServiceWsFed) + "</UrlDeService><URLMetadataServeur>" +
            FMetadata.Url("FederationMetadata.xml") +
            "</URLMetadataServeur><RechercheParIdentite>true</RechercheParIdentite><Correspondances>"
            "<Attribut Type=\"0\">" + claims + "/upn</Attribut><Attribut Type=\"1\">" + claims +
            "/surname</Attribut><Attribut Type=\"2\">" + claims +
            "/givenname</Attribut></Correspondances></Parametres></DelegationDAuthentification>");
  }

  // The copy of the provider's metadata the controller downloaded, when it
  // holds them.
  bool CopieMetadata() const {
    const std::string nom =
        StringVersUtf8(Format(kModeleFichierMetadataWsFed, test::kIdDelegationWsFed.EnTexte()));
    for (const auto& entree : std::filesystem::recursive_directory_iterator(FRacineDonnees))
      if (entree.path().filename() == nom && test::LireFichier(entree.path()) == test::MetadataWsFed()) return true;
    return false;
  }

  // The application's lines for one login with the WS-Trust response
  // AJeton, posted as the provider's page posts it.
  std::vector<std::string> ConnexionJeton(const std::string& AJeton) {
    return Connexion(StringVersUtf8(test::PosteWsFedTexte(AJeton)));
  }

  // The response the provider signs now, for AClaims (see
  // ReponseWsFedSignee), valid from ADebut to AFin minutes from now.
  static std::string Jeton(int AVersion, const std::string& AClaims, const std::string& AId, int ADebut = -5,
                           int AFin = 60) {
    const int64_t maintenant = GetHorodatageUtcMs();
    return test::ReponseWsFedSignee(AVersion, AClaims, AId, maintenant + ADebut * 60'000LL,
                                    maintenant + AFin * 60'000LL);
  }

  TServeurHttpLocal FMetadata{FichierCertificatServeurTLSDeTest()};
  uint32_t FIdentPaul = 0;
};

// The application finds the one WS-Federation configuration with a sign-in
// address naming the realm and the reply address; responses signed for
// that realm then refused, each with its reason and without a session: one
// altered after signing, an expired one, one for another realm; one naming
// nobody answers "unknown" with no secret. A response for Paul logs him in
// by the ident SOAP gave him: a secret that deciphers with the form data's
// key into the channel's key, and his session. The same response again is
// refused as replayed. No file under the data root, the SSO journal
// included, holds a response.
TEST_F(LoginWsFedProduitTcp, AProductApplicationLogsInWithTheFormDataOfTheIdentityProvider) {
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::string> debut;
  const std::string url = LancerApplication("LoginWsFedProduitTcpRole.DISABLED_ApplicationProduit", debut);
  const std::string id = StringVersUtf8(test::kIdDelegationWsFed.EnTexte());
  EXPECT_EQ(debut, std::vector<std::string>{"configuration 1 ac_Jamais " + id});
  const std::string realm = StringVersUtf8(test::kRealmWsFed);
  const std::string debutAttendu = "https://adfs.example.org/adfs/ls/?wtrealm=" +
                                   StringVersUtf8(EncoderParametreUrl(test::kRealmWsFed)) +
                                   "&wa=wsignin1.0&wreply=";
  ASSERT_TRUE(url.starts_with(debutAttendu)) << url;
  const String reply = DecoderParametreUrl(Utf8VersString(url.substr(debutAttendu.size())));
  EXPECT_TRUE(reply.starts_with(test::kUrlServiceWsFed)) << StringVersUtf8(reply);
  const std::string paul = "pmartin@ecole.example|Martin|Paul||" + realm;

  const auto refus = [](TMotifRefusSaml AMotif) {
    return StringVersUtf8(ChargerChaineRessource(TexteMotifRefusSaml(AMotif)));
  };
  const struct {
    const char* Nom;
    std::string Jeton;
    std::string Message;
  } refuses[] = {
      {"altered after signing",
       [&] {
         std::string jeton = Jeton(1, "jdupont@ecole.example|Martin|Paul||" + realm, "_e2e-altere");
         jeton.replace(jeton.find("jdupont@"), 8, "pmartin@");
         return jeton;
       }(),
       "La signature ne correspond pas"},
      {"expired", Jeton(2, paul, "_e2e-expire", -180, -120), refus(TMotifRefusSaml::Expiree)},
      {"another realm", Jeton(1, "pmartin@ecole.example|Martin|Paul||urn:autre-service", "_e2e-autre"),
       refus(TMotifRefusSaml::Audience)},
  };
  for (const auto& r : refuses) {
    SCOPED_TRACE(r.Nom);
    const std::vector<std::string> lignes = ConnexionJeton(r.Jeton);
    ASSERT_EQ(lignes.size(), 1u) << ::testing::PrintToString(lignes);
    EXPECT_TRUE(lignes[0].starts_with("refus ")) << lignes[0];
    EXPECT_NE(lignes[0].find(r.Message), std::string::npos) << lignes[0];
  }
  EXPECT_EQ(ConnexionJeton(Jeton(2, "inconnu@ecole.example|Personne|Nul||" + realm, "_e2e-inconnu")),
            std::vector<std::string>{"verification RRL_LoginInconnu 0 0 0"});

  const std::string bon = Jeton(2, paul, "_e2e-paul");
  EXPECT_EQ(ConnexionJeton(bon),
            (std::vector<std::string>{"verification RRL_LoginOk 0 " + std::to_string(FIdentPaul) + " 1", "cle 1",
                                      "login RRL_LoginOk AutoriseModif 1"}));
  const std::vector<std::string> rejoue = ConnexionJeton(bon);
  ASSERT_EQ(rejoue.size(), 1u) << ::testing::PrintToString(rejoue);
  EXPECT_NE(rejoue[0].find(refus(TMotifRefusSaml::Rejeu)), std::string::npos) << rejoue[0];

  // The response's signature value is its own: no file holds it, as
  // signed or as posted; nor the claim naming Paul.
  const size_t debutSignature = bon.find("SignatureValue>") + 15;
  const std::string signature = bon.substr(debutSignature, 40);
  ASSERT_EQ(signature.find('<'), std::string::npos) << bon;
  EXPECT_FALSE(DonneesContiennent(signature));
  EXPECT_FALSE(DonneesContiennent(StringVersUtf8(EncoderParametreUrl(Utf8VersString(signature)))));
  EXPECT_FALSE(DonneesContiennent("<saml:AttributeValue>pmartin@ecole.example"));
  // The SSO journal tells each refusal of the login manager, with no token.
  std::string journal;
  for (const auto& entree : std::filesystem::recursive_directory_iterator(FRacineDonnees))
    if (entree.is_regular_file() &&
        test::LireFichier(entree.path()).find("Echec lors de la lecture du jeton SAML") != std::string::npos)
      journal += test::LireFichier(entree.path());
  EXPECT_NE(journal.find("La signature ne correspond pas"), std::string::npos) << journal;
  EXPECT_NE(journal.find(refus(TMotifRefusSaml::Rejeu)), std::string::npos) << journal;
  EXPECT_EQ(journal.find("ecole.example"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("RequestSecurityTokenResponse"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("SignatureValue"), std::string::npos) << journal;
}

// Started again while the provider's metadata server no longer answers,
// the controller puts its base into service with the delegation made from
// its copy of the metadata: the sign-in address is offered and Paul logs in
// as before.
TEST_F(LoginWsFedProduitTcp, AfterARestartTheDelegationComesFromTheMetadataCopy) {
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Arreter(*FProgramme), 0);
  FMetadata.Arreter();
  std::string pret;
  FProgramme = Demarrer(pret);
  ASSERT_TRUE(pret.starts_with(test::kPret)) << pret;
  std::vector<std::string> debut;
  const std::string url = LancerApplication("LoginWsFedProduitTcpRole.DISABLED_ApplicationProduit", debut);
  EXPECT_EQ(debut, std::vector<std::string>{"configuration 1 ac_Jamais " +
                                            StringVersUtf8(test::kIdDelegationWsFed.EnTexte())});
  EXPECT_TRUE(url.starts_with("https://adfs.example.org/adfs/ls/?wtrealm=")) << url;
  EXPECT_EQ(ConnexionJeton(Jeton(1, "pmartin@ecole.example|Martin|Paul||" + StringVersUtf8(test::kRealmWsFed),
                                 "_e2e-apres")),
            (std::vector<std::string>{"verification RRL_LoginOk 0 " + std::to_string(FIdentPaul) + " 1", "cle 1",
                                      "login RRL_LoginOk AutoriseModif 1"}));
}

// The heavy client's configuration file, fetched with curl from the
// administration server as an attachment named "configurationWsFed.xml",
// is the delegation's federation metadata: valid
// for the metadata schema, with the metadata's fixed ID, the realm and the
// reply address under the service URL.
TEST_F(LoginWsFedProduitTcp, CurlDownloadsTheClientConfigurationFile) {
  ASSERT_FALSE(HasFatalFailure());
  const std::filesystem::path fichier = FHome.Chemin() / "telecharge.xml", entetes = FHome.Chemin() / "entetes.txt";
  const std::vector<std::string> statut =
      test::Sortie("/usr/bin/curl", {"curl", "-s", "--noproxy", "*", "-D", entetes.string(), "-o", fichier.string(),
                                     "-w", "%{http_code}", Url("/download/configurationWsFed.xml")});
  ASSERT_EQ(statut, std::vector<std::string>{"200"});
  // Saved under the name the controller gives.
  EXPECT_NE(test::LireFichier(entetes).find("attachment; filename=\"configurationWsFed.xml\""), std::string::npos)
      << test::LireFichier(entetes);
  const std::string metadata = test::LireFichier(fichier);
  EXPECT_EQ(test::VerifierMetadataWsFed(metadata), "valide") << metadata;
  EXPECT_NE(metadata.find("entityID=\"" + StringVersUtf8(test::kRealmWsFed) + "\""), std::string::npos) << metadata;
  EXPECT_NE(metadata.find(StringVersUtf8(test::kUrlServiceWsFed) + "/ClientWsFed"), std::string::npos) << metadata;
  EXPECT_NE(metadata.find("ID=\"" + StringVersUtf8(kIdMetadataWsFed) + "\""), std::string::npos) << metadata;
}

}  // namespace
}  // namespace ql::test_LoginWsFedProduitTcp
