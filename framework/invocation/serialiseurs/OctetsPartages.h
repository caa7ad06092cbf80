// Bytes shared read-only by all who hold them, never changed once made: one
// counted block of the dynamic arrays' layout (a 16-byte header, then the
// bytes; SerialisateurParametreTableauDynamique.h), so that a call's frame
// and the byte-array serializer carry it as it is: a service answering one
// hands its caller the same block, without a copy. On the wire a dynamic
// array of bytes (the count, then the bytes), as std::vector<uint8_t>.
// Copies share the block; its count changes atomically, so holders may be on
// any thread.
//
//   TOctetsPartages octets = TOctetsPartages::Composer(entete, corps);
//   std::span<const uint8_t> lus = octets.Octets();
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace ql {

struct TTypeInfo;

class TOctetsPartages {
 public:
  TOctetsPartages() = default;
  TOctetsPartages(const TOctetsPartages& AAutre) : FValeur(AAutre.FValeur) { Prendre(FValeur); }
  TOctetsPartages(TOctetsPartages&& AAutre) noexcept : FValeur(std::exchange(AAutre.FValeur, nullptr)) {}
  TOctetsPartages& operator=(const TOctetsPartages& AAutre) {
    TOctetsPartages copie(AAutre);
    std::swap(FValeur, copie.FValeur);
    return *this;
  }
  TOctetsPartages& operator=(TOctetsPartages&& AAutre) noexcept {
    TOctetsPartages pris(std::move(AAutre));
    std::swap(FValeur, pris.FValeur);
    return *this;
  }
  ~TOctetsPartages() { Rendre(FValeur); }

  // A block of ADebut's bytes followed by AFin's (empty when both are).
  static TOctetsPartages Composer(std::span<const uint8_t> ADebut, std::span<const uint8_t> AFin = {});
  // Takes over one reference of the counted block of bytes ABloc (the
  // address of its first byte; nil: empty).
  static TOctetsPartages Adopter(void* ABloc) {
    TOctetsPartages octets;
    octets.FValeur = ABloc;
    return octets;
  }
  // Adds a holder to the counted block of bytes ABloc (nil: empty), which
  // is never changed from then on.
  static TOctetsPartages Partager(void* ABloc) {
    Prendre(ABloc);
    return Adopter(ABloc);
  }

  const uint8_t* data() const { return static_cast<const uint8_t*>(FValeur); }
  size_t size() const;
  bool empty() const { return FValeur == nullptr; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size(); }
  std::span<const uint8_t> Octets() const { return {data(), size()}; }
  // The counted block (nil when empty), its references unchanged.
  void* Bloc() const { return FValeur; }
  // Whether this holder is the block's only one.
  bool Seul() const;

 private:
  static void Prendre(void* ABloc);
  static void Rendre(void* ABloc);

  // The dynamic-array value: the first byte of the counted block. A frame
  // slot and a record field of this type hold this pointer alone.
  void* FValeur = nullptr;
};
static_assert(sizeof(TOctetsPartages) == sizeof(void*));

// A dynamic array of bytes held as a counted block, as the serializers see
// it (no std::vector operations: CreerSerialisateurParametre.h).
const TTypeInfo* QlTypeInfo(const TOctetsPartages*);

}  // namespace ql
