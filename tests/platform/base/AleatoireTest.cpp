/*
 * Checks that random filling respects the bounds of the buffer, does not repeat itself and stays
 * distinct across a fork. Draws of 16 bytes are compared as whole values, through sets, within one
 * process and then between a parent and its child, which sends its draws back over a pipe.
 */
#include "platform/base/Aleatoire.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace ql::platform::test_Aleatoire {
namespace {

using Tirage = std::array<uint8_t, 16>;

Tirage Tirer() {
  Tirage t{};
  RemplirAleatoire(t.data(), t.size());
  return t;
}

TEST(Aleatoire, FillsExactlyTheAskedBytes) {
  // Guard bytes either side stay as they were; a long draw is not left blank.
  for (const size_t taille : {size_t{0}, size_t{1}, size_t{4}, size_t{33}, size_t{1} << 20}) {
    std::vector<uint8_t> tampon(taille + 2, 0xA5);
    RemplirAleatoire(tampon.data() + 1, taille);
    EXPECT_EQ(tampon.front(), 0xA5) << taille;
    EXPECT_EQ(tampon.back(), 0xA5) << taille;
    // Shorter draws are not checked: a single random byte equals 0xA5 once in 256 runs.
    if (taille >= 33) {
      EXPECT_FALSE(std::all_of(tampon.begin() + 1, tampon.end() - 1, [](uint8_t o) { return o == 0xA5; })) << taille;
    }
  }
}

TEST(Aleatoire, SuccessiveDrawsAreDistinct) {
  std::set<Tirage> vus;
  for (int i = 0; i < 20000; ++i) EXPECT_TRUE(vus.insert(Tirer()).second) << i;
}

TEST(Aleatoire, ForkedChildNeverRepeatsTheParentsDraws) {
  // The generator has state in user space: a child must not replay it.
  (void)Tirer();
  int tube[2];
  ASSERT_EQ(pipe(tube), 0);
  const pid_t enfant = fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) {
    close(tube[0]);
    std::array<Tirage, 8> tirages;
    for (Tirage& t : tirages) t = Tirer();
    // 8 draws of 16 bytes make 128 bytes, which a pipe takes in one write without waiting for the
    // reader.
    const bool ecrit = write(tube[1], tirages.data(), sizeof tirages) == static_cast<ssize_t>(sizeof tirages);
    // _exit keeps the child from running the parent's exit handlers or the remaining tests.
    _exit(ecrit ? 0 : 1);
  }
  // With this end left open, the read loop below would never see the end of the pipe if the child
  // died early.
  close(tube[1]);
  std::array<Tirage, 8> parent;
  for (Tirage& t : parent) t = Tirer();
  std::array<Tirage, 8> fils{};
  size_t lu = 0;
  while (lu < sizeof fils) {
    const ssize_t n = read(tube[0], reinterpret_cast<uint8_t*>(fils.data()) + lu, sizeof fils - lu);
    if (n <= 0) break;
    lu += static_cast<size_t>(n);
  }
  close(tube[0]);
  int etat = 0;
  ASSERT_EQ(waitpid(enfant, &etat, 0), enfant);
  ASSERT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
  ASSERT_EQ(lu, sizeof fils);
  const std::set<Tirage> tous_parent(parent.begin(), parent.end());
  // Looks each child draw up among all the parent's, so a replay shifted by a few draws is caught
  // too.
  for (const Tirage& t : fils) EXPECT_EQ(tous_parent.count(t), 0u);
}

}  // namespace
}  // namespace ql::platform::test_Aleatoire
