/*
 * Loads certificates from the program's resources and checks when the same object comes back from
 * the cache and when it is imported again. It also runs the self-test of certificate encryption,
 * which on failure switches the process to the older cryptographic interface and empties the
 * cache. Cache, interface mode and library options outlive a test, so the fixture resets them.
 */
#include "security/chiffrement/CertificatsEnRessource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "framework/ressources/RessourcesProgramme.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "security/chiffrement/AutoTestsChiffrement.h"
#include "security/chiffrement/Chiffreur.h"
#include "security/chiffrement/ChiffreurCertificat.h"
#include "security/ressources/RessourcesSecurite.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_CertificatsEnRessource {
namespace {

const std::vector<uint8_t> kEmpreinteAutoTest(kEmpreinteCertificatAutoTest.begin(), kEmpreinteCertificatAutoTest.end());

// Each case starts from an empty cache, the newer interface and the shipped
// settings, and puts them back.
class CertificatsEnRessource : public ::testing::Test {
 protected:
  // An earlier test on this thread may have left a certificate in the cache, which would hide a
  // fresh import.
  void SetUp() override { TSingletonCacheChargementCertificatsEnRessource::ViderCache(); }
  void TearDown() override {
    // A certificate imported under a test's altered mode must not be served to a later one.
    TSingletonCacheChargementCertificatsEnRessource::ViderCache();
    DefinirModeApiCryptographique(kModeApiCngPrefere);
    OptionsLibrairies().certificatsressources = {};
  }
  // The fingerprint is fixed, so differences between two results come from the storage, the
  // exportable flag or the state of the cache.
  static IPtr<ICertificat> Charger(TypeOptionStockageClesPriveesPfx AStockage, bool AExportable) {
    return TSingletonCacheChargementCertificatsEnRessource::ChargerCertificatPrive(kEmpreinteAutoTest, AStockage,
                                                                                  AExportable);
  }
};

// A certificate cipher whose encryption fails.
class TChiffreurQuiEchoue : public TChiffreur {
 public:
  // Raises instead of returning wrong bytes. The certificate self-test has to absorb this, whereas
  // the symmetric one lets such an exception through.
  std::vector<uint8_t> ChiffrerTampon(const void*, int32_t) override { LeverEchecChiffrement(); }
  bool PermetDechiffrement() override { return true; }
  bool EssayerDechiffrerTampon(const void*, int32_t, std::vector<uint8_t>&) override { return false; }
};

TEST_F(CertificatsEnRessource, TheSelfTestCertificateComesWithItsKeyAndIsCachedOnlyWhenKeptInTheProcess) {
  // Held until the end of the test: while it lives no other certificate can have its address, so a
  // different pointer proves a new import.
  const IPtr<ICertificat> premier = Charger(oscProcessus, false);
  ASSERT_TRUE(premier);
  EXPECT_TRUE(premier->PossedeClePrivee());
  EXPECT_EQ(premier->Empreinte(kAlgorithmeEmpreinteSHA1), kEmpreinteAutoTest);
  EXPECT_EQ(Charger(oscProcessus, false).Get(), premier.Get());

  // Exportable, or with its key written to a store: imported every time.
  TMagasinsCertificatsDeTest magasins;
  EXPECT_NE(Charger(oscProcessus, true).Get(), premier.Get());
  const IPtr<ICertificat> utilisateur = Charger(oscUtilisateur, false);
  EXPECT_NE(utilisateur.Get(), premier.Get());
  EXPECT_NE(Charger(oscUtilisateur, false).Get(), utilisateur.Get());
  // The exportable and user-store loads in between have not replaced the cached certificate.
  EXPECT_EQ(Charger(oscProcessus, false).Get(), premier.Get());

  // Another thread has a cache of its own.
  ICertificat* autreThread = nullptr;
  // The join makes the pointer ready to read. It is only compared, not dereferenced, because
  // nothing here keeps that thread's certificate alive.
  std::thread([&] { autreThread = Charger(oscProcessus, false).Get(); }).join();
  EXPECT_NE(autreThread, premier.Get());

  TSingletonCacheChargementCertificatsEnRessource::ViderCache();
  EXPECT_NE(Charger(oscProcessus, false).Get(), premier.Get());
}

TEST_F(CertificatsEnRessource, MissingResourcesAndContainersWithoutTheCertificateRaise) {
  // The missing resource is named by a C followed by the fingerprint in hexadecimal, here twenty
  // times AB.
  EXPECT_EQ(MessageLeve<EResNotFound>([] {
              TSingletonCacheChargementCertificatsEnRessource::ChargerCertificatPrive(std::vector<uint8_t>(20, 0xAB),
                                                                                     oscProcessus, false);
            }),
            u"Ressource CABABABABABABABABABABABABABABABABABABABAB introuvable");
  // A container of another certificate standing in for the self-test's.
  OptionsLibrairies().certificatsressources.ConteneurCertificatAutoTest =
      Utf8VersString((DossierPkiTLS() / "rsa-chiffrement.p12").string());
  OptionsLibrairies().certificatsressources.MotDePasseConteneurs = TypeMotDePasseOffusque(u"secret").GetValeurHexa();
  // The error names the certificate that was wanted, not the container file that was searched.
  EXPECT_EQ(MessageLeve<EResNotFound>([] { Charger(oscProcessus, false); }),
            u"Ressource C2CAC5FDD0CED12B37C4E5BE2B5CB8073ACB5574B introuvable");
}

TEST_F(CertificatsEnRessource, TheSupportTicketCertificateIsPublicAndEnciphersKeys) {
  const IPtr<ICertificat> ticket = ChargerCertificatTicketSav();
  ASSERT_TRUE(ticket);
  EXPECT_FALSE(ticket->PossedeClePrivee());
  EXPECT_NE(ticket->UsagesCle() & kUsageCleChiffrementCles, 0u);
  const IPtr<IChiffreur> chiffreur = CreerChiffreurCertificatOaep(ticket);
  // An RSA block is as long as the key's modulus, so 32 bytes of input become 256 bytes, or 2048
  // bits.
  EXPECT_EQ(chiffreur->Chiffrer(std::vector<uint8_t>(32, 7)).size(), 256u);
  // Deciphering needs the private key, which this certificate comes without.
  EXPECT_FALSE(chiffreur->PermetDechiffrement());
}

TEST_F(CertificatsEnRessource, TheSelfTestPassesAndKeepsTheNewerInterface) {
  AutoTestChiffrementCertificat();
  EXPECT_EQ(ModeApiCryptographique(), kModeApiCngPrefere);
  // It loaded the certificate through the cache.
  const IPtr<ICertificat> charge = Charger(oscProcessus, false);
  EXPECT_EQ(Charger(oscProcessus, false).Get(), charge.Get());
}

TEST_F(CertificatsEnRessource, AFailedEncryptionFallsBackToTheOlderInterfaceAndEmptiesTheCache) {
  // Fills the cache first, so that the later load can show it was emptied; holding the pointer
  // keeps its address from being reused.
  const IPtr<ICertificat> avant = Charger(oscProcessus, false);
  const IPtr<TChiffreurQuiEchoue> chiffreur = Creer<TChiffreurQuiEchoue>();
  AutoTestChiffreurCertificat(*chiffreur);
  EXPECT_EQ(ModeApiCryptographique(), kModeApiCryptoApiSeule);
  const IPtr<ICertificat> apres = Charger(oscProcessus, false);
  EXPECT_NE(apres.Get(), avant.Get());
  // The certificate imported for the older interface still enciphers.
  AutoTestChiffreurCertificat(*CreerChiffreurCertificatOaep(apres));
  // A self-test that passes does not bring the newer interface back; the older one stays until the
  // mode is set again.
  EXPECT_EQ(ModeApiCryptographique(), kModeApiCryptoApiSeule);
}

TEST_F(CertificatsEnRessource, AFailureToLoadTheSelfTestCertificatePropagates) {
  // A path set here takes the place of the built-in container, and the error then names that path.
  OptionsLibrairies().certificatsressources.ConteneurCertificatAutoTest = u"/absent/conteneur.p12";
  EXPECT_EQ(MessageLeve<EResNotFound>([] { AutoTestChiffrementCertificat(); }),
            u"Ressource /absent/conteneur.p12 introuvable");
  // Failing to load is not a failed encryption, so it reaches the caller and triggers no fallback.
  EXPECT_EQ(ModeApiCryptographique(), kModeApiCngPrefere);
}

}  // namespace
}  // namespace ql::test_CertificatsEnRessource
