// zlib's deflate streams, for the layers that may not include zlib.h: raw
// (no wrapper: the form zip entries store) by default, or wrapped in zlib's
// or gzip's header and trailer. Both sides are streaming: input is handed over
// in pieces and output is taken into the caller's buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ql::platform {

// The wrapper around the deflate data (zlib's window bits -15, 15, 31, 47).
enum class TFormatFluxZlib : uint8_t {
  Brut,           // no header nor trailer
  Zlib,           // zlib header and Adler-32 trailer
  GZip,           // gzip header and CRC-32 trailer
  DetectionAuto,  // zlib or gzip, told by the header (inflation only)
};

// Compresses a stream of bytes.
class TDeflationBrute {
 public:
  // ANiveau: 0 (stored blocks) to 9; -1 is zlib's default (6). ANiveauMemoire:
  // 1 to 9, zlib's memory level (8 by default). AFormat DetectionAuto, or
  // values out of range, raise std::invalid_argument. ATrancheMax: the most
  // bytes zlib is handed or fills at once (0: the most zlib counts, 4 GiB);
  // larger inputs and outputs go through in slices.
  explicit TDeflationBrute(int ANiveau = -1, TFormatFluxZlib AFormat = TFormatFluxZlib::Brut,
                           int ANiveauMemoire = 8, size_t ATrancheMax = 0);
  ~TDeflationBrute();
  TDeflationBrute(const TDeflationBrute&) = delete;
  TDeflationBrute& operator=(const TDeflationBrute&) = delete;

  // The next input bytes, of any size; they must stay valid until
  // EntreeRestante() is 0.
  void Fournir(const uint8_t* AEntree, size_t ATaille);
  size_t EntreeRestante() const;
  // Compresses into ASortie (ACapacite > 0 bytes) and answers how many bytes
  // were written there. Without AFinir, call again while input remains or the
  // buffer came back full; with AFinir (no more input will come), call again
  // until ATermine.
  size_t Produire(uint8_t* ASortie, size_t ACapacite, bool AFinir, bool& ATermine);
  // The most bytes that compressing ATailleEntree bytes whole can produce
  // with this stream's settings (zlib's deflateBound).
  size_t Borne(size_t ATailleEntree);

 private:
  struct TEtat;
  std::unique_ptr<TEtat> FEtat;
};

enum class TEtatInflation : uint8_t {
  Encore,            // more input is needed (or more room in the output)
  Fin,               // the compressed stream has ended
  DonneesInvalides,  // the input is not a valid deflate stream
  LimiteDepassee,    // the stream inflates past the output cap
};

// Decompresses a stream of bytes, never producing more than a cap.
class TInflationBrute {
 public:
  // ATrancheMax: as for TDeflationBrute.
  explicit TInflationBrute(uint64_t ALimiteSortie, TFormatFluxZlib AFormat = TFormatFluxZlib::Brut,
                           size_t ATrancheMax = 0);
  ~TInflationBrute();
  TInflationBrute(const TInflationBrute&) = delete;
  TInflationBrute& operator=(const TInflationBrute&) = delete;

  // The next input bytes; they must stay valid until EntreeRestante() is 0.
  void Fournir(const uint8_t* AEntree, size_t ATaille);
  size_t EntreeRestante() const;
  // Inflates into ASortie (up to ACapacite bytes); AProduits receives the
  // count written. Encore with nothing produced and no input left asks for
  // input. Once the output has reached the cap, a stream that still yields a
  // byte answers LimiteDepassee.
  TEtatInflation Produire(uint8_t* ASortie, size_t ACapacite, size_t& AProduits);
  uint64_t TotalProduit() const;
  // After Fin: whether input was left after the end of the compressed stream.
  bool OctetsApresFin() const;

 private:
  struct TEtat;
  std::unique_ptr<TEtat> FEtat;
};

}  // namespace ql::platform
