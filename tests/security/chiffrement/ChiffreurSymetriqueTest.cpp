#include "security/chiffrement/ChiffreurSymetrique.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/chiffrement/I_Certificat.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "tests/commun/MessageLeve.h"
#include "tests/security/OpensslDeTest.h"

namespace ql::test_ChiffreurSymetrique {
namespace {

std::vector<uint8_t> Octets(const std::string& ATexte) { return {ATexte.begin(), ATexte.end()}; }

std::vector<uint8_t> Hexa(const std::string& AHexa) {
  std::vector<uint8_t> octets;
  for (size_t i = 0; i + 1 < AHexa.size(); i += 2) octets.push_back(static_cast<uint8_t>(std::stoi(AHexa.substr(i, 2), nullptr, 16)));
  return octets;
}

// The SHA-384 of "materiau" (openssl dgst -sha384).
const std::string kEmpreinteMateriau =
    "6c9331d74e3f1fcec4cd478364d67aa2f0b321f9f760fbf1e0d14d8c608101b70fad3c20f47a7c501ffee62faf37eb06";

// Reference values of `openssl enc -aes-256-cbc -K <first 32 bytes of the
// digest> -iv <last 16>`: the cipher of key material splits its SHA-384 that
// way, and pads even an empty input to one block.
TEST(ChiffreurAESDepuisSecret, DonneLesOctetsDOpenSsl) {
  const IPtr<IChiffreur> chiffreur = ChiffreurAESDepuisSecret(Octets("materiau"));
  EXPECT_EQ(chiffreur->Chiffrer(Octets("clair du canal")), Hexa("28fc0a7465b8697e704bf7c64dc2f600"));
  EXPECT_EQ(chiffreur->Chiffrer({}), Hexa("c7983a5e62831bee351e75c33af9943d"));
  // Each operation starts from the IV again.
  EXPECT_EQ(chiffreur->Chiffrer(Octets("clair du canal")), chiffreur->Chiffrer(Octets("clair du canal")));
  EXPECT_EQ(chiffreur->Dechiffrer(Hexa("28fc0a7465b8697e704bf7c64dc2f600")), Octets("clair du canal"));
  // The same material always makes the same cipher.
  EXPECT_EQ(ChiffreurAESDepuisSecret(Octets("materiau"))->Chiffrer(Octets("x")), chiffreur->Chiffrer(Octets("x")));
}

TEST(ChiffreurAESDepuisEmpreinte, EffaceLEmpreinteEtRefuseUneAutreTaille) {
  std::vector<uint8_t> empreinte = Hexa(kEmpreinteMateriau);
  const IPtr<IChiffreur> chiffreur = ChiffreurAESDepuisEmpreinte(empreinte);
  EXPECT_EQ(empreinte, std::vector<uint8_t>(48, 0));
  EXPECT_EQ(chiffreur->Chiffrer(Octets("clair du canal")), Hexa("28fc0a7465b8697e704bf7c64dc2f600"));

  for (size_t taille : {0, 32, 47, 49, 64}) {
    std::vector<uint8_t> autre(taille, 0xAB);
    EXPECT_EQ(MessageLeve([&] { ChiffreurAESDepuisEmpreinte(autre); }),
              u"La valeur de hachage n'a pas la taille attendue")
        << taille;
    EXPECT_TRUE(std::all_of(autre.begin(), autre.end(), [](uint8_t o) { return o == 0; })) << taille;
  }
}

// AES-128 without IV: the IV is all zero (openssl enc -aes-128-cbc -iv 0).
TEST(CreerChiffreurAES, SansIvLeVecteurEstNul) {
  const IPtr<IChiffreur> chiffreur = CreerChiffreurAES(Hexa("000102030405060708090a0b0c0d0e0f"));
  EXPECT_EQ(chiffreur->Chiffrer(Octets("0123456789abcdef")),
            Hexa("281567ab2f4cf0d73d3198225b8b83938e0d4fe286966ba47afeab038d2e3acc"));
}

TEST(CreerChiffreurAES, LeBourrageAjouteUnBlocAuPlus) {
  const IPtr<IChiffreur> chiffreur = CreerChiffreurAES(std::vector<uint8_t>(32, 7));
  const struct {
    size_t Clair, Chiffre;
  } cas[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {1000, 1008}};
  for (const auto& c : cas) {
    const std::vector<uint8_t> clair(c.Clair, 0x5C);
    const std::vector<uint8_t> chiffre = chiffreur->Chiffrer(clair);
    EXPECT_EQ(chiffre.size(), c.Chiffre) << c.Clair;
    EXPECT_TRUE(chiffreur->EstChiffrementDe(clair, chiffre)) << c.Clair;
  }
}

// Both paths refuse what their platform would not import: the older one any
// key length but those it lists and any other algorithm, the newer one an IV
// of another length than the block, a key the cipher does not take, or a
// digest.
TEST(TChiffreurSymetriqueCng, RefuseLesClesEtIvIncorrects) {
  const struct {
    bool Capi;
    uint32_t Algorithme;
    size_t Cle;
    std::optional<size_t> Iv;
  } cas[] = {{false, kAlgorithmeAesCbc, 20, std::nullopt},
             {false, kAlgorithmeAesCbc, 0, std::nullopt},
             {false, kAlgorithmeAesCbc, 32, 8},
             {false, kAlgorithmeAesCbc, 16, 0},
             {false, kAlgorithmeTripleDesCbc, 16, std::nullopt},
             {false, kAlgorithmeTripleDesCbc, 24, 16},
             {false, kAlgorithmeEmpreinteSHA256, 32, std::nullopt},
             {true, kAlgorithmeAesCbc, 20, std::nullopt},
             {true, kAlgorithmeAesCbc, 8, std::nullopt},
             {true, kAlgorithmeTripleDesCbc, 16, std::nullopt},
             {true, kAlgorithmeTripleDesCbc, 32, std::nullopt},
             {true, kAlgorithmeEmpreinteSHA1, 16, std::nullopt}};
  for (const auto& c : cas) {
    SCOPED_TRACE(testing::Message() << (c.Capi ? "capi " : "cng ") << std::hex << c.Algorithme << " " << std::dec
                                    << c.Cle << " " << c.Iv.value_or(99));
    std::optional<std::vector<uint8_t>> iv;
    if (c.Iv) iv = std::vector<uint8_t>(*c.Iv, 1);
    EXPECT_EQ(MessageLeve<EExceptionChiffrement>([&] {
                if (c.Capi) {
                  Creer<TChiffreurSymetriqueCapi>(c.Algorithme, std::vector<uint8_t>(c.Cle, 1));
                } else {
                  Creer<TChiffreurSymetriqueCng>(c.Algorithme, std::vector<uint8_t>(c.Cle, 1), iv);
                }
              }),
              u"Échec de l'opération de chiffrement");
  }
}

// What a cipher cannot decrypt (another key, a length that is no whole
// number of blocks, a cut value) answers false, and raises from Dechiffrer.
TEST(TChiffreurSymetriqueCapi, UndecipherableBytesAnswerFalseOnEveryPath) {
  const std::vector<uint8_t> cle24(24, 0x24);
  const std::vector<uint8_t> autre24(24, 0x42);
  const struct {
    const char* Nom;
    IPtr<IChiffreur> Chiffreur, Autre;
  } cas[] = {
      {"cng aes", Creer<TChiffreurSymetriqueCng>(kAlgorithmeAesCbc, cle24, std::nullopt),
       Creer<TChiffreurSymetriqueCng>(kAlgorithmeAesCbc, autre24, std::nullopt)},
      {"cng 3des", CreerChiffreur3DES(cle24, std::vector<uint8_t>(8, 3)),
       CreerChiffreur3DES(autre24, std::vector<uint8_t>(8, 3))},
      {"capi aes", Creer<TChiffreurSymetriqueCapi>(kAlgorithmeAesCbc, cle24),
       Creer<TChiffreurSymetriqueCapi>(kAlgorithmeAesCbc, autre24)},
      {"capi 3des", Creer<TChiffreurSymetriqueCapi>(kAlgorithmeTripleDesCbc, cle24),
       Creer<TChiffreurSymetriqueCapi>(kAlgorithmeTripleDesCbc, autre24)},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const std::vector<uint8_t> clair = Octets("donnees de test, deux blocs");
    const std::vector<uint8_t> chiffre = c.Chiffreur->Chiffrer(clair);
    EXPECT_EQ(c.Chiffreur->Dechiffrer(chiffre), clair);
    for (const std::vector<uint8_t>& mauvais :
         {std::vector<uint8_t>(chiffre.begin(), chiffre.end() - 1), std::vector<uint8_t>(chiffre.begin(), chiffre.begin() + 12),
          std::vector<uint8_t>{}}) {
      std::vector<uint8_t> relu{7};
      EXPECT_FALSE(c.Chiffreur->EssayerDechiffrer(mauvais, relu)) << mauvais.size();
      EXPECT_EQ(MessageLeve<EExceptionChiffrement>([&] { c.Chiffreur->Dechiffrer(mauvais); }),
                u"Échec de l'opération de chiffrement");
    }
    std::vector<uint8_t> relu;
    EXPECT_FALSE(c.Autre->EssayerDechiffrer(chiffre, relu));
    EXPECT_EQ(MessageLeve<EExceptionChiffrement>([&] { c.Autre->Dechiffrer(chiffre); }),
              u"Échec de l'opération de chiffrement");
  }
}

// Every cipher and path against `openssl enc` over lengths around the block:
// the same bytes both ways, a whole block of padding for nothing, the same
// output twice (the IV restarts each time).
TEST(CreerChiffreurSymetrique, EncryptsAndDecryptsAsOpensslEnc) {
  test::TOpensslDeTest openssl;
  const struct {
    const char* Nom;
    uint32_t Algorithme;
    size_t Cle, Bloc;
  } algorithmes[] = {{"aes-128-cbc", kAlgorithmeAesCbc, 16, 16},
                     {"aes-192-cbc", kAlgorithmeAesCbc, 24, 16},
                     {"aes-256-cbc", kAlgorithmeAesCbc, 32, 16},
                     {"des-ede3-cbc", kAlgorithmeTripleDesCbc, 24, 8}};
  for (const auto& a : algorithmes) {
    std::vector<uint8_t> cle(a.Cle);
    for (size_t i = 0; i < cle.size(); ++i) cle[i] = static_cast<uint8_t>(0x11 * i + 5);
    std::vector<uint8_t> iv(a.Bloc);
    for (size_t i = 0; i < iv.size(); ++i) iv[i] = static_cast<uint8_t>(0xF0 - i);
    const IPtr<IChiffreur> avecIv = CreerChiffreurSymetrique(a.Algorithme, cle, iv);
    const IPtr<IChiffreur> sansIv = CreerChiffreurSymetrique(a.Algorithme, cle);
    const IPtr<IChiffreur> capi = Creer<TChiffreurSymetriqueCapi>(a.Algorithme, cle);
    for (size_t taille : {0, 1, 15, 16, 17}) {
      SCOPED_TRACE(std::string(a.Nom) + " " + std::to_string(taille));
      std::vector<uint8_t> clair(taille);
      for (size_t i = 0; i < taille; ++i) clair[i] = static_cast<uint8_t>(i * 7 + 1);
      openssl.Ecrire("clair.bin", clair);
      const std::vector<std::string> enc = {"enc", std::string("-") + a.Nom, "-K", test::HexaOpenssl(cle)};
      auto avec = [&](std::vector<std::string> AArguments, const std::vector<uint8_t>& AIv, const char* AEntree) {
        AArguments.insert(AArguments.end(), {"-iv", test::HexaOpenssl(AIv), "-in", AEntree});
        return openssl.Executer(AArguments);
      };
      const std::vector<uint8_t> attenduAvecIv = avec(enc, iv, "clair.bin");
      const std::vector<uint8_t> attenduSansIv = avec(enc, std::vector<uint8_t>(a.Bloc, 0), "clair.bin");
      ASSERT_EQ(attenduAvecIv.size(), a.Bloc * (taille / a.Bloc + 1));
      EXPECT_EQ(avecIv->Chiffrer(clair), attenduAvecIv);
      EXPECT_EQ(avecIv->Chiffrer(clair), attenduAvecIv);
      EXPECT_EQ(sansIv->Chiffrer(clair), attenduSansIv);
      EXPECT_EQ(capi->Chiffrer(clair), attenduSansIv);
      EXPECT_EQ(avecIv->Dechiffrer(attenduAvecIv), clair);
      EXPECT_EQ(sansIv->Dechiffrer(attenduSansIv), clair);
      EXPECT_EQ(capi->Dechiffrer(attenduSansIv), clair);
      // And openssl decrypts what the cipher wrote.
      openssl.Ecrire("chiffre.bin", avecIv->Chiffrer(clair));
      std::vector<std::string> dec = enc;
      dec.insert(dec.begin() + 1, "-d");
      EXPECT_EQ(avec(dec, iv, "chiffre.bin"), clair);
    }
  }
}

// The cipher of a text secret and of a login: the SHA-384 of the text
// ("$" + the login without case nor accents + "$") splits into key and IV;
// openssl computes the same from its own digest.
TEST(ChiffreurDepuisLogin, MatchesTheDigestAndCipherOfOpenssl) {
  EXPECT_EQ(ChiffreurAESDepuisSecretChaine(u"secret")->Chiffrer(Octets("abc")), Hexa("4AF4DE8CBD092C1F6E05CC4F8D177697"));
  const IPtr<IChiffreur> login = ChiffreurDepuisLogin(TypeLoginOffusque(u"Élodie.Martin"));
  EXPECT_EQ(login->Chiffrer({}), Hexa("F2CD27708E3E691DFDCADDB8DD4B8F5E"));

  test::TOpensslDeTest openssl;
  openssl.Ecrire("login.txt", Octets("$elodie.martin$"));
  const std::vector<uint8_t> empreinte = openssl.Executer({"dgst", "-sha384", "-binary", "login.txt"});
  ASSERT_EQ(empreinte.size(), 48u);
  openssl.Ecrire("vide.bin", {});
  EXPECT_EQ(openssl.Executer({"enc", "-aes-256-cbc", "-K", test::HexaOpenssl({empreinte.begin(), empreinte.begin() + 32}),
                              "-iv", test::HexaOpenssl({empreinte.begin() + 32, empreinte.end()}), "-in", "vide.bin"}),
            login->Chiffrer({}));

  // Case and accents of the login do not matter; the password is taken as
  // it is, the login in the mode given or its own (case only).
  EXPECT_EQ(ChiffreurDepuisLogin(TypeLoginOffusque(u"ELODIE.martin"))->Chiffrer({}), login->Chiffrer({}));
  const TypeMotDePasseOffusque motDePasse(u"Mot-dé-Passe");
  EXPECT_EQ(ChiffreurDepuisLoginEtMotDePasse(TypeLoginOffusque(u"Élodie.Martin"), motDePasse)->Chiffrer({}),
            ChiffreurAESDepuisSecretChaine(u"$élodie.martin-Mot-dé-Passe$")->Chiffrer({}));
  EXPECT_EQ(ChiffreurDepuisLoginEtMotDePasse(TypeLoginOffusque(u"Élodie.Martin"),
                                             TCompareOptions{coIgnoreCase, coIgnoreNonSpace}, motDePasse)
                ->Chiffrer({}),
            ChiffreurAESDepuisSecretChaine(u"$elodie.martin-Mot-dé-Passe$")->Chiffrer({}));
}

// The older path serves ciphers without IV once the newer one is marked
// unreliable; a cipher with IV keeps the newer one.
TEST(CreerChiffreurSymetrique, TakesTheOlderPathWithoutIvOnceMarkedUnreliable) {
  struct TRetablir {
    ~TRetablir() { DefinirChiffrementCngNonFiable(false); }
  } retablir;
  const std::vector<uint8_t> cle(16, 9);
  EXPECT_NE(dynamic_cast<TChiffreurSymetriqueCng*>(CreerChiffreurAES(cle).Get()), nullptr);
  DefinirChiffrementCngNonFiable(true);
  const IPtr<IChiffreur> capi = CreerChiffreurAES(cle);
  EXPECT_NE(dynamic_cast<TChiffreurSymetriqueCapi*>(capi.Get()), nullptr);
  EXPECT_NE(dynamic_cast<TChiffreurSymetriqueCng*>(CreerChiffreurAES(cle, std::vector<uint8_t>(16, 0)).Get()), nullptr);
  EXPECT_NE(dynamic_cast<TChiffreurSymetriqueCapi*>(CreerChiffreur3DES(std::vector<uint8_t>(24, 9)).Get()), nullptr);
  EXPECT_EQ(capi->Chiffrer(Octets("x")), Creer<TChiffreurSymetriqueCng>(kAlgorithmeAesCbc, cle, std::nullopt)->Chiffrer(Octets("x")));
}

// A system marked as lacking pseudo-handles: known values become the handles
// of the thread's fetched algorithms, an unknown one with low bits 1 is
// refused, any other passes unchanged; the ciphers work the same.
class PseudoHandlesNonGeres : public testing::Test {
 protected:
  void SetUp() override { RestrictionsApiWindows().SansSupportPseudoHandlesBCrypt = true; }
  void TearDown() override { RestrictionsApiWindows().SansSupportPseudoHandlesBCrypt = FAvant; }

 private:
  bool FAvant = RestrictionsApiWindows().SansSupportPseudoHandlesBCrypt;
};

TEST_F(PseudoHandlesNonGeres, KnownValuesAreSubstitutedUnknownOnesRefused) {
  EXPECT_EQ(MessageLeve([] { static_cast<void>(SubstituerPseudoHandleBCrypt(0x71)); }),
            u"Le pseudo-handle cryptographique 71 n'est pas géré sur ce système");
  EXPECT_EQ(SubstituerPseudoHandleBCrypt(0x72), 0x72u);
  for (THandleAlgorithme valeur : {0x21u, 0x31u, 0x41u, 0x51u, 0x141u, 0x1A1u}) {
    const THandleAlgorithme handle = SubstituerPseudoHandleBCrypt(valeur);
    EXPECT_NE(handle, valeur);
    EXPECT_EQ(SubstituerPseudoHandleBCrypt(valeur), handle);  // fetched once per thread
    EXPECT_EQ(&AlgorithmeDuHandle(handle), &AlgorithmeDuHandle(valeur));
    THandleAlgorithme autreThread = 0;
    std::thread([&] { autreThread = SubstituerPseudoHandleBCrypt(valeur); }).join();
    EXPECT_NE(autreThread, handle) << valeur;
  }
  const std::vector<uint8_t> cle(24, 0x33);
  const std::vector<uint8_t> chiffre = CreerChiffreur3DES(cle)->Chiffrer(Octets("substitue"));
  RestrictionsApiWindows().SansSupportPseudoHandlesBCrypt = false;
  EXPECT_EQ(SubstituerPseudoHandleBCrypt(0x71), 0x71u);
  EXPECT_EQ(CreerChiffreur3DES(cle)->Chiffrer(Octets("substitue")), chiffre);
}

TEST(TChiffreurSymetriqueCng, UnDechiffrementImpossibleRepondFaux) {
  const IPtr<IChiffreur> chiffreur = ChiffreurAESDepuisSecret(Octets("a"));
  const IPtr<IChiffreur> autre = ChiffreurAESDepuisSecret(Octets("b"));
  const std::vector<uint8_t> chiffre = chiffreur->Chiffrer(Octets("donnees de test"));
  std::vector<uint8_t> clair;
  EXPECT_FALSE(autre->EssayerDechiffrer(chiffre, clair));
  EXPECT_FALSE(chiffreur->EssayerDechiffrer({chiffre.begin(), chiffre.end() - 1}, clair));
  EXPECT_FALSE(chiffreur->EssayerDechiffrer({}, clair));
  EXPECT_FALSE(autre->EstChiffrementDe(Octets("donnees de test"), chiffre));
  EXPECT_EQ(MessageLeve<EExceptionChiffrement>([&] { autre->Dechiffrer(chiffre); }),
            u"Échec de l'opération de chiffrement");
  EXPECT_EQ(MessageLeve<EExceptionChiffrement>([&] { autre->VerifierChiffrementDe(Octets("donnees de test"), chiffre); }),
            u"Échec de l'opération de chiffrement");
  EXPECT_TRUE(chiffreur->VerifierChiffrementDe(Octets("donnees de test"), chiffre));
}

TEST(OctetsAleatoires, TailleDemandeeEtTiragesDistincts) {
  EXPECT_TRUE(OctetsAleatoires(0).empty());
  const std::vector<uint8_t> a = OctetsAleatoires(32);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, OctetsAleatoires(32));
}

}  // namespace
}  // namespace ql::test_ChiffreurSymetrique
