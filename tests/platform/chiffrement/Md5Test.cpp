#include "platform/chiffrement/Md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform::test_Md5 {
namespace {

// The test suite of RFC 1321, and lengths around the 55/56/64-byte padding
// limits.
TEST(Md5, VecteursDeReference) {
  const struct {
    std::string Texte;
    const char* Attendu;
  } cas[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
      {std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
      {std::string(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
      {std::string(64, 'a'), "014842D480B571495A4A0363793F7367"},
  };
  for (const auto& c : cas) EXPECT_EQ(EmpreinteMd5Hexa(c.Texte), c.Attendu) << c.Texte.size();
}

// FIPS 180-4's examples, and lengths around the 55/56/64-byte padding
// limits.
TEST(Sha256, VecteursDeReference) {
  const struct {
    std::string Texte;
    const char* Attendu;
  } cas[] = {
      {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
      {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
      {std::string(1000000, 'a'), "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
      {std::string(55, 'a'), "9F4390F8D30C2DD92EC9F095B65E2B9AE9B0A925A5258E241C9F1E910F734318"},
      {std::string(56, 'a'), "B35439A4AC6F0948B6D6F9E3C6AF0F5F590CE20F1BDE7090EF7970686EC6738A"},
      {std::string(64, 'a'), "FFE054FE7AE0CB6DC65C3AF9B61D5209F439851DB43D0BA5997337DF154668EB"},
  };
  for (const auto& c : cas) EXPECT_EQ(EmpreinteSha256Hexa(c.Texte), c.Attendu) << c.Texte.size();
}

// FIPS 180-4's examples of SHA-384.
TEST(Sha384, VecteursDeReference) {
  const struct {
    std::string Texte;
    const char* Attendu;
  } cas[] = {
      {"", "38B060A751AC96384CD9327EB1B1E36A21FDB71114BE07434C0CC7BF63F6E1DA274EDEBFE76F65FBD51AD2F14898B95B"},
      {"abc", "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7"},
  };
  for (const auto& c : cas) EXPECT_EQ(EmpreinteSha384Hexa(c.Texte), c.Attendu) << c.Texte.size();
}

// FIPS 180-4's examples of SHA-1.
TEST(Sha1, VecteursDeReference) {
  const struct {
    std::string Texte;
    const char* Attendu;
  } cas[] = {
      {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
  };
  for (const auto& c : cas) EXPECT_EQ(EmpreinteSha1Hexa(c.Texte), c.Attendu) << c.Texte.size();
}

// A fetched digest gives the fixed functions' digest, in one call and fed in
// pieces of any size (including empty ones).
TEST(EmpreinteIncrementale, EqualsTheOneCallDigestWhateverThePieces) {
  const std::string texte(100000, 'q');
  const auto octets = [](const auto& AEmpreinte) { return std::vector<uint8_t>(AEmpreinte.begin(), AEmpreinte.end()); };
  const struct {
    const char* Nom;
    std::vector<uint8_t> Attendu;
  } cas[] = {{"MD5", octets(EmpreinteMd5(texte))},
             {"SHA1", octets(EmpreinteSha1(texte.data(), texte.size()))},
             {"SHA256", octets(EmpreinteSha256(texte))},
             {"SHA384", octets(EmpreinteSha384(texte.data(), texte.size()))}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const TAlgorithmeEvp algorithme(c.Nom);
    EXPECT_EQ(algorithme.TailleEmpreinte(), c.Attendu.size());
    EXPECT_EQ(Empreinte(algorithme, texte.data(), texte.size()), c.Attendu);
    for (size_t morceau : {size_t{1}, size_t{63}, size_t{16384}, texte.size()}) {
      TEmpreinteIncrementale empreinte(algorithme);
      empreinte.Ajouter(nullptr, 0);
      for (size_t i = 0; i < texte.size(); i += morceau) empreinte.Ajouter(texte.data() + i, std::min(morceau, texte.size() - i));
      EXPECT_EQ(empreinte.Terminer(), c.Attendu) << morceau;
      EXPECT_THROW(empreinte.Terminer(), ErreurPlateforme);
      EXPECT_THROW(empreinte.Ajouter("a", 1), ErreurPlateforme);
    }
  }
  const TAlgorithmeEvp aes("AES");
  EXPECT_THROW(Empreinte(aes, "a", 1), ErreurPlateforme);
  EXPECT_THROW(TEmpreinteIncrementale{aes}, ErreurPlateforme);
}

}  // namespace
}  // namespace ql::platform::test_Md5
