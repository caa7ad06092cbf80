/*
 * Exercises the serializer of byte vectors, whose stored form is a four-byte little-endian count
 * followed by the bytes. Each test obtains a serializer, turns a value into bytes with
 * OctetsEcrits, and feeds bytes to LireOctets, which fills a container that is then inspected. The
 * same form is compared with that of the dynamic array serializer, tried with counts the stream
 * cannot satisfy, and used for a field inside a record.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreOctets.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/serialiseurs/CreerSerialisateurParametre.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRecord.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauDynamique.h"
#include "tests/commun/MessageLeve.h"
#include "tests/framework/invocation/serialiseurs/OutilsSerialiseurs.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ql::test_SerialisateurParametreOctets {

// A record holding a byte array among other fields.
struct TPaquetEssai {
  int32_t Numero;
  std::vector<uint8_t> Charge;
  bool Dernier;
};
// The order given here sets the field indexes used below: 1 is Charge, 2 is Dernier.
QL_ARTICLE(TPaquetEssai, Numero, Charge, Dernier)

namespace {

using TOctets = std::vector<uint8_t>;

TEST(SerialisateurParametreOctets, WritesTheCountThenTheBytesAsADynamicArrayOfBytes) {
  IPtr<ISerialisateurParametre> s = Creer<TSerialisateurParametreOctets>(true);
  EXPECT_TRUE(s->EstGere());
  EXPECT_EQ(s->Taille(), static_cast<int32_t>(sizeof(TOctets)));
  const TOctets valeur{0xFF, 0, 7};
  const TOctets octets = test::OctetsEcrits(s, &valeur);
  EXPECT_EQ(octets, (TOctets{3, 0, 0, 0, 0xFF, 0, 7}));
  // What a counted block of the same bytes writes.
  IPtr<ISerialisateurParametre> dynamique = CreerSerialisateurParametre(TypeInfo<TOctets>());
  // A bare vector type gets the dynamic array serializer from the factory, so the two byte forms
  // compared come from different classes.
  ASSERT_NE(dynamic_cast<TSerialisateurParametreTableauDynamique*>(dynamique.Get()), nullptr);
  test::TConteneurTenu bloc(dynamique);
  test::LireOctets(dynamique, bloc.Get(), octets);
  EXPECT_EQ(test::OctetsEcrits(dynamique, bloc.Valeur()), octets);

  test::TConteneurTenu conteneur(s);
  test::LireOctets(s, conteneur.Get(), octets);
  EXPECT_EQ(conteneur.Comme<TOctets>(), valeur);
  // The container still holds three bytes, so a zero count has to empty it, not leave the old
  // value.
  test::LireOctets(s, conteneur.Get(), {0, 0, 0, 0});
  EXPECT_TRUE(conteneur.Comme<TOctets>().empty());
  // The description travels under its own class.
  EXPECT_NE(dynamic_cast<TSerialisateurParametreOctets*>(test::CopieParFlux(s).Get()), nullptr);
}

TEST(SerialisateurParametreOctets, ACountBeyondTheBytesLeftIsRefusedBeforeAllocating) {
  IPtr<ISerialisateurParametre> s = Creer<TSerialisateurParametreOctets>(true);
  test::TConteneurTenu conteneur(s);
  const struct {
    const char* Texte;
    // The first four bytes are the count: FF FF FF 7F gives 2147483647 with a single byte behind
    // it, and FF FF FF FF gives -1.
    TOctets Octets;
  } cas[] = {
      {"one byte missing", {3, 0, 0, 0, 1, 2}},
      {"two gigabytes announced", {0xFF, 0xFF, 0xFF, 0x7F, 1}},
      {"a negative count", {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cas) {
    EXPECT_THROW(test::LireOctets(s, conteneur.Get(), c.Octets), Exception) << c.Texte;
    // Capacity, unlike size, would still reveal a reservation made from the announced count before
    // the throw.
    EXPECT_LE(conteneur.Comme<TOctets>().capacity(), 8u) << c.Texte;
  }
}

TEST(SerialisateurParametreOctets, ARecordHoldsItsByteArrayInPlace) {
  IPtr<ISerialisateurParametre> s = CreerSerialisateurParametre(TypeInfo<TPaquetEssai>());
  auto* paquet = dynamic_cast<TSerialisateurParametreRecord*>(s.Get());
  ASSERT_NE(paquet, nullptr);
  EXPECT_EQ(s->Taille(), static_cast<int32_t>(sizeof(TPaquetEssai)));
  ASSERT_EQ(paquet->NombreChamps(), 3);
  EXPECT_NE(dynamic_cast<TSerialisateurParametreOctets*>(paquet->GetChamp(1)->Serialisateur.Get()), nullptr);
  EXPECT_EQ(paquet->GetChamp(2)->Offset, static_cast<int32_t>(offsetof(TPaquetEssai, Dernier)));

  // 300 is 0x012C, so the count needs its second byte.
  const TPaquetEssai valeur{-5, TOctets(300, 0xA5), true};
  test::TConteneurTenu conteneur(s);
  test::LireOctets(s, conteneur.Get(), test::OctetsEcrits(s, &valeur));
  const auto& lu = conteneur.Comme<TPaquetEssai>();
  EXPECT_EQ(lu.Numero, -5);
  EXPECT_EQ(lu.Charge, valeur.Charge);
  EXPECT_TRUE(lu.Dernier);
}

}  // namespace
}  // namespace ql::test_SerialisateurParametreOctets
