// A small unsigned integer of any size, kept as its bytes, most significant
// first: what turns the decimal serial number of a certificate (as XML
// signatures give it) into the bytes by which the certificate is found.
//
// Results of arithmetic are normalised: no leading zero byte, and zero is the
// one byte 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"

namespace ql {

class TypeGrandEntier {
 public:
  // The most decimal digits ConstruireDepuis reads: serial numbers take at
  // most 49; the bound keeps the quadratic product of a hostile text small.
  static constexpr size_t kChiffresDecimauxMax = 1024;

  // Zero.
  TypeGrandEntier() : FOctets(1, 0) {}

  // ALongueur zero bytes (not normalised; 0 gives no byte).
  static TypeGrandEntier Construire(int32_t ALongueur);
  // The four bytes of AValeur (taken unsigned), normalised.
  static TypeGrandEntier ConstruireDepuis(int32_t AValeur);
  // The value of a decimal text, read from the left in chunks of at most 9
  // digits (empty: zero). Raises EConvertError "'%s' n'est pas une valeur
  // entière correcte" with the chunk when it holds anything but the digits
  // 0-9, and with the whole text beyond kChiffresDecimauxMax characters.
  static TypeGrandEntier ConstruireDepuis(StringView ATexte);

  const std::vector<uint8_t>& GetTableau() const { return FOctets; }
  int32_t Longueur() const { return static_cast<int32_t>(FOctets.size()); }
  // Every byte set to 0, the length kept.
  void Vider();

  // Byte AIndice (0 is the most significant); ERangeError "Erreur de
  // vérification d'étendue" outside 0 … Longueur() - 1.
  uint8_t Octet(int32_t AIndice) const;
  void SetOctet(int32_t AIndice, uint8_t AValeur);

  friend TypeGrandEntier operator+(const TypeGrandEntier& A, const TypeGrandEntier& B);
  friend TypeGrandEntier operator+(const TypeGrandEntier& A, int32_t B) { return A + ConstruireDepuis(B); }
  friend TypeGrandEntier operator*(const TypeGrandEntier& A, const TypeGrandEntier& B);
  friend TypeGrandEntier operator*(const TypeGrandEntier& A, int32_t B) { return A * ConstruireDepuis(B); }
  friend bool operator==(const TypeGrandEntier&, const TypeGrandEntier&) = default;

 private:
  explicit TypeGrandEntier(std::vector<uint8_t> AOctets) : FOctets(std::move(AOctets)) {}
  // Without its leading zero bytes; zero when nothing else is left.
  static TypeGrandEntier Normalise(std::vector<uint8_t> AOctets);
  size_t IndiceVerifie(int32_t AIndice) const;

  std::vector<uint8_t> FOctets;
};

}  // namespace ql
