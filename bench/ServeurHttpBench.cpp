// Requests a second through the HTTP server, as wrk measures them on
// loopback, against nginx-light (one worker process) serving the same bytes
// to the same wrk settings, in the same run. Without wrk or nginx the benches
// are skipped.
// - PageConsoleContreNginx/connexions:1, 16, 64: a console page (20 KiB of
//   text/html asked with "Accept-Encoding: gzip") through the whole request
//   pipeline of the controller (TServeurConnexionHttp on the idle services
//   of the main thread: dispatcher, a handler that is not public, the
//   hosting console's impersonation over the controller's sessions manager
//   making an administrator's session current for each request, named by
//   "X-IdSessionAdministrateur", compression by the response compressor
//   manager as the controller registers it, and the journals' dispatch),
//   over 1, 16 and 64 kept-alive connections; nginx codes it with
//   gzip_comp_level 1.
// - WsdlContreNginx/connexions:1, 16, 64: the description of the port
//   GestionUtilisateurs (its template as the build writes it, "_UrlPublique_"
//   filled at each request) through the same pipeline, its public handler
//   registered as the controller registers it; nginx serves the same bytes.
//   The goal of both: at least 0.9 of nginx's requests a second, and a 99th
//   percentile latency at most twice nginx's.
// - ServeurHttpContreNginx: a 1 KiB GET through the HTTP server layer, its
//   I/O thread and the hand-off to the main thread (a trivial handler there);
//   the goal is at least 0.5 of nginx.
// - ServeurHttpGzipContreNginx: the page coded on the main thread by the
//   response compressor manager (gzip, then deflate, as the controller
//   registers them) and sent with its Content-Encoding, behind the server
//   layer alone. The goal is at least 0.7 of nginx.
// - FichierRessourceContreNginx: a 200 KiB resource file of the program
//   asked under "/FichiersRessource/" through the whole pipeline (the
//   resource filter and its public handler over a project container, the
//   file served from the handler's cache with its MD5 ETag, not compressed),
//   against nginx serving the same bytes with its ETag on. The goal is at
//   least 0.5 of nginx.
// The last three run ten connections.
// Run on two cores, taskset -c 6,7 ServeurHttpBench
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true: the
// servers (ours, then nginx) run on the first core of the set, wrk on the
// last one.
// The counters: requetes_s (ours), nginx_requetes_s and rapport (ours /
// nginx); p99_ms, nginx_p99_ms and rapport_p99 (ours / nginx) where the
// latency is measured; octets_reponse and nginx_octets_reponse, the bytes
// wrk received per response, which show that both sides send the same
// (compressed) sizes. A run where either side answers anything but 2xx or
// 3xx is reported as an error.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "controller/administration/ImpersonnalisationUtilisateurConsoleHeb.h"
#include "controller/logins/InstanciateurQuiApplication.h"
#include "controller/logins/RemplisseurSessionApplicative.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/application/InformationApplication.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/reseau/ConfigurationServeurHttp.h"
#include "platform/reseau/Sddl.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "web/ConteneurProjetsHttp.h"
#include "web/http/CompresseurHttp.h"
#include "web/http/GestionnaireCompresseursHttp.h"
#include "web/http/ServeurConnexionHttp.h"
#include "web/http/ThreadServeurHttp.h"
#include "web/http/fichiers/TraitementRequeteFichierHttp.h"
#include "web/http/soap/GenerationWsdl.h"
#include "web/http/soap/TraitementRequeteWsdl.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/FluxTexte.h"

namespace ql::mesure_ServeurHttp {
namespace {

constexpr char kWrk[] = "/usr/bin/wrk";
constexpr char kNginx[] = "/usr/sbin/nginx";
constexpr char kTaskset[] = "/usr/bin/taskset";

// What wrk runs: one thread, AConnexions connections, ADureeS seconds.
struct TReglagesWrk {
  int Connexions = 10;
  int DureeS = 5;
};

// The cores the program was given: the servers run on the first, wrk on the
// last; -1 when the program has a single core (everything shares it).
struct TCoeursBench {
  int Serveur = -1;
  int Client = -1;
};

const TCoeursBench& CoeursBench() {
  static const TCoeursBench coeurs = [] {
    TCoeursBench resultat;
    cpu_set_t masque;
    CPU_ZERO(&masque);
    if (::sched_getaffinity(0, sizeof(masque), &masque) != 0) return resultat;
    for (int i = 0; i < CPU_SETSIZE; ++i) {
      if (!CPU_ISSET(i, &masque)) continue;
      if (resultat.Serveur < 0) resultat.Serveur = i;
      resultat.Client = i;
    }
    if (resultat.Client == resultat.Serveur) resultat = {};
    return resultat;
  }();
  return coeurs;
}

// Puts the calling thread, and the threads and processes it starts, on the
// servers' core.
void EpinglerServeurBench() {
  const TCoeursBench& coeurs = CoeursBench();
  if (coeurs.Serveur < 0) return;
  cpu_set_t masque;
  CPU_ZERO(&masque);
  CPU_SET(coeurs.Serveur, &masque);
  static_cast<void>(::sched_setaffinity(0, sizeof(masque), &masque));
}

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

// The I/O thread's reports: whether it listens, or could not.
struct TAbonneBench final : TImplemente<TObjetInterfacable, IAbonneSequenceurServeurHttp> {
  TAbonneBench() : TImplemente(true) {}
  void TraiterFinInitialisation() override { Initialise = true; }
  void TraiterTrace(const String&) override {}
  void TraiterErreur(const String&) override { Erreur = true; }
  bool Initialise = false;
  bool Erreur = false;
};

// Answers every request with the same 1 KiB.
struct TGestionBench final : TImplemente<TObjetInterfacable, IGestionServeurHttp> {
  TGestionBench() : TImplemente(true) {}
  void TraiterEntetesRequete(TEchangeServeurHttp* AEchange) override {
    AEchange->SetStatut(200, u"OK");
    AEchange->SetCorpsReponse(Corps, u"text/plain");
  }
  void TraiterCorpsRequete(TEchangeServeurHttp*) override {}
  void AnnulerTraitementsEnCours() override {}
  std::vector<uint8_t> Corps = std::vector<uint8_t>(1024, 'x');
};

// Answers every request with the page, coded as the client's Accept-Encoding
// asks, as the request pipeline finishes a compressible answer: the body
// coded by the compressor manager, Content-Encoding its coding's name, 406
// when the client accepts nothing available.
struct TGestionGzipBench final : TImplemente<TObjetInterfacable, IGestionServeurHttp> {
  explicit TGestionGzipBench(std::vector<uint8_t> APage) : TImplemente(true), Page(std::move(APage)) {
    Compresseurs.AjouterCompresseur(Creer<TCompresseurGZip>());
    Compresseurs.AjouterCompresseur(Creer<TCompresseurDeflate>());
    Compresseurs.SetActif(true);
  }
  void TraiterEntetesRequete(TEchangeServeurHttp* AEchange) override {
    std::vector<uint8_t> corps;
    String coding;
    bool compresse = false;
    if (!Compresseurs.CompresserStream(Page, AEchange->GetEnteteRequete(kEnteteHttpAcceptEncoding), corps,
                                       coding, compresse)) {
      AEchange->SetStatut(406, u"Not Acceptable");
      return;
    }
    AEchange->SetStatut(200, u"OK");
    if (compresse) AEchange->SetEnteteReponse(kEnteteHttpContentEncoding, coding);
    AEchange->SetCorpsReponse(std::move(corps), u"text/html");
  }
  void TraiterCorpsRequete(TEchangeServeurHttp*) override {}
  void AnnulerTraitementsEnCours() override {}
  std::vector<uint8_t> Page;
  TGestionnaireCompresseursHttp Compresseurs;
};

// The ports tried before a server gives up: a random port may be taken.
constexpr int kEssaisPortBench = 10;

uint16_t PortLibreBench() {
  std::random_device alea;
  return static_cast<uint16_t>(20000 + alea() % 30000);
}

// What wrk reports: requests a second, bytes received a second, the 99th
// percentile latency in milliseconds (0 when it failed), and the responses
// that were not 2xx or 3xx.
struct TMesureWrk {
  double RequetesS = 0;
  double OctetsS = 0;
  double P99Ms = 0;
  double Erreurs = 0;
};

// The number after ALibelle in wrk's report (from ADebut), times its unit
// when it has one (wrk writes 1024-based B, KB, MB, GB, and us, ms, s for
// latencies, here in milliseconds); 0 when absent.
double ValeurWrk(const std::string& ASortie, const std::string& ALibelle, size_t ADebut = 0) {
  const size_t position = ASortie.find(ALibelle, ADebut);
  if (position == std::string::npos) return 0;
  const char* debut = ASortie.c_str() + position + ALibelle.size();
  char* fin = nullptr;
  const double valeur = std::strtod(debut, &fin);
  const std::string_view unite(fin, std::min<size_t>(2, std::strlen(fin)));
  if (unite == "us") return valeur / 1000;
  if (unite == "ms") return valeur;
  switch (*fin) {
    case 's': return valeur * 1000;
    case 'K': return valeur * 1024;
    case 'M': return valeur * 1024 * 1024;
    case 'G': return valeur * 1024 * 1024 * 1024;
    default: return valeur;
  }
}

// Runs wrk (AReglages, with its latency distribution, AEntetes as "-H"
// headers) against AUrl on a thread of its own, on the client's core, while
// AServir runs on this one.
template <typename TServir>
TMesureWrk MesurerWrk(const std::string& AUrl, const std::vector<std::string>& AEntetes, TReglagesWrk AReglages,
                      TServir AServir) {
  std::atomic<bool> fini{false};
  std::string sortie;
  std::thread thread([&] {
    std::vector<std::string> arguments;
    const int coeur = CoeursBench().Client;
    if (coeur >= 0) arguments = {"taskset", "-c", std::to_string(coeur)};
    arguments.insert(arguments.end(), {kWrk, "-t1", "-c" + std::to_string(AReglages.Connexions),
                                       "-d" + std::to_string(AReglages.DureeS) + "s", "--latency"});
    for (const std::string& entete : AEntetes) {
      arguments.push_back("-H");
      arguments.push_back(entete);
    }
    arguments.push_back(AUrl);
    platform::TProcessusEnfant wrk(coeur >= 0 ? kTaskset : kWrk, arguments, true);
    while (const std::optional<std::string> ligne = wrk.LireLigne()) sortie += *ligne + "\n";
    static_cast<void>(wrk.Attendre());
    fini = true;
  });
  while (!fini) AServir();
  thread.join();
  const size_t distribution = sortie.find("Latency Distribution");
  return {ValeurWrk(sortie, "Requests/sec:"), ValeurWrk(sortie, "Transfer/sec:"),
          distribution == std::string::npos ? 0 : ValeurWrk(sortie, "99%", distribution),
          ValeurWrk(sortie, "Non-2xx or 3xx responses:")};
}

// A folder of its own under the temporary folder, that nginx's worker (which
// may run as another account) can read whatever the umask: the folder and
// what the benches write into it are made readable by all (LireParTous).
std::filesystem::path DossierTemporaireBench() {
  std::random_device alea;
  const std::filesystem::path dossier =
      std::filesystem::temp_directory_path() / ("ql-bench-http-" + std::to_string(alea()));
  std::filesystem::create_directory(dossier);
  return dossier;
}

void LireParTous(const std::filesystem::path& ADossier) {
  namespace fs = std::filesystem;
  constexpr fs::perms kDossier = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec;
  constexpr fs::perms kFichier = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::others_read;
  fs::permissions(ADossier, kDossier);
  for (const fs::directory_entry& entree : fs::recursive_directory_iterator(ADossier))
    fs::permissions(entree.path(), entree.is_directory() ? kDossier : kFichier);
}

bool OutilsPresentsBench(benchmark::State& AEtat) {
  if (::access(kWrk, X_OK) == 0 && ::access(kNginx, X_OK) == 0) return true;
  AEtat.SkipWithError("wrk or nginx missing (scripts/installer-dependances.sh)");
  return false;
}

// "/a/" of a free port of 127.0.0.1 in APrefixe, reserved for this user in
// the HTTP settings of ADossier, and the server's settings reading them.
platform::TParametresServeurHttp ReserverPrefixeBench(const std::filesystem::path& ADossier, std::string& APrefixe) {
  APrefixe = "http://127.0.0.1:" + std::to_string(PortLibreBench()) + "/a/";
  platform::TConfigurationServeurHttp configuration(ADossier.string());
  static_cast<void>(configuration.AjouterReservation(
      {APrefixe, "D:(A;;GX;;;" + platform::SidUtilisateurLocal(::geteuid()) + ")"}));
  platform::TParametresServeurHttp parametres;
  parametres.DossierConfiguration = ADossier.string();
  return parametres;
}

// Our HTTP server on a free port of 127.0.0.1, listening on "/a/" of it with
// the user's own reservation, its requests handled by AGestion on this thread
// as the main thread hands them over; wrk asks for "/a/" + AChemin.
TMesureWrk MesurerServeurBench(const std::filesystem::path& ADossier, IGestionServeurHttp& AGestion,
                               const std::string& AChemin, const std::vector<std::string>& AEntetes) {
  std::string prefixe;
  IPtr<TReveilBench> reveil = Creer<TReveilBench>();
  IPtr<TAbonneBench> abonne;
  std::unique_ptr<TThreadServeurHttp> serveur;
  const auto servir = [&] {
    reveil->Attendre();
    TPileObjetsEmpilables pileAbonne;
    TPileObjetsEmpilables pileGestion;
    serveur->RecupererParamPourService(pileAbonne, pileGestion);
    while (auto param = DepilerParamAbonneServeurHttp(pileAbonne)) param->InvoquerAbonne(*abonne);
    while (auto param = DepilerParamGestionServeurHttp(pileGestion)) static_cast<void>(param->InvoquerGestion(AGestion));
  };
  // A port another process took meanwhile: another one.
  for (int essai = 0; essai < kEssaisPortBench && (!abonne || abonne->Erreur); ++essai) {
    if (serveur) {
      serveur->DemanderArret();
      while (!serveur->EstTermine()) servir();
    }
    const platform::TParametresServeurHttp parametres = ReserverPrefixeBench(ADossier, prefixe);
    abonne = Creer<TAbonneBench>();
    serveur = std::make_unique<TThreadServeurHttp>(reveil, Utf8VersString(prefixe), parametres, Creer<TFabriqueBench>());
    serveur->Start();
    while (!abonne->Initialise && !abonne->Erreur) servir();
  }
  const TMesureWrk mesure = MesurerWrk(prefixe + AChemin, AEntetes, {}, servir);
  serveur->DemanderArret();
  while (!serveur->EstTermine()) servir();
  return mesure;
}

// nginx, one worker, serving AFichier of ADossier (made readable by its
// worker first), coding with gzip at level 1 when AGzip (text/html, its
// default type for ".html", is always coded).
TMesureWrk MesurerNginxUneFoisBench(const std::filesystem::path& ADossier, const std::string& AFichier, bool AGzip,
                                    const std::vector<std::string>& AEntetes, TReglagesWrk AReglages) {
  const uint16_t port = PortLibreBench();
  std::ofstream(ADossier / "nginx.conf")
      << "worker_processes 1;\ndaemon off;\npid " << (ADossier / "nginx.pid").string() << ";\nerror_log "
      << (ADossier / "erreurs.log").string() << ";\nevents {}\nhttp {\n  access_log off;\n"
      << "  etag on;\n" << (AGzip ? "  gzip on;\n  gzip_comp_level 1;\n" : "")
      << "  server {\n    listen 127.0.0.1:" << port
      << ";\n    root " << ADossier.string() << ";\n  }\n}\n";
  LireParTous(ADossier);
  platform::TProcessusEnfant processus(kNginx, {"nginx", "-c", (ADossier / "nginx.conf").string(), "-p",
                                                ADossier.string(), "-e", (ADossier / "erreurs.log").string()});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const TMesureWrk mesure = MesurerWrk("http://127.0.0.1:" + std::to_string(port) + "/" + AFichier, AEntetes,
                                       AReglages, [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
  processus.Tuer();
  return mesure;
}

// The same on another port while nginx could not listen (nothing answered).
TMesureWrk MesurerNginxBench(const std::filesystem::path& ADossier, const std::string& AFichier, bool AGzip,
                             const std::vector<std::string>& AEntetes, TReglagesWrk AReglages = {}) {
  TMesureWrk mesure;
  for (int essai = 0; essai < kEssaisPortBench && mesure.RequetesS == 0; ++essai)
    mesure = MesurerNginxUneFoisBench(ADossier, AFichier, AGzip, AEntetes, AReglages);
  return mesure;
}

// The counters of a measure against nginx; an error when either side
// answered anything but 2xx or 3xx, or nothing.
void NoterContreNginx(benchmark::State& AEtat, const TMesureWrk& ANous, const TMesureWrk& ANginx) {
  AEtat.counters["requetes_s"] = ANous.RequetesS;
  AEtat.counters["nginx_requetes_s"] = ANginx.RequetesS;
  AEtat.counters["rapport"] = ANginx.RequetesS > 0 ? ANous.RequetesS / ANginx.RequetesS : 0;
  AEtat.counters["octets_reponse"] = ANous.RequetesS > 0 ? ANous.OctetsS / ANous.RequetesS : 0;
  AEtat.counters["nginx_octets_reponse"] = ANginx.RequetesS > 0 ? ANginx.OctetsS / ANginx.RequetesS : 0;
  if (ANous.P99Ms > 0 && ANginx.P99Ms > 0) {
    AEtat.counters["p99_ms"] = ANous.P99Ms;
    AEtat.counters["nginx_p99_ms"] = ANginx.P99Ms;
    AEtat.counters["rapport_p99"] = ANous.P99Ms / ANginx.P99Ms;
  }
  if (ANous.Erreurs > 0 || ANginx.Erreurs > 0 || ANous.RequetesS == 0 || ANginx.RequetesS == 0)
    AEtat.SkipWithError("a server answered errors or nothing (its responses were not 2xx or 3xx)");
}

void ServeurHttpContreNginx(benchmark::State& AEtat) {
  if (!OutilsPresentsBench(AEtat)) return;
  EpinglerServeurBench();
  const std::filesystem::path dossier = DossierTemporaireBench();
  std::ofstream(dossier / "fichier") << std::string(1024, 'x');
  for (auto _ : AEtat) {
    IPtr<TGestionBench> gestion = Creer<TGestionBench>();
    const TMesureWrk nous = MesurerServeurBench(dossier, *gestion, "fichier", {});
    const TMesureWrk nginx = MesurerNginxBench(dossier, "fichier", false, {});
    NoterContreNginx(AEtat, nous, nginx);
  }
  std::error_code ignore;
  std::filesystem::remove_all(dossier, ignore);
}

// A page of about 20 KiB, compressible as the console's pages are.
std::string PageHtmlBench() {
  std::string page = "<!DOCTYPE html><html><head><title>Planning</title></head><body><table>";
  for (int i = 0; page.size() < 20 * 1024 - 32; ++i)
    page += "<tr><td class=\"cours\">Cours " + std::to_string(i) + "</td><td>Salle " +
            std::to_string(i * 7 % 97) + "</td></tr>";
  return page + "</table></body></html>";
}

// The page asked with "Accept-Encoding: gzip", from us (AMesurerNous with the
// folder, the page, the headers and wrk's settings) then from nginx serving
// "page.html".
template <typename TMesurerNous>
void PageGzipContreNginx(benchmark::State& AEtat, TReglagesWrk AReglages, TMesurerNous AMesurerNous) {
  if (!OutilsPresentsBench(AEtat)) return;
  EpinglerServeurBench();
  const std::filesystem::path dossier = DossierTemporaireBench();
  const std::string page = PageHtmlBench();
  std::ofstream(dossier / "page.html") << page;
  const std::vector<std::string> entetes = {"Accept-Encoding: gzip"};
  for (auto _ : AEtat) {
    const TMesureWrk nous = AMesurerNous(dossier, page, entetes, AReglages);
    const TMesureWrk nginx = MesurerNginxBench(dossier, "page.html", true, entetes, AReglages);
    NoterContreNginx(AEtat, nous, nginx);
  }
  std::error_code ignore;
  std::filesystem::remove_all(dossier, ignore);
}

void ServeurHttpGzipContreNginx(benchmark::State& AEtat) {
  PageGzipContreNginx(AEtat, {}, [](const std::filesystem::path& ADossier, const std::string& APage,
                                    const std::vector<std::string>& AEntetes, TReglagesWrk) {
    IPtr<TGestionGzipBench> gestion = Creer<TGestionGzipBench>(std::vector<uint8_t>(APage.begin(), APage.end()));
    return MesurerServeurBench(ADossier, *gestion, "page.html", AEntetes);
  });
}

// The wait of the controller without windows: while it waits, the idle
// services run (the HTTP server's cycles among them), and it sleeps until
// the I/O thread wakes it.
class TAttenteServicesBench final : public TAttenteBloquante {
 protected:
  void EtatInactivite(bool& AAttendre, bool& AVerifierApresTraitement) override {
    const bool toutFait = TServicesApplication::Invoquer(dsiIdle);
    AAttendre = toutFait;
    AVerifierApresTraitement = toutFait;
  }
};

// The page, as a console page handler answers it: not public, so it runs
// only under the administration session its request names.
class TTraitementPageBench final : public TTraitementRequeteHttp {
 public:
  explicit TTraitementPageBench(std::vector<uint8_t> APage) : FPage(std::move(APage)) {}
  void ComposerReponse(TEchangeConnexionHttp& AEchange) override {
    AEchange.SetTypeContenu(u"text/html");
    AEchange.SetFluxReponse(FPage);
  }

 private:
  std::vector<uint8_t> FPage;
};

// The controller's sessions manager with its application session and the
// session of the administrator of the first connection, which the console's
// requests name.
struct TSessionsBench {
  TSessionsBench() {
    Gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiApplication>(Information));
    Gestion->AjouterRemplisseurSession(Creer<TRemplisseurSessionApplicative>());
    Gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdminServeurPremiereConnexion>());
    Gestion->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdminServeurPremiereConnexion>());
    Gestion->CreerSessionApplicative();
    TypeDescripteurAcces acces;
    acces.IdentUtilisateur = kIdentAdminServeurPremiereConnexion;
    Administrateur = Gestion->CreerSessionClientHttp(TGUID{}, QL_GUID("{AAAAAAAA-0000-0000-0000-000000000001}"),
                                                     nullptr, acces, false, u"");
  }
  ~TSessionsBench() { Gestion->FermerToutesSessions(); }
  TSessionsBench(const TSessionsBench&) = delete;
  TSessionsBench& operator=(const TSessionsBench&) = delete;

  const IPtr<IInformationApplication> Information =
      Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64,
                                     FRANCE, seAucune);
  const IPtr<IGestionSessionsUtilisateurs> Gestion = Creer<TGestionSessionsUtilisateurs>(
      Information, Creer<TGestionSessionCourante>(), Creer<TNotifieurChangementSession>(),
      Creer<TNotifieurEventImpactantSession>(), nullptr, nullptr);
  IPtr<ISessionUtilisateur> Administrateur;
};

// AAiguilleur's routes through the controller's pipeline on a free port of
// 127.0.0.1 ("/a/" with the user's own reservation, publication root "/a"),
// served by the idle services of this thread (AAttente, the application's
// wait) while wrk asks for "/a/" + AChemin with AEntetes and AReglages.
TMesureWrk MesurerServeurConnexionBench(const std::filesystem::path& ADossier, TAiguilleurHttp& AAiguilleur,
                                        TGestionnaireCompresseursHttp& ACompresseurs,
                                        const IPtr<IImpersonnalisationUtilisateur>& AImpersonnalisation,
                                        TAttenteServicesBench& AAttente, const std::string& AChemin,
                                        const std::vector<std::string>& AEntetes, TReglagesWrk AReglages = {}) {
  TGestionnaireJournauxHttp journaux;
  std::string prefixe;
  IPtr<TServeurConnexionHttp> serveur;
  // A port another process took meanwhile: another one.
  for (int essai = 0; !serveur; ++essai) {
    const platform::TParametresServeurHttp parametres = ReserverPrefixeBench(ADossier, prefixe);
    serveur = Creer<TServeurConnexionHttp>(Utf8VersString(prefixe), &AAiguilleur, &ACompresseurs, &journaux,
                                           AImpersonnalisation, nullptr,
                                           EnsembleVerbesHttp({kVerbeHttpGet, kVerbeHttpHead, kVerbeHttpPost}),
                                           parametres);
    serveur->SetRacine(u"/a");
    try {
      serveur->SetActif(true);
    } catch (const Exception&) {
      serveur->Fermer();
      serveur = nullptr;
      if (essai == kEssaisPortBench - 1) throw;
    }
  }
  const TMesureWrk mesure =
      MesurerWrk(prefixe + AChemin, AEntetes, AReglages,
                 [&] { AAttente.Attendre(Creer<TConditionAttenteDelai>(20), 20); });
  serveur->SetActif(false);
  serveur->Fermer();
  return mesure;
}

// The page through the controller's pipeline, asked with AEntetes and the
// administrator's session header.
TMesureWrk MesurerPipelineBench(const std::filesystem::path& ADossier, const std::string& APage,
                                std::vector<std::string> AEntetes, TReglagesWrk AReglages) {
  const IPtr<TAttenteServicesBench> attente = Creer<TAttenteServicesBench>();
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(IAttente::IID, attente);
  TMesureWrk mesure;
  {
    TSessionsBench sessions;
    const IPtr<IImpersonnalisationUtilisateur> impersonnalisation = Creer<TImpersonnalisationUtilisateurConsoleHeb>(
        sessions.Gestion, String((ADossier / "journaux").u16string()), nullptr);
    TAiguilleurHttp aiguilleur;
    aiguilleur.AjouterLienUrl(
        GRH_Get, u"/page.html",
        std::make_unique<TTraitementPageBench>(std::vector<uint8_t>(APage.begin(), APage.end())));
    TGestionnaireCompresseursHttp compresseurs;
    compresseurs.AjouterCompresseur(Creer<TCompresseurGZip>());
    compresseurs.AjouterCompresseur(Creer<TCompresseurDeflate>());
    compresseurs.SetActif(true);
    AEntetes.push_back("X-IdSessionAdministrateur: " + StringVersUtf8(sessions.Administrateur->GetIdSession().EnTexte()));
    mesure = MesurerServeurConnexionBench(ADossier, aiguilleur, compresseurs, impersonnalisation, *attente, "page.html",
                                          AEntetes, AReglages);
  }
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IAttente::IID);
  return mesure;
}

void PageConsoleContreNginx(benchmark::State& AEtat) {
  PageGzipContreNginx(AEtat, {static_cast<int>(AEtat.range(0)), 5}, MesurerPipelineBench);
}

// The description of the port GestionUtilisateurs as the build writes its
// template, its fixed placeholders filled as the controller fills them.
constexpr char16_t kServiceWsdlBench[] = u"GestionUtilisateurs";

String ModeleWsdlBench() {
  const TypeRecensementServiceSoap recensement{kEspaceDeNomsServicesSoap, kPrefixeActionSoapServices,
                                               kOptionsInvocationServicesSoap};
  for (const TypeServiceSoapControleur& service : ServicesSoapControleur()) {
    if (service.NomWsdl != kServiceWsdlBench || service.DeclarerPort == nullptr) continue;
    const TInterfaceSoap* interface = &service.DeclarerPort(service.NomPort, recensement);
    return Utf8VersString(GenererModeleWsdl(std::span(&interface, 1), RegistreTypesSoap()));
  }
  return {};
}

// The description through the controller's pipeline, its handler public
// (no session).
TMesureWrk MesurerWsdlBench(const std::filesystem::path& ADossier, const String& AModele, TReglagesWrk AReglages) {
  const IPtr<TAttenteServicesBench> attente = Creer<TAttenteServicesBench>();
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(IAttente::IID, attente);
  TMesureWrk mesure;
  {
    TAiguilleurHttp aiguilleur;
    AjouterLienWsdl(aiguilleur, kServiceWsdlBench,
                    std::make_unique<TTraitementRequeteWsdl>(AModele, kServiceWsdlBench, kEspaceDeNomsServicesSoap,
                                                             kPrefixeActionSoapServices));
    TGestionnaireCompresseursHttp compresseurs;
    compresseurs.AjouterCompresseur(Creer<TCompresseurGZip>());
    compresseurs.AjouterCompresseur(Creer<TCompresseurDeflate>());
    compresseurs.SetActif(true);
    mesure = MesurerServeurConnexionBench(ADossier, aiguilleur, compresseurs, nullptr, *attente,
                                          StringVersUtf8(kServiceWsdlBench) + ".wsdl", {}, AReglages);
  }
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IAttente::IID);
  return mesure;
}

void WsdlContreNginx(benchmark::State& AEtat) {
  if (!OutilsPresentsBench(AEtat)) return;
  EpinglerServeurBench();
  const String modele = ModeleWsdlBench();
  if (modele.empty()) return AEtat.SkipWithError("no description of the port");
  const std::filesystem::path dossier = DossierTemporaireBench();
  // nginx's copy: the text our handler answers, with nginx's own URL (the
  // same length: both ports have five digits).
  String texte = RemplacerTout(modele, kMarqueNomServiceWsdl, kServiceWsdlBench);
  texte = RemplacerTout(texte, kMarqueEspaceDeNomsWsdl, kEspaceDeNomsServicesSoap);
  texte = RemplacerTout(texte, kMarquePrefixeActionSoapWsdl, kPrefixeActionSoapServices);
  texte = RemplacerTout(texte, kMarqueUrlPubliqueWsdl, u"http://127.0.0.1:20000/a");
  std::ofstream(dossier / "description.wsdl", std::ios::binary) << StringVersUtf8(texte);
  const TReglagesWrk reglages{static_cast<int>(AEtat.range(0)), 5};
  for (auto _ : AEtat) {
    const TMesureWrk nous = MesurerWsdlBench(dossier, modele, reglages);
    const TMesureWrk nginx = MesurerNginxBench(dossier, "description.wsdl", false, {}, reglages);
    NoterContreNginx(AEtat, nous, nginx);
  }
  std::error_code ignore;
  std::filesystem::remove_all(dossier, ignore);
}

// 200 KiB of an image's entropy, embedded as the program's resource file
// "FichiersRessource/bench/image.png" for the process's life.
constexpr size_t kTailleFichierRessourceBench = 200 * 1024;

const std::vector<uint8_t>& OctetsFichierRessourceBench() {
  static const std::vector<uint8_t> octets = [] {
    std::vector<uint8_t> resultat(kTailleFichierRessourceBench);
    std::mt19937 alea(1234);
    for (uint8_t& octet : resultat) octet = static_cast<uint8_t>(alea());
    return resultat;
  }();
  return octets;
}

void InscrireFichierRessourceBench() {
  static const TypeRessourceProgramme table[] = {{"WEB_FICHIERSRESSOURCE_BENCH_IMAGE_PNG", OctetsFichierRessourceBench()}};
  static const TInscriptionRessourcesProgramme inscription(table);
}

// The resource file through the controller's pipeline, its handler public.
TMesureWrk MesurerFichierRessourceBench(const std::filesystem::path& ADossier) {
  InscrireFichierRessourceBench();
  const IPtr<TAttenteServicesBench> attente = Creer<TAttenteServicesBench>();
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(IAttente::IID, attente);
  TMesureWrk mesure;
  {
    TConteneurProjetsHttp conteneur;
    TAiguilleurHttp aiguilleur;
    aiguilleur.AjouterFiltre(std::make_unique<TFiltreRequeteFichiersDll>(),
                             std::make_unique<TTraitementRequeteFichiersDll>(&conteneur));
    TGestionnaireCompresseursHttp compresseurs;
    mesure = MesurerServeurConnexionBench(ADossier, aiguilleur, compresseurs, nullptr, *attente,
                                          "FichiersRessource/bench/image.png", {});
  }
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IAttente::IID);
  return mesure;
}

void FichierRessourceContreNginx(benchmark::State& AEtat) {
  if (!OutilsPresentsBench(AEtat)) return;
  EpinglerServeurBench();
  const std::filesystem::path dossier = DossierTemporaireBench();
  std::filesystem::create_directories(dossier / "FichiersRessource" / "bench");
  const std::vector<uint8_t>& octets = OctetsFichierRessourceBench();
  std::ofstream(dossier / "FichiersRessource" / "bench" / "image.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
  for (auto _ : AEtat) {
    const TMesureWrk nous = MesurerFichierRessourceBench(dossier);
    const TMesureWrk nginx = MesurerNginxBench(dossier, "FichiersRessource/bench/image.png", false, {});
    NoterContreNginx(AEtat, nous, nginx);
  }
  std::error_code ignore;
  std::filesystem::remove_all(dossier, ignore);
}

BENCHMARK(ServeurHttpContreNginx)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(PageConsoleContreNginx)->ArgName("connexions")->Arg(1)->Arg(16)->Arg(64)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(WsdlContreNginx)->ArgName("connexions")->Arg(1)->Arg(16)->Arg(64)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(ServeurHttpGzipContreNginx)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(FichierRessourceContreNginx)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace ql::mesure_ServeurHttp
