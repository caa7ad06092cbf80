/*
 * Exercises one HTTP exchange on its own, with no server behind it: each test builds a request
 * through EchangeDeTest, calls the exchange, then reads back its status, headers and body. Many
 * tests are tables whose loop runs the same steps on every row under a SCOPED_TRACE naming it.
 * Whether a 500 shows depends on the library's process-wide debug flag, so the tests that count on
 * it hold a TModeDebug for their scope. The error provider fake records its arguments, which shows
 * both what the exchange answers and what it tells the provider.
 */
#include "web/http/EchangeConnexionHttp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/systeme/Type_OptionsLibrairies.h"
#include "tests/web/http/EchangeConnexionHttpDeTest.h"

namespace ql::test_EchangeConnexionHttp {
namespace {

using test::EchangeDeTest;
using test::TRequeteDeTest;

// Notes what it is asked and answers a fixed page ("" for the built-in one).
class TGestionnaireErreurDeTest final : public TImplemente<TObjetInterfacable, IGestionnaireErreurHttp> {
 public:
  explicit TGestionnaireErreurDeTest(String APage) : TImplemente(true), FPage(std::move(APage)) {}
  String GetPageErreur(int32_t ACode, const String& ARacine, const String& ADetail) override {
    Code = ACode;
    Racine = ARacine;
    Detail = ADetail;
    // Counted so that a test can tell one consultation from several: a status answer must ask the
    // provider exactly once.
    ++Appels;
    return FPage;
  }
  int32_t Code = 0;
  String Racine;
  String Detail;
  int Appels = 0;

 private:
  String FPage;
};

// Sets the library's debug flag for the life of the object.
class TModeDebug {
 public:
  // FAvant is initialised before the body writes the flag, so the destructor puts back the value
  // found, whatever it was.
  explicit TModeDebug(bool ADebug) : FAvant(OptionsLibrairies().debug) { OptionsLibrairies().debug = ADebug; }
  ~TModeDebug() { OptionsLibrairies().debug = FAvant; }
  // A copy would write the flag back a second time, perhaps after another holder had set it.
  TModeDebug(const TModeDebug&) = delete;
  TModeDebug& operator=(const TModeDebug&) = delete;

 private:
  bool FAvant;
};

std::string Corps(const TEchangeConnexionHttp& AEchange) {
  return std::string(AEchange.CorpsReponse().begin(), AEchange.CorpsReponse().end());
}

// Compared whole with the body, so a change to the built-in text, spacing included, has to be made
// here too.
const std::string kPage404 =
    "<HTML><HEAD><TITLE>Not Found</TITLE></HEAD><BODY><H1>Not Found</H1>The server has not found anything matching "
    "the requested address (URI) ( not found ).<P></BODY></HTML>";
// This page has no room for a detail: comparing it whole also proves that the message given to the
// exchange does not reach the client.
const std::string kPage500 =
    "<HTML><HEAD><TITLE>Internal Server Error</TITLE></HEAD><BODY><H1>Internal Server Error</H1>The HTTP server "
    "encountered an unexpected condition which prevented it from fulfilling the request.<P></BODY></HTML>";

TEST(EchangeConnexionHttp, StatusAnswersHideA500OutsideDebugAndGiveTheProviderTheEscapedDetail) {
  // Code is what the caller asks for and Statut what goes out. They differ for a 500 outside
  // debug, which leaves as a 404 with an empty detail.
  const struct {
    const char* Nom;
    uint16_t Code;
    bool Debug;
    // An empty string is a provider that declines, so the built-in page is used; any other text is
    // sent as the page itself.
    std::optional<String> PageFournie;  // nullopt: no provider
    uint16_t Statut;
    std::string Corps;
    const char16_t* DetailVu;  // what the provider got
  } cas[] = {
      {"500 outside debug, built-in page", 500, false, std::nullopt, 404, kPage404, u""},
      {"500 in debug, built-in page without the detail", 500, true, std::nullopt, 500, kPage500, u""},
      {"500 outside debug, the provider asked for a 404", 500, false, String(), 404, kPage404, u""},
      {"500 in debug, the provider's page", 500, true, String(u"<p>page</p>"), 500, "<p>page</p>",
       u"Erreur 500 uniquement en DEBUG [a &lt;b&gt; &amp; \"c\"]"},
      {"500 in debug, the provider declines", 500, true, String(), 500, kPage500,
       u"Erreur 500 uniquement en DEBUG [a &lt;b&gt; &amp; \"c\"]"},
      {"403: the detail is dropped", 403, true, String(), 403,
       "<HTML><HEAD><TITLE>Forbidden</TITLE></HEAD><BODY><H1>Forbidden</H1>The HTTP server understood the request, "
       "but is refusing to fulfill it.<P></BODY></HTML>",
       u""},
      {"304 has no explanation: no body", 304, false, std::nullopt, 304, "", u""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const TModeDebug debug(c.Debug);
    IPtr<TGestionnaireErreurDeTest> gestionnaire;
    TRequeteDeTest requete{.Chemin = "/kx/page", .Racine = u"/kx"};
    if (c.PageFournie) {
      gestionnaire = Creer<TGestionnaireErreurDeTest>(*c.PageFournie);
      requete.GestionnaireErreur = gestionnaire;
    }
    const IPtr<TEchangeConnexionHttp> echange = EchangeDeTest(requete);
    // A text and a byte stream are both put in place first, to prove that a status answer discards
    // whatever was prepared before it.
    echange->SetReponse(u"avant");
    echange->SetFluxReponse({1, 2, 3});
    // The detail holds each character of interest: in debug the provider reads a &lt;b&gt; &amp;
    // "c", with the quotes left as they are.
    echange->RepondreStatut(c.Code, u"a <b> & \"c\"");
    EXPECT_EQ(echange->GetStatut(), c.Statut);
    EXPECT_EQ(Corps(*echange), c.Corps);
    EXPECT_FALSE(echange->AFluxReponse());
    EXPECT_EQ(echange->GetReponse(), u"");
    // The media type goes with a body, so the 304, which has none, must not announce one.
    EXPECT_EQ(echange->GetEnteteReponse(kEnteteHttpContentType), c.Corps.empty() ? u"" : u"text/html; charset=utf-8");
    if (gestionnaire) {
      EXPECT_EQ(gestionnaire->Appels, 1);
      // The provider is told the status that goes out, not the one asked for: for a hidden 500 it
      // sees 404.
      EXPECT_EQ(gestionnaire->Code, c.Statut);
      EXPECT_EQ(gestionnaire->Racine, u"/kx");
      EXPECT_EQ(gestionnaire->Detail, c.DetailVu);
    }
  }
}

TEST(EchangeConnexionHttp, TheInternalErrorAnswerIsAStatusAnswer) {
  // Without debug the 500 would leave as a 404 and the provider would get an empty detail.
  const TModeDebug debug(true);
  const IPtr<TGestionnaireErreurDeTest> gestionnaire = Creer<TGestionnaireErreurDeTest>(u"");
  const IPtr<TEchangeConnexionHttp> echange = EchangeDeTest({.GestionnaireErreur = gestionnaire});
  echange->RepondreErreur(u"Panne");
  EXPECT_EQ(echange->GetStatut(), 500);
  EXPECT_EQ(gestionnaire->Detail, u"Erreur 500 uniquement en DEBUG [Panne]");
  // The provider answered an empty page, so the built-in one is sent, and it does not carry
  // "Panne".
  EXPECT_EQ(Corps(*echange), kPage500);
}

TEST(EchangeConnexionHttp, ARedirectIsA301WithItsLocation) {
  const IPtr<TEchangeConnexionHttp> echange = EchangeDeTest({});
  echange->Rediriger(u"http://127.0.0.1:8080/kx/");
  EXPECT_EQ(echange->GetStatut(), 301);
  EXPECT_EQ(echange->GetEnteteReponse(kEnteteHttpLocation), u"http://127.0.0.1:8080/kx/");
  EXPECT_NE(Corps(*echange).find("<TITLE>Moved Permanently</TITLE>"), std::string::npos);
}

TEST(EchangeConnexionHttp, AnEmptyCharsetLeavesTheMediaTypeAlone) {
  const IPtr<TEchangeConnexionHttp> echange = EchangeDeTest({});
  echange->SetTypeContenu(u"text/html");
  // The header is composed from the type and the charset, so either can change later without the
  // other being set again.
  echange->SetCharset(u"UTF-8");
  EXPECT_EQ(echange->GetEnteteReponse(kEnteteHttpContentType), u"text/html; charset=UTF-8");
  echange->SetCharset(u"");
  EXPECT_EQ(echange->GetEnteteReponse(kEnteteHttpContentType), u"text/html");
  EXPECT_EQ(echange->GetTypeContenu(), u"text/html");
  // The duration is in days: 1.0 gives 1 x 86400 = 86400 seconds.
  echange->AutoriserMiseEnCache(1.0);
  EXPECT_EQ(echange->GetEnteteReponse(kEnteteHttpCacheControl), u"private, no-transform, max-age=86400");
}

TEST(EchangeConnexionHttp, TheVerbIsNamedAsTheServerNumbersIt) {
  // The name follows the verb's number, not the text received: "BREW" with Inconnu gives
  // HttpVerbUnknown. PUT, OPTIONS and TRACE carry the HttpVerb prefix while PATCH does not, an
  // irregularity that callers of GetNomVerbe see as it is.
  const struct {
    platform::VerbeHttp Verbe;
    const char* Texte;
    const char16_t* Nom;
  } cas[] = {
      {platform::VerbeHttp::Get, "GET", u"GET"},
      {platform::VerbeHttp::Head, "HEAD", u"HEAD"},
      {platform::VerbeHttp::Post, "POST", u"POST"},
      {platform::VerbeHttp::Delete, "DELETE", u"DELETE"},
      {platform::VerbeHttp::Put, "PUT", u"HttpVerbPUT"},
      {platform::VerbeHttp::Options, "OPTIONS", u"HttpVerbOPTIONS"},
      {platform::VerbeHttp::Trace, "TRACE", u"HttpVerbTRACE"},
      {platform::VerbeHttp::Inconnu, "BREW", u"HttpVerbUnknown"},
      {platform::VerbeHttp::Patch, "PATCH", u"PATCH"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Texte);
    EXPECT_EQ(EchangeDeTest({.Verbe = c.Verbe, .TexteVerbe = c.Texte})->GetNomVerbe(), c.Nom);
  }
}

// The body counts for POST and PUT only: a GET's body is neither a file nor
// a parameter, whatever its media type.
TEST(EchangeConnexionHttp, PostedFilesAndBodyParametersBelongToPostAndPut) {
  // One part named f, sent as the file a.txt, whose content is five bytes of UTF-8; the parameter
  // gives it back as text and the posted file as bytes.
  const std::string multipart =
      "--XyZ\r\nContent-Disposition: form-data; name=\"f\"; filename=\"a.txt\"\r\n\r\n\xC3\xA9t\xC3\xA9\r\n--XyZ--\r\n";
  const std::pair<std::string, std::string> typeMultipart = {"Content-Type", "multipart/form-data; boundary=XyZ"};
  // Where the body counts it wins over the query: the POST rows read the body although the query
  // says f=requete. The urlencoded rows send no Content-Type, and the POST is still read as
  // urlencoded.
  const struct {
    const char* Nom;
    platform::VerbeHttp Verbe;
    std::vector<std::pair<std::string, std::string>> Entetes;
    std::string Corps;
    std::string Chemin;
    const char16_t* Parametre;
    std::string Fichier;
    const char16_t* NomFichier;
  } cas[] = {
      {"multipart POST", platform::VerbeHttp::Post, {typeMultipart}, multipart, "/?f=requete", u"\u00e9t\u00e9",
       "\xC3\xA9t\xC3\xA9", u"a.txt"},
      {"multipart PUT", platform::VerbeHttp::Put, {typeMultipart}, multipart, "/", u"\u00e9t\u00e9",
       "\xC3\xA9t\xC3\xA9", u"a.txt"},
      {"multipart GET", platform::VerbeHttp::Get, {typeMultipart}, multipart, "/?f=requete", u"requete", "", u""},
      {"urlencoded POST", platform::VerbeHttp::Post, {}, "f=corps", "/?f=requete", u"corps", "", u""},
      {"urlencoded DELETE", platform::VerbeHttp::Delete, {}, "f=corps", "/?f=requete", u"requete", "", u""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const IPtr<TEchangeConnexionHttp> echange =
        EchangeDeTest({.Verbe = c.Verbe, .Chemin = c.Chemin, .Entetes = c.Entetes, .Corps = c.Corps});
    EXPECT_EQ(echange->GetValeurParametre(u"f"), c.Parametre);
    // A request without such a file gives an empty one, with no bytes and no name, rather than a
    // failure.
    const TFichierPosteHttp fichier = echange->GetFichierPoste(u"f");
    EXPECT_EQ(std::string(fichier.Octets.begin(), fichier.Octets.end()), c.Fichier);
    EXPECT_EQ(fichier.NomFichier, c.NomFichier);
  }
}

TEST(EchangeConnexionHttp, TheAcceptedCodingsComeFromTheRequestHeader) {
  const IPtr<TEchangeConnexionHttp> echange =
      EchangeDeTest({.Entetes = {{"Accept-Encoding", "gzip;q=0.5, deflate"}}});
  // The list comes sorted by falling weight: deflate has no q and counts 1, gzip keeps 0.5, and
  // identity, which the header does not name, comes last at 0.25. These weights are exact in
  // binary, so comparing doubles for equality holds.
  std::vector<std::pair<String, double>> formats;
  for (const TFormatCompressionHttp& format : echange->GetFormatsCompressionAcceptes())
    formats.emplace_back(format.FNom, format.FPoids);
  EXPECT_EQ(formats, (std::vector<std::pair<String, double>>{{u"deflate", 1}, {u"gzip", 0.5}, {u"identity", 0.25}}));
}

// Both ends of the connection as text; an address of another family is
// none, and such a caller is allowed nowhere.
TEST(EchangeConnexionHttp, TheConnectionsAddressesAreReadAsText) {
  const auto adresse = [](const std::vector<uint8_t>& AOctets, uint16_t APort) {
    return platform::AdresseDepuisOctets(AOctets, APort);
  };
  platform::TAdresseSocket autreFamille;
  autreFamille.Octets[0] = 1;  // AF_UNIX, in the system's layout (little-endian family)
  const std::vector<uint8_t> mappee = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 10, 1, 2, 3};
  // Gives 2001::5: the first two bytes, then a run of zeros that the text shortens to "::", then
  // the last byte.
  std::vector<uint8_t> ipv6(16, 0);
  ipv6[0] = 0x20;
  ipv6[1] = 0x01;
  ipv6[15] = 5;
  const struct {
    const char* Nom;
    platform::TAdresseSocket Locale;
    platform::TAdresseSocket Distante;
    const char16_t* IPLocale;
    const char16_t* PortLocal;
    const char16_t* IPDistante;
    bool Autorisee;  // in 0.0.0.0/0 or ::/0
  } cas[] = {
      {"IPv4", adresse({127, 0, 0, 1}, 8080), adresse({10, 1, 2, 3}, 50000), u"127.0.0.1", u"8080", u"10.1.2.3", true},
      {"IPv4, every digit count", adresse({0, 9, 10, 99}, 1), adresse({100, 199, 200, 255}, 65535), u"0.9.10.99", u"1",
       u"100.199.200.255", true},
      {"IPv4, port 0", adresse({255, 255, 255, 255}, 0), adresse({1, 0, 0, 0}, 10), u"255.255.255.255", u"0",
       u"1.0.0.0", true},
      {"IPv6", adresse(ipv6, 443), adresse(ipv6, 1), u"2001::5", u"443", u"2001::5", true},
      {"IPv4 mapped in IPv6", adresse(mappee, 80), adresse(mappee, 2), u"10.1.2.3", u"80", u"10.1.2.3", true},
      {"another family", autreFamille, autreFamille, u"", u"", u"", false},
  };
  // The two blocks cover both IP families whole, so the only address refused is one that belongs
  // to neither.
  const std::vector<TypeBlocIp> tous = CopierBlocsTriesIp(
      std::vector<TypeBlocIp>{ChaineEnBlocIp(u"0.0.0.0/0"), ChaineEnBlocIp(u"::/0")});
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const IPtr<TEchangeConnexionHttp> echange =
        EchangeDeTest({.AdresseLocale = c.Locale, .AdresseDistante = c.Distante});
    EXPECT_EQ(echange->GetAdresseLocale(), c.IPLocale);
    EXPECT_EQ(echange->GetPortLocal(), c.PortLocal);
    EXPECT_EQ(echange->GetAdresseDistante(), c.IPDistante);
    EXPECT_EQ(echange->EstAdresseAutorisee(tous), c.Autorisee);
  }
}

// What the handlers attach to an exchange goes with its context.
TEST(EchangeConnexionHttp, TheHandlersObjectsAreReleasedWithTheContext) {
  // The count lives outside the object, through a reference, so it can still be read once the
  // object is gone.
  struct TObjetCompte {
    explicit TObjetCompte(int& ALiberations) : Liberations(ALiberations) {}
    ~TObjetCompte() { ++Liberations; }
    int& Liberations;
  };
  int liberations = 0;
  const IPtr<TEchangeConnexionHttp> echange = EchangeDeTest({});
  // The raw pointer is handed over: the test never deletes it, and the count reaching 1 shows that
  // emptying the context did.
  echange->GetObjetsParClasse().EnregistrerObjet<TObjetCompte>(new TObjetCompte(liberations), true);
  // The test keeps its own reference, so the check on the extensions shows that the exchange no
  // longer lists the object, not that the object is destroyed.
  const IPtr<TGestionnaireErreurDeTest> extension = Creer<TGestionnaireErreurDeTest>(u"");
  echange->GetExtensions().AjouterExtension(IGestionnaireErreurHttp::IID, extension);
  EXPECT_TRUE(echange->GetExtensions().Connait(IGestionnaireErreurHttp::IID));
  echange->ViderContexte();
  EXPECT_EQ(liberations, 1);
  EXPECT_EQ(echange->GetObjetsParClasse().Get<TObjetCompte>(true), nullptr);
  EXPECT_TRUE(echange->GetExtensions().EstVide());
}

}  // namespace
}  // namespace ql::test_EchangeConnexionHttp
