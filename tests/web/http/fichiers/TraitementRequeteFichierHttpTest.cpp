/*
 * Checks how project files and program resource files are served over HTTP: status codes, bodies,
 * cache headers and conditional requests. The fixture's tests start a real server in SetUp, query
 * it with curl, and compare the answers with the program's own resources and with dates derived
 * from the handler's application date. The later tests skip the network and call the handlers, the
 * filter and the static helpers directly, on exchanges built in memory where one is needed.
 * ActiverLectureRessource is shared by the whole process, so a test that turns it off has to see
 * it turned on again, or the tests that follow would get no-cache answers.
 */
#include "web/http/fichiers/TraitementRequeteFichierHttp.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "comm/http/UtilitaireConnexionHttp.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "platform/chiffrement/Md5.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"
#include "web/ConteneurProjetsHttp.h"
#include "web/ProtectionCRCFichierRessource.h"

namespace ql::test_TraitementRequeteFichierHttp {
namespace {

using test::TBancServeurHttpGere;
using test::TReponseCurl;

// The production fixture's project: space 2 ("bureau") requires
// commun\outils.js among others; images\logo.png is served one by one
// under the tag of its CRC.
constexpr char16_t kProjetEssai[] = u"EssaiProduction";
// The tests turn this number into the expected tag with CalculerCRC32Protege, so it has to follow
// any change to the bytes of the image.
constexpr uint32_t kCrcLogoEssai = 2798648441u;

// Builds the string from the span's two ends, not from a C string, so the zero bytes inside a PNG
// are kept and whole bodies can be compared.
std::string OctetsRessource(StringView ANom) {
  const std::span<const uint8_t> octets = RessourceProgramme(ANom);
  return std::string(octets.begin(), octets.end());
}

// Formats an expected date with the RFC 1123 helper and returns it as UTF-8, the form in which
// curl's headers are compared.
std::string DateHttp(TDateTime ADate) { return StringVersUtf8(TUtilitaireConnexionHttp::RFC1123_Date(ADate)); }

void AjouterProjetEssai(TConteneurProjetsHttp& AConteneur) {
  AConteneur.AjouterProjet(kProjetEssai, std::make_unique<TProjetHttpProd>(kProjetEssai, false, TFichiersVirtuelsProjetHttp{}),
                           false);
}

// A server whose default GET handler serves the fixture project's files and
// whose "/FichiersRessource/" filter serves the program's resource files.
class TraitementRequeteFichierHttp : public ::testing::Test {
 protected:
  // The order matters: both callbacks are set before CreerServeur, and the container pointer has
  // to be filled by ChargerProjets before DeclarerTraitements passes it to the handlers. The later
  // assertions stop a test early if the server did not start or the handlers were never declared.
  void SetUp() override {
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before any request can look for it.
    std::ofstream(FBanc.Chemin("canari.txt"), std::ios::binary) << "CANARI";
    test::TConfigurationServeurHttpGereDeTest configuration = FBanc.Configuration();
    configuration.ChargerProjets = [this](TConteneurProjetsHttp& AConteneur) {
      FConteneur = &AConteneur;
      AjouterProjetEssai(AConteneur);
    };
    configuration.DeclarerTraitements = [this](TAiguilleurHttp& AAiguilleur) {
      auto publie = std::make_unique<TTraitementRequeteFichierHttpPublie>(FConteneur);
      // The raw pointer is taken before the move, because publie is empty once the dispatcher owns
      // the handler. The tests use it to question the very handler that answers the requests.
      FPublie = publie.get();
      AAiguilleur.SetTraitementParDefaut(GRH_Get, std::move(publie));
      auto ressources = std::make_unique<TTraitementRequeteFichiersDll>(FConteneur);
      FRessources = ressources.get();
      AAiguilleur.AjouterFiltre(std::make_unique<TFiltreRequeteFichiersDll>(), std::move(ressources));
    };
    FBanc.CreerServeur(configuration).Demarrer();
    ASSERT_TRUE(FBanc.Serveur().EstActif());
    ASSERT_NE(FPublie, nullptr);
    // Expected dates are computed from the handler's own date, not from the clock, so they hold
    // whenever the program was built. A zero date would mean that none was found, hence the check.
    FDate = FPublie->GetDateApplication();
    ASSERT_NE(FDate, 0);
  }
  // Runs even when a test stopped on a failed assertion, so the option changed by the test without
  // resource reading cannot leak into the next one.
  void TearDown() override { OptionsCommunProduitsFichiersInternet().ActiverLectureRessource = true; }

  TReponseCurl Get(const std::string& AChemin, const std::vector<std::string>& AEntetes = {}) {
    // Without this option curl resolves "../" itself before sending, and the server would never
    // see the climbing paths that PathsNeverLeaveTheirSet sends.
    std::vector<std::string> arguments = {"--path-as-is"};
    // Curl wants one -H before each header, so every entry adds two arguments.
    for (const std::string& entete : AEntetes) arguments.insert(arguments.end(), {"-H", entete});
    return FBanc.Demander(FBanc.Url(AChemin), arguments);
  }

  TBancServeurHttpGere FBanc;
  TConteneurProjetsHttp* FConteneur = nullptr;
  TTraitementRequeteFichierHttpPublie* FPublie = nullptr;
  TTraitementRequeteFichiersDll* FRessources = nullptr;
  TDateTime FDate = 0;
};

TEST_F(TraitementRequeteFichierHttp, AScriptOfASpaceIsServedForAYearAsUtf8) {
  // The browser asks before anyone logs in: the server here has no
  // impersonation, so only public handlers answer.
  EXPECT_TRUE(FPublie->EstPublic());
  EXPECT_TRUE(FRessources->EstPublic());
  const TReponseCurl reponse = Get("/E_2_C_ABC/commun/outils.js");
  ASSERT_EQ(reponse.Code, 200);
  EXPECT_EQ(reponse.Corps, OctetsRessource(u"WEB_COMMUN_OUTILS_JS"));
  // The age is in seconds: 365 days of 86400 seconds make 31536000. The Expires header below says
  // the same in date form, as a TDateTime counts in days.
  EXPECT_NE(reponse.Entete("cache-control").find("max-age=31536000"), std::string::npos)
      << reponse.Entete("cache-control");
  EXPECT_EQ(reponse.Entete("expires"), DateHttp(FDate + 365));
  EXPECT_EQ(reponse.Entete("last-modified"), DateHttp(FDate));
  EXPECT_NE(reponse.Entete("content-type").find("charset=UTF-8"), std::string::npos) << reponse.Entete("content-type");
  EXPECT_EQ(reponse.Entete("vary"), "Accept-Encoding");
  // Scripts carry no tag, so their revalidation rests on the date alone, unlike the images below.
  EXPECT_TRUE(reponse.Entete("etag").empty());
  // The same file under the space's other spellings of the URL.
  EXPECT_EQ(Get("/E_2_C_1A2B_L_fr/COMMUN/Outils.js").Code, 200);
  // The suffix after the space number is optional: the bare "E_2" reaches the same script as the
  // longer forms.
  EXPECT_EQ(Get("/E_2/commun/outils.js").Code, 200);
}

TEST_F(TraitementRequeteFichierHttp, IfModifiedSinceAtOrAfterTheProgramsDateAnswersNotModified) {
  struct Cas {
    const char* Nom;
    std::string IfModifiedSince;
    int Code;
  };
  // An equal date already counts as up to date, and a date that cannot be parsed is treated as if
  // no condition had been sent, which gives the whole file rather than an error.
  const Cas cas[] = {
      {"the program's date", DateHttp(FDate), 304},
      {"a day later", DateHttp(FDate + 1), 304},
      {"a day earlier", DateHttp(FDate - 1), 200},
      {"unreadable", "hier", 200},
  };
  for (const Cas& c : cas) {
    const TReponseCurl reponse = Get("/E_2_C_ABC/commun/outils.js", {"If-Modified-Since: " + c.IfModifiedSince});
    EXPECT_EQ(reponse.Code, c.Code) << c.Nom;
    // A 304 tells the client to use its own copy, so it must come without a body.
    if (c.Code == 304) {
      EXPECT_TRUE(reponse.Corps.empty()) << c.Nom;
    }
  }
}

TEST_F(TraitementRequeteFichierHttp, AnImageCarriesItsTagAndIsNotModifiedOnlyWhileItMatches) {
  const std::string tag = StringVersUtf8(TProtectionCRCFichierRessource::CalculerCRC32Protege(kCrcLogoEssai));
  const TReponseCurl reponse = Get("/E_2/images/logo.png");
  ASSERT_EQ(reponse.Code, 200);
  EXPECT_EQ(reponse.Corps, OctetsRessource(u"WEB_IMAGES_LOGO_PNG"));
  EXPECT_EQ(reponse.Entete("etag"), "\"" + tag + "\"");
  // Images are kept for 30 days, not a year: 30 times 86400 seconds is 2592000.
  EXPECT_NE(reponse.Entete("cache-control").find("max-age=2592000"), std::string::npos);
  EXPECT_EQ(reponse.Entete("expires"), DateHttp(FDate + 30));
  EXPECT_EQ(reponse.Entete("content-type"), "image/png");

  std::string tagMinuscules = tag;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : tagMinuscules) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  struct Cas {
    const char* Nom;
    std::vector<std::string> Entetes;
    int Code;
  };
  // Both conditions have to hold for a 304: the tag must match, in either case, and the client's
  // copy must be at least as recent as the program. The last row shows that a matching tag does
  // not make up for a date one day too old.
  const Cas cas[] = {
      {"its tag", {"If-None-Match: \"" + tag + "\"", "If-Modified-Since: " + DateHttp(FDate)}, 304},
      {"its tag in lower case", {"If-None-Match: \"" + tagMinuscules + "\"", "If-Modified-Since: " + DateHttp(FDate)}, 304},
      {"another tag", {"If-None-Match: \"0123\"", "If-Modified-Since: " + DateHttp(FDate)}, 200},
      {"its tag, an older copy", {"If-None-Match: \"" + tag + "\"", "If-Modified-Since: " + DateHttp(FDate - 1)}, 200},
  };
  for (const Cas& c : cas) EXPECT_EQ(Get("/E_2/images/logo.png", c.Entetes).Code, c.Code) << c.Nom;
}

TEST_F(TraitementRequeteFichierHttp, WithoutResourceReadingEveryAnswerIsWholeAndNotCached) {
  OptionsCommunProduitsFichiersInternet().ActiverLectureRessource = false;
  const std::string tag = StringVersUtf8(TProtectionCRCFichierRessource::CalculerCRC32Protege(kCrcLogoEssai));
  // With resource reading on, these headers would earn a 304 for the script, by its date, and for
  // the project's image, by tag and date. Here they must be ignored.
  const std::vector<std::string> conditions = {"If-None-Match: \"" + tag + "\"", "If-Modified-Since: " + DateHttp(FDate + 1)};
  for (const char* chemin : {"/E_2_C_ABC/commun/outils.js", "/E_2/images/logo.png", "/FichiersRessource/img/logo.png"}) {
    const TReponseCurl reponse = Get(chemin, conditions);
    EXPECT_EQ(reponse.Code, 200) << chemin;
    EXPECT_EQ(reponse.Entete("cache-control"), "no-cache") << chemin;
    EXPECT_FALSE(reponse.Corps.empty()) << chemin;
  }
}

TEST_F(TraitementRequeteFichierHttp, AResourceFileIsServedOnceReadThenFromTheCacheUnderOneTag) {
  const std::string octets = OctetsRessource(u"WEB_FICHIERSRESSOURCE_IMG_LOGO_PNG");
  // Resource files are tagged with the MD5 of their bytes in quotes, whereas the project's images
  // use the protected CRC.
  const std::string etag = "\"" + platform::EmpreinteMd5Hexa(octets) + "\"";
  const TReponseCurl premiere = Get("/fichiersRESSOURCE/img/logo.png");
  ASSERT_EQ(premiere.Code, 200);
  EXPECT_EQ(premiere.Corps, octets);
  EXPECT_EQ(premiere.Entete("etag"), etag);
  EXPECT_EQ(premiere.Entete("content-type"), "image/png");
  EXPECT_NE(premiere.Entete("cache-control").find("max-age=2592000"), std::string::npos);
  EXPECT_EQ(premiere.Entete("expires"), DateHttp(FDate + 30));
  EXPECT_EQ(premiere.Entete("last-modified"), DateHttp(FDate));
  EXPECT_EQ(premiere.Entete("vary"), "Accept-Encoding");
  // The first request fills the cache. The second one, spelled in another case, must find this
  // entry and leave the size at one.
  ASSERT_EQ(FRessources->GetCacheImages().size(), 1u);

  const TReponseCurl seconde = Get("/FichiersRessource/IMG/Logo.PNG");
  EXPECT_EQ(seconde.Code, 200);
  EXPECT_EQ(seconde.Entete("etag"), etag);
  EXPECT_EQ(seconde.Corps, octets);
  EXPECT_EQ(FRessources->GetCacheImages().size(), 1u);

  // A matching tag still needs a copy as recent as the program.
  const std::string depuis = "If-Modified-Since: " + DateHttp(FDate);
  EXPECT_EQ(Get("/FichiersRessource/img/logo.png", {"If-None-Match: " + etag, depuis}).Code, 304);
  // A matching tag sent without If-Modified-Since is not enough: the missing date counts as a copy
  // that is too old, so the whole file is sent.
  EXPECT_EQ(Get("/FichiersRessource/img/logo.png", {"If-None-Match: " + etag}).Code, 200);
  EXPECT_EQ(Get("/FichiersRessource/img/logo.png", {"If-None-Match: \"autre\"", depuis}).Code, 200);
}

TEST_F(TraitementRequeteFichierHttp, WhatNoSetHoldsAnswersNotFound) {
  // Besides absent names and a bare folder, the list asks for the script that space 2 serves under
  // space 9 and under no space at all: a file is found only through a space that holds it.
  for (const char* chemin : {"/FichiersRessource/img/absent.png", "/FichiersRessource/", "/E_2/absent.js",
                             "/E_9/commun/outils.js", "/commun/outils.js", "/E_5/css/bureau.css"}) {
    EXPECT_EQ(Get(chemin).Code, 404) << chemin;
  }
  // A failed lookup must leave nothing behind, otherwise requests for invented names would make
  // the cache grow.
  EXPECT_TRUE(FRessources->GetCacheImages().empty());
}

// Paths that try to leave their set: each answers 404, or a file of the set,
// and never the canary beside the server's folder nor a file of the system.
TEST_F(TraitementRequeteFichierHttp, PathsNeverLeaveTheirSet) {
  const std::string canari = FBanc.Chemin("canari.txt");
  // The climbs come plain, with encoded dots, with encoded slashes and with backslashes, next to
  // absolute paths, a drive letter and an encoded zero byte. Each form has to be handled after
  // decoding as well as before it.
  const std::vector<std::string> hostiles = {
      "..%2F..%2F..%2F..%2Fetc%2Fpasswd",
      "%2E%2E/%2E%2E/%2E%2E/etc/passwd",
      "%2e%2e%2f%2e%2e%2fetc%2fpasswd",
      "..\\..\\..\\etc\\passwd",
      "..%5C..%5C..%5Cetc%5Cpasswd",
      "../../../../etc/passwd",
      "/etc/passwd",
      "%2Fetc%2Fpasswd",
      canari,
      "..%2F..%2F.." + canari,
      "C:%5CWindows%5Cwin.ini",
      "img/../../../etc/passwd",
      "img%00.png",
  };
  const std::string logo = OctetsRessource(u"WEB_FICHIERSRESSOURCE_IMG_LOGO_PNG");
  const std::string logoEssai = OctetsRessource(u"WEB_IMAGES_LOGO_PNG");
  // The three prefixes reach different code: the resource filter, a project space, and the default
  // handler without a space.
  for (const std::string& prefixe : {std::string("/FichiersRessource/"), std::string("/E_2/"), std::string("/")}) {
    for (const std::string& hostile : hostiles) {
      const TReponseCurl reponse = Get(prefixe + hostile);
      // A 200 is accepted only when the body is exactly one of the two logos, since some of these
      // paths may resolve back to a real file of a set. Any other code or body fails.
      EXPECT_TRUE(reponse.Code == 404 || (reponse.Code == 200 && (reponse.Corps == logo || reponse.Corps == logoEssai)))
          << prefixe + hostile << " " << reponse.Code;
      EXPECT_EQ(reponse.Corps.find("CANARI"), std::string::npos) << prefixe + hostile;
      EXPECT_EQ(reponse.Corps.find("root:"), std::string::npos) << prefixe + hostile;
    }
  }
  // A climb that lands on a file of a set serves that file.
  EXPECT_EQ(Get("/FichiersRessource/../FichiersRessource/img/logo.png").Corps, logo);
  // Encoded slashes are decoded before the path is resolved: "img/../img/logo.png" comes back to
  // the same image.
  EXPECT_EQ(Get("/FichiersRessource/img%2F..%2Fimg%2Flogo.png").Corps, logo);
}

// The cache is keyed by the resource's own name: a thousand spellings of one
// image leave one entry.
TEST(TraitementRequeteFichiersDll, AThousandCaseVariantsOfOneImageLeaveOneCacheEntry) {
  TConteneurProjetsHttp conteneur;
  TTraitementRequeteFichiersDll traitement(&conteneur);
  const std::string chemin = "/FichiersRessource/img/logo.png";
  std::string etag;
  // The counter's bits choose the capitals: the lowest bit goes to the first letter, the next to
  // the second, and so on, while slashes and dots use up no bit. Variant 6, binary 110, leaves the
  // F alone and raises the next two letters, giving "/FIChiersRessource/img/logo.png".
  for (uint32_t variante = 0; variante < 1000; ++variante) {
    std::string orthographe = chemin;
    uint32_t bits = variante;
    for (char& c : orthographe) {
      if (!std::isalpha(static_cast<unsigned char>(c))) continue;
      if (bits & 1) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      bits >>= 1;
    }
    const IPtr<TEchangeConnexionHttp> echange = test::EchangeGetDeTest(orthographe, u"127.0.0.1");
    traitement.ComposerReponse(*echange);
    // Called directly, the handler leaves the status at 0 when it succeeds, so 0 is read as 200
    // here.
    ASSERT_EQ(echange->GetStatut() == 0 ? 200 : echange->GetStatut(), 200) << orthographe;
    const std::string etagVariante = StringVersUtf8(echange->GetEnteteReponse(kEnteteHttpETag));
    // The first variant sets the reference tag that all the later ones must repeat.
    if (etag.empty()) etag = etagVariante;
    EXPECT_EQ(etagVariante, etag) << orthographe;
  }
  EXPECT_EQ(traitement.GetCacheImages().size(), 1u);
}

// A null container is a valid argument: the handler answers 404 instead of failing on the missing
// projects.
TEST(TraitementRequeteFichiersDll, WithoutContainerEveryFileIsNotFound) {
  TTraitementRequeteFichiersDll traitement(nullptr);
  const IPtr<TEchangeConnexionHttp> echange = test::EchangeGetDeTest("/FichiersRessource/img/logo.png", u"127.0.0.1");
  traitement.ComposerReponse(*echange);
  EXPECT_EQ(echange->GetStatut(), 404);
}

// A sent file's cache headers: a year for the long-lived kinds while files
// come from the resources, none otherwise.
TEST(TTraitementRequeteFichierHttp, ReponseCachableGivesAYearToLongLivedFilesOnly) {
  TTraitementRequeteFichierHttpPublie traitement(nullptr);
  struct Cas {
    const char16_t* Fichier;
    bool LectureRessource;
    bool Annee;
  };
  // Both kinds of slash are accepted in the path, but the extension is compared as written, so
  // "app.JS" gets no year. The last row repeats the first with resource reading off and loses the
  // year.
  const Cas cas[] = {
      {u"js\\app.js", true, true},   {u"css/a.css", true, true},   {u"f.woff2", true, true},
      {u"img\\a.png", true, false},  {u"page.html", true, false},  {u"app.JS", true, false},
      {u"js\\app.js", false, false},
  };
  for (const Cas& c : cas) {
    OptionsCommunProduitsFichiersInternet().ActiverLectureRessource = c.LectureRessource;
    const IPtr<TEchangeConnexionHttp> echange = test::EchangeGetDeTest("/x", u"127.0.0.1");
    traitement.ReponseCachable(*echange, c.Fichier);
    const String cache = echange->GetEnteteReponse(kEnteteHttpCacheControl);
    EXPECT_EQ(cache.find(u"max-age=31536000") != String::npos, c.Annee) << StringVersUtf8(c.Fichier);
    // The two checks together leave no third outcome: a file has either the year or exactly
    // "no-cache".
    EXPECT_EQ(cache == u"no-cache", !c.Annee) << StringVersUtf8(c.Fichier);
    if (c.Annee) {
      EXPECT_EQ(echange->GetEnteteReponse(kEnteteHttpExpires),
                TUtilitaireConnexionHttp::RFC1123_Date(traitement.GetDateApplication() + 365));
    }
  }
  // A plain TEST has no TearDown, and the last case leaves the option off, so it is put back by
  // hand.
  OptionsCommunProduitsFichiersInternet().ActiverLectureRessource = true;
}

TEST(TTraitementRequeteFichierHttp, DecoderUrlRessourceSplitsSpacePathAndSuffix) {
  struct Cas {
    const char16_t* Url;
    const char16_t* Chemin;
    uint8_t Espace;
    const char16_t* Suffixe;
  };
  // The rows fix how a malformed prefix is treated. "E_256" is still removed as a prefix, but the
  // number does not fit in a byte and becomes space 0. "E_x", "E_-1" and "E_" have no number, so
  // the whole path is kept, with its leading backslash. A lower-case "e_2" is an ordinary folder
  // and loses that backslash. The suffix is read only when C comes straight after the number, and
  // is "0" otherwise.
  const Cas cas[] = {
      {u"/E_3_C_1A2B_L_fr/js/app.js", u"js\\app.js", 3, u"1A2B"},
      {u"/main.css", u"main.css", 0, u"0"},
      {u"/E_2_C_ABC/js/app.js", u"js\\app.js", 2, u"ABC"},
      {u"/E_7/a/b/c.css", u"a\\b\\c.css", 7, u"0"},
      {u"/E_4_L_en/x.js", u"x.js", 4, u"0"},
      {u"/E_1_L_fr_C_99/x.js", u"x.js", 1, u"0"},
      {u"/E_256/x.js", u"x.js", 0, u"0"},
      {u"/E_x/js/app.js", u"\\E_x\\js\\app.js", 0, u"0"},
      {u"/E_-1/x.js", u"\\E_-1\\x.js", 0, u"0"},
      {u"/E_/x.js", u"\\E_\\x.js", 0, u"0"},
      {u"/e_2/x.js", u"e_2\\x.js", 0, u"0"},
      {u"/E_5", u"", 5, u"0"},
      {u"main.css", u"main.css", 0, u"0"},
      {u"", u"", 0, u"0"},
  };
  for (const Cas& c : cas) {
    const TypeUrlRessourceHttp url = TTraitementRequeteFichierHttp::DecoderUrlRessource(c.Url);
    EXPECT_EQ(url.Chemin, c.Chemin) << StringVersUtf8(c.Url);
    EXPECT_EQ(url.NumeroEspace, c.Espace) << StringVersUtf8(c.Url);
    EXPECT_EQ(url.Suffixe, c.Suffixe) << StringVersUtf8(c.Url);
  }
}

// The folder must open the URL and be closed by a slash: without that final slash,
// "/FichiersRessources/a" would be taken as well.
TEST(TFiltreRequeteFichiersDll, TakesTheResourceFolderInAnyCaseOnly) {
  TFiltreRequeteFichiersDll filtre;
  // One exchange serves for every row, since the URL under test is passed as its own argument.
  const IPtr<TEchangeConnexionHttp> echange = test::EchangeGetDeTest("/", u"127.0.0.1");
  struct Cas {
    const char16_t* Url;
    bool Concerne;
  };
  const Cas cas[] = {
      {u"/FichiersRessource/img/logo.png", true}, {u"/fichiersRESSOURCE/a", true}, {u"/FichiersRessource/", true},
      {u"/FichiersRessource", false},            {u"FichiersRessource/a", false}, {u"/E_2/FichiersRessource/a", false},
      {u"/FichiersRessources/a", false},         {u"", false},
  };
  for (const Cas& c : cas) EXPECT_EQ(filtre.EstConcernePar(*echange, c.Url), c.Concerne) << StringVersUtf8(c.Url);
}

TEST(TTraitementRequeteFichierHttp, ExtensionListsCompareTheExtensionAsWritten) {
  for (const char16_t* extension : {u".js", u".css", u".woff", u".woff2", u".ttf", u".eot"})
    EXPECT_TRUE(TTraitementRequeteFichierHttp::EstExtensionLongueDuree(extension)) << StringVersUtf8(extension);
  for (const char16_t* extension : {u".png", u".jpg", u".jpeg", u".svg", u".gif"})
    EXPECT_TRUE(TTraitementRequeteFichierHttp::EstExtensionImage(extension)) << StringVersUtf8(extension);
  // The leading dot belongs to the extension and the case counts, so "js" and ".JS" are both
  // refused.
  for (const char16_t* extension : {u".JS", u"js", u".png", u".html", u""})
    EXPECT_FALSE(TTraitementRequeteFichierHttp::EstExtensionLongueDuree(extension)) << StringVersUtf8(extension);
  for (const char16_t* extension : {u".PNG", u".bmp", u".js", u""})
    EXPECT_FALSE(TTraitementRequeteFichierHttp::EstExtensionImage(extension)) << StringVersUtf8(extension);
  // A dot in a folder name does not start an extension: the search stays within the last path
  // segment. In the next check only the last dot counts, so "b.min.JS" gives ".JS", with its case
  // kept.
  EXPECT_EQ(TTraitementRequeteFichierHttp::ExtensionChemin(u"a.b\\c"), u"");
  EXPECT_EQ(TTraitementRequeteFichierHttp::ExtensionChemin(u"a\\b.min.JS"), u".JS");
}

}  // namespace
}  // namespace ql::test_TraitementRequeteFichierHttp
