// zlib's raw deflate streams (no zlib or gzip wrapper: the form zip entries
// and byte-array compression store), for the layers that may not include
// zlib.h. Both sides are streaming: input is handed over in pieces and output
// is taken into the caller's buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ql::platform {

// Compresses a stream of bytes.
class TDeflationBrute {
 public:
  // ANiveau: 0 (stored blocks) to 9; -1 is zlib's default (6).
  explicit TDeflationBrute(int ANiveau = -1);
  ~TDeflationBrute();
  TDeflationBrute(const TDeflationBrute&) = delete;
  TDeflationBrute& operator=(const TDeflationBrute&) = delete;

  // The next input bytes; they must stay valid until EntreeRestante() is 0.
  void Fournir(const uint8_t* AEntree, size_t ATaille);
  size_t EntreeRestante() const;
  // Compresses into ASortie (ACapacite > 0 bytes) and answers how many bytes
  // were written there. Without AFinir, call again while input remains or the
  // buffer came back full; with AFinir (no more input will come), call again
  // until ATermine.
  size_t Produire(uint8_t* ASortie, size_t ACapacite, bool AFinir, bool& ATermine);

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
  explicit TInflationBrute(uint64_t ALimiteSortie);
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

 private:
  struct TEtat;
  std::unique_ptr<TEtat> FEtat;
};

}  // namespace ql::platform
