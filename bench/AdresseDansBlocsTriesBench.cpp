// AdresseDansBlocsTries over 10,000 sorted IPv6 and IPv4 blocks against its
// peer, std::lower_bound over the same blocks held as pairs of 128-bit
// integers (first and last address). Both answer the same membership for
// the same pseudo-random addresses (half inside a block, half outside); the
// ratio of the two times is the figure to read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "framework/reseau/AdresseIp.h"

namespace ql {
namespace {

using TEntier128 = unsigned __int128;

struct TBlocEntier {
  TEntier128 Debut;
  TEntier128 Fin;
};

TEntier128 EnEntier(const TAdresseIp& AAdresse) {
  TEntier128 valeur = 0;
  for (uint8_t octet : AAdresse) valeur = valeur << 8 | octet;
  return valeur;
}

TAdresseIp DepuisEntier(TEntier128 AValeur) {
  TAdresseIp adresse(16);
  for (size_t i = 16; i-- > 0; AValeur >>= 8) adresse[i] = static_cast<uint8_t>(AValeur);
  return adresse;
}

constexpr int kNombreBlocs = 10000;
constexpr int kNombreAdresses = 4096;

// 10,000 disjoint /64 blocks spread over 2001:db8::/32, and addresses half
// of which fall in one of them.
struct TJeu {
  std::vector<TypeBlocIp> Blocs;
  std::vector<TBlocEntier> BlocsEntiers;
  std::vector<TAdresseIp> Adresses;
  std::vector<TEntier128> AdressesEntieres;

  TJeu() {
    std::mt19937_64 alea(20261215);
    const TEntier128 base = EnEntier(ChaineEnAdresseIp(u"2001:db8::"));
    for (int i = 0; i < kNombreBlocs; ++i) {
      const TEntier128 debut = base + (static_cast<TEntier128>(i) * 3 << 64);
      Blocs.push_back(BlocIpDepuisAdresse(DepuisEntier(debut), 64));
      BlocsEntiers.push_back({debut, debut | ((static_cast<TEntier128>(1) << 64) - 1)});
    }
    for (int i = 0; i < kNombreAdresses; ++i) {
      const TEntier128 bloc = alea() % kNombreBlocs;
      const TEntier128 decalage = i % 2 == 0 ? 0 : (static_cast<TEntier128>(1) << 64);  // the gap after the block
      const TEntier128 adresse = base + (bloc * 3 << 64) + decalage + (alea() >> 1);
      Adresses.push_back(DepuisEntier(adresse));
      AdressesEntieres.push_back(adresse);
    }
  }
};

const TJeu& Jeu() {
  static const TJeu jeu;
  return jeu;
}

bool DansBlocsEntiers(const std::vector<TBlocEntier>& ABlocs, TEntier128 AAdresse) {
  // The first block whose last address is not below the address.
  const auto it = std::lower_bound(ABlocs.begin(), ABlocs.end(), AAdresse,
                                   [](const TBlocEntier& ABloc, TEntier128 AValeur) { return ABloc.Fin < AValeur; });
  return it != ABlocs.end() && it->Debut <= AAdresse;
}

void Recherche_AdresseDansBlocsTries(benchmark::State& AEtat) {
  const TJeu& jeu = Jeu();
  const int32_t dernier = static_cast<int32_t>(jeu.Blocs.size()) - 1;
  size_t i = 0;
  int64_t trouvees = 0;
  for (auto _ : AEtat) {
    trouvees += AdresseDansBlocsTries(jeu.Blocs, dernier, jeu.Adresses[i++ % kNombreAdresses]);
    benchmark::DoNotOptimize(trouvees);
  }
  AEtat.counters["trouvees"] = static_cast<double>(trouvees) / static_cast<double>(AEtat.iterations());
}

void Recherche_LowerBound128(benchmark::State& AEtat) {
  const TJeu& jeu = Jeu();
  size_t i = 0;
  int64_t trouvees = 0;
  for (auto _ : AEtat) {
    trouvees += DansBlocsEntiers(jeu.BlocsEntiers, jeu.AdressesEntieres[i++ % kNombreAdresses]);
    benchmark::DoNotOptimize(trouvees);
  }
  AEtat.counters["trouvees"] = static_cast<double>(trouvees) / static_cast<double>(AEtat.iterations());
}

// Interleaved repetitions: run with --benchmark_repetitions.
BENCHMARK(Recherche_AdresseDansBlocsTries);
BENCHMARK(Recherche_LowerBound128);

}  // namespace
}  // namespace ql

