#include "comm/tcp/EnvoiHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ql::test_EnvoiHostTest {
namespace {

TEST(EnvoiHost, ARecordReadsBackWithItsFormatVersion) {
  TEnvoiHostClient client;
  client.FGenreProduit = PQL_KX;
  client.FGenreApplication = KAP_Relais;
  client.FVersion = u"5.2.1";
  client.FStrVersion = u"5.2.1 (bêta)";
  client.FPaysDeDistribution = 2;
  client.FVersionWindows = u"Version=6.1.0;ServicePack=Debian";
  client.FNomUtilisateur = u"poste\\dupont";
  client.FHost = u"poste-é <1>";
  client.FAdresseServeurDistant = u"10.0.0.4";
  client.FPortServeurDistant = 21200;
  client.FTailleBufferReception = 65536;
  client.FTailleBufferEmission = 32768;
  client.FConnexionInterne = true;
  client.FProcessId = 4321;
  client.FOptions = 6;
  client.FIdPoste = u"{ID}";
  const std::vector<uint8_t> octets = client.Serialiser(VHC_HostClient);
  const std::string texte(octets.begin(), octets.end());
  EXPECT_EQ(texte.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << texte;
  EXPECT_NE(texte.find("<Root Version=\"3\">"), std::string::npos) << texte;

  TEnvoiHostClient lu;
  ASSERT_TRUE(lu.Deserialiser(octets));
  EXPECT_EQ(lu.FVersionDeserialisation, 3);
  EXPECT_EQ(lu.FGenreProduit, PQL_KX);
  EXPECT_EQ(lu.FGenreApplication, KAP_Relais);
  EXPECT_EQ(lu.FVersion, u"5.2.1");
  EXPECT_EQ(lu.FStrVersion, u"5.2.1 (bêta)");
  EXPECT_EQ(lu.FVersionWindows, u"Version=6.1.0;ServicePack=Debian");
  EXPECT_EQ(lu.FNomUtilisateur, u"poste\\dupont");
  EXPECT_EQ(lu.FHost, u"poste-é <1>");
  EXPECT_EQ(lu.FAdresseServeurDistant, u"10.0.0.4");
  EXPECT_EQ(lu.FPortServeurDistant, 21200);
  EXPECT_EQ(lu.FTailleBufferReception, 65536);
  EXPECT_EQ(lu.FTailleBufferEmission, 32768);
  EXPECT_TRUE(lu.FConnexionInterne);
  EXPECT_EQ(lu.FProcessId, 4321u);
  EXPECT_FALSE(lu.FViaRelais);
  EXPECT_EQ(lu.FOptions, 6);
  EXPECT_EQ(lu.FIdPoste, u"{ID}");
}

TEST(EnvoiHost, WhatIsNoHostRecordLeavesTheRecordAsItWas) {
  const char* cas[] = {"", "pas du xml", "<Autre Version=\"3\"/>", "<Root/>", "<Root Version=\"x\"/>",
                       "<Root Version=\"0\"/>", "<Root Version=\"3\"><Host>a</Host>"};
  for (const char* texte : cas) {
    TEnvoiHostClient host;
    host.FHost = u"inchangé";
    const std::string octets(texte);
    EXPECT_FALSE(host.Deserialiser(std::vector<uint8_t>(octets.begin(), octets.end()))) << texte;
    EXPECT_EQ(host.FHost, u"inchangé") << texte;
  }
}

// A text larger than a record can be, or with more markup than a record
// has (many fields, deep nesting), is refused before it is parsed.
TEST(EnvoiHost, HostileSizesAreRefusedBeforeParsing) {
  const auto avecChamps = [](const std::string& AChamp, size_t ANombre) {
    std::string texte = "<?xml version=\"1.0\"?><Root Version=\"3\"><Host>h</Host>";
    for (size_t i = 0; i < ANombre; ++i) texte += AChamp;
    return texte + "</Root>";
  };
  std::string profond;
  for (int i = 0; i < 5000; ++i) profond += "<a>";
  for (int i = 0; i < 5000; ++i) profond += "</a>";
  const struct {
    std::string Texte;
    bool Lu;
  } cas[] = {
      {avecChamps("<x/>", 100), true},
      {avecChamps("<x/>", 300), false},
      {avecChamps(profond, 1), false},
      {avecChamps("<IdPoste>" + std::string(90000, 'p') + "</IdPoste>", 1), true},
      {avecChamps("<IdPoste>" + std::string(102400, 'p') + "</IdPoste>", 1), false},
  };
  for (const auto& c : cas) {
    TEnvoiHostClient host;
    EXPECT_EQ(host.Deserialiser(std::vector<uint8_t>(c.Texte.begin(), c.Texte.end())), c.Lu) << c.Texte.size();
    EXPECT_EQ(host.FHost, c.Lu ? u"h" : u"");
  }
}

TEST(EnvoiHost, TheServerAnswersInAVersionItWrites) {
  EXPECT_EQ(TEnvoiHostServeurMinimal::GetVersionDepuisClient(1), 1);
  EXPECT_EQ(TEnvoiHostServeurMinimal::GetVersionDepuisClient(VHC_HostClient), VHS_HostServeurMinimal);
  EXPECT_EQ(TEnvoiHostServeurMinimal::GetVersionDepuisClient(9), VHS_HostServeurMinimal);
  EXPECT_EQ(TEnvoiHostServeurMinimal::GetVersionDepuisClient(0), 1);
}

}  // namespace
}  // namespace ql::test_EnvoiHostTest
