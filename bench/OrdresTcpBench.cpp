// Reception of CM_ENVOYER_OrdreReseau orders of 1 KiB and 64 KiB by a TCP
// endpoint: the frame is put into the receive buffer, cut out by the decoder
// and dispatched to the network-order handler, which gets the data bytes.
// Measured against zlib's inflate of the same data (deflated at zlib's
// default level) into a buffer of the known size: the order frames travel
// uncompressed, so their whole reception should cost a small fraction of
// what inflating the same bytes costs. The data is JSON-like text.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "comm/tcp/VclCommTcp.h"
#include "framework/reseau/VCLBufferDynamique.h"

namespace ql {
namespace {

std::vector<uint8_t> DonneesOrdreBench(size_t ATaille) {
  std::string s;
  for (int i = 0; s.size() < ATaille; ++i)
    s += "{\"id\":" + std::to_string(i) + ",\"nom\":\"Poste " + std::to_string(i * 7919 % 1000) + "\"},";
  s.resize(ATaille);
  return std::vector<uint8_t>(s.begin(), s.end());
}

// An endpoint whose one connection is a socket nobody writes to: only its
// decoding and dispatch run.
class TReceptionBench final : public TCommunicationTcp {
 public:
  TReceptionBench() { Activer(); }
  void Recevoir(TBufferDynamique& ABuffer) {
    DecoderReception(ABuffer, &FSocket, platform::TAdresseSocket(), 1);
  }

 protected:
  EMauvaisFormatEchangeDonneesException CreerExceptionFormat(TypeIdentConnexion AIdent, StringView ARaison) override {
    return EMauvaisFormatEchangeDonneesException(AIdent, true, String(), ARaison);
  }
  void EnvoyerDonneesBrutes(TypeIdentConnexion, const std::vector<uint8_t>&) override {}
  bool RecevoirTrameCanal(std::vector<uint8_t>&) override { return false; }
  void FermerSocket(platform::TSocketTcp*) override {}
  TSocketEmission EmissionDeSocket(platform::TSocketTcp* ASocket) override { return {ASocket, nullptr, nullptr}; }

 private:
  platform::TSocketTcp FSocket;
};

void Recevoir_OrdreReseau(benchmark::State& AEtat) {
  const std::vector<uint8_t> donnees = DonneesOrdreBench(static_cast<size_t>(AEtat.range(0)));
  std::vector<std::vector<uint8_t>> blocs{donnees, TeteOrdreReseau(1, static_cast<int32_t>(donnees.size()))};
  const std::vector<uint8_t> trame = ConstruireTrameOrdre(1, CM_ENVOYER_OrdreReseau, blocs);
  TReceptionBench reception;
  size_t recus = 0;
  reception.FExecuterOrdreReseau = [&](TCommunicationTcp&, const platform::TAdresseSocket&, TypeIdentConnexion,
                                       std::vector<uint8_t>& ADonnees) { recus += ADonnees.size(); };
  TBufferDynamique* buffer = TBufferDynamique::Creer();
  for (auto _ : AEtat) {
    buffer->Put(trame.data(), static_cast<int32_t>(trame.size()));
    reception.Recevoir(*buffer);
  }
  buffer->ReleaseRef();
  if (recus != donnees.size() * AEtat.iterations()) AEtat.SkipWithError("data lost");
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations() * donnees.size()));
}

void Inflation_Zlib(benchmark::State& AEtat) {
  const std::vector<uint8_t> donnees = DonneesOrdreBench(static_cast<size_t>(AEtat.range(0)));
  std::vector<uint8_t> compresse(compressBound(donnees.size()));
  uLongf tailleCompresse = compresse.size();
  compress2(compresse.data(), &tailleCompresse, donnees.data(), donnees.size(), Z_DEFAULT_COMPRESSION);
  compresse.resize(tailleCompresse);
  for (auto _ : AEtat) {
    std::vector<uint8_t> sortie(donnees.size());
    uLongf taille = sortie.size();
    uncompress(sortie.data(), &taille, compresse.data(), compresse.size());
    benchmark::DoNotOptimize(sortie);
  }
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations() * donnees.size()));
}

BENCHMARK(Recevoir_OrdreReseau)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(Inflation_Zlib)->Arg(1024)->Arg(64 * 1024);

}  // namespace
}  // namespace ql
