#include "comm/http/Type_ConfigClientsHttp.h"

#include <gtest/gtest.h>

#include "framework/base/Exception.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Type_ConfigClientsHttp {
namespace {

using platform::WINHTTP_AUTH_SCHEME_BASIC;
using platform::WINHTTP_AUTH_SCHEME_DIGEST;
using platform::WINHTTP_AUTH_SCHEME_NTLM;

TypeInfoAuthHttp InfoAuth(uint32_t ASchema, StringView ALogin, StringView AMotDePasse) {
  TypeInfoAuthHttp info;
  info.Schema = ASchema;
  info.Identifiant.SetValeur(ALogin);
  info.MotDePasse.SetValeur(AMotDePasse);
  return info;
}

TEST(Type_ConfigClientsHttp, SettersAnswerChangesAndCountRevisions) {
  TypeConfigClientsHttp config;
  EXPECT_TRUE(config.SetAnciennesVersionsTLS(true));
  EXPECT_FALSE(config.SetAnciennesVersionsTLS(true));
  EXPECT_TRUE(config.SetGenreConfigProxy(gcpConfigQuorlane));
  EXPECT_FALSE(config.SetGenreConfigProxy(gcpConfigQuorlane));
  EXPECT_TRUE(config.SetUserAgent(u" Castellan/1 "));
  EXPECT_EQ(config.FUserAgent, u"Castellan/1");
  EXPECT_EQ(config.FRevision, 3);

  // Stored trimmed, in order, once whatever the case; empty never.
  EXPECT_TRUE(config.AjouterProxyConnu(u"  zeta.ecole:3128\t"));
  EXPECT_TRUE(config.AjouterProxyConnu(u"Alpha.ecole:3128"));
  const int32_t revision = config.FRevision;
  EXPECT_FALSE(config.AjouterProxyConnu(u"ZETA.ECOLE:3128"));
  EXPECT_FALSE(config.AjouterProxyConnu(u"   "));
  EXPECT_EQ(config.FRevision, revision);
  EXPECT_EQ(config.FTabProxiesConnus, (TypeTabChaines{u"Alpha.ecole:3128", u"zeta.ecole:3128"}));

  // The own proxy: the same value changes nothing; another case is a change
  // (exact comparison) that adds no second known entry.
  EXPECT_TRUE(config.SetProxyHttpQuorlane(u"zeta.ecole:3128"));
  EXPECT_FALSE(config.SetProxyHttpQuorlane(u"zeta.ecole:3128"));
  const int32_t avantCasse = config.FRevision;
  EXPECT_TRUE(config.SetProxyHttpQuorlane(u"ZETA.ecole:3128"));
  EXPECT_EQ(config.FRevision, avantCasse + 1);
  EXPECT_EQ(config.FProxyHttpQuorlane, u"ZETA.ecole:3128");
  EXPECT_EQ(config.FTabProxiesConnus.size(), 2u);

  // A list replaced by the same content changes nothing.
  EXPECT_TRUE(config.SetTabExceptionsProxiesQuorlane({u"b.fr", u" A.fr"}));
  EXPECT_EQ(config.FTabExceptionsProxiesQuorlane, (TypeTabChaines{u"A.fr", u"b.fr"}));
  EXPECT_FALSE(config.SetTabExceptionsProxiesQuorlane({u"A.fr", u"b.fr"}));
  EXPECT_EQ(config.FTabExceptionsProxiesConnues, (TypeTabChaines{u"A.fr", u"b.fr"}));
}

TEST(Type_ConfigClientsHttp, RemovalsFollowTheModifiableRules) {
  TypeConfigClientsHttp config;
  ASSERT_TRUE(config.SetConfigSysteme(u"sys:3128", u"", {u"sys.interne"}));
  ASSERT_TRUE(config.SetProxyHttpQuorlane(u"prog:8080"));
  ASSERT_TRUE(config.SetProxyHttpsQuorlane(u"PROG:8080"));
  ASSERT_TRUE(config.SetTabExceptionsProxiesQuorlane({u"prog.interne"}));
  config.SetInfoAuthProxy(u"prog:8080", InfoAuth(WINHTTP_AUTH_SCHEME_BASIC, u"moi", u"secret"));

  // The system's proxy and exception stay.
  const int32_t revision = config.FRevision;
  EXPECT_FALSE(config.ProxyConnuModifiable(u"SYS:3128"));
  EXPECT_FALSE(config.ProxyConnuModifiable(u""));
  EXPECT_FALSE(config.SupprimerProxyConnu(u"sys:3128"));
  EXPECT_FALSE(config.SupprimerExceptionProxiesConnue(u"sys.interne"));
  EXPECT_EQ(config.FRevision, revision);

  // The own proxy goes from the known ones, both own fields and its
  // credentials.
  EXPECT_TRUE(config.SupprimerProxyConnu(u"prog:8080"));
  EXPECT_EQ(config.FTabProxiesConnus, TypeTabChaines{u"sys:3128"});
  EXPECT_EQ(config.FProxyHttpQuorlane, u"");
  EXPECT_EQ(config.FProxyHttpsQuorlane, u"");
  EXPECT_TRUE(config.GetTabProxiesAvecInfoAuth().empty());

  EXPECT_TRUE(config.SupprimerExceptionProxiesConnue(u"PROG.interne"));
  EXPECT_TRUE(config.FTabExceptionsProxiesQuorlane.empty());

  // Renaming the system's proxy still adds the new name.
  EXPECT_TRUE(config.RenommerProxyConnu(u"sys:3128", u"neuf:3128"));
  EXPECT_EQ(config.FTabProxiesConnus, (TypeTabChaines{u"neuf:3128", u"sys:3128"}));

  ASSERT_TRUE(config.SetUrlConfigProxies(u"http://127.0.0.1/p.pac"));
  EXPECT_TRUE(config.SupprimerUrlConfigProxiesConnue(u"HTTP://127.0.0.1/p.pac"));
  EXPECT_EQ(config.FUrlConfigProxies, u"");
  ASSERT_TRUE(config.AjouterUrlTest(u"https://exemple.fr/"));
  EXPECT_TRUE(config.UrlTestModifiable(u"https://exemple.fr/"));
  EXPECT_FALSE(config.UrlTestModifiable(kUrlTestBuiltInClientsHttp));
  EXPECT_EQ(config.GetTabUrlTestPlusBuiltIn(), (TypeTabChaines{kUrlTestBuiltInClientsHttp, u"https://exemple.fr/"}));
}

TEST(Type_ConfigClientsHttp, EffectiveProxyByKind) {
  TypeConfigClientsHttp config;
  ASSERT_TRUE(config.SetProxyHttpQuorlane(u"a:3128"));
  ASSERT_TRUE(config.SetProxyHttpsQuorlane(u"b:3129"));
  ASSERT_TRUE(config.SetTabExceptionsProxiesQuorlane({u"<local>", u"n1.ecole.fr"}));
  const struct {
    TypeGenreConfigProxyClientsHttp Genre;
    const char16_t* UrlConfig;
    const char16_t* Serveur;
    bool Https;
    bool Resultat;
    const char16_t* Proxy;
    const char16_t* Url;
  } cas[] = {
      {gcpConfigQuorlane, u"", u"intranet", true, true, u"", u""},
      {gcpConfigQuorlane, u"", u"N1.Ecole.FR", false, true, u"", u""},
      {gcpConfigQuorlane, u"", u"n1.ecole.fr", true, true, u"", u""},
      {gcpConfigQuorlane, u"", u"www.exemple.fr", true, true, u"b:3129", u""},
      {gcpConfigQuorlane, u"", u"www.exemple.fr", false, true, u"a:3128", u""},
      // No wildcard: a name below an exception is not excepted.
      {gcpConfigQuorlane, u"", u"x.n1.ecole.fr", false, true, u"a:3128", u""},
      {gcpUrlConfig, u"", u"www.exemple.fr", false, true, u"", u""},
      {gcpUrlConfig, u"http://127.0.0.1/p.pac", u"www.exemple.fr", false, false, u"", u"http://127.0.0.1/p.pac"},
      {gcpWpad, u"", u"www.exemple.fr", false, false, u"", u""},
      {gcpConfigSysteme, u"", u"www.exemple.fr", false, true, u"", u""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Serveur));
    static_cast<void>(config.SetGenreConfigProxy(c.Genre));
    static_cast<void>(config.SetUrlConfigProxies(c.UrlConfig));
    String proxy = u"x", url = u"x";
    EXPECT_EQ(config.TryGetProxyEffectif(c.Serveur, c.Https, proxy, url), c.Resultat);
    EXPECT_EQ(proxy, String(c.Proxy));
    EXPECT_EQ(url, String(c.Url));
  }
}

TEST(Type_ConfigClientsHttp, SessionProxyInformationOfEachKind) {
  const struct {
    const char16_t* Http;
    const char16_t* Https;
    uint32_t Genre;
    const char16_t* ServeurProxy;
  } cas[] = {
      {u"p:8080", u"p:8080", WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"p:8080"},
      {u"", u"s:443", WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"https=s:443"},
      {u"h:80", u"", WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"http=h:80"},
      {u"h:80", u"s:443", WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"http=h:80;https=s:443"},
      {u"", u"", WINHTTP_ACCESS_TYPE_NO_PROXY, u""},
  };
  for (const auto& c : cas) {
    TypeConfigClientsHttp config;
    static_cast<void>(config.SetProxyHttpQuorlane(c.Http));
    static_cast<void>(config.SetProxyHttpsQuorlane(c.Https));
    static_cast<void>(config.SetTabExceptionsProxiesQuorlane({u"b.fr", u"a.fr"}));
    const TypeInfoProxyHttp info = config.ConstruireInfoProxyDeGenre(gcpConfigQuorlane);
    EXPECT_EQ(info.GenreConfig, c.Genre);
    EXPECT_EQ(info.ServeurProxy, String(c.ServeurProxy));
    EXPECT_EQ(info.PasDeProxyPour, c.Genre == WINHTTP_ACCESS_TYPE_NO_PROXY ? String() : String(u"a.fr;b.fr"));
    EXPECT_EQ(config.ConstruireInfoProxyDeGenre(gcpUrlConfig).GenreConfig, WINHTTP_ACCESS_TYPE_NO_PROXY);
    EXPECT_EQ(config.ConstruireInfoCreation(true).AnciennesVersionsTLS, true);
  }
}

TEST(Type_ConfigClientsHttp, ACopyHasTheRevisionAndNoCredentials) {
  TypeConfigClientsHttp config;
  config.SetInfoAuthProxy(u"p:1", InfoAuth(WINHTTP_AUTH_SCHEME_BASIC, u"moi", u"secret"));
  config.SetInfoAuthProxy(u"P:1", InfoAuth(WINHTTP_AUTH_SCHEME_BASIC, u"moi", u"nouveau"));
  ASSERT_TRUE(config.AjouterProxyConnu(u"p:1"));
  const TypeConfigClientsHttp copie = config.Dupliquer();
  EXPECT_EQ(copie.FRevision, config.FRevision);
  EXPECT_EQ(copie.FTabProxiesConnus, config.FTabProxiesConnus);
  EXPECT_TRUE(copie.FTabProxiesAvecInfoAuth.empty());
  EXPECT_TRUE(copie.FTabInfoAuth.empty());
  ASSERT_EQ(config.GetTabProxiesAvecInfoAuth(), TypeTabChaines{u"p:1"});
  EXPECT_EQ(config.FTabInfoAuth[0].MotDePasse.GetValeur(), u"nouveau");
}

TEST(Type_ConfigClientsHttp, CredentialsSchemeChosenFromTheOffer) {
  const uint32_t B = WINHTTP_AUTH_SCHEME_BASIC, D = WINHTTP_AUTH_SCHEME_DIGEST, N = WINHTTP_AUTH_SCHEME_NTLM;
  const struct {
    const char* Nom;
    uint32_t Stocke;  // 0: none stored
    uint32_t Proposes;
    uint32_t Premier;
    bool Resultat;
    uint32_t Retenu;
    uint32_t SchemaApres;
  } cas[] = {
      {"Basic and NTLM, no first", B, B | N, 0, true, B, B},
      {"NTLM first, Digest and Basic offered", B, N | D | B, N, true, D, D},
      {"NTLM alone, stored Basic", B, N, 0, true, B, B},
      {"NTLM alone, stored Digest", D, N, 0, true, D, D},
      {"NTLM alone, stored NTLM", N, N, 0, false, 0, N},
      {"Basic may move up to Digest", B, D, D, true, D, D},
      {"Digest never moves down to Basic", D, B, B, false, B, D},
      {"nothing stored", 0, B, B, false, B, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TypeConfigClientsHttp config;
    if (c.Stocke != 0) config.SetInfoAuthProxy(u"p:1", InfoAuth(c.Stocke, u"moi", u"secret"));
    uint32_t retenu = 99;
    TypeInfoAuthHttp info;
    EXPECT_EQ(config.TryGetInfoAuthProxy(u"P:1", c.Proposes, c.Premier, retenu, info), c.Resultat);
    EXPECT_EQ(retenu, c.Retenu);
    if (c.Resultat) EXPECT_EQ(info.MotDePasse.GetValeur(), u"secret");
    if (c.Stocke != 0) EXPECT_EQ(config.FTabInfoAuth[0].Schema, c.SchemaApres);
  }
  // The credentials sent already are not offered again.
  TypeConfigClientsHttp config;
  config.SetInfoAuthProxy(u"p:1", InfoAuth(B, u"moi", u"secret"));
  uint32_t retenu = 0;
  TypeInfoAuthHttp envoyees;
  ASSERT_TRUE(config.TryGetInfoAuthProxy(u"p:1", B, B, retenu, envoyees));
  EXPECT_FALSE(config.TryGetInfoAuthProxy(u"p:1", B, B, retenu, envoyees));
}

// ---- The settings file's element ----

TNoeudDOM Racine(const TDocumentDOM& ADocument) { return ADocument->ElementRacine(); }

TDocumentDOM Document(const std::string& AVersion1) {
  const TDocumentDOM document = TXMLUtils::NouveauDocument();
  const std::string texte = "<ROOT>" + AVersion1 + "</ROOT>";
  EXPECT_TRUE(document->ChargerOctets(texte.data(), texte.size()));
  return document;
}

TEST(Type_ConfigClientsHttp, WrittenAndReadBackWhateverTheOrderInTheFile) {
  TypeConfigClientsHttp config;
  ASSERT_TRUE(config.SetAnciennesVersionsTLS(true));
  ASSERT_TRUE(config.SetGenreConfigProxy(gcpUrlConfig));
  ASSERT_TRUE(config.SetProxyHttpQuorlane(u"prog:8080"));
  ASSERT_TRUE(config.SetProxyHttpsQuorlane(u"progs:8443"));
  ASSERT_TRUE(config.SetTabExceptionsProxiesQuorlane({u"<local>", u"direct.fr"}));
  ASSERT_TRUE(config.SetUrlConfigProxies(u"http://127.0.0.1/p.pac"));
  ASSERT_TRUE(config.SetTabUrlTest({u"https://b.fr/", u"https://a.fr/"}));
  config.SetInfoAuthProxy(u"prog:8080", InfoAuth(WINHTTP_AUTH_SCHEME_DIGEST, u"moi", u"secret"));
  ASSERT_TRUE(config.SetUserAgent(u"non écrit"));

  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  config.EcrireXml(Racine(document));
  config.EcrireXml(Racine(document));  // replaces the element
  EXPECT_EQ(TXMLUtils::SelectionnerNoeuds(Racine(document), u"Version1").size(), 1u);
  EXPECT_EQ(TXMLUtils::ValeurXPath(Racine(document), u"Version1/GenreConfigProxy/text()"), u"gcpUrlConfig");
  EXPECT_EQ(TXMLUtils::ValeurXPath(Racine(document), u"Version1/UtiliserVersionsTLSDuSysteme/text()"), u"true");
  EXPECT_FALSE(TXMLUtils::ExisteNoeud(Racine(document), u"//UserAgent"));

  // The lists in reverse order in the file read back sorted.
  for (const char16_t* liste : {u"Version1/ProxiesConnus", u"Version1/UrlTest"}) {
    const TNoeudDOM noeud = TXMLUtils::SelectionnerNoeud(Racine(document), liste);
    const std::vector<TNoeudDOM> fils = TXMLUtils::SelectionnerNoeuds(noeud, u"*");
    for (auto it = fils.rbegin(); it != fils.rend(); ++it) {
      TXMLUtils::SupprimerNoeud(*it);
      static_cast<void>(TXMLUtils::AjouterNoeudFils(noeud, *it));
    }
  }
  TypeConfigClientsHttp lue;
  lue.LireXml(Racine(document));
  EXPECT_TRUE(lue.FAnciennesVersionsTLS);
  EXPECT_EQ(lue.FGenreConfigProxy, gcpUrlConfig);
  EXPECT_EQ(lue.FProxyHttpQuorlane, config.FProxyHttpQuorlane);
  EXPECT_EQ(lue.FProxyHttpsQuorlane, config.FProxyHttpsQuorlane);
  EXPECT_EQ(lue.FTabExceptionsProxiesQuorlane, config.FTabExceptionsProxiesQuorlane);
  EXPECT_EQ(lue.FUrlConfigProxies, config.FUrlConfigProxies);
  EXPECT_EQ(lue.FTabProxiesConnus, config.FTabProxiesConnus);
  EXPECT_EQ(lue.FTabExceptionsProxiesConnues, config.FTabExceptionsProxiesConnues);
  EXPECT_EQ(lue.FTabUrlConfigProxiesConnues, config.FTabUrlConfigProxiesConnues);
  EXPECT_EQ(lue.FTabUrlTest, config.FTabUrlTest);
  EXPECT_EQ(lue.FUserAgent, u"");
  ASSERT_EQ(lue.GetTabProxiesAvecInfoAuth(), TypeTabChaines{u"prog:8080"});
  EXPECT_EQ(lue.FTabInfoAuth[0].Schema, WINHTTP_AUTH_SCHEME_DIGEST);
  EXPECT_EQ(lue.FTabInfoAuth[0].Identifiant.GetValeur(), u"moi");
  EXPECT_EQ(lue.FTabInfoAuth[0].MotDePasse.GetValeur(), u"secret");
}

TEST(Type_ConfigClientsHttp, KindAndOldTlsFlagAsTheFileSays) {
  const struct {
    const char* Version1;
    TypeGenreConfigProxyClientsHttp Genre;
    bool AnciennesVersions;
  } cas[] = {
      {"<Version1/>", gcpConfigSysteme, true},
      {"<Version1><GenreConfigProxy>gcpWpad</GenreConfigProxy></Version1>", gcpWpad, true},
      {"<Version1><GenreConfigProxy>gcpInconnu</GenreConfigProxy></Version1>", gcpConfigSysteme, true},
      {"<Version1><UtiliserVersionsTLSDuSysteme>0</UtiliserVersionsTLSDuSysteme></Version1>", gcpConfigSysteme, false},
      {"<Version1><UtiliserVersionsTLSDuSysteme>false</UtiliserVersionsTLSDuSysteme></Version1>", gcpConfigSysteme,
       false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Version1);
    TypeConfigClientsHttp config;
    ASSERT_TRUE(config.SetAnciennesVersionsTLS(true));
    ASSERT_TRUE(config.SetGenreConfigProxy(gcpConfigQuorlane));
    const TDocumentDOM document = Document(c.Version1);
    config.LireXml(Racine(document));
    EXPECT_EQ(config.FGenreConfigProxy, c.Genre);
    EXPECT_EQ(config.FAnciennesVersionsTLS, c.AnciennesVersions);
    config.EcrireXml(Racine(document));
    const String ecrit = TXMLUtils::ValeurXPath(Racine(document), u"Version1/GenreConfigProxy/text()");
    EXPECT_TRUE(ecrit == u"gcpConfigSysteme" || ecrit == u"gcpWpad") << StringVersUtf8(ecrit);
  }
  // Without the element nothing is read.
  TypeConfigClientsHttp config;
  ASSERT_TRUE(config.SetGenreConfigProxy(gcpWpad));
  config.LireXml(Racine(Document("<Autre/>")));
  EXPECT_EQ(config.FGenreConfigProxy, gcpWpad);

  EXPECT_EQ(MessageLeve<EConvertError>([&] {
              config.LireXml(Racine(Document(
                  "<Version1><UtiliserVersionsTLSDuSysteme>peut-être</UtiliserVersionsTLSDuSysteme></Version1>")));
            }),
            u"peut-être n'est pas une valeur correcte pour un type xsd:boolean.");
  EXPECT_FALSE(MessageLeve<EConvertError>([&] {
                 config.LireXml(Racine(Document("<Version1><InfoAuthProxies><InfoAuthProxy Proxy=\"p:1\"><Schema>x"
                                                "</Schema><Identifiant>00</Identifiant><MotDePasse>00</MotDePasse>"
                                                "</InfoAuthProxy></InfoAuthProxies></Version1>")));
               }).empty());
}

TEST(Type_ConfigClientsHttp, MalformedCredentialEntriesArePassedOver) {
  const TypeInfoAuthHttp bonne = InfoAuth(WINHTTP_AUTH_SCHEME_BASIC, u"moi", u"secret");
  const std::string identifiant = StringVersUtf8(bonne.Identifiant.GetValeurHexa());
  const std::string motDePasse = StringVersUtf8(bonne.MotDePasse.GetValeurHexa());
  auto entree = [](const std::string& AAttribut, const std::string& AEnfants) {
    return "<InfoAuthProxy" + AAttribut + ">" + AEnfants + "</InfoAuthProxy>";
  };
  const std::string complete =
      "<Schema>1</Schema><Identifiant>" + identifiant + "</Identifiant><MotDePasse>" + motDePasse + "</MotDePasse>";
  const std::string texte =
      "<Version1><InfoAuthProxies>" + entree(" Proxy=\"bon:1\"", complete) + entree("", complete) +
      entree(" Proxy=\"sans-schema:1\"",
             "<Identifiant>" + identifiant + "</Identifiant><MotDePasse>" + motDePasse + "</MotDePasse>") +
      entree(" Proxy=\"sans-mdp:1\"", "<Schema>1</Schema><Identifiant>" + identifiant + "</Identifiant>") +
      entree(" Proxy=\"court:1\"", "<Schema>1</Schema><Identifiant>0A</Identifiant><MotDePasse>0A</MotDePasse>") +
      "</InfoAuthProxies></Version1>";
  TypeConfigClientsHttp config;
  config.LireXml(Racine(Document(texte)));
  ASSERT_EQ(config.GetTabProxiesAvecInfoAuth(), TypeTabChaines{u"bon:1"});
  EXPECT_EQ(config.FTabInfoAuth[0].MotDePasse.GetValeur(), u"secret");
}

TEST(Type_ConfigClientsHttp, ListsAndNamesCutAtTheirBounds) {
  std::string texte = "<Version1><ProxiesConnus>";
  for (int i = 0; i < 100000; ++i) texte += "<Proxy>p" + std::to_string(i) + ":1</Proxy>";
  texte += "</ProxiesConnus><ProxyHttpQuorlane>" + std::string(kLongueurMaxNomConfigClientsHttp + 1, 'x') +
           "</ProxyHttpQuorlane></Version1>";
  TypeConfigClientsHttp config;
  bool troncature = false;
  config.LireXml(Racine(Document(texte)), &troncature);
  EXPECT_TRUE(troncature);
  EXPECT_EQ(config.FTabProxiesConnus.size(), kNombreMaxEntreesListeConfigClientsHttp);
  EXPECT_EQ(config.FProxyHttpQuorlane, u"");
}

}  // namespace
}  // namespace ql::test_Type_ConfigClientsHttp
