// The controller's authentication delegations as its super administrator
// configures them through python3-zeep, from the WSDL the program serves:
// the certificate, a CAS set created, made active and found in the
// overview; an identity provider's metadata served over HTTPS on loopback,
// admitted by the settings written before the start, checked and used by a
// SAML set; other loopback addresses refused with a fault and no
// connection; the controller's federation metadata well-formed. After
// SIGTERM and a restart with the allow-list gone, the sets are there, read
// back over SOAP as they were written, and the same metadata address is
// refused.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "framework/chiffrement/I_Certificat.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/reseau/SocketTcp.h"
#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/ServeurHttpLocal.h"
#include "tests/commun/VerdictXmllint.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_DelegationsZeep {
namespace {

using nlohmann::json;
using test::TClientZeepControleurDeTest;

const std::string kMetadataIdp =
    "<m:EntityDescriptor xmlns:m='urn:oasis:names:tc:SAML:2.0:metadata' entityID='https://idp.exemple.fr'>"
    "<m:IDPSSODescriptor protocolSupportEnumeration='urn:oasis:names:tc:SAML:2.0:protocol'>"
    "<m:SingleSignOnService Binding='urn:oasis:names:tc:SAML:2.0:bindings:HTTP-Redirect' "
    "Location='https://idp.exemple.fr/sso'/></m:IDPSSODescriptor></m:EntityDescriptor>";

// The value of the first line "AMot <JSON>" of ALignes (null when none).
json Ligne(const std::vector<std::string>& ALignes, const std::string& AMot) {
  for (const std::string& ligne : ALignes)
    if (ligne.rfind(AMot + " ", 0) == 0) return test::LireJson(ligne.substr(AMot.size() + 1));
  return json();
}
std::vector<json> Lignes(const std::vector<std::string>& ALignes, const std::string& AMot) {
  std::vector<json> valeurs;
  for (const std::string& ligne : ALignes)
    if (ligne.rfind(AMot + " ", 0) == 0) valeurs.push_back(test::LireJson(ligne.substr(AMot.size() + 1)));
  return valeurs;
}

// Of each SAML set [name, settings] of ASets, the settings an administrator
// writes (those read from the provider's metadata left out).
json ReglagesSaml(const json& ASets) {
  json reglages = json::array();
  if (!ASets.is_array()) return reglages;
  for (const json& set : ASets) {
    json ecrits = json::object();
    for (const char* nom : {"UrlMetadataServeur", "IdentifiantUnique", "AccesDirectAuxEspaces",
                            "AccesDirectToutLeTemps", "AccesDirectPasDeReponse"})
      ecrits[nom] = set[1].value(nom, json());
    reglages.push_back(json::array({set[0], ecrits}));
  }
  return reglages;
}

class DelegationsZeep : public test::TProgrammeBoutEnBoutDeTest {
 protected:
  void SetUp() override {
    TProgrammeBoutEnBoutDeTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(FMetadata.Port(), 0);
    FMetadata.EcrireFichier("metadata.xml", kMetadataIdp);
    FMagasins.InstallerAutorites();
    do FPortProduits = test::PortLibreDeTest();
    while (FPortProduits == FPort);
    EcrireParametresServeurTcp(FPortProduits);
    ASSERT_NO_FATAL_FAILURE(InstallerCertificatsControleur());
  }

  TServeurHttpLocal FMetadata{FichierCertificatServeurTLSDeTest()};
  TMagasinsCertificatsDeTest FMagasins;
  uint16_t FPortProduits = 0;
};

TEST_F(DelegationsZeep, TheSuperAdministratorConfiguresCasAndSamlAndTheSetsStayAfterARestart) {
  // Listeners on a loopback port the refused addresses name: they must hear
  // nothing.
  platform::TEcouteurTcp ecouteur("127.0.0.1", 0);
  platform::TEcouteurTcp ecouteurIPv6("::1", ecouteur.Port());
  const std::string port = std::to_string(ecouteur.Port());
  const std::vector<std::string> refusees = {"http://127.0.0.1:" + port + "/metadata.xml",
                                             "https://[::1]:" + port + "/metadata.xml",
                                             "https://127.0.0.2:" + port + "/metadata.xml"};
  const std::string metadata = FMetadata.Url("metadata.xml");
  const std::string empreinte = StringVersUtf8(TableauOctetsEnHexa(
      CertificatTLSDeTest("serveur.exemple.pem")->Empreinte(kAlgorithmeEmpreinteSHA1), true));
  ASSERT_NO_FATAL_FAILURE(AutoriserMetadataBoucleLocale());
  TAdministrateurBoutEnBout admin;
  json casEcrits, samlEcrits;
  {
    std::string pret;
    const auto castellan = Demarrer(pret);
    ASSERT_TRUE(pret.starts_with(test::kPret)) << pret;
    ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
    // The administrator may log in again after the restart.
    TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
    ASSERT_EQ(utilisateurs.Appeler("ModifierAutorisationAccesConsoleHebergement",
                                   {{"AIdentUtilisateur", admin.Ident}, {"AAutoriser", true}}, admin.IdSession),
              json({{"retour", nullptr}}));
    std::vector<std::string> arguments = {"configuration", admin.IdSession, empreinte, metadata};
    arguments.insert(arguments.end(), refusees.begin(), refusees.end());
    const std::vector<std::string> lignes = ExecuterScriptZeep("delegations_zeep.py", arguments);
    ASSERT_FALSE(lignes.empty());
    EXPECT_EQ(lignes.back(), "FIN") << ::testing::PrintToString(lignes);
    EXPECT_EQ(Ligne(lignes, "CAS"), test::LireJson(R"([["ENT", true]])"));
    EXPECT_EQ(Ligne(lignes, "SAML"), 1) << ::testing::PrintToString(lignes);
    const std::vector<json> refus = Lignes(lignes, "REFUS");
    ASSERT_EQ(refus.size(), refusees.size());
    for (const json& r : refus) {
      ASSERT_TRUE(r[1].is_string()) << r;
      EXPECT_EQ(r[1].get<std::string>().rfind("Adresse refusée : " + r[0].get<std::string>(), 0), 0u) << r;
    }
    const json document = Ligne(lignes, "METADATA");
    ASSERT_TRUE(document.is_string()) << ::testing::PrintToString(lignes);
    EXPECT_NE(document.get<std::string>().find("EntityDescriptor"), std::string::npos) << document;
    EXPECT_EQ(tests::VerdictXmllint(document.get<std::string>()), 0) << document;
    // Each set as its port reads it back: what the script wrote.
    casEcrits = Ligne(lignes, "CAS_PARAMETRES");
    ASSERT_EQ(casEcrits.size(), 1u) << ::testing::PrintToString(lignes);
    EXPECT_EQ(casEcrits[0][0], "ENT");
    EXPECT_EQ(casEcrits[0][1].value("URLServeurCAS", ""), "https://cas.exemple.fr/cas") << casEcrits;
    EXPECT_EQ(casEcrits[0][1].value("AccesDirectPasDeReponse", false), true) << casEcrits;
    samlEcrits = ReglagesSaml(Ligne(lignes, "SAML_PARAMETRES"));
    EXPECT_EQ(samlEcrits, test::LireJson(R"([["Fédération", {"UrlMetadataServeur": ")" + metadata +
                                         R"(", "IdentifiantUnique": "uid", "AccesDirectAuxEspaces": false,
                                         "AccesDirectToutLeTemps": false, "AccesDirectPasDeReponse": true}]])"));
    EXPECT_EQ(Arreter(*castellan), 0);
  }
  // The next start reads an empty allow-list: the provider's address is a
  // loopback one like any other.
  RemplacerSectionParametres("AdressesMetadataAutorisees", "");
  std::string pret;
  const auto castellan = Demarrer(pret);
  ASSERT_TRUE(pret.starts_with(test::kPret)) << pret;
  const std::vector<std::string> lignes =
      ExecuterScriptZeep("delegations_zeep.py", {"relecture", admin.Login, admin.MotDePasse, metadata});
  EXPECT_EQ(Ligne(lignes, "CAS"), test::LireJson(R"([["ENT", true]])")) << ::testing::PrintToString(lignes);
  EXPECT_EQ(Ligne(lignes, "SAML_SETS"), test::LireJson(R"(["Fédération"])")) << ::testing::PrintToString(lignes);
  // The sets read back over SOAP as they were written.
  EXPECT_EQ(Ligne(lignes, "CAS_PARAMETRES"), casEcrits);
  EXPECT_EQ(ReglagesSaml(Ligne(lignes, "SAML_PARAMETRES")), samlEcrits);
  const json refus = Ligne(lignes, "REFUS");
  ASSERT_TRUE(refus[1].is_string()) << refus;
  EXPECT_EQ(refus[1].get<std::string>().rfind("Adresse refusée : " + metadata, 0), 0u) << refus;
  EXPECT_EQ(Arreter(*castellan), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  platform::TSocketTcp connexion;
  EXPECT_FALSE(ecouteur.EssayerAccepter(connexion));
  EXPECT_FALSE(ecouteurIPv6.EssayerAccepter(connexion));
}

// The README's "Delegated logins" snippet, run as an administrator runs it:
// the certificate given, a CAS and a SAML configuration created on their
// addresses and made active, as the overview then lists them.
TEST_F(DelegationsZeep, TheReadmesDelegatedLoginsSnippetDeclaresAndActivatesBothProviders) {
  const std::string empreinte = StringVersUtf8(TableauOctetsEnHexa(
      CertificatTLSDeTest("serveur.exemple.pem")->Empreinte(kAlgorithmeEmpreinteSHA1), true));
  ASSERT_NO_FATAL_FAILURE(AutoriserMetadataBoucleLocale());
  TAdministrateurBoutEnBout admin;
  std::string pret;
  const auto castellan = Demarrer(pret);
  ASSERT_TRUE(pret.starts_with(test::kPret)) << pret;
  ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
  TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
  ASSERT_EQ(utilisateurs.Appeler("ModifierAutorisationAccesConsoleHebergement",
                                 {{"AIdentUtilisateur", admin.Ident}, {"AAutoriser", true}}, admin.IdSession),
            json({{"retour", nullptr}}));
  int statut = -1;
  const std::vector<std::string> sortie = ExecuterSnippetPython(
      SnippetPythonReadme("### Delegated logins"), FHome.Chemin() / "delegations.py",
      {"CASTELLAN_ADMIN=" + Url(""), "CASTELLAN_SESSION=" + admin.IdSession, "CASTELLAN_EMPREINTE=" + empreinte,
       "SAML_METADATA=" + FMetadata.Url("metadata.xml"), "CAS_URL=https://cas.exemple.fr/cas"},
      statut);
  EXPECT_EQ(statut, 0) << ::testing::PrintToString(sortie);
  ASSERT_FALSE(sortie.empty());
  EXPECT_TRUE(sortie.back().starts_with("CAS {")) << sortie.back();
  EXPECT_NE(sortie.back().find(" SAML {"), std::string::npos) << sortie.back();
  const std::vector<std::string> lignes =
      ExecuterScriptZeep("delegations_zeep.py", {"relecture", admin.Login, admin.MotDePasse});
  EXPECT_EQ(Ligne(lignes, "CAS"), test::LireJson(R"([["ENT", true]])")) << ::testing::PrintToString(lignes);
  EXPECT_EQ(Ligne(lignes, "SAML_SETS"), test::LireJson(R"(["Fédération"])")) << ::testing::PrintToString(lignes);
  EXPECT_EQ(Arreter(*castellan), 0);
}

}  // namespace
}  // namespace ql::test_DelegationsZeep
