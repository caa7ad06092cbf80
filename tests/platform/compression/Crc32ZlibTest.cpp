#include "platform/compression/Crc32Zlib.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace ql::test_Crc32Zlib {
namespace {

// zlib's byte loop, the checksum the stored blocks carry.
uint32_t Crc32DeZlib(uint32_t ACrc, const uint8_t* ADonnees, size_t ATaille) {
  return static_cast<uint32_t>(crc32_z(ACrc, ADonnees, ATaille));
}

// zlib's answer for every length on both sides of the size from which
// libdeflate computes it (0 to 300 bytes, at each offset of a 16-byte line),
// for a 4096-byte block, a large buffer and a buffer of zeros or of 0xFF,
// each from 0, from 0xFFFFFFFF as the store's checksums start and from a
// random value, and continued over pieces of any size as a running CRC.
TEST(Crc32Zlib, AnswersZlibsCrcWhateverTheLengthStartOrPieces) {
  std::mt19937 aleatoire(186);
  std::vector<uint8_t> octets(1 << 20);
  for (uint8_t& octet : octets) octet = static_cast<uint8_t>(aleatoire());
  const uint32_t depart = static_cast<uint32_t>(aleatoire());
  for (const uint32_t initial : {0u, 0xFFFFFFFFu, depart}) {
    for (size_t decalage = 0; decalage < 16; ++decalage) {
      for (size_t taille = 0; taille <= 300; ++taille) {
        ASSERT_EQ(platform::Crc32Zlib(initial, octets.data() + decalage, taille),
                  Crc32DeZlib(initial, octets.data() + decalage, taille))
            << "start " << initial << ", offset " << decalage << ", " << taille << " bytes";
      }
    }
    for (const size_t taille : {size_t{4096}, size_t{4096 + 63}, octets.size()}) {
      EXPECT_EQ(platform::Crc32Zlib(initial, octets.data(), taille), Crc32DeZlib(initial, octets.data(), taille))
          << taille << " bytes";
    }
    for (const uint8_t remplissage : {uint8_t{0}, uint8_t{0xFF}}) {
      const std::vector<uint8_t> uniformes(5000, remplissage);
      EXPECT_EQ(platform::Crc32Zlib(initial, uniformes.data(), uniformes.size()),
                Crc32DeZlib(initial, uniformes.data(), uniformes.size()));
    }
  }
  uint32_t courant = 0;
  for (size_t debut = 0; debut < 200000;) {
    const size_t taille = aleatoire() % 700;
    courant = platform::Crc32Zlib(courant, octets.data() + debut, taille);
    debut += taille;
    ASSERT_EQ(courant, Crc32DeZlib(0, octets.data(), debut)) << debut << " bytes";
  }
  EXPECT_EQ(platform::Crc32Zlib(0, nullptr, 10), 0u);
  // The standard check value of CRC-32.
  const uint8_t chiffres[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(platform::Crc32Zlib(0, chiffres, sizeof chiffres), 0xCBF43926u);
}

}  // namespace
}  // namespace ql::test_Crc32Zlib
