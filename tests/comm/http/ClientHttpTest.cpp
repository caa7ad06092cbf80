#include "comm/http/ClientHttp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "comm/http/SecretsHttp.h"
#include "framework/base/Exception.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/internet/ExceptionWinhttp.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/ServeurHttpLocal.h"

namespace ql::test_ClientHttp {
namespace {

// A session that gives the proxy and the credentials a test sets; the
// credentials only once the proxy has asked for them (a scheme is offered).
class TSessionDeTest : public TSessionClientsHttp {
 public:
  // AInfo carries what is fixed when the session is created, such as the TLS versions it accepts
  // or a named proxy; tests that need neither keep the default.
  explicit TSessionDeTest(TypeInfoCreationSessionClientsHttp AInfo = {}) : TSessionClientsHttp(AInfo) {}

  // While this is empty TryGetProxy answers false, so the session's own proxy settings decide, as
  // the named proxy test needs.
  String Proxy;
  String Identifiant;
  String MotDePasse;
  // Atomic, so the two counts stay right whichever thread calls the hooks.
  std::atomic<int> Debuts{0};
  std::atomic<int> Fins{0};
  // Gathers by OR the schemes offered in each call, including calls that end without credentials.
  uint32_t SchemasVus = 0;

  void DebutRequete() override { ++Debuts; }
  void FinRequete() override { ++Fins; }
  // The same proxy is given for any address, port or protocol; the result, not the content of
  // AProxy, tells whether there is one.
  bool TryGetProxy(StringView, uint16_t, bool, const IPtr<IReveilThread>&, String& AProxy) override {
    AProxy = Proxy;
    return !Proxy.empty();
  }
  // Credentials are given only when a user name is set, a scheme has been offered and the proxy
  // asking is the one this session named. Otherwise AInfo is left as it came.
  bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t, TypeInfoAuthHttp& AInfo) override {
    SchemasVus |= ASchemas;
    // With no scheme offered yet the answer is false, so the first request leaves without
    // credentials; the proxy's log shows it as "sans".
    if (Identifiant.empty() || ASchemas == 0 || AProxy != Proxy) return false;
    AInfo.Schema = platform::WINHTTP_AUTH_SCHEME_BASIC;
    AInfo.Identifiant.SetValeur(Identifiant);
    AInfo.MotDePasse.SetValeur(MotDePasse);
    return true;
  }
};

// The proxy of tests/fixtures/proxy_http.py with its options.
class TProxyDeTest {
 public:
  // The script prints its port as its first line, so reading that line also waits until the port
  // is known. If the child ends without a line, FPort stays 0.
  explicit TProxyDeTest(std::vector<std::string> AOptions) : FProcessus("/usr/bin/python3", Arguments(AOptions)) {
    if (std::optional<std::string> ligne = FProcessus.LireLigne()) FPort = static_cast<uint16_t>(std::stoi(*ligne));
  }
  String Adresse() const { return Utf8VersString("127.0.0.1:" + std::to_string(FPort)); }
  // The next request the proxy logged ("REQUETE GET http://... avec").
  std::string Requete() { return FProcessus.LireLigne().value_or(""); }

 private:
  // The first element is the program's own name, as argv[0]; the script and then its options
  // follow.
  static std::vector<std::string> Arguments(std::vector<std::string> AOptions) {
    std::vector<std::string> arguments{"python3", (DossierFixtures() / "proxy_http.py").string()};
    arguments.insert(arguments.end(), AOptions.begin(), AOptions.end());
    return arguments;
  }
  platform::TProcessusEnfant FProcessus;
  uint16_t FPort = 0;
};

// A wait that a test makes see the application stopping.
class TAttenteArretable : public TAttenteBloquante {
  QL_CLASSE(TAttenteArretable, TAttenteBloquante)

 public:
  // Atomic because a second thread sets it while the thread inside Executer reads it through
  // DoitForcerConditions.
  std::atomic<bool> Arret{false};

 protected:
  // Raising Arret does not wake a sleeping wait by itself; the test calls Reveiller after setting
  // it.
  bool DoitForcerConditions() override { return Arret.load(); }
};

// Texte and Octets copy byte for byte with no change of encoding, so bodies compare exactly as
// they were sent or received.
std::string Texte(const std::vector<uint8_t>& AOctets) { return std::string(AOctets.begin(), AOctets.end()); }
std::vector<uint8_t> Octets(const std::string& ATexte) { return std::vector<uint8_t>(ATexte.begin(), ATexte.end()); }

class ClientHttp : public ::testing::Test {
 protected:
  // Runs the jobs still waiting in the main loop until a round finds none, so work left by one
  // test does not run during the next.
  void TearDown() override {
    while (TBouclePrincipale::ExecuterTravauxPrets() > 0) {
    }
  }

  // Makes a new wait for each request, so no wake-up or state passes from one exchange to another.
  IPtr<IAttente> Attente() { return Creer<TAttenteBloquante>(); }
};

// One exchange and its expected answer. Corps and Morceaux can both be filled: the body sent is
// then Corps followed by Morceaux.
struct TCasEchange {
  const char* Nom;
  const char* Methode;
  const char* Chemin;
  std::string Corps;  // sent as the first bytes
  std::string Morceaux;  // sent by the data function, 7 bytes at a time
  // An empty set leaves the client's usual behaviour, such as following redirects.
  TypeFonctionsHttpDesactivable Desactivees;
  const char* Statut;
  std::string Reponse;  // "*": not checked
  const char* Location;
};

TEST_F(ClientHttp, ExchangesWithPythonsServer) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  // This file is also the target of /__redirige, so the followed redirect ends on its content.
  serveur.EcrireFichier("module.bin", "contenu du module");
  // With the 21 characters put before it the chunked body has 20021 bytes, far more than one chunk
  // of 7.
  const std::string grand(20000, 'g');
  const std::vector<TCasEchange> cas = {
      {"GET", "GET", "/module.bin", "", "", {}, "200", "contenu du module", ""},
      {"GET of a missing file", "GET", "/absent.bin", "", "", {}, "404", "*", ""},
      {"POST", "POST", "/echo", "a=1&b=2", "", {}, "200", "a=1&b=2", ""},
      {"POST by chunks", "POST", "/echo", "", "morceau par morceau, " + grand, {}, "200", "morceau par morceau, " + grand,
       ""},
      {"POST begun with data then chunks", "POST", "/echo", "debut-", "et la suite", {}, "200", "debut-et la suite", ""},
      {"redirect followed", "GET", "/__redirige", "", "", {}, "200", "contenu du module", ""},
      {"redirect not followed", "GET", "/__redirige", "", "", {fhdRedirects}, "302", "", "/module.bin"},
  };
  // One session and one client serve all the cases, so the counts at the end cover the whole
  // table.
  TSessionDeTest session;
  TClientHttp client(session, u"127.0.0.1", serveur.Port());
  for (const TCasEchange& c : cas) {
    SCOPED_TRACE(c.Nom);
    TRequeteHttp requete(client, Attente(), Utf8VersString(c.Methode), Utf8VersString(c.Chemin), false, true,
                         u"HTTP/1.1");
    if (!c.Desactivees.EstVide()) requete.DesactiverFonctionsHttp(c.Desactivees);
    TGetDonneesAEnvoyer fonction;
    // Keeps the offset received at each call, to check afterwards both the number of calls and the
    // step between them.
    std::vector<uint64_t> comptes;
    if (!c.Morceaux.empty()) {
      fonction = [&](uint64_t AEcrits) {
        comptes.push_back(AEcrits);
        // AEcrits counts only bytes already given by this function, not those of Corps. For
        // "debut-" then "et la suite" the offsets are 0 and 7, giving 7 bytes and then 4; counting
        // the 6 bytes of Corps would skip part of the text.
        return Octets(c.Morceaux.substr(AEcrits, 7));
      };
    }
    // The total length covers both parts, here 6 + 11 = 17 for the mixed case. A total without
    // Morceaux would announce a body shorter than the one supplied.
    requete.Executer(Octets(c.Corps), u"X-Essai: oui", false,
                     static_cast<uint32_t>(c.Corps.size() + c.Morceaux.size()), fonction);
    EXPECT_EQ(StringVersUtf8(requete.StatutReponse()), c.Statut);
    // The body of the 404 is the server's own error page, so only its status is checked.
    if (c.Reponse != "*") EXPECT_EQ(Texte(requete.Reponse()), c.Reponse);
    EXPECT_EQ(StringVersUtf8(requete.Location()), c.Location);
    if (!c.Morceaux.empty()) {
      // Rounds up to whole chunks: (20021 + 6) / 7 = 2861 calls, the last at offset 20020 for a
      // single byte, and (11 + 6) / 7 = 2 calls for the short text. The exact count also shows
      // that the function is not called again once everything is given.
      ASSERT_EQ(comptes.size(), (c.Morceaux.size() + 6) / 7);
      EXPECT_EQ(comptes[1], 7u) << "the function is told how many bytes it already gave";
    }
    const String entetes = requete.TousLesEntetesReponse();
    // The request asks for HTTP/1.1 but the server answers in HTTP/1.0; the raw headers and
    // VersionReponse report the version of the answer.
    EXPECT_TRUE(entetes.starts_with(u"HTTP/1.0 " + requete.StatutReponse())) << StringVersUtf8(entetes);
    EXPECT_TRUE(entetes.ends_with(u"\r\n\r\n")) << "each line ends with CR LF, an empty line last";
    EXPECT_EQ(requete.VersionReponse(), u"HTTP/1.0");
  }
  // A followed redirect makes two trips to the server but counts as one request, so both totals
  // equal the number of cases. Each request is destroyed at the end of its turn, before Fins is
  // read.
  EXPECT_EQ(session.Debuts.load(), static_cast<int>(cas.size()));
  EXPECT_EQ(session.Fins.load(), static_cast<int>(cas.size()));
}

TEST_F(ClientHttp, HeadersAreReadByCodeAndNameWithinTheirBuffer) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  TSessionDeTest session;
  TClientHttp client(session, u"127.0.0.1", serveur.Port());
  TRequeteHttp requete(client, Attente(), u"GET", u"/__long-entete", false, false, u"HTTP/1.1");
  requete.Executer({}, u"", false, 0, nullptr);
  EXPECT_EQ(requete.StrStatutReponse(), u"OK");
  // The name is asked in lower case, while the other lookups use capitals.
  EXPECT_EQ(requete.GetEnteteHttpParNom(u"x-court"), u"court");
  EXPECT_EQ(requete.GetEnteteHttpParNom(u"X-Long"), u"") << "a header longer than 499 characters reads as empty";
  // An absent header and one too long for the buffer both read as empty, so a caller cannot tell
  // them apart from the value alone.
  EXPECT_EQ(requete.GetEnteteHttpParNom(u"X-Absent"), u"");
  EXPECT_EQ(requete.TousLesEntetesReponse(), u"") << "the raw headers are longer than the buffer too";
  // Code 19 reads the status as text, with no header name involved.
  EXPECT_EQ(requete.GetEnteteHttpParCode(19), u"200");
}

TEST_F(ClientHttp, ProxyAuthenticationIsAnsweredWithTheSessionsCredentials) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  // The option is the user name and password joined by a colon; both must match the fields set on
  // the session below.
  TProxyDeTest proxy({"--identifiants", "alice:s3cret"});
  TSessionDeTest session;
  session.Proxy = proxy.Adresse();
  session.Identifiant = u"alice";
  session.MotDePasse = u"s3cret";
  TClientHttp client(session, u"127.0.0.1", serveur.Port());
  {
    TRequeteHttp requete(client, Attente(), u"POST", u"/echo", false, false, u"HTTP/1.1");
    // The proxy is already known once the request is constructed, before Executer.
    EXPECT_EQ(requete.Proxy(), proxy.Adresse());
    // The total is 0 because there is no data function; the 13 bytes given directly are still sent
    // whole, as the echo shows.
    requete.Executer(Octets("corps du POST"), u"", false, 0, nullptr);
    EXPECT_EQ(requete.StatutReponse(), u"200");
    EXPECT_EQ(Texte(requete.Reponse()), "corps du POST") << "only the final body is kept";
  }
  // Equality, not a bit test: Basic is the only scheme the session was ever offered.
  EXPECT_EQ(session.SchemasVus, platform::WINHTTP_AUTH_SCHEME_BASIC);
  // For plain HTTP a proxy receives the full address in the request line, not just the path.
  const std::string url = "http://127.0.0.1:" + std::to_string(serveur.Port()) + "/echo";
  // The log shows the POST twice: first without credentials, refused by the proxy, then again with
  // them. The body must therefore be sent a second time, which the echoed text confirms.
  EXPECT_EQ(proxy.Requete(), "REQUETE POST " + url + " sans");
  EXPECT_EQ(proxy.Requete(), "REQUETE POST " + url + " avec");

  // A proxy that always refuses, without credentials known: the exchange
  // ends with the 407.
  TProxyDeTest refus({"--toujours-407"});
  // Without a user name TryGetInfoAuthProxy answers false, so there is nothing to retry with.
  TSessionDeTest sansIdentifiants;
  sansIdentifiants.Proxy = refus.Adresse();
  TClientHttp client2(sansIdentifiants, u"127.0.0.1", serveur.Port());
  TRequeteHttp requete(client2, Attente(), u"GET", u"/module.bin", false, false, u"HTTP/1.1");
  // The third argument is true here and the 407 is still returned as a plain status; the same
  // value raises an exception in the next test, where the proxy presents itself as Squid.
  requete.Executer({}, u"", true, 0, nullptr);
  EXPECT_EQ(requete.StatutReponse(), u"407");
}

TEST_F(ClientHttp, AnHttp10SquidOfferingNtlmIsNamed) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  TProxyDeTest proxy({"--toujours-407", "--squid"});
  TSessionDeTest session;
  session.Proxy = proxy.Adresse();
  TClientHttp client(session, u"127.0.0.1", serveur.Port());
  // The same refusal is read both ways: with false the 407 is an ordinary answer, with true
  // Executer raises the explanatory message.
  for (bool verifier : {false, true}) {
    TRequeteHttp requete(client, Attente(), u"GET", u"/module.bin", false, false, u"HTTP/1.1");
    if (!verifier) {
      requete.Executer({}, u"", false, 0, nullptr);
      EXPECT_EQ(requete.StatutReponse(), u"407");
      continue;
    }
    const String message = MessageLeve([&] { requete.Executer({}, u"", true, 0, nullptr); });
    // Only the beginning is compared, because the rest of the proxy's headers follows the status
    // line in the message.
    EXPECT_TRUE(message.starts_with(u"L'authentification Windows a échoué car vous utilisez la version 3.1 de Squid "
                                    u"qui ne gère pas HTTP version 1.1\r\nEntêtes HTTP :\r\nHTTP/1.0 407"))
        << StringVersUtf8(message);
  }
}

// The connection goes to the address given for the host, never to a
// resolver's: the certificate's name (unknown to any resolver) is reached on
// 127.0.0.1 and checked, and a redirect is not followed when turned off.
TEST_F(ClientHttp, TheHostIsReachedAtTheAddressGivenForIt) {
  TMagasinsCertificatsDeTest magasins;
  // The authorities are installed before the first HTTPS request, so the certificate chain can be
  // accepted and the test depends only on name and address.
  magasins.InstallerAutorites();
  TServeurHttpLocal serveur(FichierCertificatServeurTLSDeTest());
  ASSERT_NE(serveur.Port(), 0);
  serveur.EcrireFichier("module.bin", "contenu sur");
  TSessionDeTest session;
  TClientHttp client(session, u"serveur.exemple", serveur.Port());
  TRequeteHttp requete(client, Attente(), u"GET", u"/module.bin", true, false, u"HTTP/1.1");
  // The entry is matched with a host and port and belongs to this request alone, which is why the
  // second request sets it again. The host itself stays serveur.exemple, the name that the
  // certificate is checked against.
  requete.DefinirAdresseConnexion(u"serveur.exemple", serveur.Port(), u"127.0.0.1");
  requete.DefinirDelaiTotal(30000);
  requete.Executer({}, u"", false, 0, nullptr);
  EXPECT_EQ(requete.StatutReponse(), u"200");
  EXPECT_EQ(Texte(requete.Reponse()), "contenu sur");

  TRequeteHttp redirigee(client, Attente(), u"GET", u"/__redirige", true, false, u"HTTP/1.1");
  redirigee.DefinirAdresseConnexion(u"serveur.exemple", serveur.Port(), u"127.0.0.1");
  redirigee.DesactiverFonctionsHttp({fhdRedirects});
  redirigee.Executer({}, u"", false, 0, nullptr);
  EXPECT_EQ(redirigee.StatutReponse(), u"302");
}

TEST_F(ClientHttp, HttpsIsVerifiedAgainstTheTrustedAnchors) {
  // Created without installing anything, so the first attempt meets a chain whose root is unknown.
  TMagasinsCertificatsDeTest magasins;
  TServeurHttpLocal serveur(FichierCertificatServeurTLSDeTest());
  ASSERT_NE(serveur.Port(), 0);
  serveur.EcrireFichier("module.bin", "contenu sur");
  {
    // The test root is not trusted yet.
    TSessionDeTest session;
    TClientHttp client(session, u"127.0.0.1", serveur.Port());
    TRequeteHttp requete(client, Attente(), u"GET", u"/module.bin", true, false, u"HTTP/1.1");
    try {
      requete.Executer({}, u"", false, 0, nullptr);
      // Reached only if Executer returns normally; without it an accepted chain would let the
      // block pass unnoticed.
      ADD_FAILURE() << "an untrusted chain was accepted";
    } catch (const EExceptionWinhttp& e) {
      EXPECT_EQ(e.Code(), platform::ERROR_WINHTTP_SECURE_INVALID_CA) << StringVersUtf8(e.Message());
      // The message also names the call that failed: a refused certificate shows up while sending,
      // before any answer.
      EXPECT_NE(e.Message().find(u"API_SEND_REQUEST"), String::npos) << StringVersUtf8(e.Message());
    }
  }
  // The roots are added between the two attempts and the server stays the same, so trust is the
  // only thing that changes. The second attempt uses a new session and client.
  magasins.InstallerAutorites();
  TSessionDeTest session;
  TClientHttp client(session, u"127.0.0.1", serveur.Port());
  TRequeteHttp requete(client, Attente(), u"GET", u"/module.bin", true, false, u"HTTP/1.1");
  requete.Executer({}, u"", false, 0, nullptr);
  EXPECT_EQ(requete.StatutReponse(), u"200");
  EXPECT_EQ(Texte(requete.Reponse()), "contenu sur");

  // The name is checked as well.
  TClientHttp autreNom(session, u"localhost", serveur.Port());
  // The authorities are installed by now and the server is the same, so only the name can be at
  // fault, and the code differs from that of the unknown root.
  TRequeteHttp mauvaisNom(autreNom, Attente(), u"GET", u"/module.bin", true, false, u"HTTP/1.1");
  try {
    mauvaisNom.Executer({}, u"", false, 0, nullptr);
    ADD_FAILURE() << "a certificate of another name was accepted";
  } catch (const EExceptionWinhttp& e) {
    EXPECT_EQ(e.Code(), platform::ERROR_WINHTTP_SECURE_CERT_CN_INVALID) << StringVersUtf8(e.Message());
  }
}


TEST_F(ClientHttp, HttpsGoesThroughTheProxysTunnel) {
  TMagasinsCertificatsDeTest magasins;
  magasins.InstallerAutorites();
  TServeurHttpLocal serveur(FichierCertificatServeurTLSDeTest());
  ASSERT_NE(serveur.Port(), 0);
  TProxyDeTest proxy({"--identifiants", "bob:mdp"});
  TSessionDeTest session;
  session.Proxy = proxy.Adresse();
  session.Identifiant = u"bob";
  session.MotDePasse = u"mdp";
  TClientHttp client(session, u"127.0.0.1", serveur.Port());
  TRequeteHttp requete(client, Attente(), u"POST", u"/echo", true, false, u"HTTP/1.1");
  requete.Executer(Octets("par le tunnel"), u"", false, 0, nullptr);
  EXPECT_EQ(requete.StatutReponse(), u"200");
  EXPECT_EQ(Texte(requete.Reponse()), "par le tunnel");
  // A CONNECT names only host and port; the path /echo and the body travel inside the tunnel, out
  // of the proxy's sight.
  const std::string cible = "127.0.0.1:" + std::to_string(serveur.Port());
  // The credentials are exchanged on the CONNECT itself: a first one without, a second one with,
  // before the POST reaches the server.
  EXPECT_EQ(proxy.Requete(), "REQUETE CONNECT " + cible + " sans");
  EXPECT_EQ(proxy.Requete(), "REQUETE CONNECT " + cible + " avec");
}

TEST_F(ClientHttp, InterruptionAndStopEndTheWait) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  TSessionDeTest session;
  TClientHttp client(session, u"127.0.0.1", serveur.Port());
  {
    // A main-loop timer fires while a slow server keeps the request going.
    bool minuterie = false;
    // The timer can fire only if the main loop keeps turning while Executer waits, so this fails
    // if the wait blocks the main thread outright.
    TBouclePrincipale::ProgrammerMinuterie(50, [&] { minuterie = true; });
    TRequeteHttp requete(client, Attente(), u"GET", u"/__lent?700", false, false, u"HTTP/1.1");
    requete.Executer({}, u"", false, 0, nullptr);
    EXPECT_EQ(Texte(requete.Reponse()), "lent");
    EXPECT_TRUE(minuterie);
  }
  {
    TRequeteHttp requete(client, Attente(), u"GET", u"/__lent?20000", false, false, u"HTTP/1.1");
    // Executer holds the main thread, so the interruption has to come from another one. The pause
    // of 200 ms lets the request get under way before it.
    std::thread autre([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      requete.Interrompre();
    });
    const String message = MessageLeve<EAbort>([&] { requete.Executer({}, u"", false, 0, nullptr); });
    // Joined before the block ends, because the thread uses the request by reference and
    // destroying a std::thread not yet joined ends the program.
    autre.join();
    EXPECT_EQ(message, u"La requête HTTP a été interrompue.");
  }
  {
    const IPtr<TAttenteArretable> attente = Creer<TAttenteArretable>();
    TRequeteHttp requete(client, attente, u"GET", u"/__lent?20000", false, false, u"HTTP/1.1");
    std::thread autre([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      // Set before the wake-up, so a wait that checks the flag on waking finds it raised; in the
      // other order it could go back to sleep.
      attente->Arret = true;
      attente->Reveiller(nullptr);
    });
    const String message = MessageLeve<EAbort>([&] { requete.Executer({}, u"", false, 0, nullptr); });
    autre.join();
    EXPECT_EQ(message, u"Arrêt de l'application en cours...");
  }
  // Three requests were made in the three blocks, two of them cut short, and each has reported its
  // end by the time its block is left.
  EXPECT_EQ(session.Fins.load(), 3) << "each request waited for its closing before it went";
}

// openssl s_server on 127.0.0.1 with the test server's certificate, its
// options added; answers a GET with its status page.
class TServeurOpenSsl {
 public:
  explicit TServeurOpenSsl(std::vector<std::string> AOptions)
      : FProcessus("/usr/bin/openssl", Arguments(std::move(AOptions))) {
    while (std::optional<std::string> ligne = FProcessus.LireLigne()) {
      // The last colon is the one before the port, whatever comes earlier in the line.
      const std::size_t position = ligne->rfind(':');
      if (ligne->starts_with("ACCEPT") && position != std::string::npos) {
        FPort = static_cast<uint16_t>(std::stoi(ligne->substr(position + 1)));
        break;
      }
    }
  }
  uint16_t Port() const { return FPort; }

 private:
  static std::vector<std::string> Arguments(std::vector<std::string> AOptions) {
    // Port 0 lets the system choose a free one, which is why it must be read back from the output.
    // The intermediate certificate is given as well, so the server can send it with its own.
    std::vector<std::string> arguments{"openssl", "s_server", "-accept", "127.0.0.1:0", "-www", "-cert",
                                       (DossierPkiTLS() / "serveur.exemple.crt").string(), "-key",
                                       (DossierPkiTLS() / "serveur.exemple.key").string(), "-cert_chain",
                                       (DossierPkiTLS() / "inter.crt").string()};
    arguments.insert(arguments.end(), AOptions.begin(), AOptions.end());
    return arguments;
  }
  platform::TProcessusEnfant FProcessus;
  uint16_t FPort = 0;
};

TEST_F(ClientHttp, TlsVersionsAndClientCertificateRequests) {
  TMagasinsCertificatsDeTest magasins;
  magasins.InstallerAutorites();
  // Folds both outcomes into one number: the HTTP status, or the WinHTTP error code when Executer
  // raises. These codes start above 12000, so they cannot be taken for a status. Each call makes
  // its own session because the TLS options are fixed at creation.
  const auto statut = [&](uint16_t APort, TypeInfoCreationSessionClientsHttp AInfo) -> uint32_t {
    TSessionDeTest session(AInfo);
    TClientHttp client(session, u"127.0.0.1", APort);
    TRequeteHttp requete(client, Attente(), u"GET", u"/", true, false, u"HTTP/1.1");
    try {
      requete.Executer({}, u"", false, 0, nullptr);
    } catch (const EExceptionWinhttp& e) {
      return e.Code();
    }
    return static_cast<uint32_t>(std::stoul(StringVersUtf8(requete.StatutReponse())));
  };
  TypeInfoCreationSessionClientsHttp sansTls13;
  sansTls13.SansSupportTls1_3 = true;
  {
    // The server speaks TLS 1.3 only, so a session without it shares no version with the server
    // and the handshake fails.
    TServeurOpenSsl tls13({"-tls1_3"});
    ASSERT_NE(tls13.Port(), 0);
    EXPECT_EQ(statut(tls13.Port(), {}), 200u);
    EXPECT_EQ(statut(tls13.Port(), sansTls13), static_cast<uint32_t>(platform::ERROR_WINHTTP_SECURE_FAILURE))
        << "TLS 1.3 is refused when the session does without it";
  }
  {
    // TLS 1.1 only: below the floor unless old versions are allowed.
    TServeurOpenSsl tls11({"-tls1_1", "-cipher", "DEFAULT:@SECLEVEL=0"});
    ASSERT_NE(tls11.Port(), 0);
    EXPECT_EQ(statut(tls11.Port(), {}), static_cast<uint32_t>(platform::ERROR_WINHTTP_SECURE_FAILURE));
    TypeInfoCreationSessionClientsHttp anciennes;
    anciennes.AnciennesVersionsTLS = true;
    EXPECT_EQ(statut(tls11.Port(), anciennes), 200u);
  }
  {
    // A server that asks for a client certificate gets the request again
    // without one.
    TServeurOpenSsl demande({"-verify", "1"});
    ASSERT_NE(demande.Port(), 0);
    EXPECT_EQ(statut(demande.Port(), {}), 200u);
  }
  const std::string autorite = (DossierPkiTLS() / "racine.crt").string();
  // With a capital V the certificate is required, and the authority file lets the server check the
  // one it receives.
  TServeurOpenSsl exige({"-Verify", "1", "-CAfile", autorite});
  ASSERT_NE(exige.Port(), 0);
  // One that requires it refuses the request sent again without one: the
  // failure is the handshake's, not the request for a certificate.
  EXPECT_EQ(statut(exige.Port(), {}), static_cast<uint32_t>(platform::ERROR_WINHTTP_SECURE_FAILURE));
  // With the certificate given, it is sent.
  TSessionDeTest session;
  TClientHttp client(session, u"127.0.0.1", exige.Port());
  TRequeteHttp requete(client, Attente(), u"GET", u"/", true, false, u"HTTP/1.1");
  // The certificate belongs to this request and is added before Executer, so the handshake can
  // present it when asked.
  requete.AjouterCertificatClient(CertificatTLSDeTest("client.pem"));
  requete.Executer({}, u"", false, 0, nullptr);
  EXPECT_EQ(requete.StatutReponse(), u"200");
}

TEST_F(ClientHttp, AnAnswerOverTheCallersBoundsFailsAndKeepsNothing) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  serveur.EcrireFichier("gros.bin", std::string(50000, 'x'));
  TSessionDeTest session;
  TClientHttp client(session, u"127.0.0.1", serveur.Port());
  struct TCas {
    const char16_t* Chemin;
    std::size_t Corps;
    std::size_t Entetes;
    uint32_t Code;
  };
  // Each case goes over one bound only: a body of 50000 bytes against 49999 with ample room for
  // headers, then long headers against 300. The distinct codes tell which bound was passed.
  for (const TCas& c : {TCas{u"/gros.bin", 49999, 4096, platform::ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW},
                        TCas{u"/__long-entete", 1024, 300, platform::ERROR_WINHTTP_HEADER_SIZE_OVERFLOW}}) {
    TRequeteHttp requete(client, Attente(), u"GET", c.Chemin, false, false, u"HTTP/1.1");
    requete.DefinirTaillesMaxReponse(c.Corps, c.Entetes);
    try {
      requete.Executer({}, u"", false, 0, nullptr);
      ADD_FAILURE() << StringVersUtf8(c.Chemin) << " was kept";
    } catch (const EExceptionWinhttp& e) {
      EXPECT_EQ(e.Code(), c.Code) << StringVersUtf8(e.Message());
    }
    // The body stays empty after the failure, so a caller never takes a cut answer for a whole
    // one.
    EXPECT_TRUE(requete.Reponse().empty());
  }
  TRequeteHttp exact(client, Attente(), u"GET", u"/gros.bin", false, false, u"HTTP/1.1");
  // The bound is inclusive: exactly 50000 bytes are accepted, one fewer allowed is a failure.
  exact.DefinirTaillesMaxReponse(50000, 4096);
  exact.Executer({}, u"", false, 0, nullptr);
  EXPECT_EQ(exact.Reponse().size(), 50000u);
}

TEST_F(ClientHttp, FailuresCarryTheClientsCodes) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  TSessionDeTest session;
  TClientHttp client(session, u"127.0.0.1", serveur.Port());
  // Gives 0 when nothing is raised, so an exchange that wrongly succeeds differs from each
  // expected code.
  const auto code = [&](const char16_t* AChemin, const char16_t* AEntetes, int32_t AReception) -> uint32_t {
    TRequeteHttp requete(client, Attente(), u"GET", AChemin, false, false, u"HTTP/1.1");
    // A value of 0 keeps the request's usual time-outs. Otherwise the last two are shortened
    // together, since leaving one of them long could keep the exchange waiting for it.
    if (AReception > 0) requete.AffecterTimeOuts(0, 60000, AReception, AReception);
    try {
      requete.Executer({}, AEntetes, false, 0, nullptr);
    } catch (const EExceptionWinhttp& e) {
      return e.Code();
    }
    return 0;
  };
  EXPECT_EQ(code(u"/__lent?20000", u"", 1000), static_cast<uint32_t>(platform::ERROR_WINHTTP_TIMEOUT));
  // Four ways to be malformed: no colon, a bare line feed that would slip in a second header, an
  // empty name and a space inside the name.
  for (const char16_t* entetes : {u"Sans deux points", u"X-A: 1\nX-Injecte: 2", u": vide", u"Nom Blanc: x"})
    EXPECT_EQ(code(u"/module.bin", entetes, 0), static_cast<uint32_t>(platform::ERROR_WINHTTP_INVALID_HEADER))
        << StringVersUtf8(entetes);
  // Stopped last, since the cases above need it running; the port then refuses connections.
  serveur.Arreter();
  EXPECT_EQ(code(u"/module.bin", u"", 0), static_cast<uint32_t>(platform::ERROR_WINHTTP_CANNOT_CONNECT));
}

TEST_F(ClientHttp, TheSessionsNamedProxyServesUnlessBypassedOrReconfigured) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  serveur.EcrireFichier("module.bin", "par le proxy ou non");
  TProxyDeTest proxy({});
  TypeInfoCreationSessionClientsHttp info;
  // The http= prefix names the proxy for plain HTTP only; the last field, empty here, lists the
  // hosts reached without it.
  info.InfoProxy = {WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"http=" + proxy.Adresse(), u""};
  TSessionDeTest session(info);
  // Each call makes a new client and request on the same session, so it follows the settings in
  // force after the latest Reconfigurer.
  const auto obtenir = [&] {
    TClientHttp client(session, u"127.0.0.1", serveur.Port());
    TRequeteHttp requete(client, Attente(), u"GET", u"/module.bin", false, false, u"HTTP/1.1");
    requete.Executer({}, u"", false, 0, nullptr);
    EXPECT_EQ(Texte(requete.Reponse()), "par le proxy ou non");
  };
  obtenir();
  // The session has no credentials here, yet the log says "avec": started without --identifiants,
  // this proxy does not prove by that word that any were sent.
  EXPECT_EQ(proxy.Requete(), "REQUETE GET http://127.0.0.1:" + std::to_string(serveur.Port()) + "/module.bin avec");
  // Bypassed, then no proxy at all: the proxy sees nothing more (its next
  // line is the marker request sent to it directly at the end).
  session.Reconfigurer({WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"http=" + proxy.Adresse(), u"<local>; 127.0.0.1"}, false);
  obtenir();
  session.Reconfigurer({WINHTTP_ACCESS_TYPE_NO_PROXY, u"", u""}, false);
  obtenir();
  session.Reconfigurer({WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.Adresse(), u""}, false);
  {
    TClientHttp client(session, u"127.0.0.1", serveur.Port());
    // A path of its own: had one of the two direct requests passed through the proxy, the next log
    // line would show /module.bin instead.
    TRequeteHttp requete(client, Attente(), u"GET", u"/absent.bin", false, false, u"HTTP/1.1");
    requete.Executer({}, u"", false, 0, nullptr);
  }
  EXPECT_EQ(proxy.Requete(), "REQUETE GET http://127.0.0.1:" + std::to_string(serveur.Port()) + "/absent.bin avec");
}

TEST_F(ClientHttp, ARequestDestroyedAtAnyStepWaitsForItsClosing) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  serveur.EcrireFichier("gros.bin", std::string(300000, 'g'));
  TSessionDeTest session;
  TClientHttp client(session, u"127.0.0.1", serveur.Port());
  // Even turns ask for the slow answer, odd ones for the large body, and each pair shares a delay,
  // from 0 to 5500 microseconds. Turn 7, for instance, interrupts /gros.bin after 500 * 3 = 1500.
  for (int tour = 0; tour < 24; ++tour) {
    TRequeteHttp requete(client, Attente(), u"GET", tour % 2 ? u"/gros.bin" : u"/__lent?300", false, false,
                         u"HTTP/1.1");
    std::thread autre([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(500 * (tour / 2)));
      requete.Interrompre();
    });
    // Both outcomes are accepted, as the exchange may finish before the interruption; any
    // exception other than EAbort still fails the test.
    try {
      requete.Executer({}, u"", false, 0, nullptr);
    } catch (const EAbort&) {
    }
    autre.join();
  }
  // One end per turn, whether the request was completed or cut short.
  EXPECT_EQ(session.Fins.load(), 24);
}

TEST(InverserOctets, GivesTheBytesLastFirst) {
  EXPECT_EQ(InverserOctets({}), std::vector<uint8_t>{});
  EXPECT_EQ(InverserOctets({1, 2, 3, 0xff}), (std::vector<uint8_t>{0xff, 3, 2, 1}));
}

TEST(SecretsHttp, CredentialHeadersAreMaskedInHeaderLines) {
  // The name is matched without regard to case and the whole value is replaced, scheme included;
  // the status line, the other headers and the line ends stay as they were.
  EXPECT_EQ(MasquerEntetesSecretsHttp(u"HTTP/1.0 407 Refus\r\nproxy-authorization: Basic YWxpY2U6eA==\r\n"
                                      u"Set-Cookie: id=1\r\nVia: 1.0 proxy\r\n\r\n"),
            u"HTTP/1.0 407 Refus\r\nproxy-authorization: ***\r\nSet-Cookie: ***\r\nVia: 1.0 proxy\r\n\r\n");
}

}  // namespace
}  // namespace ql::test_ClientHttp
