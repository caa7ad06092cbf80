// Reading a table body of the database file, against a plain sequential
// read of the same file, in the same run: 100,000 user-like articles of 20
// fields (nine texts) written by the body to a file;
// - the body reads the file into an empty table: each record's marker,
//   its net record through the record's serializer, the table's record
//   constructed from it in place by the conversion derived from both
//   records' declarations (its texts moved) and the addition to the table
//   with its ident index;
// - the peer reads the same file into memory and decodes each record's
//   fields one after another into a plain structure (UTF-8 texts kept as
//   they are), appended to a vector reserved once for the whole run.
// The goal: the body at least 0.3 times the peer's speed.
// Run pinned: taskset -c 7 CorpsNetXiBench --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "data/netbase/NetXiParNom.h"
#include "data/netbase/NetXiTrans.h"
#include "data/tables/XiCS.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/base/TypeInfoArticle.h"
#include "platform/systeme/Processus.h"

namespace ql {
namespace {

struct TUtilisateurBench {
  uint32_t Ident = 0;
  String Nom;
  String Prenom;
  String Login;
  String Email;
  String Telephone;
  String Adresse;
  String Ville;
  String CodePostal;
  String Fonction;
  int32_t Age = 0;
  int32_t Profil = 0;
  int32_t Groupe = 0;
  int32_t Service = 0;
  double DateCreation = 0;
  double DerniereConnexion = 0;
  bool Actif = false;
  bool Administrateur = false;
  uint32_t Photo = 0;
  int32_t Langue = 0;
};
QL_ARTICLE(TUtilisateurBench, Ident, Nom, Prenom, Login, Email, Telephone, Adresse, Ville, CodePostal, Fonction, Age,
           Profil, Groupe, Service, DateCreation, DerniereConnexion, Actif, Administrateur, Photo, Langue)

// The stored layout: the same fields.
struct TUtilisateurNetBench : TUtilisateurBench {};
QL_ARTICLE(TUtilisateurNetBench, Ident, Nom, Prenom, Login, Email, Telephone, Adresse, Ville, CodePostal, Fonction,
           Age, Profil, Groupe, Service, DateCreation, DerniereConnexion, Actif, Administrateur, Photo, Langue)

class TXiUtilisateurBench : public TXiClientServeur<TUtilisateurBench> {
  QL_CLASSE(TXiUtilisateurBench, TXiClientServeur_)
};

// Its conversions come from the two records' declarations: the article of a
// record read from the file is built from it in place, its texts moved.
class TNetXiUtilisateurBench : public TNetXiParNom<TNetXiTrans, TUtilisateurBench, TUtilisateurNetBench> {
  QL_CLASSE(TNetXiUtilisateurBench, TNetXiTrans)

 public:
  using TNetXiParNom::TNetXiParNom;
};

constexpr int32_t kNbUtilisateurs = 100000;

// A table and its body.
struct TCorpsBench {
  IPtr<TXiUtilisateurBench> Table = Creer<TXiUtilisateurBench>();
  TObjetPossede<TNetXiUtilisateurBench> Corps =
      CreerPossede<TNetXiUtilisateurBench>(nullptr, nullptr, Table.Get(), String(u"Utilisateurs"), nullptr,
                                           std::vector<uint32_t>{1}, 200, false, TypeInfosArticle{});
};

// The body's file, removed at the end of the run.
struct TFichierCorpsBench {
  std::filesystem::path Chemin;
  ~TFichierCorpsBench() {
    std::error_code ignore;
    std::filesystem::remove(Chemin, ignore);
  }
};

// The body of kNbUtilisateurs articles, written once to a file.
const std::filesystem::path& FichierCorpsBench() {
  static const TFichierCorpsBench fichierCorps{[] {
    const std::filesystem::path fichier =
        std::filesystem::temp_directory_path() /
        ("ql-bench-corps-" + std::to_string(platform::IdentifiantProcessusCourant()));
    TCorpsBench source;
    for (int32_t i = 0; i < kNbUtilisateurs; ++i) {
      TUtilisateurBench u;
      u.Nom = Format(u"Nom%d", i);
      u.Prenom = u"Prénom";
      u.Login = Format(u"login.%d", i);
      u.Email = Format(u"utilisateur%d@exemple.fr", i);
      u.Telephone = u"01 23 45 67 89";
      u.Adresse = u"12 rue des Écoles";
      u.Ville = u"Montpellier";
      u.CodePostal = u"34000";
      u.Fonction = u"Professeur";
      u.Age = 30 + i % 30;
      u.Profil = i % 7;
      u.Groupe = i % 100;
      u.Service = i % 12;
      u.DateCreation = 45000.5 + i;
      u.DerniereConnexion = 45100.25 + i;
      u.Actif = i % 2 == 0;
      u.Photo = static_cast<uint32_t>(i);
      u.Langue = 1036;
      source.Table->CreerArticle(u);
    }
    TMemoryStream flux;
    const IPtr<IContexteSerialisation> contexte;
    TFormateurBinaireLocal formateur(flux, contexte);
    source.Corps->Serialiser(formateur, TFSTout::Classe());
    std::ofstream(fichier, std::ios::binary)
        .write(reinterpret_cast<const char*>(flux.Memory()), static_cast<std::streamsize>(flux.GetSize()));
    return fichier;
  }()};
  return fichierCorps.Chemin;
}

// The file's bytes, read in one call.
std::vector<uint8_t> LireFichierBench() {
  const std::filesystem::path& chemin = FichierCorpsBench();
  std::vector<uint8_t> octets(static_cast<size_t>(std::filesystem::file_size(chemin)));
  std::ifstream(chemin, std::ios::binary)
      .read(reinterpret_cast<char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
  return octets;
}

void BM_CorpsNetXi_LireFichier(benchmark::State& AEtat) {
  // The file is written before the first timed read, whichever bench runs
  // first.
  FichierCorpsBench();
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    auto lecteur = std::make_unique<TCorpsBench>();
    AEtat.ResumeTiming();
    const std::vector<uint8_t> octets = LireFichierBench();
    TFluxLectureOctets flux(octets);
    const IPtr<IContexteSerialisation> contexte;
    TFormateurBinaireLocal formateur(flux, contexte);
    lecteur->Corps->Deserialiser(formateur, TFSTout::Classe());
    benchmark::DoNotOptimize(lecteur->Table->GetNbArticles());
    AEtat.PauseTiming();
    lecteur.reset();
    AEtat.ResumeTiming();
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * kNbUtilisateurs);
}
BENCHMARK(BM_CorpsNetXi_LireFichier)->Unit(benchmark::kMillisecond);

// The peer's structure: the same fields, texts in UTF-8.
struct TUtilisateurPlat {
  uint32_t Ident;
  std::string Textes[9];
  int32_t Entiers[4];
  double Dates[2];
  bool Booleens[2];
  uint32_t Photo;
  int32_t Langue;
};

template <class T>
T LirePlat(const uint8_t*& APosition) {
  T valeur;
  std::memcpy(&valeur, APosition, sizeof(T));
  APosition += sizeof(T);
  return valeur;
}

void BM_LecturePlate_LireFichier(benchmark::State& AEtat) {
  // The array is kept from one iteration to the next (its pages already
  // touched), in the peer's favour.
  auto utilisateurs = std::make_unique<std::vector<TUtilisateurPlat>>();
  utilisateurs->reserve(kNbUtilisateurs);
  FichierCorpsBench();
  for (auto _ : AEtat) {
    const std::vector<uint8_t> octets = LireFichierBench();
    const uint8_t* p = octets.data();
    LirePlat<uint32_t>(p);
    const int32_t nombre = LirePlat<int32_t>(p);
    utilisateurs->reserve(static_cast<size_t>(nombre));
    for (int32_t i = 0; i < nombre; ++i) {
      if (LirePlat<int32_t>(p) != kMarqueArticleEcrit) std::abort();
      TUtilisateurPlat& u = utilisateurs->emplace_back();
      u.Ident = LirePlat<uint32_t>(p);
      for (std::string& texte : u.Textes) {
        const auto taille = static_cast<size_t>(LirePlat<int32_t>(p));
        texte.assign(reinterpret_cast<const char*>(p), taille);
        p += taille;
      }
      for (int32_t& entier : u.Entiers) entier = LirePlat<int32_t>(p);
      for (double& date : u.Dates) date = LirePlat<double>(p);
      for (bool& booleen : u.Booleens) booleen = LirePlat<uint8_t>(p) != 0;
      u.Photo = LirePlat<uint32_t>(p);
      u.Langue = LirePlat<int32_t>(p);
    }
    if (p != octets.data() + octets.size()) std::abort();
    benchmark::DoNotOptimize(utilisateurs->size());
    AEtat.PauseTiming();
    utilisateurs->clear();
    AEtat.ResumeTiming();
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * kNbUtilisateurs);
}
BENCHMARK(BM_LecturePlate_LireFichier)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql
