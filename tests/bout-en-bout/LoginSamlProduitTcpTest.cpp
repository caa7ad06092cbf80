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
// supervisor has a password, so the start puts the base into service.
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

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "comm/tls/ContexteSecuriteTLS.h"
#include "controller/delegation/saml/ValidateurReponseSaml.h"
#include "framework/base/Base64.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/systeme/NoteVersionElf.h"
#include "security/ManagerServiceLogin.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/login/ConfigurationGestionnaireLogin.h"
#include "security/login/I_ServicesLogin.h"
#include "security/login/Type_ResultatsLogin.h"
#include "tests/bout-en-bout/ApplicationProduitDeTest.h"
#include "tests/bout-en-bout/LoginDelegueProduitTcpDeTest.h"
#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/ServeurHttpLocal.h"
#include "tests/controller/delegation/saml/DelegationSamlDeTest.h"
#include "tests/controller/servicesdistants/LoginQuorlaneClientDeTest.h"

namespace ql::test_LoginSamlProduitTcp {
namespace {

using test::NomValeur;

constexpr uint32_t kIdentJean = 2;
// How the SSO journal begins the line of a refused response.
constexpr char kLigneEchecSaml[] = "Echec lors de la lecture du jeton SAML";

// One login with AReponse (base64, as the browser posted it) on the
// connected service: its lines (see the role).
void SeLoguerAvecReponse(test::TExtremiteInterlocuteur& AClient, IServiceLoginSaml& AService, const TGUID& AId,
                         const std::string& AReponse) {
  std::vector<uint8_t> donnees = AService.InitialiserLogin(KAP_Client, PQL_KX, ML_ModeAdministratif, ML_Standard,
                                                          String(), GBD_BasePubliee, u"", 0);
  uint32_t usage = 0;
  const IPtr<IContexteSecuriteTLS> tls = test::OuvrirCanalEchangeTLS(AService, usage);
  if (tls->GetEtat() != kEtatTLSEtabli) throw Exception(u"canal refusé");
  tls->Chiffrer(test::OctetsDataLoginSaml(AId, AReponse));
  static_cast<void>(AService.EchangeTLS(tls->ExtraireDonneesAEnvoyer(), usage));
  uint8_t genre = 0xFF;
  uint32_t ident = 0;
  std::vector<uint8_t> secret;
  const TypeResultatReponseLogin resultat = AService.VerifierJetonSaml(usage, donnees, genre, ident, secret);
  test::SignalerAuParent("verification " + NomValeur(resultat) + " " + std::to_string(genre) + " " +
                         std::to_string(ident) + " " + std::to_string(!secret.empty()));
  if (resultat != RRL_LoginOk) return;
  const std::vector<uint8_t> cle = ChiffreurAESDepuisSecretChaine(Utf8VersString(AReponse))->Dechiffrer(secret);
  test::SignalerAuParent("cle " + std::to_string(cle.size() == kTailleCleCanal));
  AClient.Interlocuteur->IntermediairesOuverts().at(0)->DefinirCleChiffrement(cle);
  const test::TSeLoguerDeTest session = test::SeLoguerClient(AService, u"POSTE-SAML", donnees);
  test::SignalerAuParent("login " + NomValeur(session.Resultat) + " " + NomValeur(session.Statut) + " " +
                         std::to_string(session.Jeton != TGUID{}));
  if (session.Jeton != TGUID{}) AService.SeDeloguer(session.Jeton);
}

// The product application. Arguments: -Port (the controller's TCP port on
// 127.0.0.1), -Version (the controller's). Its lines: "ferme" when it never
// saw the controller; the SAML configurations the manager answers,
// "configuration <entries> <alternative login> <delegation>", then "url
// <login address>"; then for each response line of its input (base64)
// "verification <result> <user kind> <user> <secret given: 0/1>", after a
// success "cle <1 when the deciphered secret is a channel key>" and
// "login <result> <status> <token given: 0/1>", or "refus <message>" when a
// step raised, and "etapes"; "fin" once its input said "fin".
TEST(LoginSamlProduitTcpRole, DISABLED_ApplicationProduit) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  String port, version;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Port", port));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Version", version));
  {
    TypeVersion versionControleur;
    ASSERT_TRUE(TypeVersion::TryDepuisChaine(version, versionControleur)) << StringVersUtf8(version);
    test::TApplicationProduitDeTest application(port, versionControleur, u"poste-saml");
    test::TExtremiteInterlocuteur& client = application.Client();
    IPtr<IInterlocuteur> image = application.AttendreControleur();
    if (!image) {
      test::SignalerAuParent("ferme");
    } else {
      InterlocuteurRouteur(image).ChargerProxies(nullptr);
      TGUID delegation;
      try {
        const IPtr<IManagerServiceLogin> manager = image->GetServices()->GetService<IManagerServiceLogin>();
        if (!manager) throw Exception(u"pas de gestionnaire des services de login");
        // The metadata download ends after the start: until then the
        // configuration has no login address and is not offered.
        std::string configuration, url;
        // Each reading issues a request: one every half second.
        auto prochaine = std::chrono::steady_clock::now();
        const auto lire = [&] {
          if (std::chrono::steady_clock::now() < prochaine) return false;
          prochaine = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
          for (TConfigurationGestionnaireLogin* brute : manager->RecupererConfigurations()) {
            const TObjetPossede<TConfigurationGestionnaireLogin> lue(brute);
            if (lue->ClassType() != TConfigurationGestionnaireLoginSaml::ClassInfo()) continue;
            const auto& entrees = static_cast<const TConfigurationGestionnaireLoginSaml&>(*lue).GetConfigurations();
            configuration = "configuration " + std::to_string(entrees.size());
            for (const TypeConfigurationLoginSaml& entree : entrees) {
              configuration += " " + NomValeur(entree.LoginAlternatif) + " " +
                               StringVersUtf8(entree.IdentifiantDelegation.EnTexte());
              delegation = entree.IdentifiantDelegation;
              url = StringVersUtf8(entree.UrlLogin);
            }
          }
          return !url.empty();
        };
        static_cast<void>(client.Pomper(lire, 30));
        if (!configuration.empty()) test::SignalerAuParent(configuration);
        if (!url.empty()) test::SignalerAuParent("url " + url);
      } catch (const std::exception& e) {
        test::SignalerAuParent(std::string("refus ") + e.what());
      }
      const IPtr<IServiceLoginSaml> service = image->GetServices()->GetService<IServiceLoginSaml>();
      std::string reponse;
      while (std::getline(std::cin, reponse) && reponse != "fin") {
        try {
          if (!service) throw Exception(u"pas de service de login SAML");
          SeLoguerAvecReponse(client, *service, delegation, reponse);
        } catch (const Exception& e) {
          test::SignalerAuParent("refus " + test::MessageSurUneLigne(e.Message()));
        } catch (const std::exception& e) {
          test::SignalerAuParent(std::string("refus ") + e.what());
        }
        test::SignalerAuParent("etapes");
      }
    }
    if (image) InterlocuteurRouteur(image).DechargerProxies(nullptr);
    client.Arreter();
  }
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// The controller with its products' TCP server on a free port of the
// loopback, the SAML configuration in its settings and the provider's
// metadata served, started with its base in service.
class LoginSamlProduitTcp : public test::TProgrammeBoutEnBoutDeTest {
 protected:
  void SetUp() override {
    TProgrammeBoutEnBoutDeTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(FMetadata.Port(), 0);
    FMetadata.EcrireFichier("metadata.xml", test::Metadata());
    // The application's trust: the test CA in the store this process and
    // its children read.
    FMagasins.InstallerAutorites();
    do FPortProduits = test::PortLibreDeTest();
    while (FPortProduits == FPort);
    const std::optional<std::array<uint32_t, 4>> version = platform::LireNoteVersionElf(FCastellan);
    ASSERT_TRUE(version.has_value()) << FCastellan;
    FVersion = std::to_string((*version)[0]) + "." + std::to_string((*version)[1]) + "." +
               std::to_string((*version)[2]) + "." + std::to_string((*version)[3]);
    EcrireParametresServeurTcp(FPortProduits);
    ASSERT_NO_FATAL_FAILURE(InstallerCertificatsControleur());
    ASSERT_NO_FATAL_FAILURE(EcrireConfigurationSaml());
    ASSERT_NO_FATAL_FAILURE(AutoriserMetadataBoucleLocale());
    ASSERT_NO_FATAL_FAILURE(
        InstallerBaseAvecSuperviseur(test::TIdentifiantSamlFichierProfils{kIdentJean, "alice-transitoire"}));
    // A fresh data root: the start puts the base into service before the
    // metadata download ends, and the delegation is made when they arrive.
    std::string pret;
    FProgramme = Demarrer(pret);
    ASSERT_TRUE(pret.starts_with(test::kPret)) << pret;
  }
  void TearDown() override {
    if (FApplication) FinirApplication();
    if (FProgramme) {
      EXPECT_EQ(Arreter(*FProgramme), 0);
    }
  }

  // Ends the application.
  void FinirApplication() {
    FApplication->EcrireEntree("fin\n");
    EXPECT_EQ(test::LigneRoleEnfant(*FApplication), "fin");
    EXPECT_EQ(FApplication->Attendre(), 0);
    FApplication.reset();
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

  // Starts the application; its lines up to the login address, which it
  // returns (empty when none came).
  std::string LancerApplication(std::vector<std::string> &ALignes) {
    FApplication = test::LancerRoleEnfant("LoginSamlProduitTcpRole.DISABLED_ApplicationProduit",
                                          {"-Port", std::to_string(FPortProduits), "-Version", FVersion});
    while (const std::optional<std::string> ligne = test::LigneRoleEnfant(*FApplication)) {
      if (ligne->starts_with("url ")) return ligne->substr(4);
      ALignes.push_back(*ligne);
      if (*ligne == "ferme") break;
    }
    return {};
  }
  // The application's lines for one login with the response AXml.
  std::vector<std::string> Connexion(const std::string& AXml) {
    const std::string base64 = StringVersUtf8(OctetsEnBase64(AXml.data(), AXml.size()));
    EXPECT_TRUE(FApplication->EcrireEntree(base64 + "\n"));
    std::vector<std::string> lignes;
    while (const std::optional<std::string> ligne = test::LigneRoleEnfant(*FApplication)) {
      if (*ligne == "etapes") break;
      lignes.push_back(*ligne);
    }
    return lignes;
  }

  // The copy of the provider's metadata the controller downloaded, when it
  // holds them.
  bool CopieMetadata() const {
    const std::string nom = "saml_" + StringVersUtf8(test::kIdDelegationSaml.EnTexte()) + ".xml";
    for (const auto& entree : std::filesystem::recursive_directory_iterator(FRacineDonnees))
      if (entree.path().filename() == nom && test::LireFichier(entree.path()) == test::Metadata()) return true;
    return false;
  }
  TServeurHttpLocal FMetadata{FichierCertificatServeurTLSDeTest()};
  TMagasinsCertificatsDeTest FMagasins;
  uint16_t FPortProduits = 0;
  std::string FVersion;
  std::unique_ptr<platform::TProcessusEnfant> FProgramme;
  std::unique_ptr<platform::TProcessusEnfant> FApplication;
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
    const std::vector<std::string> lignes = Connexion(r.Xml);
    ASSERT_EQ(lignes.size(), 1u) << ::testing::PrintToString(lignes);
    EXPECT_TRUE(lignes[0].starts_with("refus ")) << lignes[0];
    EXPECT_NE(lignes[0].find(StringVersUtf8(ChargerChaineRessource(TexteMotifRefusSaml(r.Motif)))), std::string::npos)
        << lignes[0];
  }

  const std::string jean = std::to_string(kIdentJean);
  EXPECT_EQ(Connexion(bonne), (std::vector<std::string>{"verification RRL_LoginOk 0 " + jean + " 1", "cle 1",
                                                        "login RRL_LoginOk AutoriseModif 1"}));
  const std::vector<std::string> rejouee = Connexion(bonne);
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
// started again while the provider's metadata address answers 404: the settings keep the configuration and the data
// root the metadata copy, so the delegation is made at the start and a new
// response of the provider logs Jean in.
TEST_F(LoginSamlProduitTcp, ARestartBySigtermKeepsTheDelegationAndItsMetadata) {
  ASSERT_FALSE(HasFatalFailure());
  const std::string jean = std::to_string(kIdentJean);
  const std::vector<std::string> reussite{"verification RRL_LoginOk 0 " + jean + " 1", "cle 1",
                                          "login RRL_LoginOk AutoriseModif 1"};
  std::vector<std::string> debut;
  std::string url = LancerApplication(debut);
  ASSERT_FALSE(url.empty()) << ::testing::PrintToString(debut);
  EXPECT_EQ(Connexion(test::ReponsePysaml2A(Utf8VersString(url))), reussite);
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
  EXPECT_EQ(Connexion(test::ReponsePysaml2A(Utf8VersString(url))), reussite);
  EXPECT_TRUE(CopieMetadata()) << "the kept copy is unchanged";
}

}  // namespace
}  // namespace ql::test_LoginSamlProduitTcp
