// The dispatcher and the response compression of the HTTP server, each
// against a named peer in the same run:
// - Aiguilleur_ChercherTraitement: TAiguilleurHttp::ChercherTraitement for
//   a cycle of requests over a dispatcher of 40 GET links and 3 filters
//   (each URL written in another case than its link, and one request in
//   five that no link takes, which goes through the 3 filters to the
//   default handler). Peer: Aiguilleur_PairUnorderedMap, a
//   std::unordered_map lookup of the same keys, normalised beforehand.
//   Aiguilleur_PairNormalisant adds to the peer the normalisation the
//   dispatcher does per request (decoding the relative URL, then the link
//   key), which shows the share of the search itself.
// - Compression_CompresserStream: TGestionnaireCompresseursHttp::
//   CompresserStream of a 200 KiB script for a client sending
//   "Accept-Encoding: gzip, deflate" (gzip, level 1, as the server codes).
//   Peer: Compression_PairZlib, zlib's deflate called directly with the
//   same parameters (gzip wrapper, level 1, memory level 9) in one call
//   over a buffer of deflateBound's size.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/internet/CodageUrl.h"
#include "framework/objets/ObjetInterfacable.h"
#include "web/http/CompresseurHttp.h"
#include "web/http/GestionnaireCompresseursHttp.h"
#include "web/http/TraitementRequeteHttp.h"

namespace ql {
namespace {

constexpr int kNombreLiens = 40;

// An exchange of a GET on that path, prepared as the pipeline prepares it.
IPtr<TEchangeConnexionHttp> EchangeGet(const std::string& AChemin, const std::string& AAcceptEncoding = {}) {
  const std::string url = "http://127.0.0.1:8080" + AChemin;
  platform::TRequeteHttpRecue requete;
  requete.IdRequete = 1;
  requete.Verbe = platform::VerbeHttp::Get;
  requete.TexteVerbe = "GET";
  requete.UrlComplete = url;
  requete.Chemin = AChemin;
  requete.EntetesConnus[platform::IndiceEnteteHttp(kEnteteHttpAcceptEncoding)] = AAcceptEncoding;
  const std::vector<uint8_t> enregistrement = platform::EcrireRequeteHttpRecue(requete);
  IPtr<TEchangeConnexionHttp> echange = Creer<TEchangeConnexionHttp>(String(u"/kx/administration"), nullptr);
  echange->SetTailleTamponRequete(platform::kTailleTamponRequeteHttp);
  std::copy(enregistrement.begin(), enregistrement.end(), echange->TamponRequete());
  echange->InitialiserDepuisRequete();
  return echange;
}

class TTraitementVide final : public TTraitementRequeteHttp {
 public:
  void ComposerReponse(TEchangeConnexionHttp&) override {}
};

// Concerned by the relative URLs beginning with its prefix.
class TFiltrePrefixe final : public TFiltreTraitementRequeteHttp {
 public:
  explicit TFiltrePrefixe(String APrefixe) : TFiltreTraitementRequeteHttp(GRH_Get), FPrefixe(std::move(APrefixe)) {}
  bool EstConcernePar(TEchangeConnexionHttp&, const String& AUrl) override { return AUrl.starts_with(FPrefixe); }

 private:
  String FPrefixe;
};

std::string NomLien(int AIndice) {
  static const char* const kDossiers[] = {"Scripts", "Styles", "Images", "Services", "Pages"};
  return "/" + std::string(kDossiers[AIndice % 5]) + "/Ressource" + std::to_string(AIndice) + ".js";
}

struct TBancAiguilleur {
  TAiguilleurHttp Aiguilleur;
  std::vector<IPtr<TEchangeConnexionHttp>> Echanges;
  std::unordered_map<String, TTraitementRequeteHttp*> Table;
  std::vector<String> Cles;           // the requests' keys, normalised
  std::vector<String> UrlsRelatives;  // the requests' relative URLs, as sent

  TBancAiguilleur() {
    for (int i = 0; i < kNombreLiens; ++i) {
      const String url = Utf8VersString(NomLien(i));
      auto traitement = std::make_unique<TTraitementVide>();
      Table.emplace(TAiguilleurHttp::TransformerUrl(url), traitement.get());
      Aiguilleur.AjouterLienUrl(GRH_Get, url, std::move(traitement));
    }
    for (const char16_t* prefixe : {u"/FichiersRessource/", u"/testsmocha", u"/telechargement/"})
      Aiguilleur.AjouterFiltre(std::make_unique<TFiltrePrefixe>(prefixe), std::make_unique<TTraitementVide>());
    Aiguilleur.SetTraitementParDefaut(GRH_Get, std::make_unique<TTraitementVide>());
    for (int i = 0; i < kNombreLiens; ++i) {
      std::string chemin = NomLien(i);
      std::transform(chemin.begin(), chemin.end(), chemin.begin(), [](unsigned char c) { return std::toupper(c); });
      Ajouter("/kx/administration" + chemin);
      if (i % 4 == 3) Ajouter("/kx/administration/inconnu/page" + std::to_string(i) + ".html");
    }
  }

  void Ajouter(const std::string& AChemin) {
    Echanges.push_back(EchangeGet(AChemin));
    UrlsRelatives.push_back(Echanges.back()->GetUrlRelative());
    Cles.push_back(TAiguilleurHttp::TransformerUrl(DecoderUrl(UrlsRelatives.back())));
  }
};

void Aiguilleur_ChercherTraitement(benchmark::State& AEtat) {
  TBancAiguilleur banc;
  size_t i = 0;
  for (auto _ : AEtat) {
    TTraitementRequeteHttp* traitement = nullptr;
    benchmark::DoNotOptimize(banc.Aiguilleur.ChercherTraitement(*banc.Echanges[i], traitement));
    benchmark::DoNotOptimize(traitement);
    if (++i == banc.Echanges.size()) i = 0;
  }
}

void Aiguilleur_PairUnorderedMap(benchmark::State& AEtat) {
  TBancAiguilleur banc;
  size_t i = 0;
  for (auto _ : AEtat) {
    const auto trouve = banc.Table.find(banc.Cles[i]);
    benchmark::DoNotOptimize(trouve == banc.Table.end() ? nullptr : trouve->second);
    if (++i == banc.Cles.size()) i = 0;
  }
}

void Aiguilleur_PairNormalisant(benchmark::State& AEtat) {
  TBancAiguilleur banc;
  size_t i = 0;
  for (auto _ : AEtat) {
    const auto trouve = banc.Table.find(TAiguilleurHttp::TransformerUrl(DecoderUrl(banc.UrlsRelatives[i])));
    benchmark::DoNotOptimize(trouve == banc.Table.end() ? nullptr : trouve->second);
    if (++i == banc.UrlsRelatives.size()) i = 0;
  }
}

// 200 KiB of a generated script, compressible as scripts are.
const std::vector<uint8_t>& Script() {
  static const std::vector<uint8_t> script = [] {
    std::string texte;
    for (int i = 0; texte.size() < 200 * 1024; ++i)
      texte += "function traiter" + std::to_string(i) + "(aElement, aIndice) {\n  if (aElement.estVisible && aIndice > " +
               std::to_string(i * 37 % 1000) + ") {\n    return aElement.calculer(" + std::to_string(i % 17) +
               ");\n  }\n  return null;\n}\n";
    texte.resize(200 * 1024);
    return std::vector<uint8_t>(texte.begin(), texte.end());
  }();
  return script;
}

void Compression_CompresserStream(benchmark::State& AEtat) {
  TGestionnaireCompresseursHttp gestionnaire;
  gestionnaire.AjouterCompresseur(Creer<TCompresseurGZip>());
  gestionnaire.AjouterCompresseur(Creer<TCompresseurDeflate>());
  gestionnaire.SetActif(true);
  const IPtr<TEchangeConnexionHttp> echange = EchangeGet("/kx/administration/script.js", "gzip, deflate");
  std::vector<uint8_t> sortie;
  String format;
  bool compresse = false;
  for (auto _ : AEtat) {
    if (!gestionnaire.CompresserStream(Script(), *echange, sortie, format, compresse) || !compresse)
      throw std::logic_error("not coded");
    benchmark::DoNotOptimize(sortie.data());
  }
  AEtat.counters["octets_sortie"] = static_cast<double>(sortie.size());
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations()) * static_cast<int64_t>(Script().size()));
}

void Compression_PairZlib(benchmark::State& AEtat) {
  const std::vector<uint8_t>& entree = Script();
  std::vector<uint8_t> sortie;
  for (auto _ : AEtat) {
    z_stream flux{};
    if (deflateInit2(&flux, 1, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("zlib");
    sortie.resize(deflateBound(&flux, static_cast<uLong>(entree.size())));
    flux.next_in = const_cast<Bytef*>(entree.data());
    flux.avail_in = static_cast<uInt>(entree.size());
    flux.next_out = sortie.data();
    flux.avail_out = static_cast<uInt>(sortie.size());
    if (deflate(&flux, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("zlib");
    sortie.resize(flux.total_out);
    deflateEnd(&flux);
    benchmark::DoNotOptimize(sortie.data());
  }
  AEtat.counters["octets_sortie"] = static_cast<double>(sortie.size());
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations()) * static_cast<int64_t>(entree.size()));
}

BENCHMARK(Aiguilleur_ChercherTraitement);
BENCHMARK(Aiguilleur_PairUnorderedMap);
BENCHMARK(Aiguilleur_PairNormalisant);
BENCHMARK(Compression_CompresserStream)->Unit(benchmark::kMicrosecond);
BENCHMARK(Compression_PairZlib)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ql
