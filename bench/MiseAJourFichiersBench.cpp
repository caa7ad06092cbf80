// A 16 MiB file (under the body cap) downloaded through the file-update
// manager's worker, saved plain and saved encrypted (AES-256-CBC at rest),
// against the curl command line fetching the same file into a file, from
// nginx-light on loopback, in the same run. Each download of ours ends once
// the saved copy is in place (written beside it, flushed to the disk and
// renamed), curl's once its output file is written (not flushed); a curl run
// counts its process's start.
// Run as taskset -c 6,7 MiseAJourFichiersBench --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true: nginx runs on the last core of
// the set, the client (ours or curl) on the others.
// The counters: the median seconds of kNombreTransferts downloads of each,
// clair_s, chiffre_s, curl_s, and the ratios clair_sur_curl and
// chiffre_sur_curl (ours / curl: below 1 is faster than curl).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "comm/http/SessionsClientsHttp.h"
#include "controller/miseajour/GestionnaireMiseAJourFichiers.h"
#include "bench/CoeurPair.h"
#include "bench/NginxBench.h"
#include "platform/systeme/ProcessusEnfant.h"

namespace ql::mesure_MiseAJourFichiers {
namespace {

constexpr char kCurl[] = "/usr/bin/curl";
constexpr size_t kTailleFichier = size_t{16} << 20;
constexpr int kNombreTransferts = 7;

// nginx serving "gros.bin"; the saved copies go to "copies" beside it.
std::string UrlMaj(const mesure::TNginxBench& ANginx) {
  return "http://127.0.0.1:" + std::to_string(ANginx.Port()) + "/gros.bin";
}
std::filesystem::path CopiesMaj(const mesure::TNginxBench& ANginx) { return ANginx.Dossier() / "copies"; }

void EcrireGrosFichier(const std::filesystem::path& ADossier) {
  std::filesystem::create_directories(ADossier / "copies");
  std::mt19937 octets(171);
  std::string contenu(kTailleFichier, '\0');
  for (char& octet : contenu) octet = static_cast<char>(octets());
  std::ofstream(ADossier / "gros.bin", std::ios::binary) << contenu;
}

double SecondesMaj(std::chrono::steady_clock::time_point ADebut) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - ADebut).count();
}

double MedianeMaj(std::vector<double> AValeurs) {
  std::sort(AValeurs.begin(), AValeurs.end());
  return AValeurs[AValeurs.size() / 2];
}

class TAbonneMaj : public TImplemente<TObjetInterfacable, INotifMiseAJourFichier> {
 public:
  TAbonneMaj() : TImplemente(true) {}
  void SurReponse(const TGUID&, bool AAMettreAJour) override {
    ++Reponses;
    Echec = Echec || !AAMettreAJour;
  }
  void SurErreur(const TGUID&, StringView) override {
    ++Reponses;
    Echec = true;
  }
  int Reponses = 0;
  bool Echec = false;
};

// The seconds of one download of ours into a new saved copy.
double TelechargerNous(TGestionnaireMiseAJourFichiers& AGestionnaire, TAbonneMaj& AAbonne, const mesure::TNginxBench& ANginx,
                       bool AChiffrer) {
  const int avant = AAbonne.Reponses;
  const TGUID identifiant = CreerGUID();
  const auto debut = std::chrono::steady_clock::now();
  AGestionnaire.AjouterFichier(identifiant, u"copie.bin", Utf8VersString(CopiesMaj(ANginx).string()), u"",
                               {Utf8VersString(UrlMaj(ANginx))}, AChiffrer, false);
  while (AAbonne.Reponses == avant) {
    static_cast<void>(AGestionnaire.Service()->Executer());
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const double secondes = SecondesMaj(debut);
  static_cast<void>(AGestionnaire.SupprimerFichier(identifiant));
  std::filesystem::remove(CopiesMaj(ANginx) / "copie.bin");
  return secondes;
}

double TelechargerCurl(const mesure::TNginxBench& ANginx) {
  const std::string copie = (CopiesMaj(ANginx) / "curl.bin").string();
  const auto debut = std::chrono::steady_clock::now();
  platform::TProcessusEnfant curl(kCurl, {"curl", "-s", "-o", copie, UrlMaj(ANginx)});
  const int statut = curl.Attendre();
  const double secondes = SecondesMaj(debut);
  std::error_code erreur;
  const bool complet = std::filesystem::file_size(copie, erreur) == kTailleFichier;
  std::filesystem::remove(copie, erreur);
  return statut == 0 && complet ? secondes : -1;
}

void MiseAJourFichiersContreCurl(benchmark::State& AEtat) {
  if (::access(kCurl, X_OK) != 0 || ::access(mesure::kNginxBench, X_OK) != 0) {
    AEtat.SkipWithError("curl or nginx missing (scripts/installer-dependances.sh)");
    return;
  }
  const int coeur = mesure::CoeurPair();
  const mesure::TNginxBench nginx("ql-bench-maj-fichiers-", coeur, EcrireGrosFichier);
  mesure::EviterCoeurPair(coeur);
  const IPtr<TAbonneMaj> abonne = Creer<TAbonneMaj>();
  const IPtr<TGestionnaireMiseAJourFichiers> gestionnaire =
      Creer<TGestionnaireMiseAJourFichiers>(Creer<TSessionsClientsHttp>(nullptr, nullptr, false), nullptr);
  gestionnaire->Abonner(abonne);
  // The connection path and the files warmed up, for each.
  static_cast<void>(TelechargerNous(*gestionnaire, *abonne, nginx, false));
  static_cast<void>(TelechargerCurl(nginx));
  for (auto _ : AEtat) {
    std::vector<double> clair, chiffre, curl;
    for (int i = 0; i < kNombreTransferts; ++i) {
      clair.push_back(TelechargerNous(*gestionnaire, *abonne, nginx, false));
      chiffre.push_back(TelechargerNous(*gestionnaire, *abonne, nginx, true));
      curl.push_back(TelechargerCurl(nginx));
    }
    if (abonne->Echec || std::any_of(curl.begin(), curl.end(), [](double s) { return s < 0; })) {
      AEtat.SkipWithError("a download failed");
      return;
    }
    const double medianeCurl = MedianeMaj(curl);
    AEtat.counters["clair_s"] = MedianeMaj(clair);
    AEtat.counters["chiffre_s"] = MedianeMaj(chiffre);
    AEtat.counters["curl_s"] = medianeCurl;
    AEtat.counters["clair_sur_curl"] = MedianeMaj(clair) / medianeCurl;
    AEtat.counters["chiffre_sur_curl"] = MedianeMaj(chiffre) / medianeCurl;
  }
}

BENCHMARK(MiseAJourFichiersContreCurl)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace ql::mesure_MiseAJourFichiers
