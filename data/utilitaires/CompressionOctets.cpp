#include "data/utilitaires/CompressionOctets.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "framework/base/Exception.h"
#include "platform/compression/CompressionZlib.h"

namespace ql {

namespace {

[[noreturn]] void LeverErreurCompressionOctets(const TResourceString& ATexte) {
  throw Exception(ChargerChaineRessource(ATexte));
}

std::optional<platform::TFormatFluxZlib> FormatFluxCompressionOctets(TypeFormatCompressionOctets AFormat) {
  switch (AFormat) {
    case fcoDeflateBrut: return platform::TFormatFluxZlib::Brut;
    case fcoZlib: return platform::TFormatFluxZlib::Zlib;
    case fcoGZip: return platform::TFormatFluxZlib::GZip;
    case fcoDetectionAuto: return platform::TFormatFluxZlib::DetectionAuto;
  }
  return std::nullopt;
}

// Compression favours speed; memory level 9 uses the most memory for it.
constexpr int kNiveauCompressionOctets = 1;
constexpr int kNiveauMemoireCompressionOctets = 9;
// The output grows by the input's size rounded up to this step.
constexpr size_t kPasCroissanceDecompression = 256;

}  // namespace

uint64_t& LimiteDecompressionOctets() {
  static uint64_t limite = kLimiteDecompressionOctetsDefaut;
  return limite;
}

void CompresserOctets(std::vector<uint8_t>& AOctets, TypeFormatCompressionOctets AFormat) {
  const std::optional<platform::TFormatFluxZlib> format = FormatFluxCompressionOctets(AFormat);
  if (!format || *format == platform::TFormatFluxZlib::DetectionAuto)
    LeverErreurCompressionOctets(CompressionOctets_RS_ErreurCompression);
  platform::TDeflationBrute deflation(kNiveauCompressionOctets, *format, kNiveauMemoireCompressionOctets);
  // A buffer sized by zlib's bound: the output never grows. Input and output
  // past what zlib counts at once go through in slices.
  std::vector<uint8_t> sortie(deflation.Borne(AOctets.size()));
  deflation.Fournir(AOctets.data(), AOctets.size());
  bool termine = false;
  size_t produits = 0;
  while (!termine) {
    const size_t produitsTour = deflation.Produire(sortie.data() + produits, sortie.size() - produits, true, termine);
    produits += produitsTour;
    // A full bound or a turn without output or input left: no end will come.
    if (!termine && (produits == sortie.size() || (produitsTour == 0 && deflation.EntreeRestante() == 0)))
      LeverErreurCompressionOctets(CompressionOctets_RS_ErreurCompression);
  }
  if (deflation.EntreeRestante() > 0) LeverErreurCompressionOctets(CompressionOctets_RS_ErreurCompression);
  sortie.resize(produits);
  AOctets = std::move(sortie);
}

void DecompresserOctets(std::vector<uint8_t>& AOctets, TypeFormatCompressionOctets AFormat, uint64_t ALimiteSortie) {
  const std::optional<platform::TFormatFluxZlib> format = FormatFluxCompressionOctets(AFormat);
  if (!format) LeverErreurCompressionOctets(CompressionOctets_RS_ErreurDecompression);
  platform::TInflationBrute inflation(ALimiteSortie, *format);
  inflation.Fournir(AOctets.data(), AOctets.size());
  // The first size and the growth step: the input rounded up to 256 bytes.
  // The buffer at least doubles when it grows, so that a large output is not
  // copied over and over; it never passes the cap by more than one step.
  const size_t pas = std::max<size_t>(kPasCroissanceDecompression,
                                      (AOctets.size() + kPasCroissanceDecompression - 1) /
                                          kPasCroissanceDecompression * kPasCroissanceDecompression);
  std::vector<uint8_t> sortie;
  size_t produits = 0;
  for (;;) {
    if (produits == sortie.size()) {
      const uint64_t reste = ALimiteSortie - std::min<uint64_t>(ALimiteSortie, sortie.size());
      const size_t croissance = static_cast<size_t>(std::min<uint64_t>(std::max(pas, sortie.size()), reste));
      // At the cap, an empty room lets the inflater tell a stream that goes on.
      sortie.resize(sortie.size() + croissance);
    }
    size_t produitsTour = 0;
    const platform::TEtatInflation etat =
        inflation.Produire(sortie.data() + produits, sortie.size() - produits, produitsTour);
    produits += produitsTour;
    if (etat == platform::TEtatInflation::Fin) break;
    // Nothing produced, no input left and no end: the data is cut short.
    if (etat != platform::TEtatInflation::Encore || (produitsTour == 0 && inflation.EntreeRestante() == 0))
      LeverErreurCompressionOctets(CompressionOctets_RS_ErreurDecompression);
  }
  if (inflation.OctetsApresFin()) LeverErreurCompressionOctets(CompressionOctets_RS_ErreurDecompression);
  sortie.resize(produits);
  AOctets = std::move(sortie);
}

}  // namespace ql
