#include "security/ressources/RessourcesSecurite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/ressources/RessourcesProgramme.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "platform/chiffrement/MagasinCertificats.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"
#include "tests/security/OpensslDeTest.h"

namespace ql::test_RessourcesSecurite {
namespace {

std::filesystem::path DossierRessources() {
  return DossierFixtures().parent_path().parent_path() / "security" / "ressources";
}

std::vector<uint8_t> OctetsFichier(const std::filesystem::path& AChemin) {
  const std::string contenu = test::ContenuFichier(AChemin);
  return {contenu.begin(), contenu.end()};
}

std::string Texte(const std::vector<uint8_t>& AOctets) { return {AOctets.begin(), AOctets.end()}; }

class RessourcesSecurite : public ::testing::Test {
 protected:
  void TearDown() override { OptionsLibrairies().certificatsressources = {}; }
  TypeOptionsLibrairiesCertificatsRessources& Reglages() { return OptionsLibrairies().certificatsressources; }
};

TEST_F(RessourcesSecurite, TheProgramHoldsTheShippedFilesUnderTheirNames) {
  EXPECT_EQ(NomRessourceCertificatPrive(kEmpreinteCertificatAutoTest), u"C2CAC5FDD0CED12B37C4E5BE2B5CB8073ACB5574B");
  const std::vector<uint8_t> conteneur = OctetsFichier(DossierRessources() / "CertificatAutoTest.p12");
  ASSERT_FALSE(conteneur.empty());
  EXPECT_EQ(ConteneurCertificatEnRessource(kEmpreinteCertificatAutoTest), conteneur);
  const std::span<const uint8_t> parNom = RessourceProgramme(u"c2cac5fdd0ced12b37c4e5be2b5cb8073acb5574b");
  EXPECT_TRUE(std::ranges::equal(parNom, conteneur));
  const std::vector<uint8_t> ticket = OctetsFichier(DossierRessources() / "TicketSavCbc.cer");
  ASSERT_FALSE(ticket.empty());
  EXPECT_TRUE(std::ranges::equal(CertificatTicketSavEnRessource(), ticket));
  EXPECT_TRUE(std::ranges::equal(RessourceProgramme(u"Cer_TicketSavCbc"), ticket));
  const std::vector<uint8_t> employe = OctetsFichier(DossierRessources() / "CertificatPubEmploye.cer");
  ASSERT_FALSE(employe.empty());
  EXPECT_EQ(CertificatPubEmployeEnRessource(), employe);
  EXPECT_TRUE(std::ranges::equal(RessourceProgramme(u"CER_CERTIFICATPUBEMPLOYE"), employe));
}

// openssl opens the shipped container with the shipped password and finds
// the self-test certificate, its thumbprint, its key usages and its key.
TEST_F(RessourcesSecurite, TheShippedContainerOpensWithTheShippedPasswordAndHoldsTheSelfTestCertificate) {
  test::TOpensslDeTest openssl;
  openssl.Ecrire("conteneur.p12", ConteneurCertificatEnRessource(kEmpreinteCertificatAutoTest));
  openssl.Ecrire("ticket.cer", std::vector<uint8_t>(CertificatTicketSavEnRessource().begin(),
                                                    CertificatTicketSavEnRessource().end()));
  openssl.Ecrire("employe.cer", CertificatPubEmployeEnRessource());
  const std::string passe = "pass:" + StringVersUtf8(MotDePasseConteneursRessources().GetValeur());
  openssl.Ecrire("certificat.pem",
                 openssl.Executer({"pkcs12", "-in", "conteneur.p12", "-passin", passe, "-nokeys", "-clcerts"}));
  const std::string cle =
      Texte(openssl.Executer({"pkcs12", "-in", "conteneur.p12", "-passin", passe, "-nocerts", "-nodes"}));
  EXPECT_NE(cle.find("-----BEGIN PRIVATE KEY-----"), std::string::npos);
  EXPECT_EQ(Texte(openssl.Executer({"x509", "-in", "certificat.pem", "-noout", "-fingerprint", "-sha1"})),
            "sha1 Fingerprint=2C:AC:5F:DD:0C:ED:12:B3:7C:4E:5B:E2:B5:CB:80:73:AC:B5:57:4B\n");
  struct TCas {
    std::vector<std::string> Arguments;
    const char* UsagesCle;
  };
  const TCas cas[] = {
      {{"x509", "-in", "certificat.pem", "-noout", "-text"}, "Key Encipherment, Data Encipherment\n"},
      {{"x509", "-inform", "DER", "-in", "ticket.cer", "-noout", "-text"}, "Key Encipherment\n"},
      {{"x509", "-inform", "DER", "-in", "employe.cer", "-noout", "-text"}, "Digital Signature\n"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Arguments.back());
    const std::string texte = Texte(openssl.Executer(c.Arguments));
    EXPECT_NE(texte.find("Public-Key: (2048 bit)"), std::string::npos) << texte;
    const size_t usages = texte.find("X509v3 Key Usage: critical\n");
    ASSERT_NE(usages, std::string::npos) << texte;
    EXPECT_EQ(texte.substr(texte.find_first_not_of(' ', texte.find('\n', usages) + 1), std::string(c.UsagesCle).size()),
              c.UsagesCle);
  }
}

TEST_F(RessourcesSecurite, ThePasswordSettingStandsInForTheShippedOne) {
  Reglages().MotDePasseConteneurs = TypeMotDePasseOffusque(u"autre mot de passe").GetValeurHexa();
  EXPECT_EQ(MotDePasseConteneursRessources().GetValeur(), u"autre mot de passe");
  Reglages().MotDePasseConteneurs = u"pas de l'hexadécimal";
  EXPECT_EQ(MessageLeve<EConvertError>([] { static_cast<void>(MotDePasseConteneursRessources()); }),
            u"Valeur héxadécimale incorrecte");
}

TEST_F(RessourcesSecurite, TheContainerSettingStandsInForTheSelfTestCertificatesResourceOnly) {
  TDossierTemporaireTest dossier;
  const std::filesystem::path present = dossier.Chemin() / "autre.p12";
  const std::filesystem::path absent = dossier.Chemin() / "absent.p12";
  const std::filesystem::path tropGrand = dossier.Chemin() / "grand.p12";
  std::ofstream(present, std::ios::binary) << "conteneur d'essai";
  std::ofstream(tropGrand, std::ios::binary).close();
  std::filesystem::resize_file(tropGrand, platform::kTailleMaxFichierCertificat + 1);
  const std::vector<uint8_t> livre = OctetsFichier(DossierRessources() / "CertificatAutoTest.p12");
  const std::array<uint8_t, 20> autreEmpreinte{};

  Reglages().ConteneurCertificatAutoTest = Utf8VersString(present.string());
  EXPECT_EQ(Texte(ConteneurCertificatEnRessource(kEmpreinteCertificatAutoTest)), "conteneur d'essai");
  EXPECT_EQ(MessageLeve<EResNotFound>([&] { static_cast<void>(ConteneurCertificatEnRessource(autreEmpreinte)); }),
            u"Ressource C0000000000000000000000000000000000000000 introuvable");

  Reglages().ConteneurCertificatAutoTest = Utf8VersString(absent.string());
  EXPECT_EQ(MessageLeve<EResNotFound>(
                [&] { static_cast<void>(ConteneurCertificatEnRessource(kEmpreinteCertificatAutoTest)); }),
            u"Ressource " + Utf8VersString(absent.string()) + u" introuvable");

  Reglages().ConteneurCertificatAutoTest = Utf8VersString(tropGrand.string());
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(ConteneurCertificatEnRessource(kEmpreinteCertificatAutoTest)); }),
            u"Le conteneur " + Utf8VersString(tropGrand.string()) + u" dépasse 1048576 octets");

  Reglages().ConteneurCertificatAutoTest.clear();
  EXPECT_EQ(ConteneurCertificatEnRessource(kEmpreinteCertificatAutoTest), livre);
}

TEST_F(RessourcesSecurite, TheStaffCertificateSettingStandsInForTheEmbeddedCertificate) {
  TDossierTemporaireTest dossier;
  const std::filesystem::path present = dossier.Chemin() / "employe.cer";
  const std::filesystem::path absent = dossier.Chemin() / "absent.cer";
  const std::filesystem::path tropGrand = dossier.Chemin() / "grand.cer";
  std::ofstream(present, std::ios::binary) << "certificat d'essai";
  std::ofstream(tropGrand, std::ios::binary).close();
  std::filesystem::resize_file(tropGrand, platform::kTailleMaxFichierCertificat + 1);

  Reglages().CertificatPubEmploye = Utf8VersString(present.string());
  EXPECT_EQ(Texte(CertificatPubEmployeEnRessource()), "certificat d'essai");
  Reglages().CertificatPubEmploye = Utf8VersString(absent.string());
  EXPECT_EQ(MessageLeve<EResNotFound>([] { static_cast<void>(CertificatPubEmployeEnRessource()); }),
            u"Ressource " + Utf8VersString(absent.string()) + u" introuvable");
  Reglages().CertificatPubEmploye = Utf8VersString(tropGrand.string());
  EXPECT_EQ(MessageLeve([] { static_cast<void>(CertificatPubEmployeEnRessource()); }),
            u"Le certificat " + Utf8VersString(tropGrand.string()) + u" dépasse 1048576 octets");
  Reglages().CertificatPubEmploye.clear();
  EXPECT_EQ(CertificatPubEmployeEnRessource(), OctetsFichier(DossierRessources() / "CertificatPubEmploye.cer"));
}

}  // namespace
}  // namespace ql::test_RessourcesSecurite
