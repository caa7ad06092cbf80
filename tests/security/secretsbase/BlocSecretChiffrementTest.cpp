/*
 * Tests the 1024-byte block that holds AES keys wrapped for certificates, and the smaller key
 * blocks inside it. Random or generated contents are written, compared with the expected byte
 * layout and read back; damaged copies must fail with an exact message. Later tests exchange
 * blocks with an external script in both directions, so that a mistake shared by the C++ writer
 * and reader would still show. The last test puts the block into a file behind a marker, first by
 * copying the file and then in place. Keys, thumbprints and ciphertext go to and from the script
 * as hexadecimal text.
 */
#include "security/secretsbase/BlocSecretChiffrement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/base/AccesNonAligne.h"
#include "framework/base/Chaine.h"
#include "framework/base/Flux.h"
#include "security/chiffrement/ChiffreurCertificat.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/chiffrement/Hachage.h"
#include "security/secretsbase/BlocClesChiffrees.h"
#include "security/secretsbase/BlocSecretDansFlux.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"
#include "tests/security/OpensslDeTest.h"
#include "tests/security/secretsbase/ScriptBlocSecretDeTest.h"

namespace ql::test_BlocSecretChiffrement {
namespace {

// Whole messages are compared, so rewording one in the production code means changing it here too.
constexpr char16_t kBlocEndommage[] = u"Le bloc du secret de chiffrement est endommagé.";
constexpr char16_t kBlocClesEndommage[] = u"Le bloc de clés chiffrées est endommagé.";

// Takes the bytes of the text as they are, without a terminating zero, so the result is as long as
// the string.
std::vector<uint8_t> Octets(const std::string& ATexte) { return {ATexte.begin(), ATexte.end()}; }

// Builds an unwritten block with random contents of the given lengths. The support flag follows
// the parity of AL2, so a table of sizes covers both flag values: 479 and 979 set it, 0 and 276
// leave it clear. Digest and filler stay unset until EcrireBlocSecretChiffrement fills them in.
TypeBlocSecretChiffrement BlocDeTailles(size_t AL1, size_t AL2) {
  TypeBlocSecretChiffrement bloc;
  bloc.AccesSupport = AL2 % 2 == 1;
  bloc.BlocClient = OctetsAleatoires(AL1);
  bloc.BlocSupport = OctetsAleatoires(AL2);
  return bloc;
}

TEST(BlocSecretChiffrement, EveryBlockMeasures1024BytesAndReadsBack) {
  // The fixed parts take 4 (version) + 1 (flag) + 4 (L1) + 4 (L2) + 32 (digest) = 45 bytes, which
  // leaves 1024 - 45 = 979 for both key blocks and the filler. Three of the pairs use up all 979
  // bytes and so expect an empty filler.
  const std::pair<size_t, size_t> kTailles[] = {{0, 0}, {276, 276}, {276, 0}, {979, 0}, {0, 979}, {500, 479}, {1, 2}};
  for (const auto& [l1, l2] : kTailles) {
    TypeBlocSecretChiffrement bloc = BlocDeTailles(l1, l2);
    // Writing also updates the structure passed in: its digest and filler are set here, and the
    // checks below read them from there.
    const std::vector<uint8_t> octets = EcrireBlocSecretChiffrement(bloc, false);
    ASSERT_EQ(octets.size(), 1024u) << l1 << " " << l2;
    EXPECT_EQ(LirePetitBoutiste32(octets.data()), 1u);
    EXPECT_EQ(octets[4], bloc.AccesSupport ? 1 : 0);
    EXPECT_EQ(LirePetitBoutiste32(octets.data() + 5), l1);
    // L2 has no fixed offset: it follows the client block, which starts at 9. With L1 = 276 it is
    // at 285.
    EXPECT_EQ(LirePetitBoutiste32(octets.data() + 9 + l1), l2);
    // The digest covers everything before it, from the version to the end of the support block,
    // and leaves out the filler. For 276 and 276 that is the first 565 bytes, with the digest at
    // 565 to 596 and the filler from 597.
    const std::vector<uint8_t> avant(octets.begin(), octets.begin() + 13 + l1 + l2);
    EXPECT_EQ(bloc.Empreinte, HacherSHA256(avant));
    EXPECT_EQ(std::vector<uint8_t>(octets.begin() + 13 + l1 + l2, octets.begin() + 45 + l1 + l2), bloc.Empreinte);
    EXPECT_EQ(bloc.Remplissage.size(), 979 - l1 - l2);

    const TypeBlocSecretChiffrement lu = LireBlocSecretChiffrement(octets);
    EXPECT_EQ(lu.AccesSupport, bloc.AccesSupport);
    EXPECT_EQ(lu.BlocClient, bloc.BlocClient);
    EXPECT_EQ(lu.BlocSupport, bloc.BlocSupport);
    EXPECT_EQ(lu.Empreinte, bloc.Empreinte);
    EXPECT_EQ(lu.Remplissage, bloc.Remplissage);
  }
}

TEST(BlocSecretChiffrement, FillerIsKeptWhileItsLengthStaysAndDrawnAgainOtherwise) {
  TypeBlocSecretChiffrement bloc = BlocDeTailles(276, 276);
  const std::vector<uint8_t> premier = EcrireBlocSecretChiffrement(bloc, false);
  // Kept apart as the reference for the cases below: 979 - 276 - 276 = 427 bytes.
  const std::vector<uint8_t> remplissage = bloc.Remplissage;
  // Same lengths: the same bytes, whatever the option.
  EXPECT_EQ(EcrireBlocSecretChiffrement(bloc, false), premier);
  // The option matters only when the filler's length has to change, so true gives the same bytes
  // as false here.
  EXPECT_EQ(EcrireBlocSecretChiffrement(bloc, true), premier);

  struct TCas {
    size_t L2;
    bool Garder;
  };
  // L2 = 200 needs a filler of 503 bytes, longer than the 427 at hand, and L2 = 300 needs one of
  // 403, which is shorter. Each direction is tried with and without keeping the old filler.
  for (const TCas cas : {TCas{200, false}, TCas{300, false}, TCas{200, true}, TCas{300, true}}) {
    TypeBlocSecretChiffrement change = bloc;
    change.Remplissage = remplissage;
    change.BlocSupport = OctetsAleatoires(cas.L2);
    const std::vector<uint8_t> octets = EcrireBlocSecretChiffrement(change, cas.Garder);
    ASSERT_EQ(octets.size(), 1024u);
    ASSERT_EQ(change.Remplissage.size(), 979 - 276 - cas.L2);
    std::vector<uint8_t> coupeOuEtendu = remplissage;
    // The filler expected when it is kept: the old bytes cut at the end (427 to 403), or followed
    // by zeros (427 to 503, so 76 zeros).
    coupeOuEtendu.resize(change.Remplissage.size(), 0);
    if (cas.Garder) {
      EXPECT_EQ(change.Remplissage, coupeOuEtendu) << cas.L2;
    } else {
      // Compares random bytes over at least 403 positions, so an accidental match is not a
      // practical concern.
      EXPECT_NE(change.Remplissage, coupeOuEtendu) << cas.L2 << ": a new random filler";
    }
  }
}

TEST(BlocSecretChiffrement, KeyBlocksThatDoNotFitAreRefusedWhenWriting) {
  // 500 + 480 = 980, one byte more than the 979 available. The pair 500 and 479 in the first test
  // is the largest that fits with this L1.
  TypeBlocSecretChiffrement bloc = BlocDeTailles(500, 480);
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(EcrireBlocSecretChiffrement(bloc, false)); }),
            u"Les blocs de clés ne tiennent pas dans le bloc du secret de chiffrement.");
}

// A valid block with L1 = 300 and L2 = 200, changed by each case.
TEST(BlocSecretChiffrement, HostileBlocksFailWithAClearError) {
  TypeBlocSecretChiffrement modele = BlocDeTailles(300, 200);
  const std::vector<uint8_t> valide = EcrireBlocSecretChiffrement(modele, false);
  struct TCas {
    const char* Nom;
    // A plain function pointer is enough because the lambdas in the table capture nothing; each
    // one edits the copy it is given.
    void (*Changer)(std::vector<uint8_t>&);
    const char16_t* Message;
  };
  // L1 is at offset 5 and, since L1 is 300 here, L2 is at 9 + 300 = 309. Changing the model's L1
  // would therefore move the offset used by the L2 cases. The values sit on the edges: 980 for L1
  // alone, or 300 + 680 = 980, is one too many, and 0x7FFFFFFF would overflow a signed 32-bit sum
  // with L1. A wrong version in a block of full size gets its own message, while a block cut to
  // its valid version counts as damaged.
  const TCas kCas[] = {
      {"version 2", [](std::vector<uint8_t>& o) { EcrirePetitBoutiste32(o.data(), 2); },
       u"La version du secret de chiffrement (2) est inconnue"},
      {"version 0", [](std::vector<uint8_t>& o) { EcrirePetitBoutiste32(o.data(), 0); },
       u"La version du secret de chiffrement (0) est inconnue"},
      {"version -1", [](std::vector<uint8_t>& o) { EcrirePetitBoutiste32(o.data(), 0xFFFFFFFF); },
       u"La version du secret de chiffrement (-1) est inconnue"},
      {"cut short", [](std::vector<uint8_t>& o) { o.resize(1023); }, kBlocEndommage},
      {"cut to the version", [](std::vector<uint8_t>& o) { o.resize(4); }, kBlocEndommage},
      {"cut within the version", [](std::vector<uint8_t>& o) { o.resize(3); }, kBlocEndommage},
      {"empty", [](std::vector<uint8_t>& o) { o.clear(); }, kBlocEndommage},
      {"one byte more", [](std::vector<uint8_t>& o) { o.push_back(0); }, kBlocEndommage},
      {"flag 2", [](std::vector<uint8_t>& o) { o[4] = 2; }, kBlocEndommage},
      {"L1 negative", [](std::vector<uint8_t>& o) { EcrirePetitBoutiste32(o.data() + 5, 0xFFFFFFFF); },
       kBlocEndommage},
      {"L1 most negative", [](std::vector<uint8_t>& o) { EcrirePetitBoutiste32(o.data() + 5, 0x80000000); },
       kBlocEndommage},
      {"L1 past the block", [](std::vector<uint8_t>& o) { EcrirePetitBoutiste32(o.data() + 5, 2000); },
       kBlocEndommage},
      {"L1 980", [](std::vector<uint8_t>& o) { EcrirePetitBoutiste32(o.data() + 5, 980); }, kBlocEndommage},
      {"L2 negative", [](std::vector<uint8_t>& o) { EcrirePetitBoutiste32(o.data() + 309, 0xFFFFFFFF); },
       kBlocEndommage},
      {"L1 + L2 980", [](std::vector<uint8_t>& o) { EcrirePetitBoutiste32(o.data() + 309, 680); }, kBlocEndommage},
      {"L2 past the block", [](std::vector<uint8_t>& o) { EcrirePetitBoutiste32(o.data() + 309, 0x7FFFFFFF); },
       kBlocEndommage},
  };
  for (const TCas& cas : kCas) {
    // Each case starts from a fresh copy, so the changes do not add up.
    std::vector<uint8_t> octets = valide;
    cas.Changer(octets);
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(LireBlocSecretChiffrement(octets)); }), cas.Message) << cas.Nom;
  }
  // The limits themselves are read.
  for (const auto& [l1, l2] : {std::pair<uint32_t, uint32_t>{979, 0}, {0, 979}, {679, 300}}) {
    std::vector<uint8_t> octets = valide;
    // L1 goes in first because it decides where L2 is written: for 979 that is offset 988, which
    // leaves exactly 4 + 32 bytes up to 1024. Only the lengths are changed and the digest is not
    // renewed, so these reads succeed only as long as reading does not compare the digest.
    EcrirePetitBoutiste32(octets.data() + 5, l1);
    EcrirePetitBoutiste32(octets.data() + 9 + l1, l2);
    const TypeBlocSecretChiffrement lu = LireBlocSecretChiffrement(octets);
    EXPECT_EQ(lu.BlocClient.size() + lu.BlocSupport.size(), 979u);
    EXPECT_TRUE(lu.Remplissage.empty());
  }
}

TEST(BlocClesChiffrees, PayloadIsKeysAndIVsThenTheDate) {
  const TypeClesAES cles = GenererClesAES(kTaillesClesNetBase, kTailleIVNetBase);
  const TDateTime date = 46372.5;  // 2026-12-16 12:00
  const std::vector<uint8_t> charge = ConstruireChargeCles(cles, date);
  // Two keys and two initialisation vectors make 80 bytes, and the date adds 8.
  ASSERT_EQ(charge.size(), 88u);
  std::vector<uint8_t> attendu = cles[0].Cle;
  // The order is key 0, vector 0, key 1, vector 1: each key is followed directly by its own
  // vector, rather than both keys coming first.
  for (const auto* partie : {&cles[0].VecteurInitialisation, &cles[1].Cle, &cles[1].VecteurInitialisation}) {
    attendu.insert(attendu.end(), partie->begin(), partie->end());
  }
  const uint8_t kDate[8] = {0, 0, 0, 0, 0x90, 0xA4, 0xE6, 0x40};  // 46372.5 as a little-endian double
  attendu.insert(attendu.end(), std::begin(kDate), std::end(kDate));
  EXPECT_EQ(charge, attendu);

  TypeClesAES lues;
  TDateTime dateLue = 0;
  LireChargeCles(charge, kTaillesClesNetBase, kTailleIVNetBase, lues, dateLue);
  // Exact equality is meant: the date travels as the eight bytes of a double, so nothing is
  // rounded.
  EXPECT_EQ(dateLue, date);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(lues[i].Cle, cles[i].Cle);
    EXPECT_EQ(lues[i].VecteurInitialisation, cles[i].VecteurInitialisation);
  }
}

TEST(BlocClesChiffrees, PayloadsOfAnotherLengthAndUnboundedKeySizesAreRefused) {
  const std::vector<uint8_t> charge = ConstruireChargeCles(GenererClesAES(kTaillesClesNetBase, kTailleIVNetBase), 1);
  TypeClesAES cles;
  TDateTime date = 0;
  // Both neighbours of 88 are tried because the length must match exactly; a longer payload is not
  // read up to its 88th byte.
  for (const size_t taille : {size_t{0}, size_t{87}, size_t{89}, size_t{256}}) {
    std::vector<uint8_t> autre = charge;
    autre.resize(taille);
    EXPECT_EQ(MessageLeve([&] { LireChargeCles(autre, kTaillesClesNetBase, kTailleIVNetBase, cles, date); }),
              Utf8VersString("Les clés déchiffrées mesurent " + std::to_string(taille) + " octets au lieu de 88."));
  }
  // These sizes cover a zero, a value just above 32, a negative one, and a vector length whose
  // double no longer fits in 32 bits. None of them adds up to the 88 bytes of the payload, yet the
  // message about sizes is expected, so the sizes must be checked before the payload's length.
  // Generating keys has to refuse the same sizes.
  const std::pair<TypeTableauTailleCles, int32_t> kRefusees[] = {
      {{{0, 32}}, 16}, {{{16, 33}}, 16}, {{{16, -88}}, 16}, {{{16, 32}}, 0}, {{{16, 32}}, 0x7FFFFFFF}};
  for (const auto& [tailles, iv] : kRefusees) {
    EXPECT_EQ(MessageLeve([&] { LireChargeCles(charge, tailles, iv, cles, date); }),
              u"Tailles de clés de chiffrement refusées.");
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(GenererClesAES(tailles, iv)); }),
              u"Tailles de clés de chiffrement refusées.");
  }
}

TEST(BlocClesChiffrees, KeyBlockLayoutAndHostileKeyBlocks) {
  const std::vector<uint8_t> empreinte = OctetsAleatoires(20);
  const std::vector<uint8_t> chiffre = OctetsAleatoires(256);
  const std::vector<uint8_t> bloc = ConstruireBlocCles(empreinte, chiffre);
  // 20 bytes of thumbprint, 4 of length L and 256 of ciphertext. L is a little-endian number at
  // offset 20 and the ciphertext starts at 24.
  ASSERT_EQ(bloc.size(), 280u);
  EXPECT_EQ(std::vector<uint8_t>(bloc.begin(), bloc.begin() + 20), empreinte);
  EXPECT_EQ(LirePetitBoutiste32(bloc.data() + 20), 256u);
  EXPECT_EQ(std::vector<uint8_t>(bloc.begin() + 24, bloc.end()), chiffre);
  std::vector<uint8_t> empreinteLue;
  std::vector<uint8_t> chiffreLu;
  LireBlocCles(bloc, empreinteLue, chiffreLu);
  EXPECT_EQ(empreinteLue, empreinte);
  EXPECT_EQ(chiffreLu, chiffre);

  // The thumbprint has no length field of its own, so the writer must refuse anything but 20
  // bytes; otherwise L would not be at offset 20.
  for (const size_t taille : {size_t{19}, size_t{21}, size_t{0}}) {
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(ConstruireBlocCles(OctetsAleatoires(taille), chiffre)); }),
              u"La valeur de hachage n'a pas la taille attendue");
  }
  struct TCas {
    const char* Nom;
    void (*Changer)(std::vector<uint8_t>&);
  };
  // A block is accepted only if 24 + L equals its size. L = 257 runs one byte past the end, L =
  // 255 leaves one byte over, and removing the last byte leaves 279 bytes for an L of 256. The
  // 23-byte block ends inside L itself.
  const TCas kCas[] = {
      {"shorter than its header", [](std::vector<uint8_t>& b) { b.resize(23); }},
      {"L negative", [](std::vector<uint8_t>& b) { EcrirePetitBoutiste32(b.data() + 20, 0xFFFFFF00); }},
      {"L past the block", [](std::vector<uint8_t>& b) { EcrirePetitBoutiste32(b.data() + 20, 257); }},
      {"L short of the block", [](std::vector<uint8_t>& b) { EcrirePetitBoutiste32(b.data() + 20, 255); }},
      {"cut short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
  };
  for (const TCas& cas : kCas) {
    std::vector<uint8_t> autre = bloc;
    cas.Changer(autre);
    EXPECT_EQ(MessageLeve([&] { LireBlocCles(autre, empreinteLue, chiffreLu); }), kBlocClesEndommage) << cas.Nom;
  }
}

TEST(BlocClesChiffrees, KeysWrappedForACertificateOpenWithItsPrivateKeyOnly) {
  const IPtr<ICertificat> certificat = CertificatTLSDeTest("rsa-chiffrement.pem");
  const TypeClesAES cles = GenererClesAES(kTaillesClesNetBase, kTailleIVNetBase);
  const std::vector<uint8_t> bloc = EnvelopperClesPourCertificat(certificat, cles, 46372.25);
  ASSERT_EQ(bloc.size(), 280u);
  // The thumbprint at the front names the certificate whose private key opens the block.
  EXPECT_EQ(std::vector<uint8_t>(bloc.begin(), bloc.begin() + 20), certificat->Empreinte(kAlgorithmeEmpreinteSHA1));

  TypeClesAES lues;
  TDateTime date = 0;
  // Opening compares the thumbprint, deciphers the payload and then splits it into keys and date.
  // The failing cases below stop at one of these stages each.
  OuvrirBlocClesAvecCertificat(certificat, bloc, kTaillesClesNetBase, kTailleIVNetBase, lues, date);
  EXPECT_EQ(date, 46372.25);
  EXPECT_EQ(lues[1].Cle, cles[1].Cle);
  EXPECT_EQ(lues[0].VecteurInitialisation, cles[0].VecteurInitialisation);

  EXPECT_EQ(MessageLeve([&] {
              // The other certificate has another thumbprint, so the expected message is the one
              // about the certificate and not a deciphering error.
              OuvrirBlocClesAvecCertificat(CertificatTLSDeTest("rsa-expire.pem"), bloc, kTaillesClesNetBase,
                                           kTailleIVNetBase, lues, date);
            }),
            u"Ce bloc de clés n'est pas chiffré pour ce certificat.");
  // A well wrapped payload of the wrong length.
  std::vector<uint8_t> courte = ConstruireChargeCles(cles, 1);
  // The thumbprint and the encryption of this block are right, so only the length check on the
  // deciphered payload can refuse its 87 bytes.
  courte.pop_back();
  const std::vector<uint8_t> blocCourt = ConstruireBlocCles(certificat->Empreinte(kAlgorithmeEmpreinteSHA1),
                                                            CreerChiffreurCertificatOaep(certificat)->Chiffrer(courte));
  EXPECT_EQ(MessageLeve([&] {
              OuvrirBlocClesAvecCertificat(certificat, blocCourt, kTaillesClesNetBase, kTailleIVNetBase, lues, date);
            }),
            u"Les clés déchiffrées mesurent 87 octets au lieu de 88.");
  // A payload enciphered for another key does not decipher.
  std::vector<uint8_t> autreCle = bloc;
  // Byte 100 lies in the ciphertext, which runs from 24 to 279. The thumbprint and L stay valid,
  // so the failure has to come from deciphering. Only the fact that something is thrown is
  // checked, not its text.
  autreCle[100] ^= 1;
  EXPECT_ANY_THROW(
      OuvrirBlocClesAvecCertificat(certificat, autreCle, kTaillesClesNetBase, kTailleIVNetBase, lues, date));
}

// The independent reader and writer: tests/fixtures/bloc_secret_chiffrement.py.
std::map<std::string, std::string> LignesScript(const std::vector<std::string>& AArguments) {
  return test::LignesScriptBlocSecret(AArguments);
}

std::string Hexa(const std::vector<uint8_t>& AOctets) { return test::HexaOpenssl(AOctets); }

std::string EmpreinteOpenssl(const std::string& AFichier) { return test::EmpreinteOpensslSha1(AFichier); }

TEST(BlocSecretChiffrement, IndependentReaderOpensOurBlockAndDeciphersBothSlots) {
  const IPtr<ICertificat> certificat = CertificatTLSDeTest("rsa-chiffrement.pem");
  const TypeClesAES cles = GenererClesAES(kTaillesClesNetBase, kTailleIVNetBase);
  // The dates of both slots are fractions that a double holds exactly, so the script's decimal
  // text can be compared as it is. They differ so that swapped slots would be noticed.
  const TDateTime dateGeneration = 46372.75;
  const TDateTime dateLimite = 46400.5;
  TypeBlocSecretChiffrement bloc;
  bloc.AccesSupport = true;
  bloc.BlocClient = EnvelopperClesPourCertificat(certificat, cles, dateGeneration);
  bloc.BlocSupport = EnvelopperClesPourCertificat(certificat, cles, dateLimite);
  test::TOpensslDeTest dossier;
  dossier.Ecrire("bloc.bin", EcrireBlocSecretChiffrement(bloc, false));

  const TypeTableauChiffreurs chiffreurs = ChiffreursDesCles(cles);
  const std::vector<uint8_t> normal = Octets("12 rue des Lilas, 75011 Paris");
  const std::vector<uint8_t> sensible = Octets("+33 6 12 34 56 78");
  const std::string empreinte = EmpreinteOpenssl("rsa-chiffrement.crt");
  // 20 bytes as hexadecimal digits. Checking the length first keeps an empty or partial result
  // from being used as the reference.
  ASSERT_EQ(empreinte.size(), 40u);

  // After the block and the private key, the arguments are pairs of a key's index and a ciphertext
  // in hexadecimal. The map is not const because operator[] adds an empty string for a missing
  // name, which then shows up as a failed comparison.
  std::map<std::string, std::string> lu =
      LignesScript({"lire", (dossier.Dossier() / "bloc.bin").string(), (DossierPkiTLS() / "rsa-chiffrement.key").string(),
                    "0", Hexa(chiffreurs[0]->Chiffrer(normal)), "1", Hexa(chiffreurs[1]->Chiffrer(sensible))});
  EXPECT_EQ(lu["version"], "1");
  EXPECT_EQ(lu["support"], "1");
  EXPECT_EQ(lu["l1"], "280");
  EXPECT_EQ(lu["l2"], "280");
  // Both slots hold the same keys wrapped for the same certificate, so everything except the date
  // must agree.
  for (const std::string prefixe : {"client_", "support_"}) {
    EXPECT_EQ(lu[prefixe + "thumbprint"], empreinte) << prefixe;
    EXPECT_EQ(lu[prefixe + "l"], "256") << prefixe;
    EXPECT_EQ(lu[prefixe + "key0"], Hexa(cles[0].Cle)) << prefixe;
    EXPECT_EQ(lu[prefixe + "iv0"], Hexa(cles[0].VecteurInitialisation)) << prefixe;
    EXPECT_EQ(lu[prefixe + "key1"], Hexa(cles[1].Cle)) << prefixe;
    EXPECT_EQ(lu[prefixe + "iv1"], Hexa(cles[1].VecteurInitialisation)) << prefixe;
  }
  EXPECT_EQ(lu["client_date"], "46372.75");
  EXPECT_EQ(lu["support_date"], "46400.5");
  EXPECT_EQ(lu["digest"], "ok");
  // 979 - 280 - 280 = 419.
  EXPECT_EQ(lu["filler"], "419");
  EXPECT_EQ(lu["clair0"], Hexa(normal));
  EXPECT_EQ(lu["clair1"], Hexa(sensible));
}

TEST(BlocSecretChiffrement, BlockWrittenByTheIndependentWriterOpensWithTheSameKeys) {
  const IPtr<ICertificat> certificat = CertificatTLSDeTest("rsa-chiffrement.pem");
  const TypeClesAES cles = GenererClesAES(kTaillesClesNetBase, kTailleIVNetBase);
  test::TOpensslDeTest dossier;
  const std::string chemin = (dossier.Dossier() / "bloc.bin").string();
  // The script fills both key blocks whatever the flag is, so the flag has to be read from its own
  // byte and not inferred from an empty support block.
  for (const char* support : {"0", "1"}) {
    LignesScript({"ecrire", chemin, (DossierPkiTLS() / "rsa-chiffrement.crt").string(), support, Hexa(cles[0].Cle),
                  Hexa(cles[0].VecteurInitialisation), Hexa(cles[1].Cle), Hexa(cles[1].VecteurInitialisation),
                  "46372.125"});
    const std::vector<uint8_t> octets = Octets(test::ContenuFichier(chemin));
    ASSERT_EQ(octets.size(), 1024u);
    const TypeBlocSecretChiffrement bloc = LireBlocSecretChiffrement(octets);
    EXPECT_EQ(bloc.AccesSupport, std::string(support) == "1");
    // The digest read from the script's block is checked against one computed here over the first
    // 573 bytes, which shows that both sides hash the same range.
    EXPECT_EQ(bloc.Empreinte, HacherSHA256(std::vector<uint8_t>(octets.begin(), octets.begin() + 13 + 280 + 280)));
    EXPECT_EQ(bloc.Remplissage.size(), 419u);

    struct TCas {
      const std::vector<uint8_t>* Bloc;
      TDateTime Date;
    };
    // The date passed to the script belongs to the client block; its support block carries 0.
    for (const TCas cas : {TCas{&bloc.BlocClient, 46372.125}, TCas{&bloc.BlocSupport, 0}}) {
      TypeClesAES lues;
      // Starts at -1 so that a date of 0 in the support block can be told from one that was never
      // set.
      TDateTime date = -1;
      OuvrirBlocClesAvecCertificat(certificat, *cas.Bloc, kTaillesClesNetBase, kTailleIVNetBase, lues, date);
      EXPECT_EQ(date, cas.Date);
      // The ciphers made of the keys read encipher as those of the keys given.
      const TypeTableauChiffreurs attendus = ChiffreursDesCles(cles);
      const TypeTableauChiffreurs obtenus = ChiffreursDesCles(lues);
      for (size_t i = 0; i < 2; ++i) {
        // The same key and vector give the same ciphertext, so equal output shows that the keys
        // read work as the originals do. New ciphers are made for each block, so no state carries
        // over from the previous one.
        EXPECT_EQ(obtenus[i]->Chiffrer(Octets("valeur")), attendus[i]->Chiffrer(Octets("valeur"))) << i;
      }
    }
  }
}

TEST(BlocSecretChiffrement, IndependentReaderFindsTheBlockAfterTheMarkerOfAFile) {
  // The C++ functions get the marker as an array and the script gets the same bytes as
  // hexadecimal, so both look for one value.
  const TypeMarqueurBlocSecret marqueur = {0x3c, 0x7a, 0x91, 0x5e, 0x0d, 0x42, 0xb8, 0x4f,
                                           0xa6, 0x13, 0xe2, 0x79, 0xc5, 0x28, 0x6b, 0xd0};
  const std::string marqueurHexa = Hexa(std::vector<uint8_t>(marqueur.begin(), marqueur.end()));
  const IPtr<ICertificat> certificat = CertificatTLSDeTest("rsa-chiffrement.pem");
  const std::string cle = (DossierPkiTLS() / "rsa-chiffrement.key").string();
  test::TOpensslDeTest dossier;
  const std::string source = (dossier.Dossier() / "source.bin").string();
  const std::string base = (dossier.Dossier() / "base.bin").string();
  {
    // A header's start, the marker and an old block, then the rest of a file.
    TFileStream flux(Utf8VersString(source), fmCreate);
    const std::vector<uint8_t> debut = OctetsAleatoires(2048);
    // The length of the block, 1024 (0x400), as a little-endian number between the marker and the
    // block.
    const uint8_t longueur[4] = {0x00, 0x04, 0x00, 0x00};
    // All zeros, which is not a readable block since version 0 is refused. Copying and replacing
    // must therefore work without reading the old contents.
    const std::vector<uint8_t> ancien(1024, 0);
    const std::vector<uint8_t> fin = OctetsAleatoires(3000);
    for (const auto& [octets, taille] : {std::pair<const uint8_t*, size_t>{debut.data(), debut.size()},
                                         {marqueur.data(), marqueur.size()},
                                         {longueur, sizeof(longueur)},
                                         {ancien.data(), ancien.size()},
                                         {fin.data(), fin.size()}}) {
      flux.WriteBuffer(octets, static_cast<int64_t>(taille));
    }
  }

  struct TEtape {
    TypeClesAES Cles;
    bool EnPlace;  // written over the block of the copy
  };
  // The order matters: the first step creates the base file by copying the source, and the second
  // writes over the block in that same file. Each step has its own keys, so finding the second
  // pair proves that the block was really replaced.
  for (const TEtape& etape : {TEtape{GenererClesAES(kTaillesClesNetBase, kTailleIVNetBase), false},
                              TEtape{GenererClesAES(kTaillesClesNetBase, kTailleIVNetBase), true}}) {
    TypeBlocSecretChiffrement bloc;
    // Only the client slot is filled; the support block stays empty, hence the expected L2 of 0
    // and a filler of 979 - 280 = 699 bytes.
    bloc.BlocClient = EnvelopperClesPourCertificat(certificat, etape.Cles, 46372.5);
    const std::vector<uint8_t> octets = EcrireBlocSecretChiffrement(bloc, false);
    if (etape.EnPlace) {
      // The streams in both branches are closed at the end of their branch, before the script
      // opens the file.
      TFileStream flux(Utf8VersString(base), fmOpenReadWrite);
      RemplacerBlocSecretEnFlux(flux, ChercherMarqueurBlocSecret(flux, marqueur), octets);
    } else {
      TFileStream lecture(Utf8VersString(source), fmOpenRead);
      TFileStream ecriture(Utf8VersString(base), fmCreate);
      RecopierAvecBlocSecret(lecture, ecriture, marqueur, octets);
    }
    const TypeTableauChiffreurs chiffreurs = ChiffreursDesCles(etape.Cles);
    std::map<std::string, std::string> lu =
        LignesScript({"fichier", base, marqueurHexa, cle, "1", Hexa(chiffreurs[1]->Chiffrer(Octets("1234")))});
    // 2048 bytes of header and 16 of marker: the position reported is the one right after the
    // marker, where the length field starts.
    EXPECT_EQ(lu["position"], "2064");
    EXPECT_EQ(lu["version"], "1");
    EXPECT_EQ(lu["support"], "0");
    EXPECT_EQ(lu["l1"], "280");
    EXPECT_EQ(lu["l2"], "0");
    EXPECT_EQ(lu["client_key0"], Hexa(etape.Cles[0].Cle));
    EXPECT_EQ(lu["client_key1"], Hexa(etape.Cles[1].Cle));
    EXPECT_EQ(lu["digest"], "ok");
    EXPECT_EQ(lu["filler"], "699");
    // The result is numbered by the order of the pairs given and not by key index: the only
    // ciphertext was made with key 1 and comes back as clair0.
    EXPECT_EQ(lu["clair0"], Hexa(Octets("1234")));
    // The total stays at 6092 bytes after both steps, so neither the copy nor the replacement in
    // place adds or drops anything around the block.
    EXPECT_EQ(test::ContenuFichier(base).size(), 2048u + 16 + 4 + 1024 + 3000);
  }
}

}  // namespace
}  // namespace ql::test_BlocSecretChiffrement
