/*
 * Reads and writes values at a moving position in a block that the caller owns; the object itself
 * keeps no state. Each step first checks the bytes left, then moves the pointer and the count by
 * the same amount, so the two stay in step. The larger forms are built on the smaller ones: a
 * string goes through a byte array, which is a size followed by raw bytes. Nothing in the block
 * tells the kind of a value, so a reader must call the reading operations in the order in which
 * the values were written.
 */
#include "framework/serialisation/EncodeurDecodeurSfv.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

namespace ql {

// EcrireInteger and LireInteger copy the integer's own memory, so the byte order of the machine is
// the byte order of the format.
static_assert(std::endian::native == std::endian::little, "integers are stored little-endian");

namespace {

// Raises the encoding error unless ABesoin bytes (not negative) are left.
void ExigerPlaceSfv(int64_t ABesoin, int64_t ATailleRestant) {
  // The test for a negative size comes first because such a size would pass the comparison with
  // the bytes left and then move the position backwards.
  if (ABesoin < 0 || ABesoin > ATailleRestant) throw TEncodeurDecodeurSfv::CreerExceptionErreurEncodage();
}

}  // namespace

Exception TEncodeurDecodeurSfv::CreerExceptionErreurEncodage() {
  return Exception(ChargerChaineRessource(EncodeurDecodeurSfv_RS_ErreurEncodage));
}

int32_t TEncodeurDecodeurSfv::GetTailleEncodageTaille(int64_t ATaille) const {
  // Refused before the cast below, which would turn a negative size into a huge unsigned one.
  if (ATaille < 0) throw CreerExceptionErreurEncodage();
  int32_t groupes = 1;
  // One more byte for each 7-bit group left above the lowest: 127 takes one byte, 128 leaves 1
  // after the shift and takes two.
  for (uint64_t reste = static_cast<uint64_t>(ATaille) >> 7; reste != 0; reste >>= 7) ++groupes;
  return groupes;
}

void TEncodeurDecodeurSfv::EcrireTaille(int64_t ATaille, uint8_t*& APtrTampon, int64_t& ATailleRestant) const {
  const int32_t groupes = GetTailleEncodageTaille(ATaille);
  // The room for every group is checked at once, so a size is never left half written.
  ExigerPlaceSfv(groupes, ATailleRestant);
  const auto valeur = static_cast<uint64_t>(ATaille);
  // For 300, two groups: 300 >> 7 is 2, written 0x82 with the continuation bit, then the low group
  // 44, written 0x2C.
  for (int32_t i = groupes - 1; i >= 0; --i) {
    const auto groupe = static_cast<uint8_t>((valeur >> (7 * i)) & 0x7F);
    *APtrTampon++ = i > 0 ? static_cast<uint8_t>(groupe | 0x80) : groupe;
  }
  ATailleRestant -= groupes;
}

int64_t TEncodeurDecodeurSfv::LireTaille(const uint8_t*& APtrTampon, int64_t& ATailleRestant) const {
  int64_t resultat = 0;
  // Rebuilds the value from the top group down: 0x82 gives 2, shifted to 256, then 0x2C adds 44
  // and, being below 0x80, ends the size at 300. The bound on the loop stops a run of 0x80 bytes,
  // which leaves the value at zero and so never meets the overflow test.
  for (int lus = 0; lus < kOctetsMaxTaille; ++lus) {
    const uint8_t octet = LireByte(APtrTampon, ATailleRestant);
    resultat |= octet & 0x7F;
    if (octet < 0x80) return resultat;
    // The next group would push the value past 63 bits.
    if (resultat > (std::numeric_limits<int64_t>::max() >> 7)) throw CreerExceptionErreurEncodage();
    resultat <<= 7;
  }
  throw CreerExceptionErreurEncodage();
}

int64_t TEncodeurDecodeurSfv::GetTailleEncodageBytes(std::span<const uint8_t> ADonnees) const {
  const auto taille = static_cast<int64_t>(ADonnees.size());
  return taille + GetTailleEncodageTaille(taille);
}

int64_t TEncodeurDecodeurSfv::GetTailleEncodageString(StringView AChaine) const {
  // UTF-8 needs at most three bytes per UTF-16 code unit (a surrogate pair,
  // two units, gives four); the class library's bound adds one unit.
  const int64_t borne = (static_cast<int64_t>(AChaine.size()) + 1) * 3;
  // For two code units the bound is 9 bytes plus a size of 1, so 10; two ASCII letters really take
  // 3. A block of this length is enough because a smaller real length never needs a longer size.
  return borne + GetTailleEncodageTaille(borne);
}

void TEncodeurDecodeurSfv::EcrireByte(uint8_t AValeur, uint8_t*& APtrTampon, int64_t& ATailleRestant) const {
  ExigerPlaceSfv(1, ATailleRestant);
  *APtrTampon++ = AValeur;
  --ATailleRestant;
}

uint8_t TEncodeurDecodeurSfv::LireByte(const uint8_t*& APtrTampon, int64_t& ATailleRestant) const {
  ExigerPlaceSfv(1, ATailleRestant);
  --ATailleRestant;
  return *APtrTampon++;
}

void TEncodeurDecodeurSfv::EcrireValeurNonTypee(const void* AValeur, int64_t ATaille, uint8_t*& APtrTampon,
                                                int64_t& ATailleRestant) const {
  ExigerPlaceSfv(ATaille, ATailleRestant);
  // An empty value may come with a null pointer, as the data of an empty span can be, and memcpy
  // must not receive one even for zero bytes.
  if (ATaille > 0) std::memcpy(APtrTampon, AValeur, static_cast<size_t>(ATaille));
  APtrTampon += ATaille;
  ATailleRestant -= ATaille;
}

void TEncodeurDecodeurSfv::LireValeurNonTypee(void* AValeur, int64_t ATaille, const uint8_t*& APtrTampon,
                                              int64_t& ATailleRestant) const {
  ExigerPlaceSfv(ATaille, ATailleRestant);
  if (ATaille > 0) std::memcpy(AValeur, APtrTampon, static_cast<size_t>(ATaille));
  APtrTampon += ATaille;
  ATailleRestant -= ATaille;
}

void TEncodeurDecodeurSfv::EcrireInteger(int32_t AValeur, uint8_t*& APtrTampon, int64_t& ATailleRestant) const {
  EcrireValeurNonTypee(&AValeur, sizeof AValeur, APtrTampon, ATailleRestant);
}

int32_t TEncodeurDecodeurSfv::LireInteger(const uint8_t*& APtrTampon, int64_t& ATailleRestant) const {
  int32_t valeur = 0;
  LireValeurNonTypee(&valeur, sizeof valeur, APtrTampon, ATailleRestant);
  return valeur;
}

void TEncodeurDecodeurSfv::EcrireGuid(const TGUID& AValeur, uint8_t*& APtrTampon, int64_t& ATailleRestant) const {
  const std::array<uint8_t, 16> octets = AValeur.EnOctets();
  EcrireValeurNonTypee(octets.data(), octets.size(), APtrTampon, ATailleRestant);
}

TGUID TEncodeurDecodeurSfv::LireGuid(const uint8_t*& APtrTampon, int64_t& ATailleRestant) const {
  std::array<uint8_t, 16> octets{};
  LireValeurNonTypee(octets.data(), octets.size(), APtrTampon, ATailleRestant);
  // DepuisOctets takes the same 16-byte layout that EcrireGuid obtains from EnOctets, so the two
  // must change together.
  return TGUID::DepuisOctets(octets);
}

void TEncodeurDecodeurSfv::EcrireBytes(std::span<const uint8_t> ADonnees, uint8_t*& APtrTampon,
                                       int64_t& ATailleRestant) const {
  const auto taille = static_cast<int64_t>(ADonnees.size());
  EcrireTaille(taille, APtrTampon, ATailleRestant);
  EcrireValeurNonTypee(ADonnees.data(), taille, APtrTampon, ATailleRestant);
}

std::vector<uint8_t> TEncodeurDecodeurSfv::LireBytes(const uint8_t*& APtrTampon, int64_t& ATailleRestant) const {
  const int64_t taille = LireTaille(APtrTampon, ATailleRestant);
  // Checked before allocating: the length comes from the block.
  ExigerPlaceSfv(taille, ATailleRestant);
  // Copied from the block as made, not zeroed first (a store's whole image
  // passes here).
  std::vector<uint8_t> donnees(APtrTampon, APtrTampon + taille);
  APtrTampon += taille;
  ATailleRestant -= taille;
  return donnees;
}

void TEncodeurDecodeurSfv::EcrireString(StringView AChaine, uint8_t*& APtrTampon, int64_t& ATailleRestant) const {
  // Converted first because the size written in front counts UTF-8 bytes, not the code units of
  // AChaine.
  const std::string utf8 = StringVersUtf8(AChaine);
  EcrireBytes(std::span(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()), APtrTampon, ATailleRestant);
}

String TEncodeurDecodeurSfv::LireString(const uint8_t*& APtrTampon, int64_t& ATailleRestant) const {
  const std::vector<uint8_t> utf8 = LireBytes(APtrTampon, ATailleRestant);
  return Utf8VersString(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

}  // namespace ql
