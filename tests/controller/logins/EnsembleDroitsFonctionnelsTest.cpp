/*
 * Pins the byte form in which sets of functional rights are stored, and the default sets and
 * bounds that go with each authorisation. The expected bytes are literals, so a changed range
 * shows up as a changed string, and each set is also converted to bytes and back. A second test
 * covers input that is shorter or longer than the stored size.
 */
#include "controller/logins/EnsembleDroitsFonctionnels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/controller/baseutilisateurs/contrats/ServicesBUDeTest.h"

namespace ql::test_EnsembleDroitsFonctionnels {
namespace {

std::string Hexa(const TypeEnsembleDroitsFonctionnels& AEnsemble) {
  return test::TexteOctets(OctetsDepuisEnsembleDroits(AEnsemble));
}

// The stored bytes, low bit of the first byte = right 0, written out by hand
// from the ranges of each set.
TEST(EnsembleDroitsFonctionnels, DefaultSetsAndBoundsHaveTheirStoredBytes) {
  // Right n is bit n % 8 of byte n / 8. The administrator bound has 10 in byte 27, which is bit 4,
  // so 27 × 8 + 4 = 220; the modification bound has 00 there.
  const struct {
    const char* Nom;
    const TypeEnsembleDroitsFonctionnels& Ensemble;
    const char* Octets;
  } kCas[] = {
      {"default GA_Admin", DroitsFonctionnelsAdminParDefaut(GA_Admin),
       "FEFFFFFFFFFFFFFFFFFFFF00000000000000C0FFFFFFFFFF0300000000000000"},
      {"default GA_Modif", DroitsFonctionnelsAdminParDefaut(GA_Modif),
       "FEFFFFFFC3FDFFFFFBFAFF00000000000000C0FBF39F97C00100000000000000"},
      {"default GA_ModifRestreinte", DroitsFonctionnelsAdminParDefaut(GA_ModifRestreinte),
       "000000000000FCC0FBF8FF00F001000000000000000000020000000000000000"},
      {"default GA_Consult", DroitsFonctionnelsAdminParDefaut(GA_Consult),
       "000000000000FCC0FBF8FF00F001000000000000000000020000000000000000"},
      {"administrator bound", BorneDroitsAdministrateur(),
       "FEFFFFFFFFFFFFFFFFFFFF00000000000000C0FFFFFFFFFF0300001000000000"},
      {"modification bound", BorneDroitsModification(),
       "FEFFFFFFFFFFFFFFFFFFFF00000000000000C0FFFFFFFFFF0300000000000000"},
      {"restricted bound", BorneDroitsRestreinte(),
       "000000000000FCF7FFFFFF00F001000000000000000000020000000000000000"},
  };
  for (const auto& cas : kCas) {
    SCOPED_TRACE(cas.Nom);
    EXPECT_EQ(Hexa(cas.Ensemble), cas.Octets);
    EXPECT_EQ(EnsembleDroitsDepuisOctets(OctetsDepuisEnsembleDroits(cas.Ensemble)), cas.Ensemble);
  }
  // Addresses are compared, not contents: each authorisation must lead to the one shared set, and
  // GA_ModifRestreinte and GA_Consult share the same one.
  EXPECT_EQ(&BorneDroitsParAutorisation(GA_Admin), &BorneDroitsAdministrateur());
  EXPECT_EQ(&BorneDroitsParAutorisation(GA_Modif), &BorneDroitsModification());
  EXPECT_EQ(&BorneDroitsParAutorisation(GA_ModifRestreinte), &BorneDroitsRestreinte());
  EXPECT_EQ(&BorneDroitsParAutorisation(GA_Consult), &BorneDroitsRestreinte());
}

TEST(EnsembleDroitsFonctionnels, StoredBytesOfAnyLengthAreRead) {
  // Missing bytes read as no right, bytes past the 32nd are ignored.
  EXPECT_TRUE(EnsembleDroitsDepuisOctets({}).none());
  // 0x03 sets bits 0 and 1, and 0x80 sets bit 7 of the second byte, which is 8 + 7 = right 15.
  const TypeEnsembleDroitsFonctionnels court = EnsembleDroitsDepuisOctets({0x03, 0x80});
  EXPECT_EQ(court, EnsembleDroitsFonctionnels({{0, 1}, {15, 15}}));
  std::vector<uint8_t> long_(40, 0xFF);
  EXPECT_TRUE(EnsembleDroitsDepuisOctets(long_).all());
  // Writing back yields 32 bytes whatever length was read.
  EXPECT_EQ(OctetsDepuisEnsembleDroits(EnsembleDroitsDepuisOctets(long_)).size(), 32u);
}

}  // namespace
}  // namespace ql::test_EnsembleDroitsFonctionnels
