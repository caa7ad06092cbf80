/*
 * Exercises certificates, certificate stores and X.500 names, using the openssl program as an
 * independent reference for thumbprints and signatures. Helpers turn openssl's output and the
 * store folders into values that can be compared, and the fixture supplies test stores and an
 * openssl runner to each test. The same rules are checked on stores kept in a folder and on stores
 * imported into memory from a PKCS#12 container. Failures are compared by message, often by its
 * beginning alone, because the error code in it tells the causes apart.
 */
#include "framework/configuration/ImplMagasinCertificats.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/chiffrement/ExceptionChiffrement.h"
#include "platform/chiffrement/MagasinCertificats.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/security/OpensslDeTest.h"

namespace ql::test_ImplMagasinCertificats {
namespace {

using test::TOpensslDeTest;

std::vector<uint8_t> Octets(const std::string& ATexte) { return {ATexte.begin(), ATexte.end()}; }

std::string Chemin(const std::string& AFichier) { return (DossierPkiTLS() / AFichier).string(); }

// The bytes "xx:yy:..." after '=' of openssl's fingerprint line.
std::vector<uint8_t> EmpreinteOpenssl(const TOpensslDeTest& AOpenssl, const std::string& AFichier,
                                      const std::string& AAlgorithme) {
  // The algorithm name becomes an openssl option, so "sha1" is passed as "-sha1".
  const std::vector<uint8_t> sortie =
      AOpenssl.Executer({"x509", "-in", Chemin(AFichier), "-noout", "-fingerprint", "-" + AAlgorithme});
  const std::string ligne(sortie.begin(), sortie.end());
  std::vector<uint8_t> octets;
  // Each step covers two digits and a colon: "=0A:FF" followed by a newline gives 0x0A then 0xFF.
  // The newline test ends the loop after the last pair.
  for (std::size_t i = ligne.find('=') + 1; i + 1 < ligne.size() && ligne[i] != '\n'; i += 3)
    octets.push_back(static_cast<uint8_t>(std::stoi(ligne.substr(i, 2), nullptr, 16)));
  return octets;
}

// Milliseconds since 1601-01-01 UTC of a Unix time.
int64_t Millisecondes1601(int64_t ASecondesUnix) { return (ASecondesUnix + 11644473600) * 1000; }

mode_t ModeFichier(const std::filesystem::path& AChemin) {
  struct stat etat {};
  EXPECT_EQ(stat(AChemin.c_str(), &etat), 0) << AChemin;
  // The mask keeps the nine permission bits and drops the file type, so the result can be compared
  // directly with 0600.
  return etat.st_mode & 0777;
}

// The files of a folder (none when it does not exist).
std::vector<std::filesystem::path> Fichiers(const String& ADossier) {
  std::vector<std::filesystem::path> fichiers;
  const std::filesystem::path dossier(StringVersUtf8(ADossier));
  // directory_iterator throws on a missing folder, and a store that was never written to may have
  // none, so that case must return early.
  if (!std::filesystem::exists(dossier)) return fichiers;
  // The iteration order is unspecified; callers may rely on the count or treat the files alike,
  // but not on which one comes first.
  for (const auto& entree : std::filesystem::directory_iterator(dossier)) fichiers.push_back(entree.path());
  return fichiers;
}

// GoogleTest builds a new fixture for each test, so the stores and the openssl runner are not
// shared between tests.
class ImplMagasinCertificats : public ::testing::Test {
 protected:
  // The mode is set by a free function and outlives the test that changes it. TearDown also runs
  // after a failed assertion, so the next test starts in the preferred mode in either case.
  void TearDown() override { DefinirModeApiCryptographique(kModeApiCngPrefere); }

  TMagasinsCertificatsDeTest FMagasins;
  TOpensslDeTest FOpenssl;
};

TEST_F(ImplMagasinCertificats, ThumbprintsAndHashPropertiesEqualOpensslFingerprints) {
  struct TCas {
    uint32_t Algorithme;
    uint32_t Propriete;
    const char* Openssl;
  };
  for (const char* fichier : {"rsa-chiffrement.crt", "serveur.exemple.crt"}) {
    const IPtr<ICertificat> certificat = CertificatTLSDeTest(fichier);
    for (const TCas& cas : {TCas{kAlgorithmeEmpreinteMD5, CERT_MD5_HASH_PROP_ID, "md5"},
                            TCas{kAlgorithmeEmpreinteSHA1, CERT_SHA1_HASH_PROP_ID, "sha1"},
                            TCas{kAlgorithmeEmpreinteSHA256, CERT_SHA256_HASH_PROP_ID, "sha256"}}) {
      // One value from openssl checks three routes to the same thumbprint: by algorithm, by
      // property number, and through the helper class.
      const std::vector<uint8_t> attendue = EmpreinteOpenssl(FOpenssl, fichier, cas.Openssl);
      EXPECT_EQ(certificat->Empreinte(cas.Algorithme), attendue) << fichier << " " << cas.Openssl;
      EXPECT_EQ(certificat->Propriete(cas.Propriete), attendue) << fichier << " " << cas.Openssl;
      EXPECT_EQ(THlpCertificat::EmpreinteDeCertificat(certificat, cas.Algorithme), attendue);
    }
    // The two lookups fail differently: an algorithm that is not handled raises, while an unknown
    // or absent property gives an empty result.
    EXPECT_EQ(MessageLeve([&] { certificat->Empreinte(kAlgorithmeEmpreinteSHA384); }), u"Fonctionnalité non implémentée");
    EXPECT_TRUE(certificat->Propriete(9999).empty());
    EXPECT_TRUE(certificat->Propriete(CERT_FRIENDLY_NAME_PROP_ID).empty());
  }
  // The helper accepts a null certificate and answers with an empty thumbprint, so its callers
  // need not test for null first.
  EXPECT_TRUE(THlpCertificat::EmpreinteDeCertificat(nullptr, kAlgorithmeEmpreinteSHA1).empty());
}

// The validity period is half open: its first millisecond is inside, its last bound is outside.
// The four checks sit one millisecond either side of each bound.
TEST_F(ImplMagasinCertificats, ValidFromNotBeforeUntilJustBeforeNotAfter) {
  const IPtr<ICertificat> expire = CertificatTLSDeTest("rsa-expire.crt");
  const int64_t debut = Millisecondes1601(1577836800);  // 2020-01-01
  const int64_t fin = Millisecondes1601(1580515200);    // 2020-02-01
  EXPECT_EQ(expire->DebutValidite(), debut);
  EXPECT_EQ(expire->FinValidite(), fin);
  EXPECT_FALSE(expire->EstValideLe(debut - 1));
  EXPECT_TRUE(expire->EstValideLe(debut));
  EXPECT_TRUE(expire->EstValideLe(fin - 1));
  EXPECT_FALSE(expire->EstValideLe(fin));
  // VerifierValidite takes no date, unlike EstValideLe. It raises the same message for a period
  // that is over and for one that has not begun, so the text does not tell which.
  for (const char* horsPeriode : {"rsa-expire.crt", "rsa-futur.crt"}) {
    EXPECT_EQ(MessageLeve([&] { CertificatTLSDeTest(horsPeriode)->VerifierValidite(); }),
              u"Le certificat ne peut pas être utilisé hors de sa période de validité.")
        << horsPeriode;
  }
  EXPECT_TRUE(CertificatTLSDeTest("rsa-chiffrement.crt")->VerifierValidite());
}

TEST_F(ImplMagasinCertificats, KeyUsagesAndExtendedUsagesOfEachFixture) {
  struct TCas {
    const char* Fichier;
    uint32_t UsagesCle;
    uint32_t UsagesEtendus;
  };
  // The flags are compared as whole sets, so an extra flag fails just as a missing one does. The
  // cases include key usages without extended ones, the reverse, and neither. For rsa-autorite.crt
  // the three flags add up to 0x00E.
  for (const TCas& cas : {
           TCas{"rsa-chiffrement.crt", kUsageCleChiffrementCles | kUsageCleChiffrementDonnees,
                kUsageEtenduAuthentificationClient},
           TCas{"rsa-signature.crt", kUsageCleSignatureNumerique,
                kUsageEtenduAuthentificationClient | kUsageEtenduAuthentificationServeur},
           TCas{"rsa-sansusage.crt", 0, 0},
           TCas{"rsa-expire.crt", kUsageCleChiffrementCles, 0},
           // keyCertSign, cRLSign: the CRL-signing bit gives two flags.
           TCas{"rsa-autorite.crt", 0x008 | 0x004 | 0x002, 0},
           TCas{"serveur.exemple.crt", 0, kUsageEtenduAuthentificationServeur},
       }) {
    const IPtr<ICertificat> certificat = CertificatTLSDeTest(cas.Fichier);
    EXPECT_EQ(certificat->UsagesCle(), cas.UsagesCle) << cas.Fichier;
    EXPECT_EQ(certificat->UsagesEtendus(), cas.UsagesEtendus) << cas.Fichier;
  }
}

TEST_F(ImplMagasinCertificats, ThumbprintOfAnotherLengthRaises) {
  const IPtr<IMagasinCertificats> dossier = OuvrirMagasinCertificats(u"MY", false);
  const IPtr<IMagasinCertificats> memoire =
      ImporterMagasinPfx(OctetsPkiTLS("rsa-chiffrement-vide.p12"), TypeMotDePasseOffusque(), oscProcessus, false);
  // The folder store and the memory store must follow the same rules, so both go through the same
  // checks.
  for (const IPtr<IMagasinCertificats>& magasin : {dossier, memoire}) {
    // 24 bytes match no accepted thumbprint length and raise, whereas 32 bytes are accepted as a
    // length and simply match nothing. A caller can thus tell a malformed value from an absent
    // certificate.
    EXPECT_EQ(MessageLeve([&] { magasin->ParEmpreinte(std::vector<uint8_t>(24, 1)); }),
              u"La valeur de hachage n'a pas la taille attendue");
    EXPECT_EQ(magasin->ParEmpreinte(std::vector<uint8_t>(32, 1)), nullptr);
  }
  // An empty thumbprint does not raise here; it gives null.
  EXPECT_EQ(THlpCertificat::CertificatParEmpreinte({}), nullptr);
}

TEST_F(ImplMagasinCertificats, IssuerAndSerialNumber) {
  const IPtr<ICertificat> chiffrement = CertificatTLSDeTest("rsa-chiffrement.crt");
  const String emetteur = u"CN=Autorite RSA, O=Maison, C=FR";
  EXPECT_EQ(chiffrement->NomEmetteur(CERT_X500_NAME_STR), emetteur);
  // Serial 00 C0 FF EE 01, given least significant byte first.
  struct TCas {
    String Emetteur;
    std::vector<uint8_t> Numero;
    bool Attendu;
  };
  // The comparison tolerates the absence of the one zero byte that keeps the number positive in
  // DER, but not a second zero. Four bytes ending in C0 match, five ending in 00 match, six do
  // not. A correct number with another issuer is refused too.
  for (const TCas& cas : {TCas{emetteur, {0x01, 0xEE, 0xFF, 0xC0, 0x00}, true},
                          TCas{emetteur, {0x01, 0xEE, 0xFF, 0xC0}, true},  // without its leading zero
                          TCas{emetteur, {0x01, 0xEE, 0xFF, 0xC0, 0x00, 0x00}, false},
                          TCas{emetteur, {0x02, 0xEE, 0xFF, 0xC0}, false},
                          TCas{u"CN=Autre, O=Maison, C=FR", {0x01, 0xEE, 0xFF, 0xC0}, false}}) {
    EXPECT_EQ(chiffrement->VerifierEmetteurEtNumeroSerie(cas.Emetteur, cas.Numero), cas.Attendu)
        << StringVersUtf8(cas.Emetteur) << " " << cas.Numero.size();
  }

  // Three certificates are installed so that the searches have to choose, and the subject names
  // checked below prove which one was picked.
  FMagasins.Installer(u"MY", true, "rsa-signature.crt");
  FMagasins.Installer(u"MY", true, "rsa-chiffrement.crt");
  FMagasins.Installer(u"MY", true, "rsa-inverse.crt");
  const IPtr<IMagasinCertificats> magasin = OuvrirMagasinCertificats(u"MY", true);
  const IPtr<ICertificat> trouve = magasin->ParEmetteurEtNumeroSerie(emetteur, {0x01, 0xEE, 0xFF, 0xC0});
  ASSERT_NE(trouve, nullptr);
  EXPECT_EQ(trouve->NomSujet(CERT_SIMPLE_NAME_STR), u"rsa-chiffrement");
  // The issuer of rsa-inverse is encoded CN first: the text in that order
  // is found by the second, reversed search.
  const IPtr<ICertificat> inverse = magasin->ParEmetteurEtNumeroSerie(u"CN=Autorite inverse, O=Maison, C=FR", {0x02, 0x01});
  ASSERT_NE(inverse, nullptr);
  EXPECT_EQ(inverse->NomSujet(CERT_SIMPLE_NAME_STR), u"rsa-inverse");
  // The text the certificate gives for its own issuer must be accepted back by its own check,
  // whichever way round the name is encoded.
  EXPECT_TRUE(inverse->VerifierEmetteurEtNumeroSerie(inverse->NomEmetteur(CERT_X500_NAME_STR), {0x02, 0x01}));
  // Issuer and number must belong to the same certificate: here the issuer comes from one
  // installed certificate and the number from another, and nothing is found.
  EXPECT_EQ(magasin->ParEmetteurEtNumeroSerie(emetteur, {0x02, 0x01}), nullptr);

  // The requested usage filters the result. rsa-chiffrement.crt allows key and data encryption but
  // not signatures, so the same issuer and number are found with the first usage and give null
  // with the second.
  EXPECT_NE(CertificatParEmetteurEtNumeroSerie(u"MY", emetteur, {0x01, 0xEE, 0xFF, 0xC0}, kUsageCleChiffrementCles, true),
            nullptr);
  EXPECT_EQ(CertificatParEmetteurEtNumeroSerie(u"MY", emetteur, {0x01, 0xEE, 0xFF, 0xC0}, kUsageCleSignatureNumerique,
                                               true),
            nullptr);
  // An empty number, an empty issuer or, further down, an empty thumbprint gives null and does not
  // raise.
  EXPECT_EQ(CertificatParEmetteurEtNumeroSerie(u"MY", emetteur, {}, 0, true), nullptr);
  EXPECT_EQ(CertificatParEmetteurEtNumeroSerie(u"MY", u"", {0x01}, 0, true), nullptr);
  const std::vector<uint8_t> sha1 = chiffrement->Empreinte(kAlgorithmeEmpreinteSHA1);
  EXPECT_NE(CertificatParEmpreinteDansMagasin(u"MY", sha1, kUsageCleChiffrementDonnees, true), nullptr);
  EXPECT_EQ(CertificatParEmpreinteDansMagasin(u"MY", sha1, kUsageCleSignatureNumerique, true), nullptr);
  EXPECT_EQ(CertificatParEmpreinteDansMagasin(u"MY", {}, 0, true), nullptr);
  // This search names no store and still reaches the certificate installed above.
  EXPECT_NE(THlpCertificat::CertificatParEmpreinte(sha1), nullptr);
}

TEST_F(ImplMagasinCertificats, SignaturesInteroperateWithOpenssl) {
  // The .pem fixture brings the private key along; the .crt of the same name does not, which the
  // end of this test relies on.
  const IPtr<ICertificat> certificat = CertificatTLSDeTest("rsa-signature.pem");
  const std::vector<uint8_t> donnees = Octets("les données signées");
  FOpenssl.Ecrire("donnees.bin", donnees);
  // openssl verifies with a bare public key, so it is first extracted from the certificate into a
  // file of its own.
  FOpenssl.Ecrire("publique.pem", FOpenssl.Executer({"x509", "-in", Chemin("rsa-signature.crt"), "-noout", "-pubkey"}));
  // Each pair ties one of our algorithm constants to the openssl option for the same digest; a
  // wrong pairing would make both directions fail.
  for (const auto& [algorithme, nom] : {std::pair{kAlgorithmeEmpreinteSHA256, "-sha256"},
                                        std::pair{kAlgorithmeEmpreinteSHA1, "-sha1"},
                                        std::pair{kAlgorithmeEmpreinteSHA384, "-sha384"},
                                        std::pair{kAlgorithmeEmpreinteMD5, "-md5"}}) {
    // Ours checked by openssl (a status other than 0 fails the test)...
    FOpenssl.Ecrire("signature.bin", certificat->Signer(donnees, algorithme));
    FOpenssl.Executer({"dgst", nom, "-verify", "publique.pem", "-signature", "signature.bin", "donnees.bin"});
    // ... and openssl's checked by ours.
    std::vector<uint8_t> signature =
        FOpenssl.Executer({"dgst", nom, "-sign", Chemin("rsa-signature.key"), "donnees.bin"});
    EXPECT_NO_THROW(certificat->VerifierSignature(donnees, signature, algorithme)) << nom;
    // Flipping one bit in the middle keeps the length unchanged, so the refusal comes from the
    // signature's value and not from its size.
    signature[signature.size() / 2] ^= 1;
    const String message =
        MessageLeve<EExceptionChiffrement>([&] { certificat->VerifierSignature(donnees, signature, algorithme); });
    // rfind with position 0 can match only at the start, so a result of 0 means "starts with". The
    // text after the colon is left out of the comparison.
    EXPECT_EQ(message.rfind(u"La vérification de la signature a échoué (BCryptVerifySignature, 0xC000A000) : ", 0), 0u)
        << StringVersUtf8(message);
  }
  // Without its key: no signature.
  EXPECT_EQ(MessageLeve<EExceptionChiffrement>(
                [&] { CertificatTLSDeTest("rsa-signature.crt")->Signer(donnees, kAlgorithmeEmpreinteSHA256); }),
            u"Impossible d'accéder à la clé privée du certificat.");
  // With the same arguments, a certificate without a key reports the missing key, while the one
  // with a key gets as far as the signing error checked next.
  EXPECT_EQ(MessageLeve<EExceptionChiffrement>([&] { CertificatTLSDeTest("rsa-signature.crt")->SignerXml(0, 0, 0); }),
            u"Impossible d'accéder à la clé privée du certificat.");
  EXPECT_EQ(MessageLeve<EExceptionChiffrement>([&] { certificat->SignerXml(0, 0, 0); })
                .rfind(u"Signature impossible (CryptXmlSign, 0x00000006) : ", 0),
            0u);
}

TEST_F(ImplMagasinCertificats, OlderInterfaceModeSignsOnlySha1AndSha256) {
  const IPtr<ICertificat> certificat = CertificatTLSDeTest("rsa-signature.pem");
  const std::vector<uint8_t> donnees = Octets("donnees");
  // The certificate was created before this switch and still behaves differently afterwards, so
  // the mode takes effect when a method is called, not when the object is made.
  DefinirModeApiCryptographique(kModeApiCryptoApiSeule);
  // MD5 and SHA-384 are accepted in the default mode, as the test above shows, and raise here. The
  // algorithm number appears in the message as eight hexadecimal digits, and the whole text is
  // compared.
  EXPECT_EQ(MessageLeve([&] { certificat->Signer(donnees, kAlgorithmeEmpreinteMD5); }),
            u"L'algorithme de hachage 0x00000021 n'est pas géré par l'ancienne API cryptographque.");
  EXPECT_EQ(MessageLeve([&] { certificat->Signer(donnees, kAlgorithmeEmpreinteSHA384); }),
            u"L'algorithme de hachage 0x00000051 n'est pas géré par l'ancienne API cryptographque.");
  for (uint32_t algorithme : {kAlgorithmeEmpreinteSHA1, kAlgorithmeEmpreinteSHA256}) {
    std::vector<uint8_t> signature = certificat->Signer(donnees, algorithme);
    EXPECT_NO_THROW(certificat->VerifierSignature(donnees, signature, algorithme));
    // The altered signature must fail with another function name and code than in the default
    // mode, which shows that verification follows the mode as well as signing.
    signature[0] ^= 1;
    const String message = MessageLeve([&] { certificat->VerifierSignature(donnees, signature, algorithme); });
    EXPECT_EQ(message.rfind(u"Erreur interne (CryptVerifySignature, 0x80090006) : ", 0), 0u) << StringVersUtf8(message);
  }
}

TEST_F(ImplMagasinCertificats, Pkcs12ContainersOpenWithTheirPasswordOnly) {
  const std::vector<uint8_t> empreinte = CertificatTLSDeTest("rsa-chiffrement.crt")->Empreinte(kAlgorithmeEmpreinteSHA1);
  for (const auto& [fichier, motDePasse] :
       {std::pair{"rsa-chiffrement.p12", u"secret"}, std::pair{"rsa-chiffrement-vide.p12", u""}}) {
    const IPtr<IMagasinCertificats> magasin =
        ImporterMagasinPfx(OctetsPkiTLS(fichier), TypeMotDePasseOffusque(motDePasse), oscProcessus, false);
    const std::vector<IPtr<ICertificat>> certificats = magasin->Certificats();
    // This has to stop the test, because the lines below index the first element.
    ASSERT_EQ(certificats.size(), 1u) << fichier;
    EXPECT_TRUE(certificats[0]->PossedeClePrivee());
    EXPECT_EQ(certificats[0]->NomConvivial(), u"Chiffrement de test");
    // The property holds UTF-16 text with its terminator: 19 characters plus one, at two bytes
    // each, make 40 bytes.
    EXPECT_EQ(certificats[0]->Propriete(CERT_FRIENDLY_NAME_PROP_ID).size(), (19u + 1) * 2);
    EXPECT_NE(magasin->ParEmpreinte(empreinte), nullptr);
  }
  std::vector<uint8_t> tropGrand = OctetsPkiTLS("rsa-chiffrement.p12");
  // One byte past the limit is the smallest size refused for its length; resize fills the added
  // bytes with zeros.
  tropGrand.resize(platform::kTailleMaxFichierCertificat + 1);
  struct TCas {
    std::vector<uint8_t> Octets;
    String MotDePasse;
    String Debut;
  };
  // Three codes separate the causes: 0x00000056 for a password that does not open the container,
  // 0x8009310B for bytes that are no container, including none at all, and 0x00000057 for too many
  // bytes.
  for (const TCas& cas : {
           TCas{OctetsPkiTLS("rsa-chiffrement.p12"), u"faux", u"Impossible d'ouvrir le magasin de certificats [0x00000056] : "},
           TCas{OctetsPkiTLS("rsa-chiffrement.p12"), u"", u"Impossible d'ouvrir le magasin de certificats [0x00000056] : "},
           TCas{Octets("pas un conteneur"), u"secret", u"Impossible d'ouvrir le magasin de certificats [0x8009310B] : "},
           TCas{{}, u"secret", u"Impossible d'ouvrir le magasin de certificats [0x8009310B] : "},
           // Refused by its size before parsing (a container's bytes then
           // trailing bytes would be refused as bad data).
           TCas{tropGrand, u"secret", u"Impossible d'ouvrir le magasin de certificats [0x00000057] : "},
       }) {
    const String message =
        MessageLeve([&] { ImporterMagasinPfx(cas.Octets, TypeMotDePasseOffusque(cas.MotDePasse), oscProcessus, false); });
    EXPECT_EQ(message.rfind(cas.Debut, 0), 0u) << StringVersUtf8(message);
  }
}

TEST_F(ImplMagasinCertificats, PersistedKeysGoToTheKeyStoreWithMode0600) {
  struct TCas {
    TypeOptionStockageClesPriveesPfx Stockage;
    bool FichierMachine;
    bool FichierUtilisateur;
  };
  // Each storage option has one place for the key: no file, one in the user's folder, or one in
  // the machine's folder. Checking both folders each time also catches a key written to the wrong
  // one.
  for (const TCas& cas : {TCas{oscProcessus, false, false}, TCas{oscUtilisateur, false, true},
                          TCas{oscOrdinateur, true, false}}) {
    // Declared inside the loop so that each pass has its own stores; a key file left by the user
    // case would break the count of zero expected in the machine case.
    TMagasinsCertificatsDeTest magasins;
    const IPtr<IMagasinCertificats> magasin = ImporterMagasinPfx(
        OctetsPkiTLS("rsa-chiffrement.p12"), TypeMotDePasseOffusque(u"secret"), cas.Stockage, false);
    const IPtr<ICertificat> certificat = magasin->Certificats().at(0);
    // Signing has to work wherever the key was put, so this comes before the checks on files.
    EXPECT_FALSE(certificat->Signer(Octets("x"), kAlgorithmeEmpreinteSHA256).empty());
    const auto machine = Fichiers(DossierMagasinCertificats(kMagasinClesPrivees, true));
    const auto utilisateur = Fichiers(DossierMagasinCertificats(kMagasinClesPrivees, false));
    EXPECT_EQ(machine.size(), cas.FichierMachine ? 1u : 0u) << int(cas.Stockage);
    EXPECT_EQ(utilisateur.size(), cas.FichierUtilisateur ? 1u : 0u) << int(cas.Stockage);
    for (const auto* fichiers : {&machine, &utilisateur}) {
      // front() on an empty vector is undefined, and at least one of the two lists is empty in
      // each case.
      if (fichiers->empty()) continue;
      const std::filesystem::path fichier = fichiers->front();
      EXPECT_EQ(ModeFichier(fichier), 0600u);
      // Whatever a SDDL text grants, the key stays the service user's own.
      std::filesystem::permissions(fichier, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
      // The text grants full access to everyone and the mode was just loosened to 0604, so finding
      // 0600 afterwards proves that the call resets the mode instead of leaving it alone.
      certificat->DefinirDroitsClePrivee(u"D:(A;;GA;;;WD)");
      EXPECT_EQ(ModeFichier(fichier), 0600u);
    }
    // A key in memory has no file, but the text is still read.
    const String message = MessageLeve([&] { certificat->DefinirDroitsClePrivee(u"pas un descripteur"); });
    // This stands outside the loop over files, so it also runs for the key that has none: an
    // unreadable text raises the same error for all three storage options.
    EXPECT_EQ(message.rfind(u"Impossible de modifier les droits du conteneur de la clé privée du certificat importé "
                            u"[0x00000057] : ",
                            0),
              0u)
        << StringVersUtf8(message);
  }
}

TEST_F(ImplMagasinCertificats, StoreFolderAddsFindsAndRemoves) {
  const IPtr<IMagasinCertificats> magasin = OuvrirMagasinCertificats(u"MY", false);
  const IPtr<ICertificat> importe = ImporterMagasinPfx(OctetsPkiTLS("rsa-chiffrement.p12"),
                                                       TypeMotDePasseOffusque(u"secret"), oscProcessus, false)
                                        ->Certificats()
                                        .at(0);
  // The container was imported without a key file, so the copy returned by the store shows that
  // adding a certificate carries its private key along.
  const IPtr<ICertificat> copie = magasin->Ajouter(importe, u"D:(A;;GA;;;SY)");
  EXPECT_TRUE(copie->PossedeClePrivee());
  EXPECT_EQ(copie->NomConvivial(), u"Chiffrement de test");  // kept by the store's file
  // The rights text can be left out, and a certificate without a key can be added. The returned
  // copy is discarded on purpose.
  static_cast<void>(magasin->Ajouter(CertificatTLSDeTest("rsa-signature.crt")));
  const auto fichiers = Fichiers(DossierMagasinCertificats(u"MY", false));
  // Each certificate takes one file in the store's folder, and both have mode 0600, whether or not
  // a key came with them.
  ASSERT_EQ(fichiers.size(), 2u);
  for (const auto& fichier : fichiers) EXPECT_EQ(ModeFichier(fichier), 0600u) << fichier;
  EXPECT_EQ(magasin->Certificats().size(), 2u);

  // The subject search ignores case and accepts part of the name: "signature" is enough to find
  // rsa-signature. Without a match it gives null.
  ASSERT_NE(magasin->ParSujet(u"RSA-CHIFFREMENT"), nullptr);
  EXPECT_EQ(magasin->ParSujet(u"signature")->NomSujet(CERT_SIMPLE_NAME_STR), u"rsa-signature");
  EXPECT_EQ(magasin->ParSujet(u"absent"), nullptr);
  // Opening the store again shows that the addition is visible through another object. The search
  // uses a 32-byte SHA-256 thumbprint, so it is not limited to SHA-1.
  EXPECT_EQ(OuvrirMagasinCertificats(u"MY", false)
                ->ParEmpreinte(importe->Empreinte(kAlgorithmeEmpreinteSHA256))
                ->NomSujet(CERT_SIMPLE_NAME_STR),
            u"rsa-chiffrement");

  magasin->Supprimer(copie);
  EXPECT_EQ(magasin->Certificats().size(), 1u);
  EXPECT_EQ(magasin->ParSujet(u"rsa-chiffrement"), nullptr);
  // Its copy has just been removed, so this second removal finds nothing and raises; removing an
  // absent certificate is not silently ignored.
  const String message = MessageLeve([&] { magasin->Supprimer(importe); });
  EXPECT_EQ(message.rfind(u"Échec de la suppression d'un certificat d'un magasin de certificats [0x80092004] : ", 0), 0u)
      << StringVersUtf8(message);

  // The same operations on a store in memory.
  const IPtr<IMagasinCertificats> memoire =
      ImporterMagasinPfx(OctetsPkiTLS("rsa-chiffrement-vide.p12"), TypeMotDePasseOffusque(), oscProcessus, false);
  // The container brought one certificate, so this addition makes two.
  static_cast<void>(memoire->Ajouter(CertificatTLSDeTest("rsa-signature.crt")));
  EXPECT_EQ(memoire->Certificats().size(), 2u);
  EXPECT_NE(memoire->ParSujet(u"Signature"), nullptr);
  // The argument comes from a separate load call, not from what Ajouter returned, so a caller need
  // not keep that copy in order to remove a certificate.
  memoire->Supprimer(CertificatTLSDeTest("rsa-signature.crt"));
  EXPECT_EQ(memoire->Certificats().size(), 1u);
  EXPECT_EQ(memoire->ParSujet(u"signature"), nullptr);
}

TEST_F(ImplMagasinCertificats, CertificateFromDerBytes) {
  const std::vector<uint8_t> der = OctetsPkiTLS("rsa-chiffrement.der");
  EXPECT_EQ(CertificatDepuisOctets(der)->Empreinte(kAlgorithmeEmpreinteSHA1),
            EmpreinteOpenssl(FOpenssl, "rsa-chiffrement.crt", "sha1"));
  // The bytes must be exactly one certificate: one byte too many, one too few and none at all give
  // the same code for bad data. Only the oversized input gets another.
  std::vector<uint8_t> suivi = der;
  suivi.push_back(0);
  std::vector<uint8_t> tropGrand = der;
  tropGrand.resize(platform::kTailleMaxFichierCertificat + 1);
  for (const auto& [octets, debut] : {
           std::pair{suivi, u"Impossible de charger le certificat [0x8009310B] : "},
           std::pair{std::vector<uint8_t>(der.begin(), der.end() - 1), u"Impossible de charger le certificat [0x8009310B] : "},
           std::pair{std::vector<uint8_t>{}, u"Impossible de charger le certificat [0x8009310B] : "},
           // Refused by its size before parsing.
           std::pair{tropGrand, u"Impossible de charger le certificat [0x00000057] : "},
       }) {
    const String message = MessageLeve([&] { CertificatDepuisOctets(octets); });
    EXPECT_EQ(message.rfind(debut, 0), 0u) << StringVersUtf8(message);
  }
}

TEST_F(ImplMagasinCertificats, X500NamesBetweenTextAndDer) {
  const IPtr<ICertificat> certificat = CertificatTLSDeTest("rsa-chiffrement.crt");
  // The raw issuer bytes from the certificate are the reference for the conversions below.
  const std::vector<uint8_t> emetteur = certificat->Contexte()->EmetteurDer();
  // Text made from the certificate and encoded again must give back identical bytes, since names
  // are compared in encoded form.
  EXPECT_EQ(NomX500Encode(X509_ASN_ENCODING, certificat->NomEmetteur(CERT_X500_NAME_STR), CERT_X500_NAME_STR), emetteur);
  // The order of the parts counts in the encoding: the same text with the reverse flag gives other
  // bytes.
  EXPECT_NE(NomX500Encode(X509_ASN_ENCODING, certificat->NomEmetteur(CERT_X500_NAME_STR),
                          CERT_X500_NAME_STR | CERT_NAME_STR_REVERSE_FLAG),
            emetteur);
  // Reversing the text and setting the flag cancel out, so both calls must produce the same name.
  EXPECT_EQ(NomX500Encode(X509_ASN_ENCODING, u"C=FR, O=Maison, CN=Autorite RSA",
                          CERT_X500_NAME_STR | CERT_NAME_STR_REVERSE_FLAG),
            NomX500Encode(X509_ASN_ENCODING, u"CN=Autorite RSA, O=Maison, C=FR", CERT_X500_NAME_STR));
  // The simple style keeps the values and drops their types; the X.500 style keeps both, in the
  // same order.
  EXPECT_EQ(NomCertificatEnTexte(X509_ASN_ENCODING, emetteur, CERT_SIMPLE_NAME_STR), u"Autorite RSA, Maison, FR");
  EXPECT_EQ(NomCertificatEnTexte(X509_ASN_ENCODING, emetteur, CERT_X500_NAME_STR), u"CN=Autorite RSA, O=Maison, C=FR");
  // OIDs, quoted values and the empty name.
  EXPECT_EQ(NomCertificatEnTexte(X509_ASN_ENCODING,
                                 NomX500Encode(X509_ASN_ENCODING, u"2.5.4.3=\"a, \"\"b\"\"\", C=FR", CERT_OID_NAME_STR),
                                 CERT_X500_NAME_STR),
            u"CN=a, \"b\", C=FR");
  // An empty text is a valid name with no parts, not an error, and survives the trip both ways.
  EXPECT_EQ(NomCertificatEnTexte(X509_ASN_ENCODING, NomX500Encode(X509_ASN_ENCODING, u"", CERT_X500_NAME_STR),
                                 CERT_X500_NAME_STR),
            u"");
  String tropDeParties;
  // 65 parts of 6 characters make 390 characters, far below the 5000 of the other long case, so
  // this one tries the number of parts rather than the length.
  for (int i = 0; i < 65; ++i) tropDeParties += u"CN=a, ";
  // The short cases lack an equals sign, a type before it, a closing quote, or a known type. All
  // six give the same code, so the message does not tell which rule was broken.
  for (const String& refuse : {String(u"CN"), String(u"=x"), String(u"CN=\"ouvert"), String(u"XYZ=1"), tropDeParties,
                               String(5000, u'a')}) {
    const String message = MessageLeve([&] { NomX500Encode(X509_ASN_ENCODING, refuse, CERT_X500_NAME_STR); });
    EXPECT_EQ(message.rfind(u"Impossible d'obtenir le nom du certificat (CertStrToName, 0x00000057) : ", 0), 0u)
        << StringVersUtf8(message);
  }
  // In DER, 0x30 0x05 announces a sequence of five bytes, and none follow. Reading must stop with
  // an error for bad data instead of running past the end.
  const String message = MessageLeve([&] { NomCertificatEnTexte(X509_ASN_ENCODING, {0x30, 0x05}, CERT_X500_NAME_STR); });
  EXPECT_EQ(message.rfind(u"Impossible d'obtenir le nom du certificat (CertNameToStr, 0x8009310B) : ", 0), 0u)
      << StringVersUtf8(message);
}

}  // namespace
}  // namespace ql::test_ImplMagasinCertificats
