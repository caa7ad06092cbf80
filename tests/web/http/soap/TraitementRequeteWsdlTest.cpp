/*
 * Checks that a WSDL handler turns a template into a description whose addresses follow each
 * request. The first tests call the handler directly on built exchanges and compare the body
 * literally or through Lire, which reads it back with XPath. The later ones start a server, ask it
 * with curl and vary the Host header, so the whole path from header to port address is covered,
 * over HTTP and then TLS. Handlers are built anew for each server because the router takes
 * ownership of them, and routes and certificate binding must be set up before the server starts.
 */
#include "web/http/soap/TraitementRequeteWsdl.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "framework/base/Flux.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "platform/chiffrement/MagasinCertificats.h"
#include "platform/reseau/AdresseSocket.h"
#include "platform/reseau/ConfigurationServeurHttp.h"
#include "platform/xml/XmlDocument.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/VerdictXmllint.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"

namespace ql::test_TraitementRequeteWsdl {
namespace {

constexpr char16_t kRacine[] = u"/kx/administration/controleur";
constexpr char16_t kEspaceDeNoms[] = u"urn:SvcAdminControleur";
// The template completes this prefix: with the service APropos the actions read back are
// urn:Admin-PortAPropos#GetVersion and urn:Admin-PortAPropos#Echo.
constexpr char16_t kPrefixeAction[] = u"urn:Admin";

// The test template (tests/fixtures/web/ressources/WsdlEssai.wsdl).
String Modele() {
  const std::span<const uint8_t> octets = RessourceProgramme(u"WsdlEssai");
  // The resource is a span of bytes with no promised terminating zero, so the view takes its
  // length explicitly.
  return Utf8VersString(std::string_view(reinterpret_cast<const char*>(octets.data()), octets.size()));
}

std::unique_ptr<TTraitementRequeteWsdl> TraitementAPropos() {
  // Each call gives a new handler, since AjouterLienWsdl receives the unique_ptr and keeps it for
  // one server.
  return std::make_unique<TTraitementRequeteWsdl>(Modele(), u"APropos", kEspaceDeNoms, kPrefixeAction);
}

// The bytes the handler answered: a description goes as its UTF-8 bytes
// alone, no text beside them.
std::string CorpsReponse(const TEchangeConnexionHttp& AEchange) {
  // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
  // returning a string cannot do.
  EXPECT_TRUE(AEchange.AFluxReponse());
  EXPECT_TRUE(AEchange.GetReponse().empty());
  return std::string(AEchange.GetFluxReponse().begin(), AEchange.GetFluxReponse().end());
}

// The port address and the SOAP actions of a served description, read back
// with the DOM.
struct TDescriptionLue {
  std::string Adresse;
  std::vector<std::string> Actions;
};

// A parse failure is reported without stopping, so the caller's comparisons then fail too. Fields
// keep the bytes of the attribute values after XML unescaping.
TDescriptionLue Lire(const std::string& AWsdl) {
  platform::TDocumentXml document;
  EXPECT_TRUE(document.ChargerTexte(AWsdl)) << document.ErreurAnalyse().Message;
  // The prefixes belong to the XPath queries only. The document may use others, as names are
  // matched by namespace URI.
  document.EspacesNomsSelection().Declarer("wsdl", "http://schemas.xmlsoap.org/wsdl/");
  document.EspacesNomsSelection().Declarer("soap12", "http://schemas.xmlsoap.org/wsdl/soap12/");
  TDescriptionLue lue;
  // The path is absolute and goes through soap12:address, so an address bound to another SOAP
  // version would not be picked up.
  lue.Adresse = document.SelectionnerNoeud("/wsdl:definitions/wsdl:service/wsdl:port/soap12:address/@location")
                    .Valeur();
  // Nodes come in document order, which is why the tests can compare the whole vector: GetVersion
  // first, then Echo.
  for (const platform::TNoeudXml& action : document.SelectionnerNoeuds("//soap12:operation/@soapAction"))
    lue.Actions.push_back(action.Valeur());
  return lue;
}

// ---- The handler alone ----

TEST(TraitementRequeteWsdl, FillsTheFixedPlaceholdersOnceAndIsPublic) {
  // Covers a placeholder inside an attribute, one followed directly by other text (#x), two side
  // by side, and one in lower case, which must stay as written because the match is
  // case-sensitive.
  const std::string texte =
      "<d n='_NomService_' e='_EspaceDeNoms_' a='_PrefixeActionSoap_#x' u='_UrlPublique_'>"
      "_NomService__NomService_ _nomservice_ _EspaceDeNoms_</d>";
  TTraitementRequeteWsdl traitement(Utf8VersString(texte), u"APropos", u"urn:e", u"urn:p");
  EXPECT_TRUE(traitement.EstPublic());
  // The stream form reads the same text (a byte-order mark chosen by it).
  std::vector<uint8_t> octets = {0xEF, 0xBB, 0xBF};
  // The mark EF BB BF is put before the same text. The expected body starts at the d element, so
  // the mark must not reach the answer.
  octets.insert(octets.end(), texte.begin(), texte.end());
  TBytesStream flux(octets);
  TTraitementRequeteWsdl depuisFlux(flux, u"APropos", u"urn:e", u"urn:p");

  // Both construction paths must give the same bytes, so they share a single expected value.
  for (TTraitementRequeteWsdl* t : {&traitement, &depuisFlux}) {
    IPtr<TEchangeConnexionHttp> echange =
        test::EchangeGetDeTest("/kx/administration/controleur/APropos.wsdl", u"127.0.0.1", kRacine,
                               {{kEnteteHttpHost, "h:1"}});
    t->ComposerReponse(*echange);
    // The public URL stops at the root: the last segment, APropos.wsdl, is not part of it, and a
    // template adds what must follow.
    EXPECT_EQ(CorpsReponse(*echange),
              "<d n='APropos' e='urn:e' a='urn:p#x' u='http://h:1/kx/administration/controleur'>"
              "AProposAPropos _nomservice_ urn:e</d>");
  }
}

// The body sent is the answer's text in UTF-8, the request's own URL at
// each place, whatever the text holds beside ASCII.
TEST(TraitementRequeteWsdl, TheBodyIsTheTextInUtf8WithEachRequestsUrl) {
  // The text before the second URL differs in length between UTF-16 and UTF-8: the accented word
  // takes 3 units but 5 bytes, the emoji 2 units but 4 bytes. A position counted in units would
  // therefore fall 4 bytes short, and the placeholder after them shows it.
  const String texte = u"<d u='_UrlPublique_'>\u00e9t\u00e9 \U0001F600 _UrlPublique_/x _NomService_</d>";
  TTraitementRequeteWsdl traitement(texte, u"APropos", u"urn:e", u"urn:p");
  // One handler answers both hosts, of 3 and 15 characters, so text left from the first URL or a
  // length reused from it would spoil the second body.
  for (const std::string& hote : {"h:1", "autre.hote:8080"}) {
    IPtr<TEchangeConnexionHttp> echange = test::EchangeGetDeTest(
        "/kx/administration/controleur/APropos.wsdl", u"127.0.0.1", kRacine, {{kEnteteHttpHost, hote}});
    traitement.ComposerReponse(*echange);
    const std::string url = "http://" + hote + "/kx/administration/controleur";
    const std::string attendu = "<d u='" + url + "'>\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80 " + url + "/x APropos</d>";
    EXPECT_EQ(CorpsReponse(*echange), attendu);
  }
}

TEST(TraitementRequeteWsdl, TemplatesTheDomCannotReadAreRefused) {
  std::string profond;
  // 5000 nested elements, correctly closed: the depth alone is what gets this template refused.
  for (int i = 0; i < 5000; ++i) profond += "<a>";
  for (int i = 0; i < 5000; ++i) profond += "</a>";
  // After the nesting come an external entity, nested internal entities, an undeclared entity, an
  // unclosed element, plain text and an empty template. The placeholders play no part in the
  // refusal.
  const std::vector<std::string> modeles = {
      profond,
      "<!DOCTYPE d [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><d>&x;</d>",
      "<!DOCTYPE d [<!ENTITY a 'aaaa'><!ENTITY b '&a;&a;&a;&a;'>]><d>&b;</d>",
      "<d>&x;</d>",
      "<d>_UrlPublique_",
      "pas du XML",
      "",
  };
  for (const std::string& modele : modeles) {
    // The nested template is 35,000 characters long (5000 times 3, plus 5000 times 4), so the
    // trace shows only its start.
    SCOPED_TRACE(modele.substr(0, 80));
    // A try block instead of EXPECT_THROW because the message is checked as well. The refusal
    // comes from the constructor, before any request.
    try {
      TTraitementRequeteWsdl traitement(Utf8VersString(modele), u"APropos", kEspaceDeNoms, kPrefixeAction);
      ADD_FAILURE() << "accepted";
    } catch (const Exception& erreur) {
      // The same message is expected for each cause, so callers cannot tell the causes apart by
      // it.
      EXPECT_EQ(erreur.Message(), u"Document WSDL invalide.");
    }
  }
}

TEST(TraitementRequeteWsdl, TheTemplateComesFromTheProgramResourcesWhateverTheCase) {
  // The lookup ignores case, but the name is kept as passed: ESSAI appears in capitals in the
  // address and in both actions.
  const std::unique_ptr<TTraitementRequeteWsdl> traitement =
      TTraitementRequeteWsdl::DepuisRessource(u"ESSAI", kEspaceDeNoms, kPrefixeAction);
  IPtr<TEchangeConnexionHttp> echange =
      test::EchangeGetDeTest("/ESSAI.wsdl", u"127.0.0.1", u"", {{kEnteteHttpHost, "hote"}});
  traitement->ComposerReponse(*echange);
  const TDescriptionLue lue = Lire(CorpsReponse(*echange));
  EXPECT_EQ(lue.Adresse, "http://hote/ESSAI");
  EXPECT_EQ(lue.Actions, (std::vector<std::string>{"urn:Admin-PortESSAI#GetVersion", "urn:Admin-PortESSAI#Echo"}));

  // A name without a resource throws the resource error, not the invalid document one. The cast
  // discards the returned handler, which is of no use here.
  EXPECT_THROW(static_cast<void>(TTraitementRequeteWsdl::DepuisRessource(u"Absent", kEspaceDeNoms, kPrefixeAction)),
               EResNotFound);
}

TEST(TraitementRequeteWsdl, AcceptsOnlyWellFormedHosts) {
  const struct {
    const char16_t* Hote;
    bool Valide;
  } cas[] = {
      {u"name", true},
      {u"name:8080", true},
      {u"Serveur-1.exemple.FR", true},
      {u"10.1.2.3", true},
      {u"10.1.2.3:65535", true},
      {u"[::1]", true},
      {u"[2001:db8::7]:8443", true},
      {u"", false},
      {u"\"><x>", false},
      {u"name:", false},
      {u"name:0", false},
      {u"name:65536", false},
      {u"name:123456", false},
      {u"name:8a", false},
      {u"name:80:81", false},
      {u"na me", false},
      {u"a_b", false},
      {u"a..b", false},
      {u".a", false},
      {u"a.", false},
      {u"-a", false},
      {u"a-", false},
      {u"xn--a", false},
      {u"user@name", false},
      {u"name/x", false},
      {u"name?x", false},
      {u"[::1", false},
      {u"[]", false},
      {u"[10.1.2.3]", false},
      {u"[zz::1]", false},
      {u"[::1]x", false},
      {u"[::1]:", false},
      {u"::1", false},
      {u"nom\u00e9", false},
  };
  // The table fixes the accepted form: ASCII labels of letters, digits and inner hyphens, none
  // empty, none starting with xn--, then an optional port from 1 to 65535. An IPv6 address needs
  // brackets, and brackets accept nothing else, not even 10.1.2.3.
  for (const auto& c : cas) {
    EXPECT_EQ(TTraitementRequeteWsdl::EstHoteValide(c.Hote), c.Valide) << StringVersUtf8(c.Hote);
  }
  // A label may hold 63 characters and no more. The second label keeps the name ordinary, so only
  // the first one's length decides.
  EXPECT_TRUE(TTraitementRequeteWsdl::EstHoteValide(String(63, u'a') + u".b"));
  EXPECT_FALSE(TTraitementRequeteWsdl::EstHoteValide(String(64, u'a') + u".b"));
  String long253;
  // 63 times 4 characters plus the last one makes 253, the longest name accepted. Adding b gives
  // 254 while each label stays short, so only the total length can cause the refusal.
  for (int i = 0; i < 63; ++i) long253 += u"abc.";
  long253 += u"a";
  EXPECT_EQ(long253.size(), 253u);
  EXPECT_TRUE(TTraitementRequeteWsdl::EstHoteValide(long253));
  EXPECT_FALSE(TTraitementRequeteWsdl::EstHoteValide(long253 + u"b"));
}

// ---- Served by a real server, asked by curl ----

class TraitementRequeteWsdlServi : public ::testing::Test {
 protected:
  // The URL is reserved and the routes declared before the server is created and started. A failed
  // ASSERT here keeps the test body from running against a server that is down.
  void SetUp() override {
    FBanc.ReserverUrl(FBanc.Url("/kx/administration/controleur/"));
    test::TConfigurationServeurHttpGereDeTest configuration = FBanc.Configuration(kRacine);
    // The router comes as a parameter when the server asks for its routes, so the lambda captures
    // nothing and builds its handler at that moment.
    configuration.DeclarerTraitements = [](TAiguilleurHttp& AAiguilleur) {
      AjouterLienWsdl(AAiguilleur, u"APropos", TraitementAPropos());
    };
    FBanc.CreerServeur(configuration).Demarrer();
    ASSERT_TRUE(FBanc.Serveur().EstActif())
        << (FBanc.Serveur().Messages.empty() ? std::string() : StringVersUtf8(FBanc.Serveur().Messages[0].second));
  }

  // ARequete is appended right after .wsdl and must bring its own question mark. AArguments goes
  // to curl as further command-line arguments.
  test::TReponseCurl Demander(const std::string& ARequete, std::vector<std::string> AArguments = {}) {
    return FBanc.Demander(FBanc.Url("/kx/administration/controleur/APropos.wsdl" + ARequete), std::move(AArguments));
  }
  // The address expected when the Host header cannot be used: the loopback address with the port
  // in use.
  std::string AdresseLocale() const { return "http://127.0.0.1:" + std::to_string(FBanc.Port()); }

  // The fixture is built anew for each test, so the descriptions kept by the handler start empty
  // each time.
  test::TBancServeurHttpGere FBanc;
};

TEST_F(TraitementRequeteWsdlServi, ThePortAddressIsTheRequestsPublicUrl) {
  // The header names a host and port other than those connected to, so the address read back can
  // only come from the header.
  const test::TReponseCurl reponse = Demander("", {"-H", "Host: name:8080"});
  ASSERT_EQ(reponse.Code, 200) << reponse.Corps;
  EXPECT_EQ(reponse.Entete("content-type"), "application/xml; charset=UTF-8");
  EXPECT_EQ(tests::VerdictXmllint(reponse.Corps), 0) << reponse.Corps;
  const TDescriptionLue lue = Lire(reponse.Corps);
  EXPECT_EQ(lue.Adresse, "http://name:8080/kx/administration/controleur/APropos");
  EXPECT_EQ(lue.Actions,
            (std::vector<std::string>{"urn:Admin-PortAPropos#GetVersion", "urn:Admin-PortAPropos#Echo"}));
  // The public URL is also filled in inside an XML comment, where the template follows it with the
  // .wsdl form of the path.
  EXPECT_NE(reponse.Corps.find("<!-- Import of this description: "
                               "http://name:8080/kx/administration/controleur/APropos.wsdl -->"),
            std::string::npos)
      << reponse.Corps;
  EXPECT_EQ(reponse.Corps.find("_UrlPublique_"), std::string::npos);
}

TEST_F(TraitementRequeteWsdlServi, AHostThatIsNoWellFormedHostGivesWayToTheLocalAddress) {
  // A Host outside the URI's grammar is refused by the server itself (400);
  // the others reach the handler.
  const struct {
    const char* Hote;  // the Host header as curl sends it
    std::string Adresse;  // empty: refused
  } cas[] = {
      {"Serveur.Exemple.fr", "http://Serveur.Exemple.fr"},
      {"name:80", "http://name"},
      {"10.0.0.7:81", "http://10.0.0.7:81"},
      {"[2001:db8::1]:8443", "http://[2001:db8::1]:8443"},
      {"\"><x>", ""},
      {"a\"b", ""},
      {"h&amp;", AdresseLocale()},
      {"nom_hote:8080", AdresseLocale()},
      {"xn--bcher-kva.example", AdresseLocale()},
      {"user@name", ""},
  };
  // The host's letter case is kept, and port 80 is dropped as the default of http. An ampersand,
  // an underscore and an xn-- label pass the URI grammar but not EstHoteValide, hence the local
  // address for them.
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Hote);
    const test::TReponseCurl reponse = Demander("", {"-H", std::string("Host: ") + c.Hote});
    // These hosts get no description at all, so there is no body to parse.
    if (c.Adresse.empty()) {
      EXPECT_EQ(reponse.Code, 400);
      continue;
    }
    ASSERT_EQ(reponse.Code, 200) << reponse.Corps;
    EXPECT_EQ(tests::VerdictXmllint(reponse.Corps), 0) << reponse.Corps;
    // Only the scheme, host and port vary with the header. The path is the same for a named host
    // and for the local fallback.
    EXPECT_EQ(Lire(reponse.Corps).Adresse, c.Adresse + "/kx/administration/controleur/APropos");
    EXPECT_EQ(reponse.Corps.find("<x>"), std::string::npos);
  }
  // No Host header at all.
  const test::TReponseCurl sansHote = Demander("", {"-0", "-H", "Host:"});
  ASSERT_EQ(sansHote.Code, 200) << sansHote.Corps;
  EXPECT_EQ(Lire(sansHote.Corps).Adresse, AdresseLocale() + "/kx/administration/controleur/APropos");
}

TEST_F(TraitementRequeteWsdlServi, SuccessiveRequestsEachSeeTheirOwnHost) {
  // The first host comes back at the end, to show that a description composed earlier is found
  // again under its own URL and not replaced by the latest one.
  for (const std::string hote : {"premier:8080", "second.exemple:9090", "premier:8080"}) {
    const test::TReponseCurl reponse = Demander("", {"-H", "Host: " + hote});
    ASSERT_EQ(reponse.Code, 200);
    EXPECT_EQ(Lire(reponse.Corps).Adresse, "http://" + hote + "/kx/administration/controleur/APropos");
  }
}

// The handler keeps the descriptions of a few URLs composed: hosts past
// that number, and the first ones asked again after them, still get their
// own, with its length.
TEST_F(TraitementRequeteWsdlServi, MoreHostsThanTheDescriptionsKeptEachGetTheirOwn) {
  std::vector<std::string> hotes;
  // Two hosts more than the number kept, so at least two descriptions have to give way. If the
  // number were 4, there would be 6 hosts and, with the two repeated below, 8 requests.
  for (size_t i = 0; i < kNombreDescriptionsWsdlGardees + 2; ++i) hotes.push_back("h" + std::to_string(i) + ":8080");
  // The two oldest hosts are asked again, since they are the likeliest to have been dropped.
  // Pushing an element of the vector onto itself is well defined even when it reallocates.
  hotes.push_back(hotes[0]);
  hotes.push_back(hotes[1]);
  for (const std::string& hote : hotes) {
    const test::TReponseCurl reponse = Demander("", {"-H", "Host: " + hote});
    ASSERT_EQ(reponse.Code, 200);
    EXPECT_EQ(Lire(reponse.Corps).Adresse, "http://" + hote + "/kx/administration/controleur/APropos");
    // The length announced must belong to the description sent, not to one composed for another
    // host.
    EXPECT_EQ(reponse.Entete("content-length"), std::to_string(reponse.Corps.size()));
  }
}

TEST_F(TraitementRequeteWsdlServi, DocumentationTrueGivesTheXhtmlPageAndAnyOtherValueTheWsdl) {
  const test::TReponseCurl page = Demander("?documentation=true", {"-H", "Host: name:8080"});
  ASSERT_EQ(page.Code, 200) << page.Corps;
  EXPECT_EQ(page.Entete("content-type"), "application/xhtml+xml; charset=UTF-8");
  EXPECT_EQ(tests::VerdictXmllint(page.Corps), 0) << page.Corps;
  // The page's own meta element must announce the charset too. Both searches include the closing
  // quote, so the bare text/html form cannot match the full one.
  EXPECT_NE(page.Corps.find("content=\"text/html; charset=UTF-8\""), std::string::npos) << page.Corps;
  EXPECT_EQ(page.Corps.find("content=\"text/html\""), std::string::npos);
  // Services, ports, operations with their actions, and messages.
  platform::TDocumentXml document;
  ASSERT_TRUE(document.ChargerTexte(page.Corps)) << document.ErreurAnalyse().Message;
  // XPath 1.0 has no default namespace: without this prefix, html or head would match only
  // elements in no namespace.
  document.EspacesNomsSelection().Declarer("h", "http://www.w3.org/1999/xhtml");
  EXPECT_EQ(document.SelectionnerNoeud("/h:html/h:head/h:title").Texte(), "Description du service APropos");
  // The texts are sought in the page's whole text content, so the layout may change without
  // breaking the test.
  const std::string texte = document.ElementRacine().Texte();
  for (const char* attendu :
       {"Service APropos", "AProposPort", "http://name:8080/kx/administration/controleur/APropos", "SOAP 1.2",
        "urn:Admin-PortAPropos#GetVersion", "urn:Admin-PortAPropos#Echo", "Renvoie le texte reçu.",
        "Message EchoRequest", "tns:EchoResponse"}) {
    EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
  }
  // The link and its target are counted separately: exactly one of each, with the same identifier,
  // makes the link lead somewhere unambiguous.
  EXPECT_EQ(document.SelectionnerNoeuds("//h:a[@href='#message-EchoRequest']").size(), 1u);
  EXPECT_EQ(document.SelectionnerNoeuds("//h:h3[@id='message-EchoRequest']").size(), 1u);

  // Both the parameter's name and its value are case-sensitive, and an empty value counts as any
  // other: each of these gets the WSDL.
  for (const char* autre : {"?documentation=TRUE", "?documentation=1", "?documentation=", "?Documentation=true"}) {
    SCOPED_TRACE(autre);
    const test::TReponseCurl wsdl = Demander(autre, {"-H", "Host: name:8080"});
    ASSERT_EQ(wsdl.Code, 200);
    EXPECT_EQ(wsdl.Entete("content-type"), "application/xml; charset=UTF-8");
    EXPECT_EQ(Lire(wsdl.Corps).Adresse, "http://name:8080/kx/administration/controleur/APropos");
  }
}

TEST(TraitementRequeteWsdlServiEnTls, TheSchemeIsHttpsOverTls) {
  TMagasinsCertificatsDeTest magasins;
  // The stores are filled before the server is created, as it needs the certificate and its key to
  // answer over TLS.
  magasins.InstallerAutorites();
  magasins.Installer(u"MY", true, "serveur.exemple.pem");
  magasins.Installer(u"MY", true, "inter.crt");
  test::TBancServeurHttpGere banc;
  const std::string port = std::to_string(banc.Port());
  test::TConfigurationServeurHttpGereDeTest configuration = banc.Configuration(kRacine);
  banc.ReserverUrl("https://127.0.0.1:" + port + "/kx/administration/controleur/");
  // The binding is written in the server's own configuration folder, which is how the server comes
  // to find it.
  platform::TConfigurationServeurHttp configurationHttp(configuration.ParametresServeur.DossierConfiguration);
  platform::TMagasinCertificatsFichiers lecture((DossierPkiTLS() / "lecture").string(), true);
  platform::TLiaisonCertificatHttp liaison;
  liaison.Adresse = *platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, "127.0.0.1:" + port);
  // The binding designates the certificate by its SHA-1 fingerprint, computed here from the same
  // file that was installed above.
  liaison.Empreinte = lecture.AjouterFichier((DossierPkiTLS() / "serveur.exemple.pem").string())
                          ->Empreinte(platform::TAlgorithmeEmpreinte::Sha1);
  ASSERT_EQ(configurationHttp.AjouterLiaisonIp(liaison), platform::ERROR_SUCCESS);
  // Replaces the bench's default publication with one on the same port, address and root as the
  // URL reserved above. They have to agree for the request to reach the handler.
  configuration.ParametresPublication =
      Creer<TParametresPublicationServeurHttpSimple>(true, banc.Port(), u"127.0.0.1", kRacine);
  configuration.DeclarerTraitements = [](TAiguilleurHttp& AAiguilleur) {
    AjouterLienWsdl(AAiguilleur, u"APropos", TraitementAPropos());
  };
  banc.CreerServeur(configuration).Demarrer();
  ASSERT_TRUE(banc.Serveur().EstActif())
      << (banc.Serveur().Messages.empty() ? std::string() : StringVersUtf8(banc.Serveur().Messages[0].second));

  const test::TReponseCurl reponse =
      banc.Demander("https://127.0.0.1:" + port + "/kx/administration/controleur/APropos.wsdl",
                    {"--cacert", (DossierPkiTLS() / "racine.crt").string(), "-H", "Host: name:8080"});
  ASSERT_EQ(reponse.Code, 200) << reponse.Corps;
  EXPECT_EQ(reponse.Entete("content-type"), "application/xml; charset=UTF-8");
  EXPECT_EQ(tests::VerdictXmllint(reponse.Corps), 0) << reponse.Corps;
  EXPECT_EQ(Lire(reponse.Corps).Adresse, "https://name:8080/kx/administration/controleur/APropos");
  // The scheme's default port is left out.
  const test::TReponseCurl defaut =
      banc.Demander("https://127.0.0.1:" + port + "/kx/administration/controleur/APropos.wsdl",
                    {"--cacert", (DossierPkiTLS() / "racine.crt").string(), "-H", "Host: name:443"});
  ASSERT_EQ(defaut.Code, 200) << defaut.Corps;
  // Port 443 disappears under https just as port 80 does under http, so the default depends on the
  // scheme of the request.
  EXPECT_EQ(Lire(defaut.Corps).Adresse, "https://name/kx/administration/controleur/APropos");
}

}  // namespace
}  // namespace ql::test_TraitementRequeteWsdl
