// The test ports of tests/commun/ProgrammeEnFond.h: a port one test process
// drew is refused to every other (the python fixtures' included) while that
// process lives, so that two test programs run at once never start their
// servers on one port.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/ProgrammeEnFond.h"

namespace ql::platform::test_PortLibreDeTest {
namespace {

// A python process that tries the lock of the port its first argument
// names (printing whether it got it), then draws a port of its own the way
// tests/fixtures/port_de_test.py gives them to the fixtures, prints it, and
// holds it until its input ends.
constexpr char kPythonReservant[] =
    "import sys\n"
    "sys.path.insert(0, sys.argv[1])\n"
    "import port_de_test\n"
    "print(port_de_test.reserver(int(sys.argv[2])), flush=True)\n"
    "print(port_de_test.port_libre(), flush=True)\n"
    "sys.stdin.read()\n";

TEST(PortLibreDeTest, APortDrawnIsRefusedToEveryOtherTestProcessWhileItsOwnerLives) {
  const uint16_t port = test::PortLibreDeTest();
  ASSERT_NE(port, 0);
  EXPECT_FALSE(test::ReserverPortDeTest(port)) << "drawn again by its own process";

  std::optional<uint16_t> portPython;
  {
    TProcessusEnfant python("/usr/bin/python3", {"python3", "-c", kPythonReservant, DossierFixtures().string(),
                                                 std::to_string(port)});
    EXPECT_EQ(python.LireLigne(), "False") << "the python fixtures take the same locks";
    const std::optional<std::string> ligne = python.LireLigne();
    ASSERT_TRUE(ligne.has_value());
    portPython = static_cast<uint16_t>(std::stoi(*ligne));
    EXPECT_NE(*portPython, port);
    EXPECT_FALSE(test::ReserverPortDeTest(*portPython)) << "held by the python process";
    python.FermerEntree();
    EXPECT_EQ(python.Attendre(), 0);
  }
  EXPECT_TRUE(test::ReserverPortDeTest(*portPython)) << "freed with the process that held it";
}

}  // namespace
}  // namespace ql::platform::test_PortLibreDeTest
