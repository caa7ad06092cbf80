#include "framework/systeme/OutilsSysteme.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/systeme/Type_RestrictionsApiWindows.h"

namespace ql::test_OutilsSysteme {
namespace {

TEST(OutilsSysteme, ConseilControleurDomaineVideIci) {
  EXPECT_TRUE(RestrictionsApiWindows().SansMasterkeyDPAPI);
  EXPECT_EQ(ConseilControleurDomaineLectureSeule(), u"");
  // With a master key, this machine still knows no domain controller.
  RestrictionsApiWindows().SansMasterkeyDPAPI = false;
  EXPECT_EQ(ConseilControleurDomaineLectureSeule(), u"");
  RestrictionsApiWindows().SansMasterkeyDPAPI = true;
}

TEST(OutilsSysteme, TexteDuConseilPourUnControleurEnLectureSeule) {
  EXPECT_EQ(TexteConseilControleurDomaineLectureSeule(u"DC01"),
            String(u"\r\nCe poste est connecté au contrôleur de domaine Windows DC01 qui est en lecture seule."
                   u"\r\nNous vous invitons à exécuter le fichier REG \"ProtectionPolicy\" en lien ci-dessous et "
                   u"retenter l'opération :\r\n<a href=\"") +
                kAdresseProtectionPolicy + u"\">ProtectionPolicy.zip</a>");
}

TEST(OutilsSysteme, PositionOctets) {
  const std::string tampon = "abcabd";
  const struct {
    std::string Motif;
    int32_t TailleTampon;
    int32_t Attendu;
  } cas[] = {
      {"abd", 6, 3},      // at the very end: buffer length - pattern length
      {"abc", 6, 0},      // at the start
      {"bca", 6, 1},      //
      {"abe", 6, -1},     // absent
      {"abcabda", 6, -1}, // longer than the buffer
      {"abd", 5, -1},     // cut off by the buffer's length
      {"", 6, 0},         // an empty pattern is at the start
      {"", 0, 0},         //
      {"a", 0, -1},       // empty buffer
  };
  for (const auto& c : cas)
    EXPECT_EQ(PositionOctets(c.Motif.data(), static_cast<int32_t>(c.Motif.size()), tampon.data(), c.TailleTampon),
              c.Attendu)
        << c.Motif << " in " << c.TailleTampon;
  EXPECT_EQ(PositionOctets("a", -1, tampon.data(), 6), -1);
  EXPECT_EQ(PositionOctets("a", 1, tampon.data(), -1), -1);

  // The answer of the token end point while the user has not yet signed in.
  const std::string reponse428 =
      "{\"error\":\"authorization_pending\",\"error_description\":\"The user has not yet completed sign-in.\"}";
  const std::string motif = "\"authorization_pending\"";
  EXPECT_EQ(PositionOctets(motif.data(), static_cast<int32_t>(motif.size()), reponse428.data(),
                           static_cast<int32_t>(reponse428.size())),
            9);
}

}  // namespace
}  // namespace ql::test_OutilsSysteme
