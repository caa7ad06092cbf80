/*
 * Checks that the insufficient rights exception survives a trip through bytes: it is read back
 * with its own class and message, and raising it from a base reference keeps the derived type.
 */
#include "framework/invocation/sessions/I_SessionUtilisateur.h"

#include <gtest/gtest.h>

namespace ql::test_I_SessionUtilisateur {
namespace {

TEST(SessionUtilisateur, TheRightsExceptionComesBackAsItself) {
  const std::vector<uint8_t> octets = ExceptionEnOctets(EExceptionDroitsInsuffisants(u"Droits insuffisants"));
  std::unique_ptr<Exception> relue = ExceptionDepuisOctets(octets);
  ASSERT_NE(dynamic_cast<EExceptionDroitsInsuffisants*>(relue.get()), nullptr);
  EXPECT_EQ(relue->Message(), u"Droits insuffisants");
  EXPECT_THROW(LeverException(*relue), EExceptionDroitsInsuffisants);
}

}  // namespace
}  // namespace ql::test_I_SessionUtilisateur
