// The WS-Federation metadata download served to curl by a managed test
// server: the rich client's delegation as an attachment, the page of
// refusal otherwise, and metadata that must not be read (a DOCTYPE, an
// external entity naming a local file or a URL, nested entities) answered
// with the pipeline's error, nothing of the file in it.
#include "controller/http/TraitementRequeteDownloadConfigurationWsFed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"
#include "framework/internet/MIME.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "tests/commun/VerdictXmllint.h"
#include "tests/controller/delegation/DelegationsDeTest.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"

namespace ql::test_TraitementRequeteDownloadConfigurationWsFed {
namespace {

// Exercises the handler through a real route, with a delegation manager prepared by each test.
// Demarrer builds a server around the given manager and Telecharger fetches the document, so the
// manager's choice and its metadata decide the answer. A delegation is chosen before the server
// starts, and tests that go through several cases start a new server for each. The process-wide
// debug flag changes the code of an error answer, so the test that alters it also puts it back.
constexpr char kMetadonnees[] =
    "<EntityDescriptor xmlns=\"urn:oasis:names:tc:SAML:2.0:metadata\" entityID=\"https://controleur.exemple.fr\">"
    "<RoleDescriptor><KeyDescriptor use=\"signing\"/></RoleDescriptor></EntityDescriptor>";

// The refusal page is compared byte for byte, accents included, so any change to the handler's
// text must be repeated here.
constexpr char kPageImpossible[] =
    "<HTML><HEAD><TITLE>Téléchargement impossible</TITLE></HEAD><BODY><H1>Téléchargement impossible</H1>"
    "Le téléchargement de la configuration n'est possible que si vous avez choisi cette délégation pour au moins "
    "un mode de connexion.<P></BODY></HTML>";

class TraitementRequeteDownloadConfigurationWsFed : public ::testing::Test {
 protected:
  // Serves the handler over AGestion under its URL.
  void Demarrer(IPtr<IGestionDelegationDAuthentification> AGestion) {
    test::TConfigurationServeurHttpGereDeTest configuration = FBanc.Configuration();
    // The manager is captured by value, so the declaration holds its own reference even when the
    // caller passed a temporary, as the loop over the refusal cases does.
    configuration.DeclarerTraitements = [AGestion](TAiguilleurHttp& AAiguilleur) {
      AAiguilleur.AjouterLienUrl(GRH_Get, TTraitementRequeteDownloadConfigurationWsFed::kUrl,
                                 std::make_unique<TTraitementRequeteDownloadConfigurationWsFed>(AGestion));
    };
    test::TServeurHttpGereDeTest& serveur = FBanc.CreerServeur(std::move(configuration));
    serveur.Demarrer();
    ASSERT_TRUE(serveur.EstActif());
  }
  test::TReponseCurl Telecharger() {
    // Asking for the identity encoding keeps the body uncompressed, so that it can be compared
    // with plain text.
    return FBanc.Demander(FBanc.Url("/download/configurationWsFed.xml"), {"-H", "Accept-Encoding: identity"});
  }

  test::TBancServeurHttpGere FBanc;
  const IPtr<test::TGestionDelegationDAuthentificationDeTest> FGestion =
      Creer<test::TGestionDelegationDAuthentificationDeTest>();
};

TEST_F(TraitementRequeteDownloadConfigurationWsFed, TheRichClientsDelegationIsAnUncachedXmlAttachment) {
  FGestion->Choisir(dcLourd, daWsFed, Creer<test::TDelegationWsFedDeTest>(Utf8VersString(kMetadonnees)));
  Demarrer(FGestion);
  // Public: no session is named.
  const test::TReponseCurl reponse = Telecharger();
  ASSERT_EQ(reponse.Code, 200);
  EXPECT_EQ(reponse.Entete("content-disposition"), "attachment; filename=\"configurationWsFed.xml\"");
  EXPECT_EQ(reponse.Entete("content-type"), StringVersUtf8(TTypesMIMECourants::StrMIMEPourLExtension(u"xml")));
  EXPECT_EQ(reponse.Entete("cache-control"), "no-cache");
  EXPECT_EQ(reponse.Entete("pragma"), "no-cache");
  // The document as read and saved again: the same root and content.
  EXPECT_EQ(tests::VerdictXmllint(reponse.Corps), 0);
  // The source has no XML declaration, while the answer begins with one and ends with a line
  // break. This shows that the metadata was parsed and written again, not copied through.
  EXPECT_EQ(reponse.Corps, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + std::string(kMetadonnees) + "\n");
}

TEST_F(TraitementRequeteDownloadConfigurationWsFed, WithoutTheRichClientsDelegationTheRefusalPageAnswers) {
  // The metadata is valid and shared by the first two cases, so their refusal can only come from
  // the client or the protocol under which the delegation was chosen.
  const IPtr<test::TDelegationWsFedDeTest> delegation =
      Creer<test::TDelegationWsFedDeTest>(Utf8VersString(kMetadonnees));
  const struct {
    const char* Nom;
    // A function rather than a ready object: each manager is built only when its case runs. The
    // last case returns a null pointer, which the handler must also answer with the page.
    std::function<IPtr<IGestionDelegationDAuthentification>()> Gestion;
  } cas[] = {
      {"chosen only for the web client",
       [&] {
         const auto gestion = Creer<test::TGestionDelegationDAuthentificationDeTest>();
         gestion->Choisir(dcLeger, daWsFed, delegation);
         return IPtr<IGestionDelegationDAuthentification>(gestion);
       }},
      {"the rich client's delegation of another protocol",
       [&] {
         const auto gestion = Creer<test::TGestionDelegationDAuthentificationDeTest>();
         gestion->Choisir(dcLourd, daSAML, delegation);
         return IPtr<IGestionDelegationDAuthentification>(gestion);
       }},
      {"the controller's own manager, no live delegation",
       [] {
         return IPtr<IGestionDelegationDAuthentification>(
             Creer<TGestionDelegationDAuthentificationMaitre>(nullptr, nullptr, nullptr));
       }},
      {"no manager", [] { return IPtr<IGestionDelegationDAuthentification>(); }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    Demarrer(c.Gestion());
    const test::TReponseCurl reponse = Telecharger();
    // A refusal has the same code as a successful download, so the body, the content type and the
    // absence of an attachment header tell them apart.
    EXPECT_EQ(reponse.Code, 200);
    EXPECT_EQ(reponse.Corps, kPageImpossible);
    EXPECT_EQ(reponse.Entete("content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(reponse.Entete("content-disposition"), "");
  }
}

TEST_F(TraitementRequeteDownloadConfigurationWsFed, MetadataThatDoesNotReadGivesTheErrorAnswerAndNoFileContent) {
  // The file really exists, so an entity that was resolved would bring its text into the answer.
  // Its name is in lower case and its content in upper case, so a path quoted in an error does not
  // match the search.
  const std::filesystem::path canari = FBanc.Dossier() / "canari.txt";
  std::ofstream(canari) << "CANARI-SECRET";
  // The nesting is small on purpose of the check: lol2 stands for 8 times "lol" and lol3 for 8
  // times lol2, that is 64 repetitions or 192 characters. An expansion would thus complete and be
  // visible in the answer.
  const std::string rires =
      "<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]><EntityDescriptor>&lol3;</EntityDescriptor>";
  const struct {
    const char* Nom;
    std::string Metadonnees;
  } cas[] = {
      {"a local file through an external entity",
       "<!DOCTYPE e [<!ENTITY x SYSTEM \"file://" + canari.string() + "\">]><EntityDescriptor>&x;</EntityDescriptor>"},
      {"a URL through an external entity",
       "<!DOCTYPE e [<!ENTITY x SYSTEM \"" + FBanc.Url("/page.html") + "\">]><EntityDescriptor>&x;</EntityDescriptor>"},
      {"nested entities", rires},
      {"a bare DOCTYPE", "<!DOCTYPE EntityDescriptor><EntityDescriptor/>"},
      {"no XML", "EntityDescriptor"},
      {"empty", ""},
  };
  const bool debug = OptionsLibrairies().debug;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The manager is reused, and each case gives it a new delegation before its server starts.
    FGestion->Choisir(dcLourd, daWsFed, Creer<test::TDelegationWsFedDeTest>(Utf8VersString(c.Metadonnees)));
    Demarrer(FGestion);
    for (const bool enDebug : {false, true}) {
      // The flag changes while the server is running, and the same request then gives 404 without
      // debug and 500 with it, so the flag is taken into account for each request.
      OptionsLibrairies().debug = enDebug;
      const test::TReponseCurl reponse = Telecharger();
      EXPECT_EQ(reponse.Code, enDebug ? 500 : 404);
      EXPECT_EQ(reponse.Entete("content-disposition"), "");
      EXPECT_EQ(reponse.Corps.find("CANARI"), std::string::npos);
      EXPECT_EQ(reponse.Corps.find("<p>page</p>"), std::string::npos);
      // The source never contains "lollol", because its references are separated by "&" and ";".
      // Only expanded entities could produce it.
      EXPECT_EQ(reponse.Corps.find("lollol"), std::string::npos);
    }
    // The flag returns to its initial value before the next case creates its server, and after the
    // last case for the tests that follow.
    OptionsLibrairies().debug = debug;
  }
}

}  // namespace
}  // namespace ql::test_TraitementRequeteDownloadConfigurationWsFed
