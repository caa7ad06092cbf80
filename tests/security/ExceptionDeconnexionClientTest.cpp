#include "security/ExceptionDeconnexionClient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Flux.h"

namespace ql::test_ExceptionDeconnexionClient {
namespace {

// The reason crosses a remote call as it was raised, for every reason the
// system knows.
TEST(EExceptionDeconnexionClient, TheReasonCrossesARemoteCall) {
  for (const TypeModeDeconnexionApplicatif mode :
       {MDA_Aucun, MDA_AdresseIpInterditeACeTypeDeClient, MDA_AdresseIpBlacklistee, MDA_ServeurNonConnecteAuControleur}) {
    const std::vector<uint8_t> octets = ExceptionEnOctets(EExceptionDeconnexionClient(mode));
    const std::unique_ptr<Exception> lue = ExceptionDepuisOctets(octets);
    const auto* deconnexion = dynamic_cast<const EExceptionDeconnexionClient*>(lue.get());
    ASSERT_NE(deconnexion, nullptr) << static_cast<int>(mode);
    EXPECT_EQ(deconnexion->ModeDeconnexion(), mode);
    EXPECT_TRUE(deconnexion->Message().empty());
  }
}

// A peer's reserved or unknown reason is refused on reading.
TEST(EExceptionDeconnexionClient, AnUnknownReasonIsRefused) {
  const std::vector<uint8_t> modele = ExceptionEnOctets(EExceptionDeconnexionClient(MDA_AdresseIpBlacklistee));
  // The reason is the only byte that changes between two reasons.
  const std::vector<uint8_t> autre = ExceptionEnOctets(EExceptionDeconnexionClient(MDA_AdresseIpInterditeACeTypeDeClient));
  ASSERT_EQ(modele.size(), autre.size());
  size_t position = modele.size();
  for (size_t i = 0; i < modele.size(); ++i)
    if (modele[i] != autre[i]) position = i;
  ASSERT_LT(position, modele.size());
  for (const uint8_t hostile : {uint8_t{2}, uint8_t{7}, uint8_t{8}, uint8_t{10}, uint8_t{255}}) {
    std::vector<uint8_t> octets = modele;
    octets[position] = hostile;
    EXPECT_THROW(ExceptionDepuisOctets(octets), EReadError) << static_cast<int>(hostile);
  }
}

}  // namespace
}  // namespace ql::test_ExceptionDeconnexionClient
