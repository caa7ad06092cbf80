// Requests a second for a 1 KiB GET through the HTTP server layer, its I/O
// thread and the hand-off to the main thread (a trivial handler there), as
// wrk measures them on loopback; against nginx-light (one worker process)
// serving the same 1 KiB file to the same wrk settings, in the same run. The
// counters: requetes_s (ours), nginx_requetes_s and rapport (ours / nginx;
// the goal is at least 0.5). Without wrk or nginx the bench is skipped.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/objets/ObjetInterfacable.h"
#include "platform/reseau/ConfigurationServeurHttp.h"
#include "platform/reseau/Sddl.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "web/http/ThreadServeurHttp.h"

namespace ql::mesure_ServeurHttp {
namespace {

constexpr char kWrk[] = "/usr/bin/wrk";
constexpr char kNginx[] = "/usr/sbin/nginx";
// wrk: one thread, ten connections, five seconds.
const std::vector<std::string> kReglagesWrk = {"-t1", "-c10", "-d5s"};

// The main thread's wake-up: the hand-off waits on it.
struct TReveilBench final : TImplemente<TObjetInterfacable, IReveilThread> {
  TReveilBench() : TImplemente(true) {}
  void Reveiller(TQLThread*) override {
    {
      std::lock_guard verrou(Verrou);
      Reveille = true;
    }
    Condition.notify_one();
  }
  void Attendre() {
    std::unique_lock verrou(Verrou);
    Condition.wait_for(verrou, std::chrono::milliseconds(10), [&] { return Reveille; });
    Reveille = false;
  }
  std::mutex Verrou;
  std::condition_variable Condition;
  bool Reveille = false;
};

struct TFabriqueBench final : TImplemente<TObjetInterfacable, IFabriqueEchangesServeurHttp> {
  TFabriqueBench() : TImplemente(true) {}
  IPtr<TEchangeServeurHttp> CreerEchange() override { return Creer<TEchangeServeurHttp>(); }
  void LibererEchange(TEchangeServeurHttp*) override {}
};

// Answers every request with the same 1 KiB.
struct TGestionBench final : TImplemente<TObjetInterfacable, IGestionServeurHttp, IAbonneSequenceurServeurHttp> {
  TGestionBench() : TImplemente(true) {}
  void TraiterEntetesRequete(TEchangeServeurHttp* AEchange) override {
    AEchange->SetStatut(200, u"OK");
    AEchange->SetCorpsReponse(Corps, u"text/plain");
  }
  void TraiterCorpsRequete(TEchangeServeurHttp*) override {}
  void AnnulerTraitementsEnCours() override {}
  void TraiterFinInitialisation() override { Initialise = true; }
  void TraiterTrace(const String&) override {}
  void TraiterErreur(const String&) override { Erreur = true; }
  std::vector<uint8_t> Corps = std::vector<uint8_t>(1024, 'x');
  bool Initialise = false;
  bool Erreur = false;
};

uint16_t PortLibreBench() {
  std::random_device alea;
  return static_cast<uint16_t>(20000 + alea() % 30000);
}

// Runs wrk against AUrl on a thread of its own while AServir runs on this
// one; its requests a second (0 when it failed).
template <typename TServir>
double MesurerWrk(const std::string& AUrl, TServir AServir) {
  std::atomic<bool> fini{false};
  std::string sortie;
  std::thread thread([&] {
    std::vector<std::string> arguments = {"wrk"};
    arguments.insert(arguments.end(), kReglagesWrk.begin(), kReglagesWrk.end());
    arguments.push_back(AUrl);
    platform::TProcessusEnfant wrk(kWrk, arguments, true);
    while (const std::optional<std::string> ligne = wrk.LireLigne()) sortie += *ligne + "\n";
    static_cast<void>(wrk.Attendre());
    fini = true;
  });
  while (!fini) AServir();
  thread.join();
  const size_t position = sortie.find("Requests/sec:");
  return position == std::string::npos ? 0.0 : std::stod(sortie.substr(position + 13));
}

std::filesystem::path DossierTemporaireBench() {
  std::random_device alea;
  const std::filesystem::path dossier =
      std::filesystem::temp_directory_path() / ("ql-bench-http-" + std::to_string(alea()));
  std::filesystem::create_directory(dossier);
  return dossier;
}

void ServeurHttpContreNginx(benchmark::State& AEtat) {
  if (::access(kWrk, X_OK) != 0 || ::access(kNginx, X_OK) != 0) {
    AEtat.SkipWithError("wrk or nginx missing (scripts/installer-dependances.sh)");
    return;
  }
  const std::filesystem::path dossier = DossierTemporaireBench();
  for (auto _ : AEtat) {
    // Ours.
    const uint16_t port = PortLibreBench();
    const std::string prefixe = "http://127.0.0.1:" + std::to_string(port) + "/a/";
    platform::TConfigurationServeurHttp configuration(dossier.string());
    static_cast<void>(configuration.AjouterReservation(
        {prefixe, "D:(A;;GX;;;" + platform::SidUtilisateurLocal(::geteuid()) + ")"}));
    platform::TParametresServeurHttp parametres;
    parametres.DossierConfiguration = dossier.string();
    IPtr<TReveilBench> reveil = Creer<TReveilBench>();
    IPtr<TGestionBench> gestion = Creer<TGestionBench>();
    auto serveur = std::make_unique<TThreadServeurHttp>(reveil, Utf8VersString(prefixe), parametres,
                                                        Creer<TFabriqueBench>());
    serveur->Start();
    const auto servir = [&] {
      reveil->Attendre();
      TPileObjetsEmpilables abonne;
      TPileObjetsEmpilables pileGestion;
      serveur->RecupererParamPourService(abonne, pileGestion);
      while (auto param = DepilerParamAbonneServeurHttp(abonne)) param->InvoquerAbonne(*gestion);
      while (auto param = DepilerParamGestionServeurHttp(pileGestion)) static_cast<void>(param->InvoquerGestion(*gestion));
    };
    while (!gestion->Initialise && !gestion->Erreur) servir();
    const double nous = MesurerWrk("http://127.0.0.1:" + std::to_string(port) + "/a/fichier", servir);
    serveur->DemanderArret();
    while (!serveur->EstTermine()) servir();
    serveur.reset();

    // nginx, one worker, the same file.
    const uint16_t portNginx = PortLibreBench();
    std::ofstream(dossier / "fichier") << std::string(1024, 'x');
    std::ofstream(dossier / "nginx.conf")
        << "worker_processes 1;\ndaemon off;\npid " << (dossier / "nginx.pid").string() << ";\nerror_log "
        << (dossier / "erreurs.log").string() << ";\nevents {}\nhttp {\n  access_log off;\n  server {\n    listen 127.0.0.1:"
        << portNginx << ";\n    root " << dossier.string() << ";\n  }\n}\n";
    double nginx = 0;
    {
      platform::TProcessusEnfant processus(kNginx, {"nginx", "-c", (dossier / "nginx.conf").string(), "-p",
                                                    dossier.string(), "-e", (dossier / "erreurs.log").string()});
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      nginx = MesurerWrk("http://127.0.0.1:" + std::to_string(portNginx) + "/fichier",
                         [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
      processus.Tuer();
    }
    AEtat.counters["requetes_s"] = nous;
    AEtat.counters["nginx_requetes_s"] = nginx;
    AEtat.counters["rapport"] = nginx > 0 ? nous / nginx : 0;
  }
  std::error_code ignore;
  std::filesystem::remove_all(dossier, ignore);
}

BENCHMARK(ServeurHttpContreNginx)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace ql::mesure_ServeurHttp
