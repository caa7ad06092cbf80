/*
 * Writes an AES cipher object through the binary formatter, reads it back and checks that it still
 * enciphers the same way. The results are compared with the original object, with a plain AES
 * cipher of the same key and with openssl. The last test edits the written bytes to show that an
 * empty or damaged key or IV block makes reading fail.
 */
#include "security/chiffrement/ChiffreurAESSerialisable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "tests/commun/MessageLeve.h"
#include "tests/security/OpensslDeTest.h"

namespace ql::test_ChiffreurAESSerialisable {
namespace {

std::vector<uint8_t> Octets(const std::string& ATexte) { return {ATexte.begin(), ATexte.end()}; }

// Steps of 7 wrap at 256, so Suite(3, 0xFA) gives 0xFA, 0x01, 0x08. No value repeats within 256
// bytes, which makes a key or an IV easy to recognise in a search.
std::vector<uint8_t> Suite(size_t ATaille, uint8_t ADepart) {
  std::vector<uint8_t> octets(ATaille);
  for (size_t i = 0; i < ATaille; ++i) octets[i] = static_cast<uint8_t>(ADepart + i * 7);
  return octets;
}

// The object written as an object through the binary formatter.
std::vector<uint8_t> Ecrire(const IPtr<IInterface>& AObjet) {
  const IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
  ecrivain->EcrireObjet(AObjet, TFSTout::Classe());
  // The cast holds only as long as a formatter given no stream writes to a TMemoryStream.
  return static_cast<TMemoryStream*>(ecrivain->GetFlux())->Bytes();
}

IPtr<IChiffreur> Lire(const std::vector<uint8_t>& AOctets) {
  const IPtr<IBinaryFormatter> lecteur =
      Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
  const IPtr<IChiffreur> chiffreur = Interroger<IChiffreur>(lecteur->LireObjet(TFSTout::Classe()));
  // Reading has to use up every byte; a leftover would mean that the writer and the reader
  // disagree on the layout.
  EXPECT_EQ(lecteur->GetFlux()->GetPosition(), lecteur->GetFlux()->GetSize());
  return chiffreur;
}

TEST(ChiffreurAESSerialisable, ReadBackThroughTheBinaryFormatterItEnciphersExactlyAsBefore) {
  struct TCas {
    size_t TailleCle;
    bool AvecIv;
  };
  // Covers the three AES key sizes, then an empty IV, which stands for sixteen zero bytes.
  for (const TCas c : {TCas{16, true}, TCas{24, true}, TCas{32, true}, TCas{32, false}}) {
    SCOPED_TRACE(testing::Message() << c.TailleCle << (c.AvecIv ? " with IV" : " zero IV"));
    const std::vector<uint8_t> cle = Suite(c.TailleCle, 0x11);
    const std::vector<uint8_t> iv = c.AvecIv ? Suite(16, 0xA0) : std::vector<uint8_t>{};
    const IPtr<IChiffreur> original = Creer<TChiffreurAESSerialisable>(cle, iv);
    const std::vector<uint8_t> octets = Ecrire(original);
    // Neither the key nor the IV lies in clear in what is written.
    EXPECT_EQ(std::search(octets.begin(), octets.end(), cle.begin(), cle.end()), octets.end());
    // Searching for an empty sequence succeeds at the first position, so without this condition
    // the case with no IV would fail.
    if (c.AvecIv) {
      EXPECT_EQ(std::search(octets.begin(), octets.end(), iv.begin(), iv.end()), octets.end());
    }

    const IPtr<IChiffreur> relu = Lire(octets);
    ASSERT_TRUE(relu);
    // The same as the plain AES cipher of the key, hence as openssl.
    const IPtr<IChiffreur> reference =
        c.AvecIv ? CreerChiffreurAES(cle, iv) : CreerChiffreurAES(cle);
    // The lengths 0, 32 and 17 are padding edges: with a full block of padding added to whole
    // blocks, they encipher to 16, 48 and 32 bytes.
    for (const std::vector<uint8_t>& clair : {std::vector<uint8_t>{}, Octets("une valeur de 32 octets exactem."), Suite(17, 3)}) {
      const std::vector<uint8_t> chiffre = original->Chiffrer(clair);
      EXPECT_EQ(relu->Chiffrer(clair), chiffre);
      EXPECT_EQ(reference->Chiffrer(clair), chiffre);
      EXPECT_EQ(relu->Dechiffrer(chiffre), clair);
      EXPECT_TRUE(relu->EstChiffrementDe(clair, chiffre));
    }
    EXPECT_TRUE(relu->PermetDechiffrement());
    std::vector<uint8_t> clair;
    // AES-CBC output comes in blocks of 16, so 15 bytes cannot be deciphered; this form returns
    // false instead of raising.
    EXPECT_FALSE(relu->EssayerDechiffrer(Suite(15, 1), clair));
  }
}

TEST(ChiffreurAESSerialisable, EnciphersAsOpenssl) {
  const std::vector<uint8_t> cle = Suite(32, 0x40), iv = Suite(16, 0x05);
  test::TOpensslDeTest openssl;
  openssl.Ecrire("clair.bin", Octets("valeur"));
  // Given -K and -iv, openssl uses them as they are, with no password derivation or salt header,
  // so its output compares byte for byte.
  const std::vector<uint8_t> attendu = openssl.Executer(
      {"enc", "-aes-256-cbc", "-K", test::HexaOpenssl(cle), "-iv", test::HexaOpenssl(iv), "-in", "clair.bin"});
  EXPECT_EQ(Lire(Ecrire(Creer<TChiffreurAESSerialisable>(cle, iv)))->Chiffrer(Octets("valeur")), attendu);
}

// The written form: the object's header, then the obfuscated key block and
// the obfuscated IV block, each as a byte array (32-bit length, bytes).
TEST(ChiffreurAESSerialisable, AnEmptyOrDamagedBlockRaisesAndAnUnreadObjectRefusesToWork) {
  const std::vector<uint8_t> octets = Ecrire(Creer<TChiffreurAESSerialisable>(Suite(32, 1), Suite(16, 2)));
  // Key block 4 + 48 bytes, IV block 4 + 32 bytes, at the end.
  const size_t debutIv = octets.size() - (4 + 4 + 16 + 16);
  // Counting back from the end, the IV block takes 40 bytes and the key block 56, so the key block
  // starts 96 bytes before the end.
  const size_t debutCle = debutIv - (4 + 4 + 32 + 16);
  // The lengths, 52 and 36, are below 256 and stored low byte first, so one byte is enough to read
  // them. A change of layout stops the test here, before the cuts below land in the wrong place.
  ASSERT_EQ(octets[debutCle], 4 + 32 + 16);
  ASSERT_EQ(octets[debutIv], 4 + 16 + 16);

  // Replaces the block at ADebut by an empty one: keeps what comes before, writes a zero length,
  // then resumes after the old block. For the IV block, nothing follows.
  const auto sansBloc = [&](size_t ADebut) {
    std::vector<uint8_t> modifie(octets.begin(), octets.begin() + static_cast<ptrdiff_t>(ADebut));
    modifie.insert(modifie.end(), {0, 0, 0, 0});
    const size_t suite = ADebut + 4 + octets[ADebut];
    modifie.insert(modifie.end(), octets.begin() + static_cast<ptrdiff_t>(suite), octets.end());
    return modifie;
  };
  std::vector<uint8_t> abime = octets;
  abime.back() ^= 0x5A;  // the IV block's padding no longer checks
  for (const std::vector<uint8_t>& mauvais : {sansBloc(debutCle), sansBloc(debutIv), abime}) {
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(Lire(mauvais)); }), u"Erreur de déssoffuscation.");
  }
  // Construction alone does not raise; the missing key shows at the first use, with the same
  // message as a damaged block.
  const IPtr<IChiffreur> nonLu = Creer<TChiffreurAESSerialisable>(true);
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(nonLu->Chiffrer(Octets("x"))); }), u"Erreur de déssoffuscation.");
}

}  // namespace
}  // namespace ql::test_ChiffreurAESSerialisable
