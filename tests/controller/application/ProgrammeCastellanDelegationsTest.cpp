// The controller's program with a SAML configuration chosen for the heavy
// client in its settings and its web administration switched on, asked by
// curl for its service-provider metadata as a new user would; what it
// answers is checked against the SAML metadata schema pysaml2 ships and
// loaded by pysaml2.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/saml/RequeteAuthentificationSaml.h"
#include "framework/internet/MIME.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/controller/application/ProgrammeCastellanDeTest.h"

namespace ql::test_ProgrammeCastellanDelegations {
namespace {

namespace fs = std::filesystem;

constexpr TGUID kIdSaml = QL_GUID("{5A4D1C2B-7E3F-4A60-9B18-C2D3E4F5A6B7}");
constexpr char16_t kUrlService[] = u"https://castellan.exemple.fr/kx";

// What curl received: the status, the headers in lower case, the body.
struct TReponse {
  int Code = 0;
  std::string Entetes;
  std::string Corps;
};

class ProgrammeCastellanDelegations : public test::TProgrammeCastellanAdministrationDeTest {
 protected:
  void SetUp() override {
    test::TProgrammeCastellanAdministrationDeTest::SetUp();
    if (HasFatalFailure()) return;
    // The administrator's configuration, written through the holder over
    // the program's settings file: active, for the heavy client's
    // administrative mode.
    TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
        daSAML, Creer<TInstanciateurParametresDelegationSaml>());
    {
      const auto gestion =
          Creer<TGestionDelegationDAuthentificationMaitre>(PersistanceParametres(FDossierDonnees), nullptr, nullptr);
      static_cast<void>(gestion->AjouterParametres(
          gestion->CreerParametres(daSAML, kIdSaml, u"Fédération", TGUID{}, kUrlService), false));
      gestion->AffecterModesDeLoginOuEspaces({{daSAML, TypeModesDeLogin{ML_ModeAdministratif}, {}}});
      gestion->AffecterActif(daSAML, kIdSaml, true);
    }
    TFabriqueDelegationAuthentification::Nettoyer();
  }

  TReponse Demander(const std::string& AUrl) {
    const fs::path corps = FHome.Chemin() / "corps.bin";
    const fs::path entetes = FHome.Chemin() / "entetes.txt";
    platform::TProcessusEnfant curl("/usr/bin/curl",
                                    {"curl", "-s", "--noproxy", "*", "-o", corps.string(), "-D", entetes.string(),
                                     "-w", "%{http_code}", AUrl},
                                    true);
    std::string sortie;
    while (const std::optional<std::string> ligne = curl.LireLigne()) sortie += *ligne;
    static_cast<void>(curl.Attendre());
    TReponse reponse;
    reponse.Code = std::atoi(sortie.c_str());
    const auto lire = [](const fs::path& AChemin) {
      std::ifstream lecture(AChemin, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(lecture), std::istreambuf_iterator<char>());
    };
    reponse.Corps = lire(corps);
    for (const char c : lire(entetes)) reponse.Entetes += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return reponse;
  }
  // What the fixture script says of a metadata document.
  static std::string VerifierMetadata(const std::string& ADocument) {
    platform::TProcessusEnfant python("/usr/bin/python3",
                                      {"python3", (DossierFixtures() / "metadata_sp_saml.py").string()}, true);
    EXPECT_TRUE(python.EcrireEntree(ADocument));
    python.FermerEntree();
    std::string reponse;
    while (const std::optional<std::string> ligne = python.LireLigne())
      reponse += (reponse.empty() ? "" : " ") + *ligne;
    return python.Attendre() == 0 ? reponse : "<erreur> " + reponse;
  }
};

TEST_F(ProgrammeCastellanDelegations, TheSamlConfigurationDownloadsAsServiceProviderMetadata) {
  const auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacineDonnees.string()});
  AttendreRedemarrages(2);
  const TReponse reponse = Demander(Url("/download/configurationSaml.xml"));
  ASSERT_EQ(kill(castellan->Identifiant(), SIGINT), 0);
  EXPECT_EQ(castellan->Attendre(), 0);

  ASSERT_EQ(reponse.Code, 200) << reponse.Corps;
  EXPECT_NE(reponse.Entetes.find("content-disposition: attachment; filename=\"configurationsaml.xml\"\r\n"),
            std::string::npos)
      << reponse.Entetes;
  EXPECT_NE(reponse.Entetes.find("content-type: " + StringVersUtf8(TTypesMIMECourants::StrMIMEPourLExtension(u"xml")) +
                                 "\r\n"),
            std::string::npos)
      << reponse.Entetes;
  EXPECT_NE(reponse.Entetes.find("cache-control: no-cache\r\n"), std::string::npos) << reponse.Entetes;
  EXPECT_NE(reponse.Entetes.find("pragma: no-cache\r\n"), std::string::npos) << reponse.Entetes;
  EXPECT_EQ(VerifierMetadata(reponse.Corps),
            "valide 1 " + StringVersUtf8(UrlConsommateurAssertionsSaml(kUrlService, kIdSaml)));
}

}  // namespace
}  // namespace ql::test_ProgrammeCastellanDelegations
