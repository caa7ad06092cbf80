#include "platform/compression/CompressionZlib.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

namespace ql::platform {

namespace {

// The full 32 KiB window: negative for raw deflate, +16 for gzip, +32 for
// zlib or gzip told by the header.
int BitsFenetreZlib(TFormatFluxZlib AFormat) {
  switch (AFormat) {
    case TFormatFluxZlib::Brut: return -MAX_WBITS;
    case TFormatFluxZlib::Zlib: return MAX_WBITS;
    case TFormatFluxZlib::GZip: return MAX_WBITS + 16;
    case TFormatFluxZlib::DetectionAuto: return MAX_WBITS + 32;
  }
  throw std::invalid_argument("TFormatFluxZlib");
}
// zlib counts in uInt: feed and take larger buffers in slices it can take.
constexpr size_t kTrancheZlib = std::numeric_limits<uInt>::max();

size_t TrancheEffective(size_t ATrancheMax) {
  return ATrancheMax == 0 ? kTrancheZlib : std::min(ATrancheMax, kTrancheZlib);
}

// The input zlib holds and the input beyond its slice are one contiguous
// run: the next slice is taken where zlib's stops.
void RechargerEntree(z_stream& AFlux, size_t& ASurplus, size_t ATranche) {
  const size_t restant = AFlux.avail_in + ASurplus;
  const size_t tranche = std::min(restant, ATranche);
  AFlux.avail_in = static_cast<uInt>(tranche);
  ASurplus = restant - tranche;
}

}  // namespace

struct TDeflationBrute::TEtat {
  z_stream Flux{};
  size_t Surplus = 0;
  size_t Tranche = kTrancheZlib;
  bool Termine = false;
};

TDeflationBrute::TDeflationBrute(int ANiveau, TFormatFluxZlib AFormat, int ANiveauMemoire, size_t ATrancheMax)
    : FEtat(std::make_unique<TEtat>()) {
  FEtat->Tranche = TrancheEffective(ATrancheMax);
  // Detection is for reading only; zlib takes the other bad values as a
  // stream error, told apart from a lack of memory here.
  if (AFormat == TFormatFluxZlib::DetectionAuto || ANiveau < -1 || ANiveau > 9 || ANiveauMemoire < 1 ||
      ANiveauMemoire > MAX_MEM_LEVEL)
    throw std::invalid_argument("TDeflationBrute");
  if (deflateInit2(&FEtat->Flux, ANiveau, Z_DEFLATED, BitsFenetreZlib(AFormat), ANiveauMemoire,
                   Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::bad_alloc();
}

TDeflationBrute::~TDeflationBrute() { deflateEnd(&FEtat->Flux); }

void TDeflationBrute::Fournir(const uint8_t* AEntree, size_t ATaille) {
  FEtat->Flux.next_in = const_cast<Bytef*>(AEntree);
  FEtat->Flux.avail_in = 0;
  FEtat->Surplus = ATaille;
  RechargerEntree(FEtat->Flux, FEtat->Surplus, FEtat->Tranche);
}

size_t TDeflationBrute::EntreeRestante() const { return FEtat->Flux.avail_in + FEtat->Surplus; }

size_t TDeflationBrute::Borne(size_t ATailleEntree) {
  // deflateBound counts in uLong, as wide as size_t here.
  return deflateBound(&FEtat->Flux, static_cast<uLong>(ATailleEntree));
}

size_t TDeflationBrute::Produire(uint8_t* ASortie, size_t ACapacite, bool AFinir, bool& ATermine) {
  z_stream& flux = FEtat->Flux;
  RechargerEntree(flux, FEtat->Surplus, FEtat->Tranche);
  // The end is asked for only once zlib holds the last of the input.
  const bool finir = AFinir && FEtat->Surplus == 0;
  const uInt capacite = static_cast<uInt>(std::min(ACapacite, FEtat->Tranche));
  flux.next_out = ASortie;
  flux.avail_out = capacite;
  if (!FEtat->Termine) {
    const int resultat = deflate(&flux, finir ? Z_FINISH : Z_NO_FLUSH);
    // Z_BUF_ERROR only says no progress was possible; the stream stays usable.
    if (resultat == Z_STREAM_END) FEtat->Termine = true;
  }
  ATermine = FEtat->Termine;
  return capacite - flux.avail_out;
}

struct TInflationBrute::TEtat {
  z_stream Flux{};
  size_t Surplus = 0;
  size_t Tranche = kTrancheZlib;
  uint64_t Limite = 0;
  uint64_t Total = 0;
  bool Termine = false;
};

TInflationBrute::TInflationBrute(uint64_t ALimiteSortie, TFormatFluxZlib AFormat, size_t ATrancheMax)
    : FEtat(std::make_unique<TEtat>()) {
  FEtat->Limite = ALimiteSortie;
  FEtat->Tranche = TrancheEffective(ATrancheMax);
  if (inflateInit2(&FEtat->Flux, BitsFenetreZlib(AFormat)) != Z_OK) throw std::bad_alloc();
}

TInflationBrute::~TInflationBrute() { inflateEnd(&FEtat->Flux); }

void TInflationBrute::Fournir(const uint8_t* AEntree, size_t ATaille) {
  FEtat->Flux.next_in = const_cast<Bytef*>(AEntree);
  FEtat->Flux.avail_in = 0;
  FEtat->Surplus = ATaille;
  RechargerEntree(FEtat->Flux, FEtat->Surplus, FEtat->Tranche);
}

size_t TInflationBrute::EntreeRestante() const { return FEtat->Flux.avail_in + FEtat->Surplus; }

uint64_t TInflationBrute::TotalProduit() const { return FEtat->Total; }

bool TInflationBrute::OctetsApresFin() const { return FEtat->Termine && EntreeRestante() > 0; }

TEtatInflation TInflationBrute::Produire(uint8_t* ASortie, size_t ACapacite, size_t& AProduits) {
  AProduits = 0;
  if (FEtat->Termine) return TEtatInflation::Fin;
  z_stream& flux = FEtat->Flux;
  RechargerEntree(flux, FEtat->Surplus, FEtat->Tranche);
  const uint64_t permis = FEtat->Limite - FEtat->Total;
  // At the cap, one byte more into a scratch byte tells a stream that goes on.
  uint8_t sonde = 0;
  const bool sonder = permis == 0;
  const uInt capacite =
      sonder ? 1 : static_cast<uInt>(std::min<uint64_t>({ACapacite, permis, FEtat->Tranche}));
  flux.next_out = sonder ? &sonde : ASortie;
  flux.avail_out = capacite;
  const int resultat = inflate(&flux, Z_NO_FLUSH);
  const size_t produits = capacite - flux.avail_out;
  if (resultat == Z_DATA_ERROR || resultat == Z_NEED_DICT || resultat == Z_MEM_ERROR || resultat == Z_STREAM_ERROR)
    return TEtatInflation::DonneesInvalides;
  if (sonder && produits > 0) return TEtatInflation::LimiteDepassee;
  if (!sonder) {
    AProduits = produits;
    FEtat->Total += produits;
  }
  if (resultat == Z_STREAM_END) {
    FEtat->Termine = true;
    return TEtatInflation::Fin;
  }
  return TEtatInflation::Encore;
}

}  // namespace ql::platform
