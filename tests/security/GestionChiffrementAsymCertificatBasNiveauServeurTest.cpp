/*
 * Checks the service that enciphers and deciphers with certificates: which cipher a thumbprint
 * leads to, which certificate each strategy picks, and what a caller gets when there is none. The
 * fixture holds the certificate stores, the settings object and an openssl runner, and Gestion()
 * builds a service over those settings. Cases usually install certificates or change settings,
 * then call the service and compare the bytes, the thumbprint or the error message. Where openssl
 * does one half of the exchange, a mistake made the same way in both directions of the service
 * would still show. The resource cache and library options outlive a case, hence the resets.
 */
#include "security/GestionChiffrementAsymCertificatBasNiveauServeur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "security/chiffrement/CertificatsEnRessource.h"
#include "security/ressources/RessourcesSecurite.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/ThreadsDeTest.h"
#include "tests/security/OpensslDeTest.h"
#include "tests/security/PersistanceEmpreintesDeTest.h"

namespace ql::test_GestionChiffrementAsymCertificatBasNiveauServeur {
namespace {

using Octets = std::vector<uint8_t>;

Octets OctetsTexte(const std::string& ATexte) { return {ATexte.begin(), ATexte.end()}; }

// Reads two digits at a time, so "6C8B" gives the bytes 0x6C and 0x8B. An odd last digit is
// dropped, and std::stoi throws on a pair that does not start with a hexadecimal digit.
Octets OctetsHexa(const std::string& AHexa) {
  Octets octets;
  for (size_t i = 0; i + 1 < AHexa.size(); i += 2) octets.push_back(static_cast<uint8_t>(std::stoi(AHexa.substr(i, 2), nullptr, 16)));
  return octets;
}

std::string Chemin(const std::string& AFichier) { return (DossierPkiTLS() / AFichier).string(); }

const Octets kEmpreinteRessource(kEmpreinteCertificatAutoTest.begin(), kEmpreinteCertificatAutoTest.end());

// Computed on the first call and kept, so the returned reference stays valid for the whole run.
// The .crt is enough, as a thumbprint needs no private key.
const Octets& EmpreinteRsaChiffrement() {
  static const Octets empreinte = CertificatTLSDeTest("rsa-chiffrement.crt")->Empreinte(kAlgorithmeEmpreinteSHA1);
  return empreinte;
}

using test::TPersistanceEmpreintesDeTest;

// Each case has empty certificate stores, an empty resource cache and the
// shipped settings, and puts them back.
class GestionChiffrementAsymCertificatBasNiveauServeur : public ::testing::Test {
 protected:
  // The cache is shared by the whole process: a certificate loaded by an earlier case would hide a
  // change of the container setting.
  void SetUp() override { TSingletonCacheChargementCertificatsEnRessource::ViderCache(); }
  void TearDown() override {
    TSingletonCacheChargementCertificatsEnRessource::ViderCache();
    // Resets the whole group of settings, which covers both the container path and the fixed key
    // that cases replace.
    OptionsLibrairies().certificatsressources = {};
  }

  // Builds a new service at each call. Ciphers are remembered by the service, so a case that must
  // see changed stores or settings afresh calls this again instead of keeping the old object.
  IPtr<TGestionChiffrementAsymCertificatBasNiveauServeur> Gestion(uint8_t AOptionMagasin = 2) {
    return Creer<TGestionChiffrementAsymCertificatBasNiveauServeur>(FPersistance, AOptionMagasin);
  }

  TMagasinsCertificatsDeTest FMagasins;
  // Shared with the services built by Gestion(): a case changes the settings here, and an existing
  // service sees the change.
  IPtr<TPersistanceEmpreintesDeTest> FPersistance = Creer<TPersistanceEmpreintesDeTest>();
  test::TOpensslDeTest FOpenssl;
};

// What a thumbprint's deciphering gives: "ok" for the clear bytes,
// "inconnu" for EExceptionCertificatInconnu, or the message raised.
std::string Dechiffrement(TGestionChiffrementAsymCertificatBasNiveauServeur& AGestion, const Octets& AChiffre,
                          const Octets& AEmpreinte, const Octets& AClair) {
  // The order of the handlers matters: EExceptionCertificatInconnu is itself an Exception, so the
  // general handler placed first would return its message instead of "inconnu".
  try {
    return AGestion.DechiffrerAvecCertificat(AChiffre, AEmpreinte) == AClair ? "ok" : "autres octets";
  } catch (const EExceptionCertificatInconnu& e) {
    // The full text is checked here once, which lets the callers compare with the short word.
    EXPECT_EQ(e.Message(), u"Certificat introuvable. Vous n'avez pas le droit de déchiffrer ce fichier");
    return "inconnu";
  } catch (const Exception& e) {
    return StringVersUtf8(e.Message());
  }
}

// The certificate of a thumbprint is looked up in the stores of the option
// (the user's before the machine's), then among the resources.
TEST_F(GestionChiffrementAsymCertificatBasNiveauServeur, TheStoreOptionChoosesWhereTheCertificateIsFound) {
  struct TCas {
    // 0 looks in the user's store, 1 in the machine's, 2 in the user's and then the machine's.
    uint8_t Option;
    const char* Utilisateur;  // the file installed in the user's "MY", or nullptr
    const char* Machine;      // the same for the machine's
    std::string Attendu;
  };
  // The .pem installs the certificate with its private key, the .crt without it. A match without a
  // key ends the search: the row with the .crt for the user and the .pem for the machine fails,
  // although the second store could have deciphered.
  const TCas cas[] = {
      {0, "rsa-chiffrement.pem", nullptr, "ok"},
      {0, nullptr, "rsa-chiffrement.pem", "inconnu"},
      {1, "rsa-chiffrement.pem", nullptr, "inconnu"},
      {1, nullptr, "rsa-chiffrement.pem", "ok"},
      {2, "rsa-chiffrement.pem", nullptr, "ok"},
      {2, nullptr, "rsa-chiffrement.pem", "ok"},
      {2, nullptr, nullptr, "inconnu"},
      // The user's certificate comes first, even without its private key.
      {2, "rsa-chiffrement.crt", "rsa-chiffrement.pem", "Ce chiffreur ne permet pas le déchiffrement."},
      {2, "rsa-chiffrement.pem", "rsa-chiffrement.crt", "ok"},
  };
  const Octets clair = OctetsTexte("seize octets AES + seize d'IV...");
  FOpenssl.Ecrire("clair.bin", clair);
  // Openssl enciphers with the public certificate alone, so making the ciphertext depends on no
  // store. OAEP with SHA-1 takes 42 bytes of the 256-byte block, leaving 214 for the clear text;
  // this one has 32.
  const Octets chiffre = FOpenssl.Executer({"pkeyutl", "-encrypt", "-certin", "-inkey", Chemin("rsa-chiffrement.crt"),
                                            "-in", "clair.bin", "-pkeyopt", "rsa_padding_mode:oaep", "-pkeyopt",
                                            "rsa_oaep_md:sha1"});
  for (const TCas& c : cas) {
    // Scoped to one row, so that what it installs is gone before the next row starts.
    TMagasinsCertificatsDeTest magasins;
    if (c.Utilisateur) magasins.Installer(u"MY", false, c.Utilisateur);
    if (c.Machine) magasins.Installer(u"MY", true, c.Machine);
    // A new service for each row is essential: one that had cached the cipher in the first row
    // would also answer "ok" in the rows that expect "inconnu".
    EXPECT_EQ(Dechiffrement(*Gestion(c.Option), chiffre, EmpreinteRsaChiffrement(), clair), c.Attendu)
        << int(c.Option) << " " << (c.Utilisateur ? c.Utilisateur : "-") << " " << (c.Machine ? c.Machine : "-");
  }
}

// A thumbprint in no store is tried among the resources: the resource
// certificate opens what it enciphered, another thumbprint is unknown.
TEST_F(GestionChiffrementAsymCertificatBasNiveauServeur, AThumbprintInNoStoreIsTriedAmongTheResources) {
  const IPtr<TGestionChiffrementAsymCertificatBasNiveauServeur> gestion = Gestion();
  const Octets clair = OctetsTexte("clés d'une base");
  Octets empreinte;
  const Octets chiffre = gestion->ChiffrerAvecCertificatActuel(clair, SCC_ForcerCertificatRessource, empreinte);
  ASSERT_EQ(empreinte, kEmpreinteRessource);
  // An RSA ciphertext is as long as the modulus, whatever the clear text: 16 bytes go in here, and
  // 256 come out for a 2048-bit key.
  EXPECT_EQ(chiffre.size(), 256u);
  // Uses a new service, so the cipher is found from the thumbprint and not left over from the
  // enciphering.
  EXPECT_EQ(Dechiffrement(*Gestion(), chiffre, kEmpreinteRessource, clair), "ok");
  Octets autre = kEmpreinteRessource;
  // Flips one bit in the last of the 20 bytes; a comparison of just the start of the thumbprint
  // would wrongly accept it.
  autre[19] ^= 1;
  EXPECT_EQ(Dechiffrement(*Gestion(), chiffre, autre, clair), "inconnu");
  // A resource container that does not open gives no cipher either.
  OptionsLibrairies().certificatsressources.ConteneurCertificatAutoTest = u"/absent/conteneur.p12";
  // Must follow the change of setting: the container already loaded would otherwise still answer.
  TSingletonCacheChargementCertificatsEnRessource::ViderCache();
  EXPECT_EQ(Dechiffrement(*Gestion(), chiffre, kEmpreinteRessource, clair), "inconnu");
}

// The empty thumbprint deciphers with AES-256-CBC over the fixed key and IV:
// the shipped ones, or the setting's.
TEST_F(GestionChiffrementAsymCertificatBasNiveauServeur, TheEmptyThumbprintUsesTheFixedAesKey) {
  // 96 digits make 48 bytes: a 32-byte AES-256 key followed by a 16-byte IV.
  const Octets livres = OctetsHexa(
      "6C8B83065A3439B459CF8EC2CC764116BD1FECD1AB16C115579E51FFA53C5C2B0BED5614CF4FA778B4039E4D737A4C9C");
  const Octets autres(48, 0x5A);
  TypeValeurOffusquee reglage;
  reglage.ValeurOffusquee = OffusquerOctets(autres);
  const Octets clair = OctetsTexte("chiffré sans certificat");
  FOpenssl.Ecrire("clair.bin", clair);
  for (const Octets& cleEtIV : {livres, autres}) {
    OptionsLibrairies().certificatsressources.CleChiffrementSansCertificat =
        cleEtIV == livres ? String() : reglage.GetValeurHexa();
    EXPECT_EQ(CleEtIVChiffrementSansCertificat(), cleEtIV);
    // Bytes 0 to 31 go to -K and bytes 32 to 47 to -iv. The 24-byte clear text is padded by
    // openssl to 32, so the service must use the same padding to give it back.
    const Octets chiffre = FOpenssl.Executer(
        {"enc", "-aes-256-cbc", "-K", test::HexaOpenssl(Octets(cleEtIV.begin(), cleEtIV.begin() + 32)), "-iv",
         test::HexaOpenssl(Octets(cleEtIV.begin() + 32, cleEtIV.end())), "-in", "clair.bin"});
    const IPtr<TGestionChiffrementAsymCertificatBasNiveauServeur> gestion = Gestion();
    EXPECT_EQ(gestion->DechiffrerAvecCertificat(chiffre, {}), clair);
    // The ciphertexts can be compared directly because AES-CBC gives the same bytes for the same
    // key, IV and text. OAEP is randomised, which is why the RSA cases decipher instead.
    EXPECT_EQ(gestion->ChiffreurPourEmpreinte({})->Chiffrer(clair), chiffre);
  }
}

// A bad setting has to stop the operation with its message; falling back silently to the shipped
// key would hide the mistake and encipher under another key than the one intended.
TEST_F(GestionChiffrementAsymCertificatBasNiveauServeur, ABadFixedKeySettingIsRefused) {
  TypeValeurOffusquee court;
  court.ValeurOffusquee = OffusquerOctets(Octets(32, 1));
  const struct {
    String Reglage;
    std::u16string Message;
  } cas[] = {
      {u"pas de l'hexadécimal", u"Valeur héxadécimale incorrecte"},
      {court.GetValeurHexa(), u"Erreur de déssoffuscation."},
      {u"00112233445566778899AABBCCDDEEFF0011223300000000", u"Erreur de déssoffuscation."},
  };
  for (const auto& c : cas) {
    OptionsLibrairies().certificatsressources.CleChiffrementSansCertificat = c.Reglage;
    EXPECT_EQ(MessageLeve([] { static_cast<void>(CleEtIVChiffrementSansCertificat()); }), c.Message)
        << StringVersUtf8(c.Reglage);
    // The same error must reach a caller of the service. Sixteen bytes are one whole AES block, so
    // the ciphertext's length is not what is refused, and building the service inside the lambda
    // catches the error wherever it is raised.
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(Gestion()->DechiffrerAvecCertificat(Octets(16), {})); }),
              c.Message);
  }
}

// The current certificate of each strategy, with and without a configured
// certificate; what it enciphers opens with openssl and the private key.
TEST_F(GestionChiffrementAsymCertificatBasNiveauServeur, TheStrategyChoosesTheCurrentCertificate) {
  // Installed with its private key, since the service itself deciphers the result further down.
  FMagasins.Installer(u"MY", false, "rsa-chiffrement.pem");
  // Has the 20 bytes of a real SHA-1 thumbprint, so it fails in the lookup and not because of its
  // form.
  Octets absent(20, 0xAB);
  const struct {
    // Empty means that no certificate is configured.
    Octets Configure;
    TypeStrategieCertificatChiffrement Strategie;
    Octets Attendu;
  } cas[] = {
      {{}, SCC_CertificatConfigure, kEmpreinteRessource},
      {{}, SCC_ForcerCertificatRessource, kEmpreinteRessource},
      {{}, SCC_CertificatActuel, kEmpreinteRessource},
      {EmpreinteRsaChiffrement(), SCC_CertificatConfigure, EmpreinteRsaChiffrement()},
      {EmpreinteRsaChiffrement(), SCC_ForcerCertificatRessource, kEmpreinteRessource},
      {EmpreinteRsaChiffrement(), SCC_CertificatActuel, EmpreinteRsaChiffrement()},
      // A configured certificate that is nowhere leaves the resource one.
      {absent, SCC_CertificatConfigure, kEmpreinteRessource},
  };
  const Octets clair = OctetsTexte("les deux clés et leurs IV");
  for (const auto& c : cas) {
    FPersistance->SetEmpreinteCertificatChiffrement(c.Configure);
    const IPtr<TGestionChiffrementAsymCertificatBasNiveauServeur> gestion = Gestion();
    const std::string nom = std::to_string(c.Configure.size()) + " " + std::to_string(int(c.Strategie));
    EXPECT_TRUE(gestion->CertificatActuelDisponible(c.Strategie)) << nom;
    // Filled beforehand to show that the call replaces the content and does not append to it.
    Octets empreinte = {1, 2, 3};
    const Octets chiffre = gestion->ChiffrerAvecCertificatActuel(clair, c.Strategie, empreinte);
    EXPECT_EQ(empreinte, c.Attendu) << nom;
    // Deciphers with the thumbprint just returned: a caller has to keep it with the ciphertext, as
    // it is what leads back to the private key.
    EXPECT_EQ(gestion->DechiffrerAvecCertificat(chiffre, empreinte), clair) << nom;
    // The rows that end on the resource certificate rest on the round trip above; openssl is given
    // the key file of rsa-chiffrement alone.
    if (c.Attendu == EmpreinteRsaChiffrement()) {
      FOpenssl.Ecrire("chiffre.bin", chiffre);
      EXPECT_EQ(FOpenssl.Executer({"pkeyutl", "-decrypt", "-inkey", Chemin("rsa-chiffrement.key"), "-in", "chiffre.bin",
                                   "-pkeyopt", "rsa_padding_mode:oaep", "-pkeyopt", "rsa_oaep_md:sha1"}),
                clair)
          << nom;
    }
  }
}

// Without a certificate that can encipher: "Certificat manquant", and the
// thumbprint asked for stays as it was.
TEST_F(GestionChiffrementAsymCertificatBasNiveauServeur, NoCertificateToEncipherIsReported) {
  // No cache clearing is needed here, because SetUp has just done it and nothing has been loaded
  // since. With the configured certificate in no store either, both sources are closed.
  OptionsLibrairies().certificatsressources.ConteneurCertificatAutoTest = u"/absent/conteneur.p12";
  FPersistance->SetEmpreinteCertificatChiffrement(EmpreinteRsaChiffrement());  // in no store
  const IPtr<TGestionChiffrementAsymCertificatBasNiveauServeur> gestion = Gestion();
  for (const TypeStrategieCertificatChiffrement strategie :
       {SCC_CertificatConfigure, SCC_ForcerCertificatRessource, SCC_CertificatActuel}) {
    // The availability check must agree with the enciphering below, so that a caller can ask first
    // and avoid the exception.
    EXPECT_FALSE(gestion->CertificatActuelDisponible(strategie));
    Octets empreinte = {7};
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(gestion->ChiffrerAvecCertificatActuel({1}, strategie, empreinte)); }),
              u"Certificat manquant");
    EXPECT_EQ(empreinte, Octets{7});
  }
}

// The reversed form holds the same ciphertext, last byte first.
TEST_F(GestionChiffrementAsymCertificatBasNiveauServeur, TheReversedCiphertextIsTheCiphertextLastByteFirst) {
  // Installed for the machine this time; the default option reaches it after finding nothing in
  // the user's store.
  FMagasins.Installer(u"MY", true, "rsa-chiffrement.pem");
  FPersistance->SetEmpreinteCertificatChiffrement(EmpreinteRsaChiffrement());
  const IPtr<TGestionChiffrementAsymCertificatBasNiveauServeur> gestion = Gestion();
  const Octets clair = OctetsTexte("bloc de clé d'archive");
  Octets empreinte;
  Octets inverse = ChiffrerAvecCertificatActuelInverse(*gestion, clair, SCC_CertificatConfigure, empreinte);
  EXPECT_EQ(empreinte, EmpreinteRsaChiffrement());
  ASSERT_EQ(inverse.size(), 256u);
  // Openssl expects the most significant byte first, so the reversal is undone before it
  // deciphers.
  std::ranges::reverse(inverse);
  FOpenssl.Ecrire("chiffre.bin", inverse);
  EXPECT_EQ(FOpenssl.Executer({"pkeyutl", "-decrypt", "-inkey", Chemin("rsa-chiffrement.key"), "-in", "chiffre.bin",
                               "-pkeyopt", "rsa_padding_mode:oaep", "-pkeyopt", "rsa_oaep_md:sha1"}),
            clair);
}

// Null settings are accepted and mean no configured certificate and a period of 0; the resource
// thumbprint does not depend on them.
TEST_F(GestionChiffrementAsymCertificatBasNiveauServeur, SettingsGiveTheConfiguredThumbprintAndPeriod) {
  const IPtr<IGestionChiffrementAsymCertificatBasNiveau> sansReglages =
      Creer<TGestionChiffrementAsymCertificatBasNiveauServeur>(nullptr, 2);
  EXPECT_TRUE(sansReglages->EmpreinteCertificatConfigure().empty());
  EXPECT_EQ(sansReglages->PeriodeRotationCles(), 0);
  EXPECT_EQ(sansReglages->EmpreinteCertificatRessource(), kEmpreinteRessource);
  FPersistance->SetEmpreinteCertificatChiffrement(EmpreinteRsaChiffrement());
  FPersistance->SetPeriodeRotationClesSym(86400);
  // Read at each call: a change of the settings counts at once.
  const IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> gestion = Gestion();
  EXPECT_EQ(gestion->EmpreinteCertificatConfigure(), EmpreinteRsaChiffrement());
  EXPECT_EQ(gestion->PeriodeRotationCles(), 86400);
  FPersistance->SetPeriodeRotationClesSym(3600);
  EXPECT_EQ(gestion->PeriodeRotationCles(), 3600);
  // One object answers both interfaces.
  IPtr<IGestionChiffrementAsymCertificatBasNiveau> service;
  // Succeeds when the object behind the local interface also implements the other one; the
  // thumbprint read next shows that both reach the same settings.
  ASSERT_TRUE(Supports(gestion, service));
  EXPECT_EQ(service->EmpreinteCertificatConfigure(), EmpreinteRsaChiffrement());
}

// One cipher per thumbprint, the same object each time; a thumbprint that
// gave none is not remembered.
TEST_F(GestionChiffrementAsymCertificatBasNiveauServeur, OneCipherIsCachedPerThumbprint) {
  const IPtr<TGestionChiffrementAsymCertificatBasNiveauServeur> gestion = Gestion();
  // Asked before the certificate is installed, and on the same service: had this miss been
  // remembered, the next request for the thumbprint would still give null.
  EXPECT_EQ(gestion->ChiffreurPourEmpreinte(EmpreinteRsaChiffrement()), nullptr);
  FMagasins.Installer(u"MY", false, "rsa-chiffrement.pem");
  const IPtr<IChiffreur> rsa = gestion->ChiffreurPourEmpreinte(EmpreinteRsaChiffrement());
  ASSERT_NE(rsa, nullptr);
  const IPtr<IChiffreur> ressource = gestion->ChiffreurPourEmpreinte(kEmpreinteRessource);
  // The empty thumbprint has a cache entry of its own, holding the fixed-key AES cipher.
  const IPtr<IChiffreur> vide = gestion->ChiffreurPourEmpreinte({});
  ASSERT_NE(ressource, nullptr);
  ASSERT_NE(vide, nullptr);
  EXPECT_NE(rsa, ressource);
  EXPECT_NE(vide, ressource);
  // Removed from the store, the certificate's cipher is still the cached one.
  OuvrirMagasinCertificats(u"MY", false)->Supprimer(CertificatTLSDeTest("rsa-chiffrement.crt"));
  // Compares the objects, not their behaviour. A new search would find nothing now, so a service
  // that has already used a certificate goes on using it after its removal from the store.
  EXPECT_EQ(gestion->ChiffreurPourEmpreinte(EmpreinteRsaChiffrement()), rsa);
  EXPECT_EQ(gestion->ChiffreurPourEmpreinte(kEmpreinteRessource), ressource);
  EXPECT_EQ(gestion->ChiffreurPourEmpreinte({}), vide);
}

// Eight threads ask at once for the ciphers of the same and of different
// thumbprints: each gets the one cipher of its thumbprint, which works.
TEST_F(GestionChiffrementAsymCertificatBasNiveauServeur, EightThreadsShareOneCipherPerThumbprint) {
  FMagasins.Installer(u"MY", false, "rsa-chiffrement.pem");
  const IPtr<TGestionChiffrementAsymCertificatBasNiveauServeur> gestion = Gestion();
  // Taken by i % 3: threads 0, 3 and 6 ask for the first, 1, 4 and 7 for the second, 2 and 5 for
  // the empty one. Every thumbprint therefore has at least two threads competing to create its
  // cipher.
  const Octets empreintes[] = {EmpreinteRsaChiffrement(), kEmpreinteRessource, {}};
  constexpr int kThreads = 8;
  std::array<IPtr<IChiffreur>, kThreads> obtenus;
  // Each thread writes its own element, so no lock is needed. A std::vector<bool> would not do
  // here: it packs its flags into shared words, and neighbouring writes would race.
  std::array<bool, kThreads> justes{};
  const Octets clair = OctetsTexte("une clé par thread");
  test::EnMemeTemps(kThreads, [&](int i) {
    const Octets& empreinte = empreintes[i % 3];
    obtenus[i] = gestion->ChiffreurPourEmpreinte(empreinte);
    // Enciphers and deciphers inside the thread, so the shared cipher is also used concurrently
    // and not merely fetched.
    justes[i] = gestion->DechiffrerAvecCertificat(obtenus[i]->Chiffrer(clair), empreinte) == clair;
  });
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_TRUE(justes[i]) << i;
    // If two threads had each built a cipher for one thumbprint, one of them would hold an object
    // other than the cached one, and this would fail.
    EXPECT_EQ(obtenus[i], gestion->ChiffreurPourEmpreinte(empreintes[i % 3])) << i;
  }
}

// The exception of an unknown certificate crosses a remote call as itself.
// Given the installation's certificate, what is enciphered anew without a
// configured certificate is its own (openssl deciphers it with its key);
// what the shipped resource certificate enciphered still deciphers.
TEST_F(GestionChiffrementAsymCertificatBasNiveauServeur, TheInstallationCertificateStandsForTheResourceOne) {
  const IPtr<ICertificat> installation = CertificatTLSDeTest("rsa-inverse.pem");
  const Octets empreinteInstallation = installation->Empreinte(kAlgorithmeEmpreinteSHA1);
  const Octets clair = OctetsTexte("clés d'une base");
  Octets empreinte;
  // Made by a service without the installation certificate, so it stands for data enciphered
  // before that certificate was supplied.
  const Octets ancien = Gestion()->ChiffrerAvecCertificatActuel(clair, SCC_CertificatConfigure, empreinte);
  ASSERT_EQ(empreinte, kEmpreinteRessource);
  const IPtr<TGestionChiffrementAsymCertificatBasNiveauServeur> gestion =
      Creer<TGestionChiffrementAsymCertificatBasNiveauServeur>(FPersistance, 2, installation);
  // The resource thumbprint reported is now the installation's, so callers comparing a block's
  // thumbprint with it see the older blocks as different.
  EXPECT_EQ(gestion->EmpreinteCertificatRessource(), empreinteInstallation);
  for (const auto strategie : {SCC_CertificatConfigure, SCC_ForcerCertificatRessource, SCC_CertificatActuel}) {
    // The call in the argument also fills the thumbprint checked next.
    FOpenssl.Ecrire("chiffre.bin", gestion->ChiffrerAvecCertificatActuel(clair, strategie, empreinte));
    EXPECT_EQ(empreinte, empreinteInstallation);
    EXPECT_EQ(FOpenssl.Executer({"pkeyutl", "-decrypt", "-inkey", Chemin("rsa-inverse.key"), "-in", "chiffre.bin",
                                 "-pkeyopt", "rsa_padding_mode:oaep", "-pkeyopt", "rsa_oaep_md:sha1"}),
              clair);
  }
  EXPECT_EQ(Dechiffrement(*gestion, ancien, kEmpreinteRessource, clair), "ok");
  // A configured certificate still comes first.
  FMagasins.Installer(u"MY", false, "rsa-chiffrement.pem");
  // The service was built before this change and must follow it, since the configured thumbprint
  // is read when enciphering.
  FPersistance->SetEmpreinteCertificatChiffrement(EmpreinteRsaChiffrement());
  static_cast<void>(gestion->ChiffrerAvecCertificatActuel(clair, SCC_CertificatConfigure, empreinte));
  EXPECT_EQ(empreinte, EmpreinteRsaChiffrement());
}

// The bytes come back as a pointer to the base class, and the cast succeeds only if the derived
// type was rebuilt. Without that, a remote caller's handler for an unknown certificate would not
// run, and the error would look like a general one.
TEST(EExceptionCertificatInconnu, CrossesARemoteCall) {
  const std::unique_ptr<Exception> lue =
      ExceptionDepuisOctets(ExceptionEnOctets(EExceptionCertificatInconnu(u"Certificat introuvable")));
  ASSERT_NE(dynamic_cast<const EExceptionCertificatInconnu*>(lue.get()), nullptr);
  EXPECT_EQ(lue->Message(), u"Certificat introuvable");
}

}  // namespace
}  // namespace ql::test_GestionChiffrementAsymCertificatBasNiveauServeur
