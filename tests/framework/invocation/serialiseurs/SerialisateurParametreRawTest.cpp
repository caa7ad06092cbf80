/*
 * Exercises the serializer that carries a value as plain bytes, and the floating-point one beside
 * it. A raw serializer is built from a useful size and a requested alignment; the size it reports
 * may be larger, and the tests follow that difference through writing, reading, release and
 * copying. The description itself is also sent through a stream, and compared with others for
 * compatibility.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"

#include <gtest/gtest.h>

#include <cstring>

#include "framework/invocation/serialiseurs/SerialisateurParametreFlottant.h"
#include "tests/framework/invocation/serialiseurs/OutilsSerialiseurs.h"

namespace ql::test_SerialisateurParametreRaw {
namespace {

using test::CopieParFlux;
using test::LireOctets;
using test::OctetsEcrits;
using test::TConteneurTenu;

// The first two fields are the constructor's arguments, the last two the results expected from it.
struct TCasTaille {
  int32_t TailleUtile;
  int32_t AlignementDemande;
  int32_t Taille;
  int32_t Alignement;
};

TEST(SerialisateurParametreRaw, SizeIsTheUsefulSizeRoundedToAPowerOfTwoBelow8) {
  // 3 rounds up to 4 and 5 to 8, while 12 and 16 stay as they are. With -1 the alignment is the
  // useful size before rounding, hence 3 beside a size of 4.
  const TCasTaille cas[] = {{1, 1, 1, 1}, {3, -1, 4, 3}, {5, 4, 8, 4}, {8, 8, 8, 8}, {12, 4, 12, 4}, {16, -1, 16, 16}};
  for (const TCasTaille& c : cas) {
    IPtr<TSerialisateurParametreRaw> raw = Creer<TSerialisateurParametreRaw>(c.TailleUtile, c.AlignementDemande);
    EXPECT_EQ(raw->Taille(), c.Taille) << c.TailleUtile;
    EXPECT_EQ(raw->Alignement(), c.Alignement) << c.TailleUtile;
    EXPECT_FALSE(raw->EstGere());
    EXPECT_FALSE(raw->EstFlottant());
  }
}

TEST(SerialisateurParametreRaw, OnlyTheUsefulBytesTravelAndTheRestReadsAsZero) {
  IPtr<ISerialisateurParametre> raw = Creer<TSerialisateurParametreRaw>(3, 1);
  // 0xFF sits in the fourth byte, inside the rounded size but past the useful three, so it must
  // not be written.
  const uint8_t valeur[4] = {1, 2, 3, 0xFF};
  EXPECT_EQ(OctetsEcrits(raw, valeur), (std::vector<uint8_t>{1, 2, 3}));

  TConteneurTenu conteneur(raw);
  // Filled beforehand so that a zero in the fourth byte can only come from the read.
  std::memset(conteneur.Valeur(), 0xEE, 4);
  LireOctets(raw, conteneur.Get(), {7, 8, 9});
  EXPECT_EQ(std::memcmp(conteneur.Valeur(), "\x07\x08\x09\x00", 4), 0);

  raw->LibererValeur(conteneur.Valeur(), true);
  EXPECT_EQ(conteneur.Comme<uint32_t>(), 0u);
}

TEST(SerialisateurParametreRaw, CopiesItsWholeSize) {
  IPtr<ISerialisateurParametre> raw = Creer<TSerialisateurParametreRaw>(8, 8);
  // All eight bytes differ, so a partial or shifted copy would show.
  const int64_t source = 0x0102030405060708;
  int64_t destination = 0;
  raw->CopierValeur(&source, &destination, true);
  EXPECT_EQ(destination, source);
}

TEST(SerialisateurParametreRaw, OwnFormsKeepTheSizes) {
  IPtr<ISerialisateurParametre> copie = CopieParFlux(Creer<TSerialisateurParametreRaw>(3, 2));
  ASSERT_TRUE(copie);
  EXPECT_EQ(copie->Taille(), 4);
  EXPECT_EQ(copie->Alignement(), 2);
  // The older generic form carries no alignment: the size stands for it.
  IPtr<ISerialisateurParametre> v1 =
      CopieParFlux(Creer<TSerialisateurParametreRaw>(3, 2), TFSSerialisationGeneriqueV1::Classe());
  ASSERT_TRUE(v1);
  EXPECT_EQ(v1->Taille(), 4);
  // Alignment 2 was requested; 4 is the rounded size, not the useful 3.
  EXPECT_EQ(v1->Alignement(), 4);
}

TEST(SerialisateurParametreRaw, CompatibilityIsSameSizeAndAlignment) {
  IPtr<ISerialisateurParametre> a = Creer<TSerialisateurParametreRaw>(4, 4);
  // A different class does not matter; the next two cases change only the alignment, then only the
  // size.
  EXPECT_TRUE(a->EstCompatibleAvec(Creer<TSerialisateurParametreFlottant>(4, 4)));
  EXPECT_FALSE(a->EstCompatibleAvec(Creer<TSerialisateurParametreRaw>(4, 2)));
  EXPECT_FALSE(a->EstCompatibleAvec(Creer<TSerialisateurParametreRaw>(8, 4)));
}

TEST(SerialisateurParametreFlottant, TravelsAsItsBytesInAFloatingPointRegister) {
  IPtr<TSerialisateurParametreFlottant> flottant = Creer<TSerialisateurParametreFlottant>(8, 8);
  EXPECT_TRUE(flottant->EstFlottant());
  const double valeur = 3.25;
  const std::vector<uint8_t> octets = OctetsEcrits(flottant, &valeur);
  ASSERT_EQ(octets.size(), 8u);
  TConteneurTenu conteneur(flottant);
  LireOctets(flottant, conteneur.Get(), octets);
  EXPECT_EQ(conteneur.Comme<double>(), 3.25);
  IPtr<ISerialisateurParametre> copie = CopieParFlux(flottant);
  ASSERT_TRUE(copie);
  // The flag has to survive the trip, as a raw serializer of equal size answers false.
  EXPECT_TRUE(copie->EstFlottant());
}

}  // namespace
}  // namespace ql::test_SerialisateurParametreRaw
