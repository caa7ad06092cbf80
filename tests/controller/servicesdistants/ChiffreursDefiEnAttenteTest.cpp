#include <gtest/gtest.h>

#include <cstdint>

#include "controller/servicesdistants/ChiffreursDefiEnAttente.h"
#include "framework/chiffrement/ChiffreurAesGcm.h"
#include "tests/commun/HorlogeManuelle.h"

namespace ql::test_ChiffreursDefiEnAttente {
namespace {

class ChiffreursDefiEnAttente : public ::testing::Test {
 protected:
  IPtr<test::THorlogeManuelle> Horloge = Creer<test::THorlogeManuelle>();
  TChiffreursDefiEnAttente Attente{Horloge};
};

// A kept cipher is taken once, up to 30 s after it was kept; a number never
// given, 0, a second take and a late take find nothing.
TEST_F(ChiffreursDefiEnAttente, ACipherIsTakenOnceWithinThirtySeconds) {
  struct TCas {
    const char* Nom;
    int64_t Attente;
    bool PrisAvant;
    bool Trouve;
  };
  const TCas cas[] = {
      {"at once", 0, false, true},
      {"on the last millisecond", kDureeValiditeChiffreurDefiMs, false, true},
      {"one millisecond late", kDureeValiditeChiffreurDefiMs + 1, false, false},
      {"taken already", 0, true, false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    const IPtr<IChiffreur> chiffreur = Creer<TChiffreurAesGcm>();
    const uint32_t identifiant = Attente.Garder(chiffreur);
    EXPECT_NE(identifiant, 0U);
    if (c.PrisAvant) {
      ASSERT_EQ(Attente.Prendre(identifiant), chiffreur);
    }
    Horloge->Maintenant += c.Attente;
    EXPECT_EQ(Attente.Prendre(identifiant), c.Trouve ? chiffreur : nullptr);
  }
  EXPECT_FALSE(Attente.Prendre(0));
  EXPECT_FALSE(Attente.Prendre(0xFFFFFF));
}

// Each keep gives a new number, and taking one leaves the others.
TEST_F(ChiffreursDefiEnAttente, EachCipherHasItsOwnNumber) {
  const IPtr<IChiffreur> premier = Creer<TChiffreurAesGcm>();
  const IPtr<IChiffreur> second = Creer<TChiffreurAesGcm>();
  const uint32_t a = Attente.Garder(premier);
  const uint32_t b = Attente.Garder(second);
  EXPECT_NE(a, b);
  EXPECT_EQ(Attente.Prendre(b), second);
  EXPECT_EQ(Attente.Prendre(a), premier);
}

// Identifications never followed by an authentication do not make the list
// grow: a keep drops the entries dead by then.
TEST_F(ChiffreursDefiEnAttente, AKeepDropsTheDeadEntries) {
  for (int i = 0; i < 100; ++i) (void)Attente.Garder(Creer<TChiffreurAesGcm>());
  Horloge->Maintenant += kDureeValiditeChiffreurDefiMs / 2;
  const uint32_t vivant = Attente.Garder(Creer<TChiffreurAesGcm>());
  EXPECT_EQ(Attente.Taille(), 101U);
  Horloge->Maintenant += kDureeValiditeChiffreurDefiMs / 2 + 1;
  (void)Attente.Garder(Creer<TChiffreurAesGcm>());
  EXPECT_EQ(Attente.Taille(), 2U);
  EXPECT_TRUE(Attente.Prendre(vivant));
}

}  // namespace
}  // namespace ql::test_ChiffreursDefiEnAttente
