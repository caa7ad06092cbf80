/*
 * Checks how a set of HTTP sessions builds its User-Agent, follows configuration changes, asks for
 * proxy credentials, tests configurations and discovers proxies. Setters called on the sessions
 * object modify a configuration held by its ThreadConfig; the sessions already created are then
 * reconfigured and the subscribers told, at once or, while a request is alive, when the next one
 * starts. Small subclasses replace the credential prompt and the test run, so the ask, store and
 * run again cycle can be counted without a real proxy. Local servers, a temporary home folder and
 * fake name resolvers stand in for the network and the machine.
 */
#include "comm/http/SessionsClientsHttp.h"

#include <gtest/gtest.h>

#include <string>

#include <filesystem>
#include <fstream>

#include "comm/http/config/ThreadConfigClientsHttp.h"
#include "comm/http/config/TraitementTestConfigClientsHttp.h"
#include "framework/application/DossiersApplication.h"
#include "framework/base/Chaine.h"
#include "framework/base/Format.h"
#include "framework/boucle/Attente.h"
#include "tests/commun/ServeurHttpLocal.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_SessionsClientsHttp {
namespace {

// Base record that the User-Agent tests alter. InfoOS is filled by position: version, service
// pack, product type, processor architecture, additional information. Plateforme and Pays stay at
// their defaults, which the tests below that don't set them expect to print as "64bit" and "FR".
TypeElementsUserAgent Elements() {
  TypeElementsUserAgent elements;
  elements.NomApplication = u"Castellan";
  elements.Version = TypeVersion::Create({2025, 1, 4});
  elements.InfoOS = {u"6.1.0-18-amd64", u"", u"Debian GNU/Linux 12", u"x86_64", u""};
  return elements;
}

TEST(UserAgentClientsHttp, BuildAndCountryCodes) {
  // Paired by index with the countries of the next array: codes[1] "IT" goes with pays[1] ITALIE.
  // A country added to one array needs its code at the same place in the other, since the loop is
  // bounded by pays alone.
  const char16_t* codes[] = {u"FR", u"IT", u"BE", u"CH", u"NL", u"DE", u"GB", u"MA", u"CA", u"US"};
  const TypePaysDistribution pays[] = {FRANCE,     ITALIE, BELGIQUE, SUISSE, PAYSBAS,
                                       ALLEMAGNE, ANGLETERRE, MAROC, CANADA, USA};
  const struct {
    TypePlateforme Plateforme;
    const char16_t* Build;
  } builds[] = {{win32, u"32bit"}, {win64, u"64bit"}, {osx64, u"64bit"}};
  // Three platforms by ten countries, 30 strings in all. The platform decides nothing but the
  // build part: win64 and osx64 both give "64bit", and the word "Windows" stays in front of the
  // system version even for osx64.
  for (const auto& build : builds) {
    for (std::size_t i = 0; i < std::size(pays); ++i) {
      TypeElementsUserAgent elements = Elements();
      elements.Plateforme = build.Plateforme;
      elements.Pays = pays[i];
      EXPECT_EQ(ConstruireUserAgent(elements), String(u"Castellan/2025.1.4 (") + build.Build + u"; " + codes[i] +
                                                   u"; Windows 6.1.0-18-amd64; Debian GNU/Linux 12; x86_64)");
    }
  }
}

TEST(UserAgentClientsHttp, OptionalPartsWithTheirSeparators) {
  // An absent part must take its separator with it. The variant brings "_", the service pack a
  // space, the additional information and the machine name "; " each. With "SP1" the text reads
  // "Windows 10.0 SP1;", without it "Windows 10.0;" and no stray space.
  const struct {
    const char16_t* Variante;
    const char16_t* ServicePack;
    const char16_t* Complement;
    const char16_t* Machine;
    const char16_t* Attendu;
  } cas[] = {
      {u"", u"", u"", u"", u"Castellan/2025.1.4 (64bit; FR; Windows 10.0; Station; x64)"},
      {u"Hub", u"", u"", u"", u"Castellan_Hub/2025.1.4 (64bit; FR; Windows 10.0; Station; x64)"},
      {u"", u"", u"", u"poste.exemple.fr",
       u"Castellan/2025.1.4 (64bit; FR; Windows 10.0; Station; x64; poste.exemple.fr)"},
      {u"Hub", u"SP1", u"Conteneur", u"poste.exemple.fr",
       u"Castellan_Hub/2025.1.4 (64bit; FR; Windows 10.0 SP1; Station; x64; Conteneur; poste.exemple.fr)"},
  };
  for (const auto& c : cas) {
    TypeElementsUserAgent elements = Elements();
    // The additional information comes last in InfoOS but third in the table's columns, so the
    // fields are not taken in table order.
    elements.InfoOS = {u"10.0", c.ServicePack, u"Station", u"x64", c.Complement};
    elements.NomVariante = c.Variante;
    elements.NomMachineComplet = c.Machine;
    EXPECT_EQ(ConstruireUserAgent(elements), String(c.Attendu));
  }
}

TEST(UserAgentClientsHttp, LinuxSystemRecordFillsTheWindowsFields) {
  TypeElementsUserAgent elements = Elements();
  elements.InfoOS = InfosOSDepuis(u"6.1.0-18-amd64", u"x86_64", u"Debian GNU/Linux 12 (bookworm)");
  // The expected text is assembled from the record's own fields, so this test fixes where they go
  // in the User-Agent and not how InfosOSDepuis splits the distribution's name among them.
  const String attendu = Format(u"Castellan/2025.1.4 (64bit; FR; Windows %0:s%1:s; %2:s; %3:s%4:s)",
                                elements.InfoOS.Version,
                                elements.InfoOS.ServicePack.empty() ? String() : u" " + elements.InfoOS.ServicePack,
                                elements.InfoOS.ProductType, elements.InfoOS.ProcesseurArchitecture,
                                elements.InfoOS.InformationsComplementaires.empty()
                                    ? String()
                                    : u"; " + elements.InfoOS.InformationsComplementaires);
  EXPECT_EQ(ConstruireUserAgent(elements), attendu);
  // Both sides of the comparison above use the same Version, so they would still agree if it were
  // empty; this catches that case.
  EXPECT_FALSE(elements.InfoOS.Version.empty());
}

TEST(SessionsClientsHttp, EachSessionCreatedOnFirstUseWithItsTlsChoice) {
  IPtr<TSessionsClientsHttp> sessions = Creer<TSessionsClientsHttp>(nullptr, nullptr, false);
  TSessionClientsHttp& sans = sessions->SessionSansAnciennesVersionsTLS();
  TSessionClientsHttp& avec = sessions->SessionAvecAnciennesVersionsTLS();
  TSessionClientsHttp& defaut = sessions->SessionParDefaut();
  EXPECT_FALSE(sans.InfoCreation().AnciennesVersionsTLS);
  EXPECT_TRUE(avec.InfoCreation().AnciennesVersionsTLS);
  EXPECT_FALSE(defaut.InfoCreation().AnciennesVersionsTLS);
  // Both have old TLS versions off at this point, yet they must be two objects: the default one
  // follows the configuration and may switch later, which would otherwise change the other one
  // too.
  EXPECT_NE(&sans, &defaut);
  // Asking again gives the same object. Callers may therefore keep a reference across
  // configuration changes, as the next tests do.
  EXPECT_EQ(&sans, &sessions->SessionSansAnciennesVersionsTLS());
  EXPECT_EQ(&avec, &sessions->SessionAvecAnciennesVersionsTLS());
  EXPECT_EQ(&defaut, &sessions->SessionParDefaut());
}

// Subscriber that counts its notifications, so that a test can require an exact number of them:
// one missing and one too many both fail.
class TAbonneDeTest : public TImplemente<TObjetInterfacable, IAbonneChangementConfigClientsHttp> {
  QL_CLASSE(TAbonneDeTest, TObjetInterfacable)

 public:
  TAbonneDeTest() : TImplemente(true) {}
  int Changements = 0;
  void SurChangementConfig() override { ++Changements; }
};

TEST(SessionsClientsHttp, ChangesReconfigureTheSessionsAndTellTheSubscribers) {
  IPtr<TSessionsClientsHttp> sessions = Creer<TSessionsClientsHttp>(nullptr, nullptr, false);
  // Both sessions are obtained before the first change, so the checks below show existing objects
  // being reconfigured, not new ones being created with the right values.
  TSessionClientsHttp& defaut = sessions->SessionParDefaut();
  TSessionClientsHttp& avec = sessions->SessionAvecAnciennesVersionsTLS();
  IPtr<TAbonneDeTest> abonne = Creer<TAbonneDeTest>();
  sessions->AbonnerChangementConfig(abonne);

  sessions->SetProxyHttpQuorlane(u"127.0.0.1:3128");
  sessions->SetGenreConfigProxy(gcpConfigQuorlane);
  // One notification for the address and one for the kind: the setters are not grouped.
  EXPECT_EQ(abonne->Changements, 2);
  for (TSessionClientsHttp* session : {&defaut, &avec}) {
    EXPECT_EQ(session->InfoCreation().InfoProxy.GenreConfig, WINHTTP_ACCESS_TYPE_NAMED_PROXY);
    EXPECT_EQ(session->InfoCreation().InfoProxy.ServeurProxy, u"http=127.0.0.1:3128");
  }
  // Setting the own proxy also enters it in the list of known proxies, without a call to
  // AjouterProxyConnu.
  EXPECT_EQ(sessions->GetTabProxiesConnus(), std::vector<String>{u"127.0.0.1:3128"});

  // The default session follows the configured old TLS versions; the two
  // others keep theirs.
  sessions->SetAnciennesVersionsTLS(true);
  EXPECT_TRUE(defaut.InfoCreation().AnciennesVersionsTLS);
  EXPECT_TRUE(avec.InfoCreation().AnciennesVersionsTLS);
  // This session is created here, after the configuration turned the old versions on, and must
  // still start with them off.
  EXPECT_FALSE(sessions->SessionSansAnciennesVersionsTLS().InfoCreation().AnciennesVersionsTLS);
  EXPECT_EQ(abonne->Changements, 3);

  // Nothing changes: no reconfiguration, no notification.
  const int32_t revision = sessions->Config().FRevision;
  sessions->RenommerProxyConnu(u"127.0.0.1:3128", u"127.0.0.1:3128");
  sessions->SetGenreConfigProxy(gcpConfigQuorlane);
  sessions->AjouterProxyConnu(u"127.0.0.1:3128");
  sessions->SupprimerTabProxiesConnus({});
  EXPECT_EQ(sessions->Config().FRevision, revision);
  EXPECT_EQ(abonne->Changements, 3);

  // A renamed proxy no longer serves: the own proxy it was is emptied.
  sessions->RenommerProxyConnu(u"127.0.0.1:3128", u"127.0.0.1:3129");
  EXPECT_EQ(defaut.InfoCreation().InfoProxy.GenreConfig, WINHTTP_ACCESS_TYPE_NO_PROXY);
  EXPECT_EQ(sessions->GetTabProxiesConnus(), std::vector<String>{u"127.0.0.1:3129"});
  EXPECT_EQ(abonne->Changements, 4);
  sessions->DesabonnerChangementConfig(abonne);
  // A real change, from gcpConfigQuorlane to gcpConfigSysteme. The counter staying at 4 is thus
  // due to the unsubscription and not to a setter without effect.
  sessions->SetGenreConfigProxy(gcpConfigSysteme);
  EXPECT_EQ(abonne->Changements, 4);
}

TEST(SessionsClientsHttp, AChangeDuringADownloadAppliesAtTheNextRequestStart) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  // The size is checked after the transfer, to show that the change made meanwhile neither cuts
  // nor restarts the download.
  serveur.EcrireFichier("fichier.bin", std::string(200000, 'x'));
  IPtr<TSessionsClientsHttp> sessions = Creer<TSessionsClientsHttp>(nullptr, nullptr, false);
  // A second sessions object working on the same configuration: what is set through it must reach
  // the first one, which did not make the change itself.
  IPtr<ISessionsClientsHttp> autre = sessions->NouvellesSessions();
  IPtr<TAbonneDeTest> abonne = Creer<TAbonneDeTest>();
  sessions->AbonnerChangementConfig(abonne);
  TSessionClientsHttp& session = sessions->SessionParDefaut();
  TClientHttp client(session, u"127.0.0.1", serveur.Port());
  const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  {
    // The request counts as under way from its construction, before Executer. The enclosing braces
    // matter: they destroy it before the next request is built, and a live one would keep holding
    // the change back.
    TRequeteHttp telechargement(client, attente, u"GET", u"/fichier.bin", false, false, u"HTTP/1.1");
    // Another thread's object changes the configuration meanwhile.
    autre->SetProxyHttpQuorlane(u"127.0.0.1:1");
    autre->SetGenreConfigProxy(gcpConfigQuorlane);
    // Asks for the pending change to be taken while the request is alive. It must be put off: the
    // session keeps no proxy and the subscriber hears nothing until the block ends.
    sessions->VerifierChangementConfig(false);
    telechargement.Executer({}, u"", false, 0, nullptr);
    EXPECT_EQ(telechargement.StatutReponse(), u"200");
    EXPECT_EQ(telechargement.Reponse().size(), 200000u);
    EXPECT_EQ(session.InfoCreation().InfoProxy.GenreConfig, WINHTTP_ACCESS_TYPE_NO_PROXY);
    EXPECT_EQ(abonne->Changements, 0);
  }
  // The next request takes it.
  TRequeteHttp suivante(client, attente, u"GET", u"/fichier.bin", false, false, u"HTTP/1.1");
  EXPECT_EQ(session.InfoCreation().InfoProxy.GenreConfig, WINHTTP_ACCESS_TYPE_NAMED_PROXY);
  EXPECT_EQ(session.InfoCreation().InfoProxy.ServeurProxy, u"http=127.0.0.1:1");
  EXPECT_EQ(sessions->GetGenreConfigProxy(), gcpConfigQuorlane);
  // The other object made two changes, the address and the kind, but they are taken together here
  // and give a single notification.
  EXPECT_EQ(abonne->Changements, 1);
}

// Answers in place of the user when proxy credentials are wanted. Demandes counts the questions,
// and Refuser makes the answer a refusal.
class TSessionsDemandantDeTest : public TSessionsClientsHttp {
 public:
  TSessionsDemandantDeTest() : TSessionsClientsHttp(nullptr, nullptr, false) {}
  int Demandes = 0;
  bool Refuser = false;
  bool DemanderInfoAuthProxy(StringView, TypeInfoAuthHttp& AInfoAuth) override {
    // Counted before the refusal is looked at, so a refused question counts too. When refusing,
    // AInfoAuth is left untouched.
    ++Demandes;
    if (Refuser) return false;
    AInfoAuth.Identifiant.SetValeur(u"moi");
    AInfoAuth.MotDePasse.SetValeur(u"secret");
    return true;
  }
};

TEST(SessionsClientsHttp, ProxyCredentialsStoredOrAskedWithTheRetainedScheme) {
  IPtr<TSessionsDemandantDeTest> sessions = Creer<TSessionsDemandantDeTest>();
  TSessionClientsHttp& session = sessions->SessionParDefaut();
  TypeInfoAuthHttp info;
  // No scheme offered: nothing asked.
  EXPECT_FALSE(session.TryGetInfoAuthProxy(u"p:1", 0, 0, info));
  EXPECT_EQ(sessions->Demandes, 0);
  // Asked once, stored with the scheme, then taken from the store.
  ASSERT_TRUE(session.TryGetInfoAuthProxy(u"p:1", platform::WINHTTP_AUTH_SCHEME_BASIC,
                                          platform::WINHTTP_AUTH_SCHEME_BASIC, info));
  EXPECT_EQ(info.Schema, platform::WINHTTP_AUTH_SCHEME_BASIC);
  EXPECT_EQ(info.Identifiant.GetValeur(), u"moi");
  // A fresh record, so that the password read from it can come from the store alone and not from
  // what the first call left in info.
  TypeInfoAuthHttp neuve;
  ASSERT_TRUE(session.TryGetInfoAuthProxy(u"p:1", platform::WINHTTP_AUTH_SCHEME_BASIC,
                                          platform::WINHTTP_AUTH_SCHEME_BASIC, neuve));
  EXPECT_EQ(neuve.MotDePasse.GetValeur(), u"secret");
  EXPECT_EQ(sessions->Demandes, 1);
  EXPECT_EQ(sessions->GetTabProxiesAvecInfoAuth(), std::vector<String>{u"p:1"});
  // The proxy refused the ones sent: asked again.
  ASSERT_TRUE(session.TryGetInfoAuthProxy(u"p:1", platform::WINHTTP_AUTH_SCHEME_BASIC,
                                          platform::WINHTTP_AUTH_SCHEME_BASIC, neuve));
  EXPECT_EQ(sessions->Demandes, 2);
  // A refusal answers false and stores nothing.
  sessions->Refuser = true;
  // Nothing is stored for this other proxy, so the prompt is reached and the count goes from 2 to
  // 3; the list still holds "p:1" alone.
  EXPECT_FALSE(session.TryGetInfoAuthProxy(u"q:2", platform::WINHTTP_AUTH_SCHEME_BASIC,
                                           platform::WINHTTP_AUTH_SCHEME_BASIC, info));
  EXPECT_EQ(sessions->Demandes, 3);
  EXPECT_EQ(sessions->GetTabProxiesAvecInfoAuth(), std::vector<String>{u"p:1"});
}

// A test of a configuration through the proxy "p:3128", which wants Basic
// credentials: the address answers once they are stored.
class TTestDemandantDeTest : public TImplemente<TTraitementConfigClientsHttp, ITraitementTestConfigClientsHttp> {
  QL_CLASSE(TTestDemandantDeTest, TTraitementConfigClientsHttp)

 public:
  explicit TTestDemandantDeTest(IPtr<IReveilThread> AReveil) : TImplemente(std::move(AReveil)) {}

  TypeTabResultatsTestsConfigClientsHttp GetTabResultats() override { return FResultats; }
  // The proxies whose credentials are missing. The sessions object uses this list after a run to
  // know what to ask for before running the test again.
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() override { return FDemandes; }

 protected:
  void TraiterEtape(TypeConfigClientsHttp& AConfig) override {
    // A step that comes after the end must do nothing, or it would add a second result for the
    // same address.
    if (GetAcheve()) return;
    TypeResultatTestConfigClientsHttp resultat;
    resultat.UrlTest = u"https://exemple.test/";
    resultat.Proxy = u"p:3128";
    TypeInfoAuthHttp info;
    uint32_t retenu = 0;
    // Looks in the configuration under test, with no network access. The first run finds nothing
    // there; the run made after the credentials are stored finds them and succeeds.
    if (AConfig.TryGetInfoAuthProxy(u"p:3128", platform::WINHTTP_AUTH_SCHEME_BASIC, 0, retenu, info)) {
      resultat.Etat = etcSucces;
    } else {
      resultat.Etat = etcAuthProxyNecessaire;
      // The state alone would only report the problem; this entry, with the scheme the proxy
      // offers, is what allows the question to be asked.
      FDemandes.push_back(TypeDemandeAuthProxy::Create(u"p:3128", platform::WINHTTP_AUTH_SCHEME_BASIC));
    }
    FResultats.push_back(resultat);
    // Comes after the result and the demand are in place, since the side waiting for the end may
    // read both as soon as it is signalled. The whole test fits in this one step.
    SignalerAcheve();
  }

 private:
  TypeTabResultatsTestsConfigClientsHttp FResultats;
  TypeTabDemandesAuthProxy FDemandes;
};

// Replaces the real test by the simulated one and keeps the configuration given to each run, so
// the number of entries in Configs is the number of runs.
class TSessionsTestantDeTest : public TSessionsDemandantDeTest {
 public:
  std::vector<TypeConfigClientsHttp> Configs;  // one per test run

 protected:
  IPtr<ITraitementTestConfigClientsHttp> CreerTraitementTest(const IPtr<IAttente>& AAttente,
                                                             const TypeConfigClientsHttp& AConfig) override {
    // A duplicate, so that the checks see the configuration as it was when this run was created.
    Configs.push_back(AConfig.Dupliquer());
    // The wait object is passed as the thread waker: the end of the treatment wakes whoever waits
    // on it.
    return Creer<TTestDemandantDeTest>(AAttente);
  }
};

TEST(SessionsClientsHttp, ATestAsksForProxyCredentialsStoresThemAndRunsAgain) {
  // If the credentials are given, run 1 lacks them, they are stored and run 2 succeeds: two runs.
  // If they are refused there is no second run, and the first result stands with
  // etcAuthProxyNecessaire. The question is asked once in both cases.
  const struct {
    bool Refuser;
    std::size_t Tours;
    TypeEtatTestConfigClientsHttp Etat;
    std::vector<String> Stockes;
  } cas[] = {{false, 2, etcSucces, {u"p:3128"}}, {true, 1, etcAuthProxyNecessaire, {}}};
  const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Refuser);
    IPtr<TSessionsTestantDeTest> sessions = Creer<TSessionsTestantDeTest>();
    sessions->Refuser = c.Refuser;
    TypeTabResultatsTestsConfigClientsHttp resultats;
    sessions->TesterProxy(resultats, u"p:3128", attente);
    EXPECT_EQ(sessions->Demandes, 1);
    ASSERT_EQ(sessions->Configs.size(), c.Tours);
    // One entry even after two runs: the second run's results replace the first's, they are not
    // appended.
    ASSERT_EQ(resultats.size(), 1u);
    EXPECT_EQ(resultats[0].Etat, c.Etat);
    EXPECT_EQ(sessions->GetTabProxiesAvecInfoAuth(), c.Stockes);
    TypeInfoAuthHttp info;
    if (!c.Stockes.empty()) {
      uint32_t retenu = 0;
      // Zero is passed for the offered schemes, so the lookup rests on what was stored; the Basic
      // scheme read next comes from the store.
      ASSERT_TRUE(sessions->ThreadConfig()->TryGetInfoAuthProxy(u"p:3128", 0, 0, retenu, info));
      EXPECT_EQ(info.Schema, platform::WINHTTP_AUTH_SCHEME_BASIC);
      EXPECT_EQ(info.MotDePasse.GetValeur(), u"secret");
    }
    // The configuration tested: the program's own kind with that proxy for
    // both protocols.
    const TypeConfigClientsHttp& testee = sessions->Configs.front();
    EXPECT_EQ(testee.FGenreConfigProxy, gcpConfigQuorlane);
    EXPECT_EQ(testee.FProxyHttpQuorlane, u"p:3128");
    EXPECT_EQ(testee.FProxyHttpsQuorlane, u"p:3128");
    EXPECT_EQ(testee.FUserAgent, sessions->UserAgent());
  }

  // A script URL's test, and the current configuration's.
  IPtr<TSessionsTestantDeTest> sessions = Creer<TSessionsTestantDeTest>();
  // An own proxy that must not leak into the script test: Configs[0] has to show it empty, while
  // the test of the current configuration has to show it.
  sessions->SetProxyHttpQuorlane(u"autre:1");
  TypeTabResultatsTestsConfigClientsHttp resultats;
  sessions->TesterUrlConfigProxies(resultats, u"http://127.0.0.1/proxy.pac", attente);
  sessions->TesterConfig(resultats, attente);
  ASSERT_EQ(sessions->Configs.size(), 3u);  // the first asks for credentials once
  EXPECT_EQ(sessions->Configs[0].FGenreConfigProxy, gcpUrlConfig);
  EXPECT_EQ(sessions->Configs[0].FUrlConfigProxies, u"http://127.0.0.1/proxy.pac");
  EXPECT_EQ(sessions->Configs[0].FProxyHttpQuorlane, u"");
  // Entries 0 and 1 are the script test, before and after the credentials were given. They are now
  // stored, so the current configuration's test succeeds in one run, entry 2.
  EXPECT_EQ(sessions->Configs[2].FProxyHttpQuorlane, u"autre:1");
  EXPECT_EQ(resultats[0].Etat, etcSucces);
}

TEST(SessionsClientsHttp, TestsAndSearchesRunOnTheTestURLsOnly) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  serveur.EcrireFichier("page.html", "<html>page</html>");
  serveur.EcrireFichier("direct.pac", "function FindProxyForURL(u, h) { return \"DIRECT\"; }");
  const String page = Utf8VersString(serveur.Url("page.html"));
  IPtr<TSessionsClientsHttp> sessions = Creer<TSessionsClientsHttp>(nullptr, nullptr, false);
  // The test's own page in place of the built-in one, no other test URL,
  // and no discovery service.
  static_cast<void>(sessions->ThreadConfig()->Modifier([&](TypeConfigClientsHttp& c) {
    c.FUrlTestBuiltIn = page;
    return c.SetTabUrlTest({});
  }));
  TypeSourceWpad sansDetection;
  sansDetection.Domaine = u"ecole.test";
  // Answers that no name exists, so the search below finds no automatic discovery host and depends
  // on nothing outside this machine.
  sansDetection.Resoudre = [](StringView) { return false; };
  sessions->DefinirSourceWpad(sansDetection);
  const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  TypeTabResultatsTestsConfigClientsHttp resultats;
  sessions->TesterConfig(resultats, attente);
  ASSERT_EQ(resultats.size(), 1u);
  EXPECT_EQ(resultats[0].UrlTest, page);
  EXPECT_EQ(resultats[0].Etat, etcSucces) << StringVersUtf8(resultats[0].InfoCompl);
  // A proxy that refuses connections.
  sessions->TesterProxy(resultats, u"127.0.0.1:1", attente);
  ASSERT_EQ(resultats.size(), 1u);
  // A proxy that cannot be reached is a communication error and not a credentials request, and the
  // result still names the proxy that was tried.
  EXPECT_EQ(resultats[0].Etat, etcErreurComm);
  EXPECT_EQ(resultats[0].Proxy, u"127.0.0.1:1");
  // The script answers "DIRECT", so the page is fetched without a proxy and the test succeeds; the
  // automatic proxy traces are filled in the result all the same.
  sessions->TesterUrlConfigProxies(resultats, Utf8VersString(serveur.Url("direct.pac")), attente);
  ASSERT_EQ(resultats.size(), 1u);
  EXPECT_EQ(resultats[0].Etat, etcSucces);
  EXPECT_NE(resultats[0].TracesAutoProxy.find(u"Serveurs proxy obtenus : \r\n"), String::npos)
      << StringVersUtf8(resultats[0].TracesAutoProxy);
  // The direct system configuration works, the known script too.
  sessions->AjouterUrlConfigProxiesConnue(Utf8VersString(serveur.Url("direct.pac")));
  TypeTabPropositionsModifConfigClientsHttp propositions;
  sessions->RechercherAutresConfigs(propositions, attente);
  // The fields left empty also count in the comparison: a proposal carries nothing but what its
  // kind needs. The order is checked too, with the system configuration before the known script.
  const TypePropositionModifConfigClientsHttp systeme{gcpConfigSysteme, {}, {}, {}, {}};
  const TypePropositionModifConfigClientsHttp script{gcpUrlConfig, {}, {}, {}, Utf8VersString(serveur.Url("direct.pac"))};
  EXPECT_EQ(propositions, (TypeTabPropositionsModifConfigClientsHttp{systeme, script}));
}

// Gives each test its own temporary folder through the variable kVariableDonnees. FDossier must
// stay declared first: FDonnees reads its path when constructed, and is destroyed before the
// folder is.
class SessionsClientsHttpMachine : public ::testing::Test {
 protected:
  TDossierTemporaireTest FDossier;
  TVariableEnvironnementTemporaire FDonnees{kVariableDonnees, FDossier.Chemin().c_str()};
};

TEST_F(SessionsClientsHttpMachine, SystemCopyNotificationProposalAndCredentialRemoval) {
  IPtr<TSessionsDemandantDeTest> sessions = Creer<TSessionsDemandantDeTest>();
  TSessionClientsHttp& defaut = sessions->SessionParDefaut();
  IPtr<TAbonneDeTest> abonne = Creer<TAbonneDeTest>();
  sessions->AbonnerChangementConfig(abonne);
  sessions->SetProxyHttpQuorlane(u"h:8080");
  sessions->SetGenreConfigProxy(gcpConfigQuorlane);
  EXPECT_EQ(abonne->Changements, 2);

  // Writes the own proxy as the system default and switches the kind to the system one. The
  // session ends up with the same "http=h:8080", and subscribers are told once for the whole copy.
  sessions->CopierConfigQuorlaneVersConfigSysteme();
  EXPECT_EQ(GetConfigProxyParDefaut(), (TypeInfoProxyHttp{WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"http=h:8080", u""}));
  EXPECT_EQ(sessions->GetGenreConfigProxy(), gcpConfigSysteme);
  EXPECT_EQ(sessions->GetProxyHttpSysteme(), u"h:8080");
  EXPECT_EQ(defaut.InfoCreation().InfoProxy.ServeurProxy, u"http=h:8080");
  EXPECT_EQ(abonne->Changements, 3);

  // Nothing differs from the previous state here, yet the subscribers are told: an announced
  // system change is passed on without comparing values, unlike the setters.
  sessions->NotifierChangementConfigSystemeWin32();
  EXPECT_EQ(abonne->Changements, 4);

  TypePropositionModifConfigClientsHttp proposition;
  proposition.GenreConfigProxy = gcpUrlConfig;
  proposition.UrlConfigProxies = u"http://127.0.0.1/proxy.pac";
  // Applies the kind and the script address as one change, hence one notification where two setter
  // calls would give two.
  sessions->AppliquerPropositionModifConfig(proposition);
  EXPECT_EQ(sessions->GetGenreConfigProxy(), gcpUrlConfig);
  EXPECT_EQ(sessions->GetUrlConfigProxies(), u"http://127.0.0.1/proxy.pac");
  // The script address does not go into the session's proxy settings, and the former system proxy
  // must be gone from them.
  EXPECT_EQ(defaut.InfoCreation().InfoProxy.GenreConfig, WINHTTP_ACCESS_TYPE_NO_PROXY);
  EXPECT_EQ(abonne->Changements, 5);

  // Credentials removed without reconfiguration.
  TypeInfoAuthHttp info;
  // Storing these credentials is not a configuration change for subscribers either: the final
  // count of 5 covers both this call and the removal.
  ASSERT_TRUE(defaut.TryGetInfoAuthProxy(u"p:1", platform::WINHTTP_AUTH_SCHEME_BASIC,
                                         platform::WINHTTP_AUTH_SCHEME_BASIC, info));
  EXPECT_EQ(sessions->GetTabProxiesAvecInfoAuth(), std::vector<String>{u"p:1"});
  sessions->SupprimerInfoAuthDeProxies({u"p:1"});
  EXPECT_TRUE(sessions->GetTabProxiesAvecInfoAuth().empty());
  EXPECT_EQ(abonne->Changements, 5);
}

TEST(SessionsClientsHttp, BrowserAndWpadDiscoveriesQueuedAtStart) {
  TDossierTemporaireTest home;
  const std::filesystem::path profil = home.Chemin() / ".mozilla" / "firefox" / "x.default";
  std::filesystem::create_directories(profil);
  // A Firefox profile with a script address and a host and port kept as separate preferences; the
  // last two must come back joined as "ff.ecole.test:3130".
  std::ofstream(profil / "prefs.js", std::ios::binary)
      << "user_pref(\"network.proxy.autoconfig_url\", \"http://pac.ecole.test/proxy.pac\");\n"
         "user_pref(\"network.proxy.http\", \"ff.ecole.test\");\n"
         "user_pref(\"network.proxy.http_port\", 3130);\n";
  TypeSourcesProxyNavigateurs navigateurs;
  // Expected back as "env.ecole.test:3128": the scheme and the final slash are dropped, which puts
  // it in the same form as the proxies entered by hand.
  navigateurs.Variables.HttpProxy = u"http://env.ecole.test:3128/";
  navigateurs.Variables.NoProxy = u"intranet";
  navigateurs.Home = home.Chemin().string();
  TypeSourceWpad wpad;
  wpad.Domaine = u"ecole.test";
  wpad.Resoudre = [](StringView ANom) { return ANom == u"wpad.ecole.test"; };

  IPtr<TSessionsClientsHttp> sessions = Creer<TSessionsClientsHttp>(nullptr, nullptr, false);
  IPtr<TAbonneDeTest> abonne = Creer<TAbonneDeTest>();
  sessions->AbonnerChangementConfig(abonne);
  const std::vector<IPtr<ITraitementConfigClientsHttp>> traitements =
      sessions->DemarrerDecouvertesProxies(navigateurs, wpad);
  ASSERT_EQ(traitements.size(), 3u);
  const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  // The discoveries are queued, not finished, when the call returns. Waiting for each of them is
  // what makes the lists complete before they are checked.
  for (const IPtr<ITraitementConfigClientsHttp>& traitement : traitements) {
    attente->Attendre(Creer<TConditionFinDAttenteTraitementConfigClientsHttp>(*sessions->ThreadConfig(), traitement),
                      20);
  }
  sessions->VerifierChangementConfig(false);
  // Several discoveries have modified the configuration, but the check takes the changes together
  // and tells the subscriber once.
  EXPECT_EQ(abonne->Changements, 1);
  EXPECT_EQ(sessions->GetTabProxiesConnus(), (std::vector<String>{u"env.ecole.test:3128", u"ff.ecole.test:3130"}));
  // Beside the defaults.
  EXPECT_EQ(sessions->GetTabExceptionsProxiesConnues(),
            (std::vector<String>{u"127.0.0.1", u"intranet", u"<local>", u"localhost"}));
  // The address found by discovery becomes the current one, while the browser's script address is
  // merely added to the known ones.
  EXPECT_EQ(sessions->GetUrlConfigProxies(), u"http://wpad.ecole.test/wpad.dat");
  EXPECT_EQ(sessions->GetTabUrlConfigProxiesConnues(),
            (std::vector<String>{u"http://pac.ecole.test/proxy.pac", u"http://wpad.ecole.test/wpad.dat"}));
}

}  // namespace
}  // namespace ql::test_SessionsClientsHttp
