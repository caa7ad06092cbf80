#include "framework/invocation/services/TamponsMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace ql::test_TamponsMessage {
namespace {

// Nested uses on one thread each get buffers of their own, empty, deeper
// than the levels kept too; a level given back is found empty again, its
// block kept unless it grew large.
TEST(TamponsMessage, NestedUsesGetDistinctEmptyBuffersThatComeBackEmpty) {
  std::vector<std::unique_ptr<TTamponsMessage>> pris;
  std::set<const void*> flux;
  for (int i = 0; i < 6; ++i) {
    pris.push_back(std::make_unique<TTamponsMessage>());
    EXPECT_EQ(pris.back()->Flux().GetSize(), 0);
    EXPECT_TRUE(pris.back()->Octets().empty());
    flux.insert(&pris.back()->Flux());
    const uint8_t octet = static_cast<uint8_t>(i);
    pris.back()->Flux().WriteBuffer(&octet, 1);
    pris.back()->Octets().push_back(octet);
  }
  EXPECT_EQ(flux.size(), 6u);
  while (!pris.empty()) pris.pop_back();

  TMemoryStream* premier;
  {
    TTamponsMessage tampons;
    premier = &tampons.Flux();
    EXPECT_EQ(tampons.Flux().GetSize(), 0);
    EXPECT_EQ(tampons.Flux().GetPosition(), 0);
    EXPECT_TRUE(tampons.Octets().empty());
    EXPECT_GT(tampons.Flux().Capacite(), 0);
    const std::vector<uint8_t> grand(200000, 1);
    tampons.Flux().WriteBuffer(grand.data(), static_cast<int64_t>(grand.size()));
    tampons.Octets() = grand;
  }
  TTamponsMessage tampons;
  EXPECT_EQ(&tampons.Flux(), premier);
  EXPECT_LE(tampons.Flux().Capacite(), 65536);
  EXPECT_LE(tampons.Octets().capacity(), 65536u);
}

// A payload block given back comes out again on this thread, empty, with its
// capacity; a large one is not kept.
TEST(TamponsMessage, PayloadBlocksGivenBackAreHandedOutAgainEmpty) {
  std::vector<uint8_t> tampon = PrendreTamponOctets();
  tampon.assign(100, 7);
  const uint8_t* bloc = tampon.data();
  RendreTamponOctets(std::move(tampon));
  std::vector<uint8_t> repris = PrendreTamponOctets();
  EXPECT_TRUE(repris.empty());
  EXPECT_EQ(repris.data(), bloc);
  EXPECT_GE(repris.capacity(), 100u);

  RendreTamponOctets(std::vector<uint8_t>(100000, 1));
  EXPECT_LT(PrendreTamponOctets().capacity(), 100000u);
}

}  // namespace
}  // namespace ql::test_TamponsMessage
