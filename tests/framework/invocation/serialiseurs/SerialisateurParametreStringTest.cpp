/*
 * Checks the String parameter serializer in two ways: text written to bytes and read back through
 * a container, then values copied and released directly, in a variable and in raw storage.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"

#include <gtest/gtest.h>

#include "tests/framework/invocation/serialiseurs/OutilsSerialiseurs.h"

namespace ql::test_SerialisateurParametreString {
namespace {

using test::LireOctets;
using test::OctetsEcrits;
using test::TConteneurTenu;

TEST(SerialisateurParametreString, CopiesWritesAndReadsText) {
  IPtr<ISerialisateurParametre> s = Creer<TSerialisateurParametreString>(true);
  EXPECT_TRUE(s->EstGere());
  EXPECT_EQ(s->Taille(), static_cast<int32_t>(sizeof(String)));

  const String texte = u"Réseau";
  const std::vector<uint8_t> octets = OctetsEcrits(s, &texte);
  // The prefix counts UTF-8 bytes, little-endian, not characters: "Réseau" has six characters but
  // gives 7, as é takes two bytes, C3 A9.
  EXPECT_EQ(octets, (std::vector<uint8_t>{7, 0, 0, 0, 'R', 0xC3, 0xA9, 's', 'e', 'a', 'u'}));

  TConteneurTenu conteneur(s);
  LireOctets(s, conteneur.Get(), octets);
  EXPECT_EQ(conteneur.Comme<String>(), texte);

  String copie = u"ancien";
  s->CopierValeur(conteneur.Valeur(), &copie, true);
  EXPECT_EQ(copie, texte);
  s->LibererValeur(&copie, false);
  EXPECT_TRUE(copie.empty());
}

TEST(SerialisateurParametreString, InitialisesRawStorage) {
  IPtr<ISerialisateurParametre> s = Creer<TSerialisateurParametreString>(true);
  alignas(String) unsigned char stockage[sizeof(String)];
  // No String exists in this array yet, so this must come before the copy into it.
  s->InitialiserValeur(stockage);
  const String texte = u"une valeur assez longue pour sortir du tampon interne";
  s->CopierValeur(&texte, stockage, false);
  EXPECT_EQ(*std::launder(reinterpret_cast<String*>(stockage)), texte);
  s->LibererValeur(stockage, true);
  // Holds only if the release leaves a live, empty String behind.
  EXPECT_TRUE(std::launder(reinterpret_cast<String*>(stockage))->empty());
}

}  // namespace
}  // namespace ql::test_SerialisateurParametreString
