#include "platform/boucle/Thread.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace ql::test_Thread {
namespace {

TEST(Thread, LeNomEstCoupeAQuinzeOctetsSansCouperUnCaractere) {
  struct TCas {
    std::string Nom, Garde;
  };
  const TCas cas[] = {
      {"court", "court"},
      {"Thread de traces", "Thread de trace"},
      // "é" takes bytes 15 and 16: it goes as a whole.
      {"Thread de tracé", "Thread de trac"},
  };
  for (const TCas& c : cas) {
    std::string vu;
    // A thread of its own, so that the test program's names stay as they are.
    std::thread([&] {
      platform::NommerThreadCourant(c.Nom);
      vu = platform::NomThreadCourant();
    }).join();
    EXPECT_EQ(vu, c.Garde) << c.Nom;
  }
}

}  // namespace
}  // namespace ql::test_Thread
