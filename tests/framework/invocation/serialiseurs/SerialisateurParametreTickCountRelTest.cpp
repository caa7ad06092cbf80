/*
 * Checks the two kinds of tick count serializer, whose values travel as 8 bytes. The relative kind
 * sends the time left until a tick and adds the reader's present ticks on reading; the absolute
 * kind sends UTC milliseconds and turns them back into local ticks. Writing and reading are
 * checked apart, so that the number in transit can be compared with the clock, within kMarge.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreTickCountRel.h"

#include <gtest/gtest.h>

#include <cstring>

#include "framework/valeurs/Horodatage.h"
#include "tests/framework/invocation/serialiseurs/OutilsSerialiseurs.h"

namespace ql::test_SerialisateurParametreTickCountRel {
namespace {

using test::CopieParFlux;
using test::LireOctets;
using test::OctetsEcrits;
using test::TConteneurTenu;

// Copies the bytes in the machine's own order; memcpy puts no alignment demand on the vector's
// storage.
int64_t Int64Ecrit(const std::vector<uint8_t>& AOctets) {
  int64_t valeur = 0;
  EXPECT_EQ(AOctets.size(), 8u);
  std::memcpy(&valeur, AOctets.data(), sizeof(valeur));
  return valeur;
}

std::vector<uint8_t> OctetsInt64(int64_t AValeur) {
  std::vector<uint8_t> octets(8);
  std::memcpy(octets.data(), &AValeur, 8);
  return octets;
}

TEST(SerialisateurParametreTickCountRel, ReadValuesAreRoundedToThePrecision) {
  struct TCas {
    int64_t Valeur, Precision, Attendu;
  };
  // Halves go up: with a precision of 1000, 1499 gives 1000 and 1500 gives 2000. A precision of 0
  // leaves the value as it is, so 1234 stays 1234.
  const TCas cas[] = {{1499, 1000, 1000}, {1500, 1000, 2000}, {2499, 1000, 2000}, {0, 1000, 0},
                      {1234, 0, 1234},    {149, 100, 100},    {150, 100, 200}};
  for (const TCas& c : cas)
    EXPECT_EQ(TSerialisateurParametreTickCountRel::ArrondirAPrecision(c.Valeur, c.Precision), c.Attendu)
        << c.Valeur << " / " << c.Precision;
}

// Clocks move between the write and the read: a margin of a second.
constexpr int64_t kMarge = 1000;

TEST(SerialisateurParametreTickCountRel, RelativeToNowSendsTheDelayAndAddsTheReceiversTicks) {
  IPtr<ISerialisateurParametre> s = Creer<TSerialisateurParametreTickCountRel>(gctRelatifAMaintenant, 0);
  // A tick one minute ahead. The time that passes before the write is taken off the delay, so
  // slightly less than 60000 may be sent.
  const int64_t echeance = GetTickCountMs() + 60000;
  const int64_t envoye = Int64Ecrit(OctetsEcrits(s, &echeance));
  EXPECT_NEAR(static_cast<double>(envoye), 60000.0, kMarge);

  TConteneurTenu conteneur(s);
  // A delay chosen by hand, not the one written above, so that reading is checked on its own.
  LireOctets(s, conteneur.Get(), OctetsInt64(5000));
  EXPECT_NEAR(static_cast<double>(conteneur.Comme<int64_t>()), static_cast<double>(GetTickCountMs() + 5000), kMarge);
}

TEST(SerialisateurParametreTickCountRel, AbsoluteSendsAUtcTimeAndRoundsOnReading) {
  IPtr<ISerialisateurParametre> s = Creer<TSerialisateurParametreTickCountRel>(gctTickCountAbsolu, 1000);
  const int64_t maintenant = GetTickCountMs();
  const int64_t envoye = Int64Ecrit(OctetsEcrits(s, &maintenant));
  EXPECT_NEAR(static_cast<double>(envoye), static_cast<double>(GetHorodatageUtcMs()), kMarge);

  TConteneurTenu conteneur(s);
  LireOctets(s, conteneur.Get(), OctetsInt64(envoye));
  const int64_t lu = conteneur.Comme<int64_t>();
  // The multiple of 1000 is the local tick count obtained, not the UTC time sent: rounding comes
  // after the conversion.
  EXPECT_EQ(lu % 1000, 0);
  // Rounding to 1000 moves a value by 500 at most, and the clocks may add kMarge, hence 1500 in
  // all.
  EXPECT_NEAR(static_cast<double>(lu), static_cast<double>(maintenant), 500 + kMarge);
}

TEST(SerialisateurParametreTickCountRel, OwnFormKeepsKindAndPrecision) {
  IPtr<ISerialisateurParametre> copie =
      CopieParFlux(Creer<TSerialisateurParametreTickCountRel>(gctRelatifAMaintenant, 250));
  // The copy comes back as a general interface; the cast checks its class and gives access to the
  // kind and the precision.
  auto* tick = dynamic_cast<TSerialisateurParametreTickCountRel*>(copie.Get());
  ASSERT_NE(tick, nullptr);
  EXPECT_EQ(tick->Genre(), gctRelatifAMaintenant);
  EXPECT_EQ(tick->Precision(), 250);
  EXPECT_EQ(tick->Taille(), 8);
}

}  // namespace
}  // namespace ql::test_SerialisateurParametreTickCountRel
