/*
 * Checks the digest functions against `openssl dgst`, for each algorithm of a table and over
 * buffers, texts, file streams and memory streams. The openssl output is the reference for the
 * general functions, and these in turn are the reference for the fixed-algorithm shortcuts. The
 * main test runs twice, with and without pseudo-handle support, by changing a process-wide
 * restriction that it restores on exit. The last tests cover handles that have no digest and the
 * comparison of byte arrays.
 */
#include "security/chiffrement/Hachage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/Flux.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "tests/commun/MessageLeve.h"
#include "tests/security/OpensslDeTest.h"

namespace ql::test_Hachage {
namespace {

std::vector<uint8_t> OctetsTexte(const std::string& ATexte) { return {ATexte.begin(), ATexte.end()}; }

// Nom doubles as the openssl option once a dash is put before it; Longueur is the digest size in
// bytes.
const struct {
  const char* Nom;
  uint32_t Algorithme;
  size_t Longueur;
} kAlgorithmesHachage[] = {{"md5", kAlgorithmeEmpreinteMD5, 16},
                           {"sha1", kAlgorithmeEmpreinteSHA1, 20},
                           {"sha256", kAlgorithmeEmpreinteSHA256, 32},
                           {"sha384", kAlgorithmeEmpreinteSHA384, 48}};

// Every digest against `openssl dgst` over buffers, a text's UTF-8 bytes and
// a 100 kB file read as a stream, whose position is left where it was; the
// same on a system marked as lacking pseudo-handles (digest fed in pieces).
TEST(HacherTampon, MatchesOpensslDgstOnBuffersTextsAndFileStreams) {
  test::TOpensslDeTest openssl;
  std::vector<uint8_t> fichier(100000);
  // i * 31 alone repeats its low byte every 256 positions. Mixing in i >> 8 makes neighbouring
  // blocks differ (byte 0 is 0, byte 256 is 1), so a piece skipped or read twice while streaming
  // changes the digest.
  for (size_t i = 0; i < fichier.size(); ++i) fichier[i] = static_cast<uint8_t>((i * 31) ^ (i >> 8));
  const String texte = u"Élodie écrit « ça » – 東京";
  const struct {
    const char* Nom;
    std::vector<uint8_t> Octets;
  } entrees[] = {{"vide", {}}, {"un", {0x61}}, {"texte", OctetsTexte(StringVersUtf8(texte))}, {"fichier", fichier}};
  // Restores the flag in its destructor, because a failed ASSERT returns from the middle of the
  // loops.
  struct TRetablir {
    bool Avant = RestrictionsApiWindows().SansSupportPseudoHandlesBCrypt;
    ~TRetablir() { RestrictionsApiWindows().SansSupportPseudoHandlesBCrypt = Avant; }
  } retablir;
  for (const bool sansPseudoHandles : {false, true}) {
    RestrictionsApiWindows().SansSupportPseudoHandlesBCrypt = sansPseudoHandles;
    for (const auto& a : kAlgorithmesHachage) {
      for (const auto& e : entrees) {
        SCOPED_TRACE(std::string(a.Nom) + " " + e.Nom + (sansPseudoHandles ? " substituted" : ""));
        openssl.Ecrire("entree.bin", e.Octets);
        const std::vector<uint8_t> attendu = openssl.Executer({"dgst", std::string("-") + a.Nom, "-binary", "entree.bin"});
        ASSERT_EQ(attendu.size(), a.Longueur);
        EXPECT_EQ(HacherTampon(a.Algorithme, e.Octets.data(), e.Octets.size()), attendu);
        EXPECT_EQ(HacherOctets(a.Algorithme, e.Octets), attendu);

        TFileStream flux(Utf8VersString((openssl.Dossier() / "entree.bin").string()), fmOpenRead);
        // A third of the way in, 33333 for the 100000-byte file, but 0 for the empty and one-byte
        // inputs. The expected digest is still that of the whole content, so HacherFlux must read
        // from the start and then put the position back.
        const int64_t position = static_cast<int64_t>(e.Octets.size() / 3);
        flux.SetPosition(position);
        EXPECT_EQ(HacherFlux(a.Algorithme, flux), attendu);
        EXPECT_EQ(flux.GetPosition(), position);

        // Hashed straight after the write, with no rewind by the caller.
        TMemoryStream memoire;
        memoire.Write(e.Octets.data(), static_cast<int64_t>(e.Octets.size()));
        EXPECT_EQ(HacherFlux(a.Algorithme, memoire), attendu);
      }
      SCOPED_TRACE(a.Nom);
      EXPECT_EQ(HacherChaine(a.Algorithme, texte), HacherOctets(a.Algorithme, OctetsTexte(StringVersUtf8(texte))));
      EXPECT_EQ(LongueurEmpreinteAlgorithme(a.Algorithme), a.Longueur);
    }
  }
}

// The fixed-algorithm functions are the general ones with their algorithm.
TEST(HacherSHA256, FixedAlgorithmFunctionsUseTheirAlgorithm) {
  const std::vector<uint8_t> octets = OctetsTexte("abc");
  // The same stream serves the SHA-256 and MD5 calls below without a rewind between them, which
  // works because HacherFlux covers the whole content wherever the position stands.
  TMemoryStream flux;
  flux.Write(octets.data(), 3);
  EXPECT_EQ(HacherSHA256(octets), HacherOctets(kAlgorithmeEmpreinteSHA256, octets));
  EXPECT_EQ(HacherSHA256Chaine(u"abc"), HacherSHA256(octets));
  EXPECT_EQ(HacherSHA256Flux(flux), HacherSHA256(octets));
  EXPECT_EQ(HacherMD5(octets), HacherOctets(kAlgorithmeEmpreinteMD5, octets));
  EXPECT_EQ(HacherMD5Tampon(octets.data(), 3), HacherMD5(octets));
  EXPECT_EQ(HacherMD5Chaine(u"abc"), HacherMD5(octets));
  EXPECT_EQ(HacherMD5Flux(flux), HacherMD5(octets));
  EXPECT_EQ(HacherSHA1Chaine(u"abc"), HacherOctets(kAlgorithmeEmpreinteSHA1, octets));
  EXPECT_EQ(HacherSHA1Chaine(u"abc").size(), 20u);
}

// A cipher's handle has no digest; a handle that names no algorithm is an
// internal error.
TEST(LongueurEmpreinteAlgorithme, CiphersAndUnknownHandlesAreRefused) {
  EXPECT_EQ(MessageLeve([] { static_cast<void>(LongueurEmpreinteAlgorithme(0x1A1)); }),
            u"La valeur de hachage n'a pas la taille attendue");
  // Hashing with a cipher's handle fails with the same message as asking for its digest length.
  EXPECT_EQ(MessageLeve([] { static_cast<void>(HacherTampon(0x141, "a", 1)); }),
            u"La valeur de hachage n'a pas la taille attendue");
  const String inconnu = MessageLeve([] { static_cast<void>(HacherTampon(0x71, "a", 1)); });
  // Compares the beginning of the message; whatever follows the error code is left free.
  EXPECT_EQ(inconnu.rfind(u"Erreur interne (EVP_CIPHER_fetch, 0x00000006)", 0), 0u) << StringVersUtf8(inconnu);
}

TEST(MemesOctets, SameLengthAndSameBytes) {
  const struct {
    std::vector<uint8_t> Gauche, Droite;
    bool Memes;
  } cas[] = {{{}, {}, true},
             {{1, 2, 3}, {1, 2, 3}, true},
             {{1, 2, 3}, {1, 2, 4}, false},
             {{1, 2, 3}, {1, 2}, false},
             {{}, {0}, false}};
  // The two sizes are printed side by side on failure, so "32" means 3 bytes against 2.
  for (const auto& c : cas) EXPECT_EQ(MemesOctets(c.Gauche, c.Droite), c.Memes) << c.Gauche.size() << c.Droite.size();
}

}  // namespace
}  // namespace ql::test_Hachage
