// The HTTP client configuration in its settings file: written after a
// change, read at start and when another process rewrites it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comm/http/config/ThreadConfigClientsHttp.h"
#include "framework/application/DossiersApplication.h"
#include "framework/base/Exception.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_FichierConfigClientsHttp {
namespace {

namespace fs = std::filesystem;
using test::ContenuFichier;

// Keeps the journal lines of the failed reads.
class TThreadJournalisantDeTest : public TThreadConfigClientsHttp {
 public:
  using TThreadConfigClientsHttp::TThreadConfigClientsHttp;
  // Hands back a copy made under the mutex, so that a test can poll it while the configuration
  // thread may still be appending.
  std::vector<String> Erreurs() {
    std::lock_guard<std::mutex> prise(FMutex);
    return FErreurs;
  }

 protected:
  void JournaliserErreurLecture(StringView AMessage) override {
    std::lock_guard<std::mutex> prise(FMutex);
    FErreurs.emplace_back(AMessage);
  }

 private:
  std::mutex FMutex;
  std::vector<String> FErreurs;
};

// True once ACondition holds, tried for at most 5 s.
bool Attendre(const std::function<bool()>& ACondition) {
  // 250 looks 20 ms apart make the 5 s; a slow condition, such as one that runs xmllint through
  // XPath(), adds its own time to that.
  for (int i = 0; i < 250; ++i) {
    if (ACondition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last look after the final pause, so that a condition that came true during those 20 ms
  // isn't reported as missed.
  return ACondition();
}

// What xmllint's XPath gives on the file (its standard output).
std::string XPath(const fs::path& AFichier, const std::string& AExpression) {
  // The output passes through a file because std::system gives back nothing but a status. The name
  // is fixed, so two calls on the same folder must not overlap.
  const fs::path sortie = AFichier.parent_path() / "xpath.txt";
  // The expression and both paths stand between single quotes for the shell, so none of them may
  // contain one.
  const std::string commande = "xmllint --nonet --xpath '" + AExpression + "' '" + AFichier.string() + "' > '" +
                               sortie.string() + "' 2>/dev/null";
  // The status is dropped: with no file yet, or no such node, the shell still creates the output
  // file, the text comes back empty, and a caller polling through Attendre() tries again.
  static_cast<void>(std::system(commande.c_str()));
  std::string texte = ContenuFichier(sortie);
  fs::remove(sortie);
  while (!texte.empty() && texte.back() == '\n') texte.pop_back();
  return texte;
}

// Another process rewrites the file, as an administrator's editor would.
void RecrireParUnAutreProcessus(const fs::path& AFichier, const std::string& AVersion1) {
  // The content goes through a file rather than the command line, which could not carry the 2 MiB
  // texts used further down.
  const fs::path source = AFichier.parent_path() / "contenu.xml";
  // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
  // closed before Python opens it.
  std::ofstream(source, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT VERSION=\"1\">"
                                          << AVersion1 << "</ROOT>";
  // Written beside, then renamed over it: the watcher never sees half a file.
  const std::string commande =
      "python3 -c 'import os, sys; t = sys.argv[2] + \".tmp\"; open(t, \"wb\").write(open(sys.argv[1], "
      "\"rb\").read()); os.replace(t, sys.argv[2])' '" +
      source.string() + "' '" + AFichier.string() + "'";
  // ASSERT_EQ leaves this helper, not the calling test: after a failure the test goes on and
  // contenu.xml stays behind.
  ASSERT_EQ(std::system(commande.c_str()), 0);
  fs::remove(source);
}

// Gives each test its own settings folder and its own machine proxy store, so that one test's
// settings don't reach the next. The threads made by Demarrer() are locals of the test bodies and
// are therefore destroyed before these folders.
class FichierConfigClientsHttp : public ::testing::Test {
 protected:
  // Returns once the initialisation has ended, so GetConfig() already shows what the file held. A
  // second call in the same test opens the same folder again, which is how a restart is played.
  std::unique_ptr<TThreadJournalisantDeTest> Demarrer() {
    auto thread = std::make_unique<TThreadJournalisantDeTest>(String(Utf8VersString(FDossier.Chemin().string())) + u"/",
                                                             u"Test");
    thread->Start();
    thread->AttendreFinInitialisation();
    return thread;
  }
  fs::path Fichier() const { return FDossier.Chemin() / "ConfigClientsHttp.xcfg"; }

  TDossierTemporaireTest FDossier;
  // The machine's default proxy store in a folder of the test's.
  TDossierTemporaireTest FDonnees;
  // Must follow FDonnees, whose path it reads when it is built; it is also destroyed before that
  // folder.
  TVariableEnvironnementTemporaire FVariable{kVariableDonnees, FDonnees.Chemin().c_str()};
};

TEST_F(FichierConfigClientsHttp, WrittenAfterAChangeOwnerOnlyWithTheDefaults) {
  const auto thread = Demarrer();
  TypeConfigClientsHttp copie = thread->GetConfig();
  EXPECT_TRUE(thread->SetAnciennesVersionsTLS(true, copie));
  ASSERT_TRUE(Attendre([&] { return fs::exists(Fichier()); }));
  ASSERT_TRUE(Attendre([&] { return XPath(Fichier(), "string(/ROOT/Version1/UtiliserVersionsTLSDuSysteme)") == "true"; }));
  EXPECT_EQ(fs::status(Fichier()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(XPath(Fichier(), "count(/ROOT/Version1/ExceptionsProxiesConnues/Exception)"), "3");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/Version1/ExceptionsProxiesConnues/Exception[3])"), "localhost");
  EXPECT_EQ(XPath(Fichier(), "count(/ROOT/Version1/UrlTest/Url)"), "2");

  // Stored credentials: one entry with its three children, never the clear
  // password.
  TypeInfoAuthHttp info;
  info.Schema = platform::WINHTTP_AUTH_SCHEME_DIGEST;
  info.Identifiant.SetValeur(u"moi");
  info.MotDePasse.SetValeur(u"tres-secret");
  // Takes no copy, so copie is read again just after: had it fallen behind, adding the proxy would
  // refresh it and add nothing.
  thread->SetInfoAuthProxy(u"p:3128", info);
  copie = thread->GetConfig();
  EXPECT_TRUE(thread->AjouterProxyConnu(u"p:3128", copie));
  ASSERT_TRUE(Attendre([&] { return XPath(Fichier(), "count(/ROOT/Version1/ProxiesConnus/Proxy)") == "1"; }));
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/Version1/InfoAuthProxies/InfoAuthProxy/@Proxy)"), "p:3128");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/Version1/InfoAuthProxies/InfoAuthProxy/Schema)"), "8");
  EXPECT_EQ(XPath(Fichier(), "count(/ROOT/Version1/InfoAuthProxies/InfoAuthProxy/*)"), "3");
  EXPECT_EQ(ContenuFichier(Fichier()).find("tres-secret"), std::string::npos);

  // A change of nothing writes nothing.
  const auto date = fs::last_write_time(Fichier());
  const std::string avant = ContenuFichier(Fichier());
  // Names compare without regard to case: P:3128 is the p:3128 already known, so the copy stays as
  // it was and the answer is false.
  EXPECT_FALSE(thread->AjouterProxyConnu(u"P:3128", copie));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(fs::last_write_time(Fichier()), date);
  EXPECT_EQ(ContenuFichier(Fichier()), avant);

  // The system's change always answers true and rewrites the file.
  EXPECT_TRUE(thread->NotifierChangementConfigSystemeWin32(copie));
  // The date is compared and not the content, since writing the same configuration again can give
  // the same bytes.
  EXPECT_TRUE(Attendre([&] { return fs::last_write_time(Fichier()) != date; }));

  // Another start reads it back.
  thread->DemanderArret();
  thread->AttendreArret();
  const auto deuxieme = Demarrer();
  EXPECT_TRUE(deuxieme->GetConfig().FAnciennesVersionsTLS);
  EXPECT_EQ(deuxieme->GetTabProxiesAvecInfoAuth(), TypeTabChaines{u"p:3128"});
}

TEST_F(FichierConfigClientsHttp, StaleCopiesAndSlashesChangeNothing) {
  const auto thread = Demarrer();
  TypeConfigClientsHttp copie = thread->GetConfig();
  TypeConfigClientsHttp perimee = copie;
  // Goes through copie, which leaves perimee one change behind although both began equal.
  ASSERT_TRUE(thread->SetProxyHttpQuorlane(u"a:1", copie));
  // The stale copy is refreshed, the change not applied.
  EXPECT_TRUE(thread->SetProxyHttpQuorlane(u"b:2", perimee));
  // The true answer above means that the copy changed, not that b:2 was accepted: a:1 is still the
  // value in the thread and now in the copy.
  EXPECT_EQ(perimee.FRevision, thread->Revision());
  EXPECT_EQ(thread->GetConfig().FProxyHttpQuorlane, u"a:1");
  EXPECT_EQ(perimee.FProxyHttpQuorlane, u"a:1");

  const int32_t revision = thread->Revision();
  for (const std::function<bool()>& operation : std::vector<std::function<bool()>>{
           [&] { return thread->AjouterProxyConnu(u"a/b:1", copie); },
           [&] { return thread->RenommerProxyConnu(u"a:1", u"http://c:1", copie); },
           [&] { return thread->AjouterExceptionProxiesConnue(u"x/y", copie); },
           [&] { return thread->RenommerExceptionProxiesConnue(u"localhost", u"x/y", copie); }}) {
    // The four operations must raise the same message, whether the slash is in an added name or in
    // the new name of a rename, and the revision checked after the loop shows that none went
    // through in part.
    EXPECT_EQ(MessageLeve<Exception>([&] { static_cast<void>(operation()); }),
              u"Un nom de serveur ne doit pas contenir le caractère \"/\"");
  }
  EXPECT_EQ(thread->Revision(), revision);
}

TEST_F(FichierConfigClientsHttp, NamesWithASlashPurgedAtStartAndRewritten) {
  RecrireParUnAutreProcessus(Fichier(),
                             "<Version1><GenreConfigProxy>gcpConfigQuorlane</GenreConfigProxy>"
                             "<ProxiesConnus><Proxy>bon:1</Proxy><Proxy>http://mauvais:1</Proxy></ProxiesConnus>"
                             "<ExceptionsProxiesConnues><Exception>x/y</Exception></ExceptionsProxiesConnues>"
                             "</Version1>");
  const auto thread = Demarrer();
  const TypeConfigClientsHttp config = thread->GetConfig();
  EXPECT_EQ(config.FGenreConfigProxy, gcpConfigQuorlane);
  EXPECT_EQ(config.FTabProxiesConnus, TypeTabChaines{u"bon:1"});
  // The purge leaves an empty list: the default exceptions seen in the first test don't come back
  // in place of the removed name.
  EXPECT_TRUE(config.FTabExceptionsProxiesConnues.empty());
  EXPECT_TRUE(Attendre([&] { return ContenuFichier(Fichier()).find("mauvais") == std::string::npos; }));
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/Version1/ProxiesConnus/Proxy)"), "bon:1");
}

TEST_F(FichierConfigClientsHttp, RewritesFromOutsideReadAndMalformedOnesKeepTheConfiguration) {
  const auto thread = Demarrer();
  TypeConfigClientsHttp copie = thread->GetConfig();
  ASSERT_TRUE(thread->SetProxyHttpQuorlane(u"a:1", copie));
  // Waiting for the thread's own file first keeps that write from landing over the outside one
  // that follows.
  ASSERT_TRUE(Attendre([&] { return fs::exists(Fichier()); }));

  RecrireParUnAutreProcessus(Fichier(), "<Version1><GenreConfigProxy>gcpWpad</GenreConfigProxy>"
                                        "<UtiliserVersionsTLSDuSysteme>true</UtiliserVersionsTLSDuSysteme></Version1>");
  ASSERT_TRUE(Attendre([&] { return thread->GetConfig().FGenreConfigProxy == gcpWpad; }));
  EXPECT_TRUE(thread->GetConfig().FAnciennesVersionsTLS);
  // A read replaces the configuration and doesn't merge into it: the new text has no such element,
  // so a:1 is gone.
  EXPECT_EQ(thread->GetConfig().FProxyHttpQuorlane, u"");
  EXPECT_EQ(thread->Erreurs().size(), 0u);

  // A malformed value, twice: the configuration stays, one journal line.
  for (int i = 0; i < 2; ++i) {
    RecrireParUnAutreProcessus(Fichier(), "<Version1><GenreConfigProxy>gcpUrlConfig</GenreConfigProxy>"
                                          "<UtiliserVersionsTLSDuSysteme>peut-être</UtiliserVersionsTLSDuSysteme>"
                                          "<ProxyHttpQuorlane>m" + std::to_string(i) + ":1</ProxyHttpQuorlane>"
                                          "</Version1>");
    // In the second round this holds at once, the line of the first being there already. The two
    // texts differ (m0:1, then m1:1), so both are real changes, and the pause after the loop gives
    // an unwanted second line time to appear.
    ASSERT_TRUE(Attendre([&] { return thread->Erreurs().size() == 1; }));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(thread->Erreurs(), std::vector<String>{u"peut-être n'est pas une valeur correcte pour un type xsd:boolean."});
  // The kind stood before the malformed value and was itself correct, yet gcpUrlConfig isn't
  // taken: one bad value refuses the whole text.
  EXPECT_EQ(thread->GetConfig().FGenreConfigProxy, gcpWpad);
  EXPECT_TRUE(thread->GetConfig().FAnciennesVersionsTLS);

  // The next well-formed one is read.
  RecrireParUnAutreProcessus(Fichier(), "<Version1><UtiliserVersionsTLSDuSysteme>false</UtiliserVersionsTLSDuSysteme>"
                                        "</Version1>");
  ASSERT_TRUE(Attendre([&] { return !thread->GetConfig().FAnciennesVersionsTLS; }));
  EXPECT_EQ(thread->GetConfig().FGenreConfigProxy, gcpConfigSysteme);

  // Past 1 MiB the file is refused unread (set aside), told once: a 2 MiB
  // file, then 100,000 known proxies.
  std::string gros = "<Version1><GenreConfigProxy>gcpWpad</GenreConfigProxy><!--";
  // The bulk sits in an XML comment, so the text stays well formed and its size is the one reason
  // to refuse it.
  gros += std::string(2 * 1024 * 1024, 'x') + "--></Version1>";
  std::string nombreux = "<Version1><GenreConfigProxy>gcpWpad</GenreConfigProxy><ProxiesConnus>";
  // Each entry takes 15 characters of tags and a name of 2 to 6, about 2.09 million bytes in all,
  // twice the limit.
  for (int i = 0; i < 100000; ++i) nombreux += "<Proxy>p" + std::to_string(i) + "</Proxy>";
  nombreux += "</ProxiesConnus></Version1>";
  for (const std::string& contenu : {gros, nombreux}) {
    RecrireParUnAutreProcessus(Fichier(), contenu);
    // The count stays at 2 for both texts: the line of the malformed boolean and a single one for
    // the size.
    ASSERT_TRUE(Attendre([&] { return !fs::exists(Fichier()) && thread->Erreurs().size() == 2u; }));
    EXPECT_EQ(thread->GetConfig().FGenreConfigProxy, gcpConfigSysteme);
    EXPECT_FALSE(thread->GetConfig().FAnciennesVersionsTLS);
    EXPECT_LT(thread->GetConfig().FTabProxiesConnus.size(), 10u);
  }
}

TEST_F(FichierConfigClientsHttp, EightThreadsChangingTheirCopiesLoseNoAcceptedChange) {
  const auto thread = Demarrer();
  constexpr int kThreads = 8, kAjouts = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it; the rest is shared, and the
    // joins below keep it alive long enough.
    threads.emplace_back([&, t] {
      TypeConfigClientsHttp copie = thread->GetConfig();
      for (int k = 0; k < kAjouts; ++k) {
        const String nom = Utf8VersString("t" + std::to_string(t) + "-" + std::to_string(k) + ":1");
        // A refused change (stale copy) is made again on the refreshed copy.
        for (int essai = 0; essai < 1000; ++essai) {
          // The answer can't tell whether the name was accepted, as a stale copy merely refreshed
          // gives true as well; the name is therefore looked up in the copy itself. After 1000
          // tries the loop gives up, and the final count, 8 x 25 = 200 distinct names, shows the
          // loss.
          static_cast<void>(thread->AjouterProxyConnu(nom, copie));
          std::size_t position = 0;
          if (ChercherDansTabTrie(copie.FTabProxiesConnus, nom, position)) break;
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(thread->GetConfig().FTabProxiesConnus.size(), static_cast<std::size_t>(kThreads * kAjouts));
}

}  // namespace
}  // namespace ql::test_FichierConfigClientsHttp
