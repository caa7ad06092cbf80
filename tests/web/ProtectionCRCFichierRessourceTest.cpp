/*
 * Checks the protected form of a CRC number against a SHA-256 digest computed separately by
 * python3, over several numbers and two keys. The key is read from the shared library options,
 * which one test overwrites, so the fixture puts the default back after each test.
 */
#include "web/ProtectionCRCFichierRessource.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/systeme/Type_OptionsLibrairies.h"
#include "platform/systeme/ProcessusEnfant.h"

namespace ql::test_ProtectionCRCFichierRessource {
namespace {

// Python's SHA-256 of the decimal number followed by the key, upper-cased.
std::string CrcProtegePython(uint32_t ACrc, const std::string& ACle) {
  // The number and the key go as separate arguments, so no shell quoting applies, and are joined
  // without a separator: 10 hashes as "10" directly followed by the key.
  platform::TProcessusEnfant python(
      "/usr/bin/python3",
      {"python3", "-c", "import hashlib,sys; print(hashlib.sha256((sys.argv[1] + sys.argv[2]).encode()).hexdigest().upper())",
       std::to_string(ACrc), ACle});
  std::string texte;
  while (const auto ligne = python.LireLigne()) texte += *ligne;
  EXPECT_EQ(python.Attendre(), 0);
  return texte;
}

class TProtectionCRCFichierRessourceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    OptionsLibrairies().certificatsressources.CleProtectionCRCRessources =
        kOptionsLibrairiesDefaut.certificatsressources.CleProtectionCRCRessources;
  }
};

TEST_F(TProtectionCRCFichierRessourceTest, MatchesPythonsDigestOfTheNumberAndTheKey) {
  const std::string cle = StringVersUtf8(OptionsLibrairies().certificatsressources.CleProtectionCRCRessources);
  std::set<String> vus;
  // The last two values exceed 2147483647, so a signed conversion would print a minus sign and
  // change the digest.
  for (const uint32_t crc : {0u, 1u, 10u, 2798648441u, 4294967295u}) {
    const String protege = TProtectionCRCFichierRessource::CalculerCRC32Protege(crc);
    EXPECT_EQ(StringVersUtf8(protege), CrcProtegePython(crc, cle)) << crc;
    EXPECT_EQ(protege.size(), 64u);
    EXPECT_EQ(TProtectionCRCFichierRessource::CalculerCRC32Protege(crc), protege) << crc;
    vus.insert(protege);
  }
  EXPECT_EQ(vus.size(), 5u) << "different numbers give different texts";
}

TEST_F(TProtectionCRCFichierRessourceTest, TheKeyIsASettingWithAFixedGuidLikeDefault) {
  const String& defaut = kOptionsLibrairiesDefaut.certificatsressources.CleProtectionCRCRessources;
  ASSERT_EQ(defaut.size(), 36u);
  for (size_t i = 0; i < defaut.size(); ++i) {
    const char16_t c = defaut[i];
    // Groups of 8-4-4-4-12 digits put the dashes at 8, 13, 18 and 23: 32 digits and 4 dashes make
    // 36.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      EXPECT_EQ(c, u'-') << i;
    } else {
      EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')) << i;
    }
  }
  const String avant = TProtectionCRCFichierRessource::CalculerCRC32Protege(12345);
  // The number stays 12345, so only the key can change the text; a key cached by the first call
  // would fail here.
  OptionsLibrairies().certificatsressources.CleProtectionCRCRessources = u"00000000-1111-2222-3333-444444444444";
  const String apres = TProtectionCRCFichierRessource::CalculerCRC32Protege(12345);
  EXPECT_NE(apres, avant);
  EXPECT_EQ(StringVersUtf8(apres), CrcProtegePython(12345, "00000000-1111-2222-3333-444444444444"));
}

}  // namespace
}  // namespace ql::test_ProtectionCRCFichierRessource
