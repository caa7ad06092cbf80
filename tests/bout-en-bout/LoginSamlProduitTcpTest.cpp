// A product application's login by SAML 2.0 over TCP against the
// controller's program as built. Before the program starts, its settings
// file gets one active SAML configuration (the section
// "DelegationDAuthentification": the thumbprint of the controller's
// certificate, the entity id, the configuration with its service URL and
// the address of the identity provider's metadata, served over HTTPS on
// 127.0.0.1 by the test), its machine certificate store under the data
// root gets the test CA and the controller's certificate with its key, and
// its user base is a file written without our code where Jean Dupont has
// the identifier pysaml2's provider names ("alice-transitoire"); its
// supervisor has a password, so the start puts the base into service, and
// it opens the supervisor's console session for the SOAP calls.
//
// The product application is a child process: the controller's own TCP
// client. It reads the SAML configuration from the login services'
// manager, hands the login address (with the controller's request) to the
// test, which has python3-pysaml2's identity provider answer it, then logs
// in with each response the test gives: the TLS handshake over
// "EchangeTLS", the response inside the channel, "VerifierJetonSaml", and
// after a success the channel keyed with the secret deciphered with the
// response's key and "SeLoguer".
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "comm/tls/ContexteSecuriteTLS.h"
#include "controller/delegation/saml/ValidateurReponseSaml.h"
#include "framework/base/Base64.h"
#include "framework/texte/ConversionChaine.h"
#include "security/ManagerServiceLogin.h"
#include "security/login/ConfigurationGestionnaireLogin.h"
#include "security/login/I_ServicesLogin.h"
#include "security/login/Type_ResultatsLogin.h"
#include "tests/bout-en-bout/LoginDelegueProduitTcpDeTest.h"
#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/ServeurHttpLocal.h"
#include "tests/controller/delegation/saml/DelegationSamlDeTest.h"
#include "tests/controller/delegation/saml/JetonsSamlDeTest.h"
#include "tests/controller/servicesdistants/LoginQuorlaneClientDeTest.h"

namespace ql::test_LoginSamlProduitTcp {
namespace {

constexpr uint32_t kIdentJean = 2;
// The supervisor's password in the written base: its console session
// changes the SAML set over SOAP.
constexpr char kMotDePasseSpr[] = "Superviseur-Bout-En-Bout-2026";
// How the SSO journal begins the line of a refused response.
constexpr char kLigneEchecSaml[] = "Echec lors de la lecture du jeton SAML";

// Whether the login services' manager of AImage offers a SAML configuration
// with a login address.
bool ConfigurationSamlOfferte(const IPtr<IInterlocuteur>& AImage) {
  const IPtr<IManagerServiceLogin> manager = AImage->GetServices()->GetService<IManagerServiceLogin>();
  if (!manager) throw Exception(u"pas de gestionnaire des services de login");
  bool offerte = false;
  for (TConfigurationGestionnaireLogin* brute : manager->RecupererConfigurations()) {
    const TObjetPossede<TConfigurationGestionnaireLogin> lue(brute);
    if (lue->ClassType() != TConfigurationGestionnaireLoginSaml::ClassInfo()) continue;
    for (const TypeConfigurationLoginSaml& entree :
         static_cast<const TConfigurationGestionnaireLoginSaml&>(*lue).GetConfigurations())
      offerte = offerte || !entree.UrlLogin.empty();
  }
  return offerte;
}

// The product application (see test::ExecuterRoleApplicationProduit). Its
// lines: once the SAML configuration is offered (or after 30 s), those of
// test::SignalerConfigurationsDelegation; then for each response line of
// its input (base64) those of test::SeLoguerParCanal.
TEST(LoginSamlProduitTcpRole, DISABLED_ApplicationProduit) {
  TGUID delegation;
  test::ExecuterRoleApplicationProduit(
      u"poste-saml",
      [&](test::TExtremiteInterlocuteur& AClient, const IPtr<IInterlocuteur>& AImage) {
        // The metadata download may end after the start: until then the
        // configuration has no login address and is not offered. Each
        // reading issues a request: one every half second.
        auto prochaine = std::chrono::steady_clock::now();
        static_cast<void>(AClient.Pomper(
            [&] {
              if (std::chrono::steady_clock::now() < prochaine) return false;
              prochaine = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
              return ConfigurationSamlOfferte(AImage);
            },
            30));
        test::SignalerConfigurationsDelegation<TConfigurationGestionnaireLoginSaml>(AImage, delegation);
      },
      [&](test::TExtremiteInterlocuteur& AClient, const IPtr<IInterlocuteur>& AImage, const std::string& AReponse) {
        const IPtr<IServiceLoginSaml> service = AImage->GetServices()->GetService<IServiceLoginSaml>();
        if (!service) throw Exception(u"pas de service de login SAML");
        // The response in base64, as the browser posted it.
        test::SeLoguerParCanal(AClient, *service, test::OctetsDataLoginSaml(delegation, AReponse),
                               Utf8VersString(AReponse), u"POSTE-SAML");
      });
}

// The controller with its products' TCP server on a free port of the
// loopback, the SAML configuration in its settings and the provider's
// metadata served, started with its base in service.
class LoginSamlProduitTcp : public test::TLoginDelegueProduitTcpDeTest {
 protected:
  void SetUp() override {
    TLoginDelegueProduitTcpDeTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(FMetadata.Port(), 0);
    FMetadata.EcrireFichier("metadata.xml", test::Metadata());
    ASSERT_NO_FATAL_FAILURE(EcrireConfigurationSaml());
    ASSERT_NO_FATAL_FAILURE(AutoriserMetadataBoucleLocale());
    ASSERT_NO_FATAL_FAILURE(InstallerBaseAvecSuperviseur(
        test::TIdentifiantSamlFichierProfils{kIdentJean, "alice-transitoire"}, kMotDePasseSpr));
    // A fresh data root: the start puts the base into service before the
    // metadata download ends, and the delegation is made when they arrive.
    std::string pret;
    FProgramme = Demarrer(pret);
    ASSERT_TRUE(pret.starts_with(test::kPret)) << pret;
  }

  // The section "DelegationDAuthentification" as the controller writes it,
  // with the entity id and one active SAML configuration for the
  // administration mode, direct login on when the provider does not answer.
  void EcrireConfigurationSaml() {
    const std::string empreinte = StringVersUtf8(TableauOctetsEnHexa(
        CertificatTLSDeTest("serveur.exemple.pem")->Empreinte(kAlgorithmeEmpreinteSHA1), true));
    RemplacerSectionParametres(
        "DelegationDAuthentification",
        "<DelegationDAuthentification VERSION=\"3\"><EmpreinteSHA1CertificatTLS>" + empreinte +
            "</EmpreinteSHA1CertificatTLS><EntityId>" + StringVersUtf8(test::kEntityIdSaml) +
            "</EntityId><Parametres Protocole=\"daSAML\" Id=\"" + StringVersUtf8(test::kIdDelegationSaml.EnTexte()) +
            "\" Nom=\"F\xC3\xA9" "d\xC3\xA9ration\" Actif=\"true\" Modes=\"ML_ModeAdministratif\"><UrlDeService>" +
            StringVersUtf8(test::kUrlServiceSaml) + "</UrlDeService><URLMetadataServeur>" +
            FMetadata.Url("metadata.xml") +
            "</URLMetadataServeur><LoginDirect>true</LoginDirect></Parametres></DelegationDAuthentification>");
  }

  // Starts the application; its lines before the login address, which it
  // returns (empty when none came).
  std::string LancerApplication(std::vector<std::string>& ALignes) {
    return TLoginDelegueProduitTcpDeTest::LancerApplication("LoginSamlProduitTcpRole.DISABLED_ApplicationProduit",
                                                            ALignes);
  }
  // The application's lines for one login with the response AXml.
  std::vector<std::string> ConnexionXml(const std::string& AXml) {
    return Connexion(StringVersUtf8(OctetsEnBase64(AXml.data(), AXml.size())));
  }

  // The copy of the provider's metadata the controller keeps under its data
  // root; empty when there is none.
  std::filesystem::path CheminCopieMetadata() const {
    const std::string nom = "saml_" + StringVersUtf8(test::kIdDelegationSaml.EnTexte()) + ".xml";
    for (const auto& entree : std::filesystem::recursive_directory_iterator(FRacineDonnees))
      if (entree.path().filename() == nom) return entree.path();
    return {};
  }
  // Whether that copy holds AMetadata.
  bool CopieMetadata(const std::string& AMetadata = test::Metadata()) const {
    const std::filesystem::path chemin = CheminCopieMetadata();
    return !chemin.empty() && test::LireFichier(chemin) == AMetadata;
  }
  TServeurHttpLocal FMetadata{FichierCertificatServeurTLSDeTest()};
};

// The application finds the one SAML configuration (direct login when the
// provider does not answer) with a login address carrying the controller's
// request; each response of the refusal table made from pysaml2's answer
// is refused with its reason and opens no session; pysaml2's answer itself
// then logs Jean Dupont in: a secret that deciphers with the response's
// key into the channel's key, and her session. The same response again is
// refused. No file under the data root, the SSO journal included, holds the
// response.
TEST_F(LoginSamlProduitTcp, AProductApplicationLogsInWithTheResponseOfTheIdentityProvider) {
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::string> debut;
  const std::string url = LancerApplication(debut);
  const std::string id = StringVersUtf8(test::kIdDelegationSaml.EnTexte());
  EXPECT_EQ(debut, std::vector<std::string>{"configuration 1 ac_PasDeReponse " + id});
  ASSERT_TRUE(url.starts_with(StringVersUtf8(test::kUrlLoginSaml) + "?SAMLRequest=")) << url;
  const std::string bonne = test::ReponsePysaml2A(Utf8VersString(url));
  ASSERT_NE(bonne.find("alice-transitoire"), std::string::npos) << bonne;

  const std::vector<test::TReponseRefuseeSaml> refusees = test::ReponsesRefuseesSaml(bonne);
  for (const test::TReponseRefuseeSaml& r : refusees) {
    SCOPED_TRACE(r.Nom);
    ASSERT_FALSE(r.Xml.empty());
    const std::vector<std::string> lignes = ConnexionXml(r.Xml);
    ASSERT_EQ(lignes.size(), 1u) << ::testing::PrintToString(lignes);
    EXPECT_TRUE(lignes[0].starts_with("refus ")) << lignes[0];
    EXPECT_NE(lignes[0].find(StringVersUtf8(ChargerChaineRessource(TexteMotifRefusSaml(r.Motif)))), std::string::npos)
        << lignes[0];
  }

  const std::string jean = std::to_string(kIdentJean);
  EXPECT_EQ(ConnexionXml(bonne), (std::vector<std::string>{"verification RRL_LoginOk 0 " + jean + " 1", "cle 1",
                                                        "login RRL_LoginOk AutoriseModif 1"}));
  const std::vector<std::string> rejouee = ConnexionXml(bonne);
  ASSERT_EQ(rejouee.size(), 1u) << ::testing::PrintToString(rejouee);
  const String demandeInconnue = ChargerChaineRessource(TexteMotifRefusSaml(TMotifRefusSaml::DemandeInconnue));
  EXPECT_NE(rejouee[0].find(StringVersUtf8(demandeInconnue)), std::string::npos) << rejouee[0];
  const std::string base64 = StringVersUtf8(OctetsEnBase64(bonne.data(), bonne.size()));
  EXPECT_FALSE(DonneesContiennent(base64.substr(base64.size() / 2, 40)));
  EXPECT_FALSE(DonneesContiennent(bonne.substr(bonne.find("alice-transitoire") - 40, 40)));
  // The SSO journal tells each refusal, the replay included, on a line of
  // its own with its reason, and no token.
  std::vector<std::string> journal;
  for (const auto& entree : std::filesystem::recursive_directory_iterator(FRacineDonnees))
    if (entree.is_regular_file() && test::LireFichier(entree.path()).find(kLigneEchecSaml) != std::string::npos)
      journal.push_back(test::LireFichier(entree.path()));
  ASSERT_EQ(journal.size(), 1u);
  size_t echecs = 0;
  for (size_t position = journal[0].find(kLigneEchecSaml); position != std::string::npos;
       position = journal[0].find(kLigneEchecSaml, position + 1))
    ++echecs;
  EXPECT_EQ(echecs, refusees.size() + 1);
  for (const test::TReponseRefuseeSaml& r : refusees) {
    EXPECT_NE(journal[0].find(StringVersUtf8(ChargerChaineRessource(TexteMotifRefusSaml(r.Motif)))),
              std::string::npos)
        << r.Nom;
  }
  EXPECT_NE(journal[0].find(StringVersUtf8(demandeInconnue)), std::string::npos);
  EXPECT_EQ(journal[0].find("SignatureValue"), std::string::npos);
  EXPECT_EQ(journal[0].find("<samlp:"), std::string::npos);
}

// The operations journal of the first start tells that the delegation
// awaited its metadata, then that it was made. Stopped by SIGTERM and
// started again while the provider's metadata address answers 404: the
// settings keep the configuration and the data root the metadata copy, so
// the delegation is made at the start and a new response of the provider
// logs Jean in. Then the provider's new signing key, at a new address the
// supervisor gives over SOAP, reaches the next login (the same started
// program: a restart and an update each need one).
TEST_F(LoginSamlProduitTcp, ARestartKeepsTheDelegationAndANewMetadataAddressBringsTheProvidersNewKey) {
  ASSERT_FALSE(HasFatalFailure());
  const std::string jean = std::to_string(kIdentJean);
  const std::vector<std::string> reussite{"verification RRL_LoginOk 0 " + jean + " 1", "cle 1",
                                          "login RRL_LoginOk AutoriseModif 1"};
  const std::string id = StringVersUtf8(test::kIdDelegationSaml.EnTexte());
  std::vector<std::string> debut;
  std::string url = LancerApplication(debut);
  ASSERT_FALSE(url.empty()) << ::testing::PrintToString(debut);
  EXPECT_EQ(ConnexionXml(test::ReponsePysaml2A(Utf8VersString(url))), reussite);
  ASSERT_NO_FATAL_FAILURE(FinirApplication());
  ASSERT_TRUE(CopieMetadata());

  EXPECT_EQ(Arreter(*FProgramme), 0);
  // The operations journal told the wait, then the delegation made.
  EXPECT_TRUE(DonneesContiennent("F\xC3\xA9" "d\xC3\xA9ration attend les m\xC3\xA9tadonn\xC3\xA9" "es"));
  EXPECT_TRUE(DonneesContiennent("F\xC3\xA9" "d\xC3\xA9ration est cr\xC3\xA9\xC3\xA9" "e"));
  FMetadata.SupprimerFichier("metadata.xml");
  std::string pret;
  FProgramme = Demarrer(pret);
  ASSERT_TRUE(pret.starts_with(test::kPret)) << pret;
  debut.clear();
  url = LancerApplication(debut);
  ASSERT_FALSE(url.empty()) << ::testing::PrintToString(debut);
  EXPECT_EQ(ConnexionXml(test::ReponsePysaml2A(Utf8VersString(url))), reussite);
  EXPECT_TRUE(CopieMetadata()) << "the kept copy is unchanged";
  ASSERT_NO_FATAL_FAILURE(FinirApplication());

  // The provider signs with a new key, published in metadata at a new
  // address. The supervisor gives that address over SOAP (python3-zeep),
  // which fetches the metadata at once. While the provider's answer is half
  // sent, the kept copy is the old metadata, whole; once it is in, the new.
  const std::string nouvelles = test::Metadata(true, "autre.crt");
  FMetadata.EcrireFichier("cle-neuve.xml", nouvelles);
  const std::filesystem::path copie = CheminCopieMetadata();
  const auto script = LancerScriptZeep(
      "delegations_zeep.py", {"adresse_saml", "SPR", kMotDePasseSpr, id, FMetadata.Url("__retenu/cle-neuve.xml")});
  const bool retenu = FMetadata.Retenu("cle-neuve.xml");
  EXPECT_TRUE(retenu) << "the controller did not ask the new address";
  EXPECT_EQ(test::LireFichier(copie), test::Metadata());
  FMetadata.Liberer("cle-neuve.xml");
  std::vector<std::string> lignes;
  {
    const test::TGardeDelai garde(script->Identifiant());
    while (const std::optional<std::string> ligne = script->LireLigne()) lignes.push_back(*ligne);
  }
  EXPECT_EQ(script->Attendre(), 0) << ::testing::PrintToString(lignes);
  EXPECT_NE(std::find(lignes.begin(), lignes.end(), "STATUT 1"), lignes.end()) << ::testing::PrintToString(lignes);
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!CopieMetadata(nouvelles) && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(CopieMetadata(nouvelles)) << "the kept copy is not the provider's new metadata";

  // The next login is checked against the new key only: the provider's
  // response signed with the old key is refused for its signature, the same
  // answer signed with the new key logs Jean in.
  debut.clear();
  url = LancerApplication(debut);
  ASSERT_FALSE(url.empty()) << ::testing::PrintToString(debut);
  const std::string ancienneCle = test::ReponsePysaml2A(Utf8VersString(url));
  const std::vector<std::string> refus = ConnexionXml(ancienneCle);
  ASSERT_EQ(refus.size(), 1u) << ::testing::PrintToString(refus);
  EXPECT_NE(refus[0].find(StringVersUtf8(ChargerChaineRessource(TexteMotifRefusSaml(TMotifRefusSaml::Signature)))),
            std::string::npos)
      << refus[0];
  const std::map<std::string, std::string> variantes = test::VariantesReponseSaml(ancienneCle);
  ASSERT_TRUE(variantes.count("autre_cle.xml"));
  EXPECT_EQ(ConnexionXml(variantes.at("autre_cle.xml")), reussite);
}

}  // namespace
}  // namespace ql::test_LoginSamlProduitTcp
