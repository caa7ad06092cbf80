// CompresserOctets and DecompresserOctets (gzip format, level 1, memory level
// 9) on 1 MiB of JSON-like text, against zlib's deflate and inflate called
// directly with the same parameters: one deflate call over a buffer of
// deflateBound's size, and one inflate call into a buffer of the known size
// (the direct call knows the output size; DecompresserOctets does not).
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "data/utilitaires/CompressionOctets.h"

namespace ql {
namespace {

// Built on the first call and kept in a static, so each benchmark works on the same bytes. A
// benchmark that first calls this inside its timed loop pays for the building in that iteration.
const std::vector<uint8_t>& TexteJsonBench() {
  static const std::vector<uint8_t> texte = [] {
    std::string s;
    // The loop stops once the text reaches 1 MiB (1,048,576 bytes), usually a little past it; the
    // resize below then cuts the last record short. The name number steps by 919 modulo 1000 (0,
    // 919, 838, ...), so names repeat only after 1000 records.
    for (int i = 0; s.size() < (1u << 20); ++i)
      s += "{\"id\":" + std::to_string(i) + ",\"nom\":\"Eleve " + std::to_string(i * 7919 % 1000) +
           "\",\"classe\":\"" + std::to_string(i % 40) + "e\",\"actif\":" + (i % 3 ? "true" : "false") + "},";
    s.resize(1u << 20);
    return std::vector<uint8_t>(s.begin(), s.end());
  }();
  return texte;
}

std::vector<uint8_t> DeflateDirect(const std::vector<uint8_t>& AEntree) {
  z_stream flux{};
  // Adding 16 to MAX_WBITS (15 + 16 = 31) asks zlib for a gzip header and trailer instead of its
  // own. This comes before deflateBound, whose answer depends on the parameters set here.
  deflateInit2(&flux, 1, Z_DEFLATED, MAX_WBITS + 16, 9, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> sortie(deflateBound(&flux, AEntree.size()));
  flux.next_in = const_cast<Bytef*>(AEntree.data());
  flux.avail_in = static_cast<uInt>(AEntree.size());
  flux.next_out = sortie.data();
  flux.avail_out = static_cast<uInt>(sortie.size());
  deflate(&flux, Z_FINISH);
  // The bound is a worst case, so the buffer is trimmed to the bytes really written.
  sortie.resize(flux.total_out);
  deflateEnd(&flux);
  return sortie;
}

// ATaille must be at least the inflated size, as the single inflate call has no second buffer to
// go on into.
std::vector<uint8_t> InflateDirect(const std::vector<uint8_t>& AEntree, size_t ATaille) {
  z_stream flux{};
  inflateInit2(&flux, MAX_WBITS + 16);
  std::vector<uint8_t> sortie(ATaille);
  flux.next_in = const_cast<Bytef*>(AEntree.data());
  flux.avail_in = static_cast<uInt>(AEntree.size());
  flux.next_out = sortie.data();
  flux.avail_out = static_cast<uInt>(sortie.size());
  inflate(&flux, Z_FINISH);
  sortie.resize(flux.total_out);
  inflateEnd(&flux);
  return sortie;
}

void Compresser_CompresserOctets(benchmark::State& AEtat) {
  for (auto _ : AEtat) {
    std::vector<uint8_t> octets = TexteJsonBench();
    CompresserOctets(octets, fcoGZip);
    benchmark::DoNotOptimize(octets);
  }
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations() * TexteJsonBench().size()));
}
void Compresser_Zlib(benchmark::State& AEtat) {
  for (auto _ : AEtat) {
    // DeflateDirect only reads its input; the copy is there to match the one the CompresserOctets
    // benchmark makes for its in-place call.
    std::vector<uint8_t> octets = TexteJsonBench();
    benchmark::DoNotOptimize(DeflateDirect(octets));
  }
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations() * TexteJsonBench().size()));
}

void Decompresser_DecompresserOctets(benchmark::State& AEtat) {
  // Compressed before the loop, by the same direct call as in Decompresser_Zlib, so both
  // decompressors read identical input.
  const std::vector<uint8_t> compresse = DeflateDirect(TexteJsonBench());
  // Compressed size over original size: 0.25 would mean four times smaller.
  AEtat.counters["ratio"] = static_cast<double>(compresse.size()) / static_cast<double>(TexteJsonBench().size());
  for (auto _ : AEtat) {
    std::vector<uint8_t> octets = compresse;
    DecompresserOctets(octets, fcoGZip);
    if (octets.size() != TexteJsonBench().size()) AEtat.SkipWithError("inflated size differs");
    benchmark::DoNotOptimize(octets);
  }
  // Counts inflated bytes, not compressed ones, so the rate compares with the compression
  // benchmarks.
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations() * TexteJsonBench().size()));
}
void Decompresser_Zlib(benchmark::State& AEtat) {
  const std::vector<uint8_t> compresse = DeflateDirect(TexteJsonBench());
  for (auto _ : AEtat) {
    std::vector<uint8_t> octets = compresse;
    benchmark::DoNotOptimize(InflateDirect(octets, TexteJsonBench().size()));
  }
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations() * TexteJsonBench().size()));
}

BENCHMARK(Compresser_CompresserOctets)->Unit(benchmark::kMicrosecond);
BENCHMARK(Compresser_Zlib)->Unit(benchmark::kMicrosecond);
BENCHMARK(Decompresser_DecompresserOctets)->Unit(benchmark::kMicrosecond);
BENCHMARK(Decompresser_Zlib)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ql
