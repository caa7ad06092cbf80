/*
 * Runs the exchanges that handle secrets with the HTTP clients' trace switched on, then reads the
 * log file. They go from stored proxy credentials to a script URL with a password, a test through
 * an authenticating proxy and an OAuth token refresh. The log must contain the line expected from
 * these steps and none of the secret values. The trace has to be active before the first exchange,
 * and the main loop's pending work done before the file is read.
 */
#include "comm/http/TracesClientsHttp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "comm/courriel/ActualisationJetonsOAuthSmtp.h"
#include "comm/http/SessionsClientsHttp.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/traces/TraceSimple.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/ServeurHttpLocal.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_TracesClientsHttp {
namespace {

// The secrets the exchanges below handle.
constexpr const char* kMotDePasseProxy = "MdpProxy-7f3e";
constexpr const char* kMotDePasseUrl = "MdpUrl-91ac";
constexpr const char* kSecretClient = "SecretClient-5d2b";
constexpr const char* kJetonActualisation = "actualisation-0";

// Gives the same credentials to whichever proxy asks, without counting or refusing. They match
// those the squid process is started with, so the test through it can succeed.
class TSessionsDonnantDeTest : public TSessionsClientsHttp {
 public:
  TSessionsDonnantDeTest() : TSessionsClientsHttp(nullptr, nullptr, false) {}
  bool DemanderInfoAuthProxy(StringView, TypeInfoAuthHttp& AInfoAuth) override {
    AInfoAuth.Identifiant.SetValeur(u"moi");
    AInfoAuth.MotDePasse.SetValeur(Utf8VersString(kMotDePasseProxy));
    return true;
  }
};

TEST(TracesClientsHttp, NoTokenSecretOrProxyPasswordInTheTraces) {
  TMagasinsCertificatsDeTest magasins;
  // Done before the HTTPS calls to the token endpoint, which presents a test certificate: without
  // its authority installed the exchange would fail before a token was handled.
  magasins.InstallerAutorites();
  TDossierTemporaireTest dossier;
  const std::filesystem::path fichier = dossier.Chemin() / "clients-http.log";
  // Bears the name the HTTP clients write their traces under; another name would leave this file
  // without their lines.
  TTraceSimple trace(kNomTraceClientsHttp, Utf8VersString(fichier.string()), false, 1, false);
  trace.Activer(1);

  IPtr<TSessionsDonnantDeTest> sessions = Creer<TSessionsDonnantDeTest>();
  const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  {
    // Proxy credentials asked and stored.
    TypeInfoAuthHttp info;
    // No proxy is contacted at this address: asking and storing are enough to produce the
    // "enregistrés" line checked at the end.
    ASSERT_TRUE(sessions->SessionParDefaut().TryGetInfoAuthProxy(u"p:3128", platform::WINHTTP_AUTH_SCHEME_BASIC,
                                                                 platform::WINHTTP_AUTH_SCHEME_BASIC, info));
  }
  {
    // A script URL that carries credentials.
    TServeurHttpLocal serveur;
    ASSERT_NE(serveur.Port(), 0);
    serveur.EcrireFichier("proxy.pac", "function FindProxyForURL(u, h) { return \"DIRECT\"; }");
    sessions->SetUrlConfigProxies(u"http://moi:" + Utf8VersString(kMotDePasseUrl) + u"@127.0.0.1:" +
                                  Utf8VersString(std::to_string(serveur.Port())) + u"/proxy.pac");
    sessions->SetGenreConfigProxy(gcpUrlConfig);
    TClientHttp client(sessions->SessionParDefaut(), u"localhost", serveur.Port());
    // Building the request is what consults the script, hence the trace with its address. The
    // script answers "DIRECT", so the proxy is empty.
    TRequeteHttp requete(client, attente, u"GET", u"/proxy.pac", false, false, u"HTTP/1.1");
    EXPECT_EQ(requete.Proxy(), u"");
    // The server that holds the script disappears with this block, so the following exchanges must
    // no longer depend on it.
    sessions->SetGenreConfigProxy(gcpConfigSysteme);
  }
  {
    // A test and a search through a squid asking for those credentials.
    platform::TProcessusEnfant squid("/usr/bin/python3", {"python3", (DossierFixtures() / "squid_de_test.py").string(),
                                                          "basic", "moi", kMotDePasseProxy});
    // The child prints its port as its first line. Reading it also waits until the process has
    // started; an absent line or a port of 0 stops the test here.
    const std::optional<std::string> portSquid = squid.LireLigne();
    ASSERT_TRUE(portSquid && *portSquid != "0");
    const String proxy = Utf8VersString("127.0.0.1:" + *portSquid);
    TServeurHttpLocal pages;
    ASSERT_NE(pages.Port(), 0);
    pages.EcrireFichier("page.html", "page");
    static_cast<void>(sessions->ThreadConfig()->Modifier([&](TypeConfigClientsHttp& c) {
      c.FUrlTestBuiltIn = Utf8VersString(pages.Url("page.html"));
      return c.SetTabUrlTest({});
    }));
    TypeSourceWpad sansDetection;
    sansDetection.Domaine = u"ecole.test";
    sansDetection.Resoudre = [](StringView) { return false; };
    sessions->DefinirSourceWpad(sansDetection);
    TypeTabResultatsTestsConfigClientsHttp resultats;
    // The proxy demands credentials not yet stored for this address, so they are asked for, stored
    // and used in a second run. This handles the password on a real exchange.
    sessions->TesterProxy(resultats, proxy, attente);
    ASSERT_EQ(resultats.size(), 1u);
    EXPECT_EQ(resultats[0].Etat, etcSucces) << StringVersUtf8(resultats[0].InfoCompl);
    // The search is to try this proxy as a known one, with the credentials stored just before.
    sessions->AjouterProxyConnu(proxy);
    TypeTabPropositionsModifConfigClientsHttp propositions;
    sessions->RechercherAutresConfigs(propositions, attente);
    EXPECT_FALSE(propositions.empty());
    // The OAuth refresh at a token endpoint, accepted then refused.
    platform::TProcessusEnfant point("/usr/bin/python3",
                                     {"python3", (DossierFixtures() / "point_jeton_oauth.py").string(),
                                      FichierCertificatServeurTLSDeTest(), "client", kSecretClient,
                                      kJetonActualisation});
    const std::optional<std::string> port = point.LireLigne();
    ASSERT_TRUE(port);
    // The first path gives an accepted answer with status 200. The second answers 201, which is
    // refused although it is a success status, so the trace of a rejected answer is covered too.
    for (const char* chemin : {"/jeton", "/statut-201"}) {
      TypeConfigOAuthSmtp config;
      config.IdClient.SetValeur(u"client");
      config.SecretClient.SetValeur(Utf8VersString(kSecretClient));
      config.JetonActualisation.SetValeur(Utf8VersString(kJetonActualisation));
      config.PointTermJeton = Utf8VersString("https://127.0.0.1:" + *port + chemin);
      static_cast<void>(ActualiserJetonsOAuthSmtp(*sessions, attente, config));  // the traces tell
      // The endpoint writes a line for a request it has handled. Reading it proves that the secret
      // and the refresh token were really sent, not that the call failed earlier.
      EXPECT_TRUE(point.LireLigne());
    }
  }
  // Runs the main loop's ready work until none is left, as a trace still queued there would be
  // missing from the file read next.
  while (TBouclePrincipale::ExecuterTravauxPrets() > 0) {
  }

  const std::string traces = test::ContenuFichier(fichier);
  // These positive checks come first for a reason: an empty or incomplete log would pass the
  // search for secrets without proving anything.
  EXPECT_NE(traces.find("Identifiants du proxy p:3128 enregistrés"), std::string::npos) << traces;
  EXPECT_NE(traces.find("Identifiants du proxy 127.0.0.1:"), std::string::npos) << traces;
  EXPECT_NE(traces.find("Appel au service AutoProxy en utilisant l'adresse de configuration automatique "
                        "http://127.0.0.1:"),
            std::string::npos)
      << traces;
  EXPECT_NE(traces.find("Actualisation du jeton OAuth auprès de 127.0.0.1 : statut 200, jetons reçus"),
            std::string::npos)
      << traces;
  EXPECT_NE(traces.find("statut 201, réponse refusée"), std::string::npos) << traces;
  // Besides the secrets sent, the list has the token values expected in the answer and the field
  // name "access_token", which would reveal an answer logged whole.
  for (const char* secret : {kMotDePasseProxy, kMotDePasseUrl, kSecretClient, kJetonActualisation, "acces-1",
                             "actualisation-1", "access_token"}) {
    EXPECT_EQ(traces.find(secret), std::string::npos) << secret << " in\n" << traces;
  }
}

}  // namespace
}  // namespace ql::test_TracesClientsHttp
