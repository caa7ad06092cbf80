// Small GETs a second through the HTTP client (TSessionClientsHttp,
// TClientHttp and one TRequeteHttp executed per GET on the main thread,
// waiting through TAttenteBloquante) over one kept-alive connection to
// nginx-light serving a 100-byte file on loopback, against the curl command
// line fetching the same URLs in one process (its connection reused), in the
// same run. The goal: at least 0.8 of curl's rate. Without curl or nginx the
// bench is skipped.
// Run as taskset -c 6,7 ClientHttpBench --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true: nginx runs on the last core of
// the set, the client (ours or curl) on the others.
// The counters: requetes_s (ours), curl_requetes_s and rapport (ours / curl).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "comm/http/ClientHttp.h"
#include "framework/boucle/Attente.h"
#include "bench/CoeurPair.h"
#include "bench/NginxBench.h"
#include "platform/systeme/ProcessusEnfant.h"

namespace ql::mesure_ClientHttp {
namespace {

constexpr char kCurl[] = "/usr/bin/curl";
constexpr int kNombreGet = 3000;

double Secondes(std::chrono::steady_clock::time_point ADebut) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - ADebut).count();
}

// Our GETs a second: one session and client, a request per GET.
double MesurerNousBench(uint16_t APort, benchmark::State& AEtat) {
  TypeInfoCreationSessionClientsHttp creation;
  creation.UserAgent = u"ClientHttpBench";
  TSessionClientsHttp session(creation);
  TClientHttp client(session, u"127.0.0.1", APort);
  const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  const auto get = [&](int ANumero) {
    TRequeteHttp requete(client, attente, u"GET", Utf8VersString("/petit.txt?" + std::to_string(ANumero)), false,
                         false, u"HTTP/1.1");
    requete.Executer({}, u"", false, 0, nullptr);
    if (requete.Reponse().size() != 100) AEtat.SkipWithError("our GET did not get the file");
  };
  get(0);  // the connection is made before the measure, as for curl
  const auto debut = std::chrono::steady_clock::now();
  for (int i = 1; i <= kNombreGet; ++i) get(i);
  return kNombreGet / Secondes(debut);
}

// The seconds curl takes for ANombre URLs in one process.
double DureeCurlBench(uint16_t APort, int ANombre) {
  const std::string url = "http://127.0.0.1:" + std::to_string(APort) + "/petit.txt?[1-" + std::to_string(ANombre) + "]";
  const auto debut = std::chrono::steady_clock::now();
  platform::TProcessusEnfant curl("/bin/sh", {"sh", "-c", std::string(kCurl) + " -s '" + url + "' > /dev/null"});
  static_cast<void>(curl.Attendre());
  return Secondes(debut);
}

// curl's GETs a second: the difference between a run of one URL and a run of
// one more than the count, so that the process's start is left out.
double MesurerCurlBench(uint16_t APort) {
  const double une = DureeCurlBench(APort, 1);
  const double toutes = DureeCurlBench(APort, kNombreGet + 1);
  return toutes > une ? kNombreGet / (toutes - une) : 0;
}

void ClientHttpContreCurl(benchmark::State& AEtat) {
  if (::access(kCurl, X_OK) != 0 || ::access(mesure::kNginxBench, X_OK) != 0) {
    AEtat.SkipWithError("curl or nginx missing (scripts/installer-dependances.sh)");
    return;
  }
  const int coeur = mesure::CoeurPair();
  // One kept-alive connection serves every request of a measure.
  const mesure::TNginxBench nginx(
      "ql-bench-client-http-", coeur,
      [](const std::filesystem::path& ADossier) { std::ofstream(ADossier / "petit.txt") << std::string(100, 'p'); },
      "  keepalive_requests 1000000;\n");
  mesure::EviterCoeurPair(coeur);
  for (auto _ : AEtat) {
    const double nous = MesurerNousBench(nginx.Port(), AEtat);
    const double curl = MesurerCurlBench(nginx.Port());
    AEtat.counters["requetes_s"] = nous;
    AEtat.counters["curl_requetes_s"] = curl;
    AEtat.counters["rapport"] = curl > 0 ? nous / curl : 0;
  }
}

BENCHMARK(ClientHttpContreCurl)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace ql::mesure_ClientHttp
