// Zip archives: writing a 50 MB archive of mixed files (text, random bytes,
// sparse records; sizes from 1 KB to 4 MB) into memory, then extracting
// every entry, against zlib's raw deflate and inflate of the same bytes
// (platform/compression/CompressionZlib, the same zlib and level, the same 1 MiB
// buffers). The ratio of each pair is the archive's own overhead: headers,
// CRC-32, the directory, checks and copies. Run pinned to one core with
// interleaved repetitions, e.g.
//   taskset -c 5 ZipBench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "framework/archives/Zip.h"
#include "framework/base/Flux.h"
#include "platform/compression/CompressionZlib.h"

namespace ql::mesure_Zip {
namespace {

constexpr size_t kTailleTotale = 50u << 20;
constexpr size_t kTampon = 1u << 20;

struct TFichierBench {
  String Nom;
  std::vector<uint8_t> Octets;
};

// Text lines, random bytes and sparse records in turn, sizes growing then
// starting again, until 50 MB.
const std::vector<TFichierBench>& Fichiers() {
  static const std::vector<TFichierBench> fichiers = [] {
    std::vector<TFichierBench> resultat;
    std::mt19937 alea(42);
    size_t total = 0;
    for (int i = 0; total < kTailleTotale; ++i) {
      const size_t taille = std::min<size_t>(size_t{1024} << (i % 13), kTailleTotale - total);
      std::vector<uint8_t> octets(taille);
      switch (i % 3) {
        case 0:
          for (size_t k = 0; k < taille; ++k)
            octets[k] = static_cast<uint8_t>("Ligne de journal : connexion du poste atelier-"[k % 46] + (k / 46 % 7 == 0));
          break;
        case 1:
          for (uint8_t& o : octets) o = static_cast<uint8_t>(alea());
          break;
        default:
          for (size_t k = 0; k < taille; k += 64) octets[k] = static_cast<uint8_t>(alea());
      }
      total += taille;
      resultat.push_back({u"dossier" + String(1, static_cast<char16_t>(u'0' + i % 10)) + u"/fichier" +
                              String(1, static_cast<char16_t>(u'a' + i % 26)) + u".bin",
                          std::move(octets)});
    }
    return resultat;
  }();
  return fichiers;
}

std::vector<uint8_t> ArchiveEcrite() {
  TMemoryStream flux;
  TZipFile zip;
  zip.Open(flux, zmWrite);
  for (const TFichierBench& f : Fichiers()) zip.Add(f.Octets, f.Nom);
  zip.Close();
  return flux.ExtraireBytes();
}

void Ecrire_Zip(benchmark::State& AEtat) {
  for (auto _ : AEtat) benchmark::DoNotOptimize(ArchiveEcrite());
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations() * kTailleTotale));
}

// Each file deflated into 1 MiB buffers appended to one output.
std::vector<std::vector<uint8_t>> Deflates() {
  std::vector<std::vector<uint8_t>> resultat;
  std::vector<uint8_t> tampon(kTampon);
  for (const TFichierBench& f : Fichiers()) {
    platform::TDeflationBrute deflation;
    std::vector<uint8_t> sortie;
    deflation.Fournir(f.Octets.data(), f.Octets.size());
    bool termine = false;
    while (!termine) {
      const size_t n = deflation.Produire(tampon.data(), tampon.size(), true, termine);
      sortie.insert(sortie.end(), tampon.begin(), tampon.begin() + static_cast<ptrdiff_t>(n));
    }
    resultat.push_back(std::move(sortie));
  }
  return resultat;
}

void Ecrire_ZlibBrut(benchmark::State& AEtat) {
  for (auto _ : AEtat) benchmark::DoNotOptimize(Deflates());
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations() * kTailleTotale));
}

void Extraire_Zip(benchmark::State& AEtat) {
  const std::vector<uint8_t> archive = ArchiveEcrite();
  for (auto _ : AEtat) {
    TFluxLectureOctets flux(archive);
    TZipFile zip;
    zip.Open(flux, zmRead);
    for (int i = 0; i < zip.FileCount(); ++i) {
      TMemoryStream sortie;
      sortie.AjusterCapacite(zip.FileInfo(i).UncompressedSize);
      zip.Read(i, sortie);
      benchmark::DoNotOptimize(sortie.Memory());
    }
  }
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations() * kTailleTotale));
}

void Extraire_ZlibBrut(benchmark::State& AEtat) {
  const std::vector<std::vector<uint8_t>> compresses = Deflates();
  std::vector<uint8_t> tampon(kTampon);
  for (auto _ : AEtat) {
    for (size_t i = 0; i < compresses.size(); ++i) {
      const size_t taille = Fichiers()[i].Octets.size();
      platform::TInflationBrute inflation(taille);
      inflation.Fournir(compresses[i].data(), compresses[i].size());
      std::vector<uint8_t> sortie;
      sortie.reserve(taille);
      size_t n = 0;
      while (inflation.Produire(tampon.data(), tampon.size(), n) == platform::TEtatInflation::Encore || n > 0)
        sortie.insert(sortie.end(), tampon.begin(), tampon.begin() + static_cast<ptrdiff_t>(n));
      if (sortie.size() != taille) AEtat.SkipWithError("inflated size differs");
      benchmark::DoNotOptimize(sortie);
    }
  }
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations() * kTailleTotale));
}

BENCHMARK(Ecrire_Zip)->Unit(benchmark::kMillisecond);
BENCHMARK(Ecrire_ZlibBrut)->Unit(benchmark::kMillisecond);
BENCHMARK(Extraire_Zip)->Unit(benchmark::kMillisecond);
BENCHMARK(Extraire_ZlibBrut)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql::mesure_Zip
