// The search for other working HTTP client configurations over 5 proxies and
// 3 test URLs, against a stub server (and 5 stub proxies) answering every
// request after 200 ms, measured against one test request to that stub in the
// same run: the wall-time ratio tells how the bounded pool of workers
// (kNombreMaxTravauxSimultanesConfigClientsHttp at once) spreads the 18 test
// requests. And 50 proxy discoveries through the serialised script layer
// (fetch and evaluation of a small script, 50 treatments queued at once)
// against 50 direct libpacparser evaluations of the same script text.
// Run as taskset -c 6,7 RechercheConfigClientsHttpBench --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true.
// The counters: rapport (search / one test) and rapport_decouvertes
// (discoveries / direct evaluations).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/http/config/ThreadConfigClientsHttp.h"
#include "comm/http/config/TraitementAutoProxy.h"
#include "comm/http/config/TraitementRechercheAutresConfigClientsHttp.h"
#include "comm/http/config/TraitementTestConfigClientsHttp.h"
#include "framework/boucle/Attente.h"
#include "platform/reseau/ScriptProxy.h"
#include "platform/systeme/ProcessusEnfant.h"

namespace ql::mesure_RechercheConfigClientsHttp {
namespace {

constexpr int kNombreProxies = 5;
constexpr int kNombreDecouvertes = 50;

// One child process running the Python HTTP stub, used both as the test server and as a stub
// proxy. The port is known only once the child has printed it, so Pret must hold before Adresse or
// Url gives something usable.
class TStub {
 public:
  TStub()
      : FProcessus("/usr/bin/python3",
                   {"python3", std::string(QL_DOSSIER_SOURCES) + "/tests/fixtures/serveur_etats_http.py"}) {
    // The first line the child prints is parsed as its port. If no line comes, FPort stays 0 and
    // Pret answers false; a line that does not start with a number makes std::stoi throw.
    if (std::optional<std::string> ligne = FProcessus.LireLigne()) FPort = std::stoi(*ligne);
  }
  String Adresse() const { return Utf8VersString("127.0.0.1:" + std::to_string(FPort)); }
  String Url(const std::string& AChemin) const { return u"http://" + Adresse() + Utf8VersString(AChemin); }
  bool Pret() const { return FPort != 0; }

 private:
  platform::TProcessusEnfant FProcessus;
  int FPort = 0;
};

double Secondes(std::chrono::steady_clock::time_point ADebut) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - ADebut).count();
}

// The resolver answers false for every name, so the search gets no proxy script address from the
// real network and the measure does not depend on the machine's DNS.
TypeSourceWpad SansDetection() {
  TypeSourceWpad source;
  source.Domaine = u"ecole.test";
  source.Resoudre = [](StringView) { return false; };
  return source;
}

// AAttente must be the very object given to the treatment when it was created.
template <class T>
void Attendre(TThreadConfigClientsHttp& AThread, const IPtr<T>& ATraitement, const IPtr<IAttente>& AAttente) {
  AttendreTraitementConfigClientsHttp(AThread, ATraitement, AAttente);
}

void BM_RechercheContreUnTest(benchmark::State& AEtat) {
  TStub serveur;
  std::vector<std::unique_ptr<TStub>> proxies;
  // The children are started before the loop, so their start-up is in neither measured time.
  for (int i = 0; i < kNombreProxies; ++i) proxies.push_back(std::make_unique<TStub>());
  if (!serveur.Pret()) return AEtat.SkipWithError("no stub");
  TThreadConfigClientsHttp thread(u"", u"Bench");
  thread.Start();
  thread.AttendreFinInitialisation();
  static_cast<void>(thread.Modifier([&](TypeConfigClientsHttp& c) {
    // With the built-in URL cleared, the search tests the three stub URLs alone. At 200 ms per
    // request, 18 requests sent one after another would take 3600 ms, a ratio of 18; six at a time
    // would make three rounds, 600 ms and a ratio of about 3.
    c.FUrlTestBuiltIn.clear();
    static_cast<void>(c.SetTabUrlTest({serveur.Url("/lent?200&a"), serveur.Url("/lent?200&b"),
                                       serveur.Url("/lent?200&c")}));
    for (const auto& p : proxies) static_cast<void>(c.AjouterProxyConnu(p->Adresse()));
    return true;
  }));
  TSessionClientsHttp scripts({});
  double recherche = 0;
  double test = 0;
  for (auto _ : AEtat) {
    const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
    auto debut = std::chrono::steady_clock::now();
    Attendre(thread,
             Creer<TTraitementRechercheAutresConfigClientsHttp>(attente, thread, scripts, thread.GetConfig(),
                                                                SansDetection()),
             attente);
    recherche += Secondes(debut);
    // One test request: the same configuration with one test URL.
    static_cast<void>(thread.Modifier([&](TypeConfigClientsHttp& c) {
      return c.SetTabUrlTest({serveur.Url("/lent?200&a")});
    }));
    // Taken after the change above, so that it carries the single URL. It is a local copy: setting
    // its proxy kind leaves the thread's own configuration as it was.
    TypeConfigClientsHttp direct = thread.GetConfig();
    static_cast<void>(direct.SetGenreConfigProxy(gcpConfigQuorlane));
    debut = std::chrono::steady_clock::now();
    Attendre(thread, Creer<TTraitementTestConfigClientsHttp>(attente, thread, direct), attente);
    test += Secondes(debut);
    // Puts the three URLs back; otherwise the next iteration's search would test one URL instead
    // of three and the ratio would drop.
    static_cast<void>(thread.Modifier([&](TypeConfigClientsHttp& c) {
      return c.SetTabUrlTest({serveur.Url("/lent?200&a"), serveur.Url("/lent?200&b"), serveur.Url("/lent?200&c")});
    }));
  }
  // A ratio of sums over the iterations, not a mean of ratios. Searches totalling 1.8 s against
  // tests totalling 0.6 s over 3 iterations give rapport 3, recherche_ms 600 and test_ms 200.
  AEtat.counters["rapport"] = test > 0 ? recherche / test : 0;
  AEtat.counters["recherche_ms"] = recherche * 1000 / static_cast<double>(AEtat.iterations());
  AEtat.counters["test_ms"] = test * 1000 / static_cast<double>(AEtat.iterations());
}
// The benchmark's own time covers the search, the single test and the configuration changes
// together, so the counters are the figures to compare.
BENCHMARK(BM_RechercheContreUnTest)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_DecouvertesContreEvaluationsDirectes(benchmark::State& AEtat) {
  TStub serveur;
  if (!serveur.Pret()) return AEtat.SkipWithError("no stub");
  TThreadConfigClientsHttp thread(u"", u"Bench");
  thread.Start();
  thread.AttendreFinInitialisation();
  TSessionClientsHttp scripts({});
  // Has to stay the same text as the one the stub serves at /proxy.pac, or the ratio would compare
  // different scripts.
  const std::string script = "function FindProxyForURL(u, h) { return \"DIRECT\"; }";
  double decouvertes = 0;
  double directes = 0;
  for (auto _ : AEtat) {
    auto debut = std::chrono::steady_clock::now();
    {
      // Holds each treatment with its own wait object until all are done. The list is released at
      // the end of the block, before the clock is read, so that release counts in the discoveries'
      // time.
      std::vector<std::pair<IPtr<TTraitementAutoProxy>, IPtr<IAttente>>> traitements;
      for (int i = 0; i < kNombreDecouvertes; ++i) {
        const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
        traitements.emplace_back(Creer<TTraitementAutoProxy>(attente, thread, scripts, serveur.Url("/proxy.pac"),
                                                             Utf8VersString("hote" + std::to_string(i) + ".test"),
                                                             80, false),
                                 attente);
        thread.AjouterTraitement(traitements.back().first);
      }
      // Waiting starts only once all 50 are queued, so the time is that of the whole queue, not of
      // 50 separate round trips.
      for (auto& [traitement, attente] : traitements) Attendre(thread, traitement, attente);
    }
    decouvertes += Secondes(debut);
    debut = std::chrono::steady_clock::now();
    for (int i = 0; i < kNombreDecouvertes; ++i) {
      std::string reponse;
      // The same host names as the discoveries, hote0.test to hote49.test, so both sides evaluate
      // the script for the same hosts.
      const std::string hote = "hote" + std::to_string(i) + ".test";
      benchmark::DoNotOptimize(platform::EvaluerScriptProxy(script, "http://" + hote + "/", hote, reponse));
    }
    directes += Secondes(debut);
  }
  AEtat.counters["rapport_decouvertes"] = directes > 0 ? decouvertes / directes : 0;
  AEtat.counters["decouvertes_ms"] = decouvertes * 1000 / static_cast<double>(AEtat.iterations());
  AEtat.counters["directes_ms"] = directes * 1000 / static_cast<double>(AEtat.iterations());
}
BENCHMARK(BM_DecouvertesContreEvaluationsDirectes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace ql::mesure_RechercheConfigClientsHttp
