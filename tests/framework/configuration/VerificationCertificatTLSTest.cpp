/*
 * Checks how a TLS server certificate is accepted or refused: it must exist, have the server
 * usage, hold a private key, be within its dates and then chain up to a trusted root. The fixture
 * fills the certificate stores, a simulated administrator state steers the chain repair, and
 * refusals are compared by the message raised. The last test covers certificates built from a raw
 * context.
 */
#include "framework/configuration/VerificationCertificatTLS.h"

#include <gtest/gtest.h>

#include "framework/base/Exception.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/systeme/AdministrateurLocal.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_VerificationCertificatTLS {
namespace {

// Expected when the missing intermediate could be added, but only by an administrator.
const String kManquant =
    u"Le certificat ne convient pas car le certificat racine ou un certificat intermédiaire est manquant. Veuillez "
    u"retenter l'opération en exécutant l'application en tant qu'administrateur Windows.";

// The expected dates are worked out from the certificate itself, so no fixed date text has to
// follow the test file.
String DateLocale(int64_t AHorodatage) {
  return FormatDateTime(u"ddddd hh:nn:ss", HorodatageUtcMsEnDateTime(AHorodatage, false));
}

// Gives the key by which ParEmpreinte finds a certificate in a store.
std::vector<uint8_t> Sha1(const std::string& AFichier) {
  return CertificatTLSDeTest(AFichier)->Empreinte(kAlgorithmeEmpreinteSHA1);
}

class VerificationCertificatTLS : public ::testing::Test {
 protected:
  TMagasinsCertificatsDeTest FMagasins;
};

TEST_F(VerificationCertificatTLS, EtapesDansLOrdre) {
  FMagasins.InstallerAutorites();
  const IPtr<ICertificat> expire = CertificatTLSDeTest("expire.pem");
  struct TCas {
    IPtr<ICertificat> Certificat;
    String Message;
  };
  // The rows follow the order of the checks, each certificate getting past the earlier ones.
  // expire.pem has its key and so reaches the date check, where expire.crt is stopped before it.
  const TCas cas[] = {
      {nullptr, u"Le certificat est introuvable."},
      {CertificatTLSDeTest("sansusage.pem"),
       u"Le certificat ne convient pas car il n'a pas pour rôle de garantir l'identité d'un serveur distant."},
      // The key is checked before the dates.
      {CertificatTLSDeTest("expire.crt"), u"Le certificat ne convient pas car il n'y a pas de clé privée associée."},
      {expire, u"Le certificat n'est valide que du " + DateLocale(expire->DebutValidite()) + u" au " +
                   DateLocale(expire->FinValidite()) + u"."},
  };
  for (const TCas& c : cas) EXPECT_EQ(MessageLeve([&] { VerifierCertificatServeurTLS(c.Certificat); }), c.Message);
  // Success has no result to compare: an exception here would fail the test.
  VerifierCertificatServeurTLS(CertificatTLSDeTest("serveur.exemple.pem"));
}

TEST_F(VerificationCertificatTLS, LeVerdictDeLaPolitiqueEstLu) {
  // These authorities don't help a self-signed certificate, which is its own root and has to be in
  // "ROOT" itself.
  FMagasins.InstallerAutorites();
  // Self-signed, absent from "ROOT".
  EXPECT_EQ(MessageLeve([&] { VerifierCertificatServeurTLS(CertificatTLSDeTest("autosigne.pem")); }),
            u"Le certificat ne convient pas (CertVerifyCertificateChainPolicy, 0x800B0109) : self-signed certificate");
  // Trusted once in the user's roots.
  FMagasins.Installer(u"ROOT", false, "autosigne.crt");
  TAdministrateurLocalSimule administrateur(true);
  VerifierCertificatServeurTLS(CertificatTLSDeTest("autosigne.pem"));
}

TEST_F(VerificationCertificatTLS, ChaineSansIntermediaire) {
  // The intermediate is in no store at all, so the chain policy's own verdict comes out. Only the
  // start of the message is compared, leaving the system's wording open.
  FMagasins.Installer(u"ROOT", true, "racine.crt");
  EXPECT_TRUE(MessageLeve([&] { VerifierCertificatServeurTLS(CertificatTLSDeTest("serveur.exemple.pem")); })
                  .starts_with(u"Le certificat ne convient pas (CertVerifyCertificateChainPolicy, 0x800B010A) : "));
}

TEST_F(VerificationCertificatTLS, IntermediaireDeLUtilisateurAjouteParLAdministrateur) {
  FMagasins.Installer(u"ROOT", true, "racine.crt");
  FMagasins.Installer(u"CA", false, "inter.crt");
  // The machine's store, opened to see whether the check adds the intermediate that so far only
  // the user's store holds.
  const IPtr<IMagasinCertificats> ca = OuvrirMagasinCertificats(u"CA", true);
  {
    TAdministrateurLocalSimule administrateur(false);
    EXPECT_EQ(MessageLeve([&] { VerifierCertificatServeurTLS(CertificatTLSDeTest("serveur.exemple.pem")); }),
              kManquant);
    // The refusal must leave the machine's store as it was.
    EXPECT_EQ(ca->ParEmpreinte(Sha1("inter.crt")), nullptr);
  }
  TAdministrateurLocalSimule administrateur(true);
  // The same certificate now passes, and the check has a lasting effect: it copies the
  // intermediate into the machine's store.
  VerifierCertificatServeurTLS(CertificatTLSDeTest("serveur.exemple.pem"));
  EXPECT_NE(ca->ParEmpreinte(Sha1("inter.crt")), nullptr);
  // Only the intermediate is copied; the root must not end up among the intermediates.
  EXPECT_EQ(ca->ParEmpreinte(Sha1("racine.crt")), nullptr);
}

TEST_F(VerificationCertificatTLS, CertificatDepuisContexte) {
  const IPtr<ICertificat> certificat = CertificatTLSDeTest("serveur.exemple.pem");
  const IPtr<ICertificat> copie = CertificatDepuisContexte(certificat->Contexte(), 1);
  EXPECT_EQ(copie->Empreinte(kAlgorithmeEmpreinteSHA1), certificat->Empreinte(kAlgorithmeEmpreinteSHA1));
  // A SHA-1 thumbprint is 160 bits, thus 20 bytes.
  EXPECT_EQ(copie->Empreinte(kAlgorithmeEmpreinteSHA1).size(), 20u);
  EXPECT_EQ(copie->UsagesEtendus(), kUsageEtenduAuthentificationServeur);
  EXPECT_TRUE(copie->PossedeClePrivee());
  // Timestamps are in milliseconds: 30 days make 2,592,000,000, too large for a 32-bit int, hence
  // the int64_t factor.
  EXPECT_EQ(copie->FinValidite() - copie->DebutValidite(), int64_t{30} * 86400 * 1000);
  // A null context gives a null certificate, not an exception.
  EXPECT_EQ(CertificatDepuisContexte(nullptr, 1), nullptr);
  // Added with its key, found back by thumbprint in a store.
  const IPtr<IMagasinCertificats> my = OuvrirMagasinCertificats(u"MY", false);
  my->Ajouter(copie);
  const IPtr<ICertificat> trouve = my->ParEmpreinte(certificat->Empreinte(kAlgorithmeEmpreinteSHA1));
  // Ends the test if nothing was found, before the pointer is used below.
  ASSERT_NE(trouve, nullptr);
  EXPECT_TRUE(trouve->PossedeClePrivee());
}

}  // namespace
}  // namespace ql::test_VerificationCertificatTLS
