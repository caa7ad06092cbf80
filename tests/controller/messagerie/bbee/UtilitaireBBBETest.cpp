/*
 * Checks the derivations made from a recovery key, and the enciphering of a key with them, against
 * outside tools instead of stored expected values. A recovery key goes through TUtilitaireBBBE to
 * give 16 MD5 bytes and 20 SHA-1 bytes, while python3 hashes the same inputs through a shell
 * command whose output is cut into lines. The MD5 bytes then serve as an AES-128-CBC key, in one
 * test for a text openssl enciphered and in another for a text openssl must decipher. The machine
 * therefore needs a POSIX shell with python3, openssl, od, tr and xxd.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "controller/messagerie/bbee/UtilitaireBBBE.h"
#include "framework/base/Exception.h"
#include "framework/chiffrement/ExceptionChiffrement.h"
#include "framework/texte/ConversionChaine.h"
#include "security/chiffrement/Chiffreur.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_UtilitaireBBBE {
namespace {

// What a shell command prints, its last line end removed.
std::string SortieCommande(const std::string& ACommande) {
  // Only standard output is caught and the exit status is not looked at, so a tool that fails
  // shows up as an empty or short text, which the callers notice through their checks of size or
  // content.
  std::string sortie;
  FILE* flux = popen(ACommande.c_str(), "r");
  if (!flux) return sortie;
  char tampon[512];
  for (size_t lus; (lus = fread(tampon, 1, sizeof(tampon), flux)) > 0;) sortie.append(tampon, lus);
  pclose(flux);
  while (!sortie.empty() && (sortie.back() == '\n' || sortie.back() == '\r')) sortie.pop_back();
  return sortie;
}

std::string Hexa(const std::vector<uint8_t>& AOctets) { return StringVersUtf8(TableauOctetsEnHexa(AOctets, false)); }

const char* const kClesEssai[] = {"secret", "Clé de récupération 2025", "x"};

// hashlib's MD5 and SHA-1 (hexadecimal, one line each, key by key) of affix
// + key + affix over their UTF-8 bytes, computed by one python3 process.
std::vector<std::string> EmpreintesPython() {
  std::string commande =
      "python3 -c 'import hashlib,sys\n"
      "a=sys.argv[1:5]\n"
      "for c in sys.argv[5:]:\n"
      " print(hashlib.md5((a[0]+c+a[1]).encode(\"utf-8\")).hexdigest())\n"
      " print(hashlib.sha1((a[2]+c+a[3]).encode(\"utf-8\")).hexdigest())'";
  // The script takes argv[1] to argv[4] as two pairs, prefix before suffix: the first pair
  // surrounds the key for MD5, the second for SHA-1. Changing this order would hash other texts.
  for (StringView affixe :
       {StringView(kPrefixeCleChiffrementInterneBBEE), StringView(kSuffixeCleChiffrementInterneBBEE),
        StringView(kPrefixeEmpreinteCleRecuperationBBEE), StringView(kSuffixeEmpreinteCleRecuperationBBEE)})
    commande += " '" + StringVersUtf8(affixe) + "'";
  for (const char* cle : kClesEssai) commande += std::string(" '") + cle + "'";
  std::vector<std::string> lignes;
  std::string sortie = SortieCommande(commande);
  // For the last line, std::min turns npos into the size of the text, and fin + 1 then ends the
  // loop. An empty output still yields one empty line, so the caller sees a size of 1.
  for (size_t debut = 0; debut <= sortie.size();) {
    const size_t fin = std::min(sortie.find('\n', debut), sortie.size());
    lignes.push_back(sortie.substr(debut, fin - debut));
    debut = fin + 1;
  }
  return lignes;
}

TEST(UtilitaireBBBE, LesDerivationsSontCellesDeHashlib) {
  const std::vector<std::string> attendues = EmpreintesPython();
  // Three keys with two hashes each make 6 lines. Stopping here when python3 failed keeps the
  // indexing below within bounds.
  ASSERT_EQ(attendues.size(), 2 * std::size(kClesEssai));
  for (size_t i = 0; i < std::size(kClesEssai); ++i) {
    const char* cle = kClesEssai[i];
    SCOPED_TRACE(cle);
    const TypeMotDePasseOffusque recuperation(Utf8VersString(cle));
    const std::vector<uint8_t> interne = TUtilitaireBBBE::CalculerCleChiffrementInterne(recuperation);
    const std::vector<uint8_t> empreinte = TUtilitaireBBBE::CalculerEmpreinteCleRecuperation(recuperation);
    ASSERT_EQ(interne.size(), 16u);
    ASSERT_EQ(empreinte.size(), 20u);
    EXPECT_EQ(Hexa(interne), attendues[2 * i]);
    EXPECT_EQ(Hexa(empreinte), attendues[2 * i + 1]);
    // Twice the same bytes, from another copy of the same key.
    const TypeMotDePasseOffusque copie(Utf8VersString(cle));
    EXPECT_EQ(TUtilitaireBBBE::CalculerCleChiffrementInterne(copie), interne);
    EXPECT_EQ(TUtilitaireBBBE::CalculerEmpreinteCleRecuperation(copie), empreinte);
  }
}

// The keys differ in case alone, so a derivation that folded case before hashing would give equal
// bytes here.
TEST(UtilitaireBBBE, LaCasseDeLaCleCompte) {
  const TypeMotDePasseOffusque minuscules(u"secret");
  const TypeMotDePasseOffusque majuscules(u"SECRET");
  EXPECT_NE(TUtilitaireBBBE::CalculerCleChiffrementInterne(minuscules),
            TUtilitaireBBBE::CalculerCleChiffrementInterne(majuscules));
  EXPECT_NE(TUtilitaireBBBE::CalculerEmpreinteCleRecuperation(minuscules),
            TUtilitaireBBBE::CalculerEmpreinteCleRecuperation(majuscules));
}

TEST(UtilitaireBBBE, LesQuatreAffixesSontDistinctsDeCinqCaracteres) {
  const StringView affixes[] = {kPrefixeCleChiffrementInterneBBEE, kSuffixeCleChiffrementInterneBBEE,
                                kPrefixeEmpreinteCleRecuperationBBEE, kSuffixeEmpreinteCleRecuperationBBEE};
  for (size_t i = 0; i < std::size(affixes); ++i) {
    EXPECT_EQ(affixes[i].size(), 5u);
    // Starting at i + 1 compares each of the 6 pairs once and no affix with itself.
    for (size_t j = i + 1; j < std::size(affixes); ++j) EXPECT_NE(affixes[i], affixes[j]);
  }
}

// A key enciphered by openssl with the derived key and the zero IV, stored
// in hexadecimal, comes back; a wrong recovery key or text that is not
// hexadecimal is refused with its message.
TEST(UtilitaireBBBE, LaCleChiffreeParOpensslEstRetrouvee) {
  const TypeMotDePasseOffusque recuperation(u"Clé de récupération 2025");
  const std::string cleBase = "0123456789abcdef-cle-de-la-base";
  const std::string chiffree = SortieCommande("printf '%s' '" + cleBase + "' | openssl enc -aes-128-cbc -K " +
                                              Hexa(TUtilitaireBBBE::CalculerCleChiffrementInterne(recuperation)) +
                                              " -iv 00000000000000000000000000000000 | od -An -v -tx1 | tr -d ' \\n'");
  // The 31 characters are padded to two blocks of 16 bytes, so 32 bytes and 64 hexadecimal digits.
  // Another size means that a tool of the pipeline failed.
  ASSERT_EQ(chiffree.size(), 64u) << chiffree;
  const std::vector<uint8_t> cle =
      TUtilitaireBBBE::DesoffusquerCleChiffrement(recuperation, TypeMotDePasseOffusque(Utf8VersString(chiffree)));
  EXPECT_EQ(std::string(cle.begin(), cle.end()), cleBase);

  EXPECT_EQ(
      MessageLeve([&] {
        // Only the last digit of the recovery key differs. Key, IV and text are fixed, so the
        // outcome is the same at each run.
        static_cast<void>(TUtilitaireBBBE::DesoffusquerCleChiffrement(
            TypeMotDePasseOffusque(u"Clé de récupération 2026"), TypeMotDePasseOffusque(Utf8VersString(chiffree))));
      }),
      ChargerChaineRessource(Chiffreur_RS_EchecOperationChiffrement));
  // The first and third texts have 63 and 65 digits, odd lengths that cannot form bytes; the
  // second keeps 64 characters but starts with two that are not digits. The error awaited is the
  // conversion's, not the cipher's.
  for (const std::string& incorrecte : {chiffree.substr(0, 63), "zz" + chiffree.substr(2), chiffree + "0"}) {
    SCOPED_TRACE(incorrecte);
    try {
      static_cast<void>(TUtilitaireBBBE::DesoffusquerCleChiffrement(
          recuperation, TypeMotDePasseOffusque(Utf8VersString(incorrecte))));
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), ChargerChaineRessource(ConversionChaine_RS_ValeurHexaIncorrecte));
    }
  }
}

// A key record made here is read by outside tools: its fingerprint is
// hashlib's SHA-1 in upper case, and openssl deciphers its key with the MD5
// key and the zero IV.
TEST(UtilitaireBBBE, AKeyRecordMadeHereIsOpenedByOpenssl) {
  const TypeMotDePasseOffusque secret(u"Clé de récupération 2025");
  const std::vector<uint8_t> cleContenu = {0x9A, 0x00, 0x7F, 0x10, 0x22, 0xFE, 0x01, 0x33,
                                           0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAB, 0xCD};
  const std::vector<std::string> python = EmpreintesPython();
  ASSERT_GE(python.size(), 4u);  // the second key of kClesEssai is this secret
  // Index 3 is 2 * 1 + 1, the SHA-1 line of the second key.
  std::string empreinte = python[3];
  std::transform(empreinte.begin(), empreinte.end(), empreinte.begin(), ::toupper);
  EXPECT_EQ(StringVersUtf8(TUtilitaireBBBE::EmpreinteCleRecuperationHexa(secret).GetValeur()), empreinte);

  const std::string chiffree = StringVersUtf8(TUtilitaireBBBE::OffusquerCleChiffrement(secret, cleContenu).GetValeur());
  // The 16 bytes fill one block and the padding adds a whole second one: 32 bytes, 64 digits.
  ASSERT_EQ(chiffree.size(), 64u);
  // xxd reads both cases, so the deciphering below would not notice lower-case digits.
  EXPECT_TRUE(std::none_of(chiffree.begin(), chiffree.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
  // xxd turns the digits back into bytes, and python[2], the MD5 line of the second key, already
  // has the hexadecimal form that -K takes.
  const std::string dechiffree = SortieCommande("printf '%s' '" + chiffree + "' | xxd -r -p | openssl enc -d -aes-128-cbc -K " +
                                                python[2] +
                                                " -iv 00000000000000000000000000000000 | od -An -v -tx1 | tr -d ' \\n'");
  EXPECT_EQ(dechiffree, Hexa(cleContenu));
  // Two encipherings of one key under one secret are the same text (zero
  // IV); another secret's differ.
  EXPECT_EQ(StringVersUtf8(TUtilitaireBBBE::OffusquerCleChiffrement(secret, cleContenu).GetValeur()), chiffree);
  EXPECT_NE(StringVersUtf8(
                TUtilitaireBBBE::OffusquerCleChiffrement(TypeMotDePasseOffusque(u"x"), cleContenu).GetValeur()),
            chiffree);
}

}  // namespace
}  // namespace ql::test_UtilitaireBBBE
