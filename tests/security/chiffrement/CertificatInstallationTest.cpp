#include "security/chiffrement/CertificatInstallation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "security/chiffrement/ChiffreurCertificat.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/security/OpensslDeTest.h"

namespace ql::test_CertificatInstallation {
namespace {

using Octets = std::vector<uint8_t>;

// The first start writes the certificate and its key, mode 0600; the next
// starts read the same one. openssl reads the file: an RSA-2048 key whose
// certificate may only encipher keys and data, and the private key that
// deciphers what the certificate's OAEP cipher wrapped.
TEST(CertificatInstallation, TheFirstStartGeneratesItAndTheNextOnesReuseIt) {
  const TDossierTemporaireTest dossier;
  const std::filesystem::path chemin = dossier.Chemin() / "CertificatChiffrementBases.pem";
  const String cheminTexte = Utf8VersString(chemin.string());
  bool cree = false;
  const IPtr<ICertificat> premier = CertificatInstallation(cheminTexte, cree);
  EXPECT_TRUE(cree);
  struct stat etat {};
  ASSERT_EQ(::stat(chemin.c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 0777, 0600u);
  EXPECT_TRUE(premier->PossedeClePrivee());
  EXPECT_EQ(premier->UsagesCle(), kUsageCleChiffrementCles | kUsageCleChiffrementDonnees);
  const std::string contenu = test::ContenuFichier(chemin);

  const IPtr<ICertificat> second = CertificatInstallation(cheminTexte, cree);
  EXPECT_FALSE(cree);
  EXPECT_EQ(second->Empreinte(kAlgorithmeEmpreinteSHA1), premier->Empreinte(kAlgorithmeEmpreinteSHA1));
  EXPECT_EQ(test::ContenuFichier(chemin), contenu);
  // Another installation has another certificate.
  const TDossierTemporaireTest autre;
  EXPECT_NE(CertificatInstallation(Utf8VersString((autre.Chemin() / "c.pem").string()), cree)
                ->Empreinte(kAlgorithmeEmpreinteSHA1),
            premier->Empreinte(kAlgorithmeEmpreinteSHA1));

  test::TOpensslDeTest openssl;
  openssl.Ecrire("installation.pem", Octets(contenu.begin(), contenu.end()));
  const Octets texte = openssl.Executer({"x509", "-in", "installation.pem", "-noout", "-text"});
  const std::string lu(texte.begin(), texte.end());
  EXPECT_NE(lu.find("Public-Key: (2048 bit)"), std::string::npos) << lu;
  EXPECT_NE(lu.find("Key Encipherment, Data Encipherment\n"), std::string::npos) << lu;
  const Octets cles(88, 0x5C);
  openssl.Ecrire("chiffre.bin", CreerChiffreurCertificatOaep(second)->Chiffrer(cles));
  EXPECT_EQ(openssl.Executer({"pkeyutl", "-decrypt", "-inkey", "installation.pem", "-in", "chiffre.bin", "-pkeyopt",
                              "rsa_padding_mode:oaep", "-pkeyopt", "rsa_oaep_md:sha1"}),
            cles);
}

// A file that is there but gives no certificate with its key that may
// encipher keys is refused and left as it is.
TEST(CertificatInstallation, AnUnusableFileIsRefusedAndKept) {
  const struct {
    const char* Nom;
    std::string Contenu;
  } cas[] = {
      {"sans clé", test::ContenuFichier(DossierPkiTLS() / "rsa-chiffrement.crt")},
      {"signature seule", test::ContenuFichier(DossierPkiTLS() / "rsa-signature.pem")},
      {"autre chose", "pas un certificat"},
      {"vide", ""},
  };
  for (const auto& c : cas) {
    const TDossierTemporaireTest dossier;
    const std::filesystem::path chemin = dossier.Chemin() / "c.pem";
    std::ofstream(chemin, std::ios::binary) << c.Contenu;
    const String cheminTexte = Utf8VersString(chemin.string());
    bool cree = true;
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(CertificatInstallation(cheminTexte, cree)); }),
              u"Le certificat de chiffrement des bases de cette installation (" + cheminTexte +
                  u") est illisible ou ne permet pas le chiffrement des clés.")
        << c.Nom;
    EXPECT_FALSE(cree);
    EXPECT_EQ(test::ContenuFichier(chemin), c.Contenu) << c.Nom;
  }
}

}  // namespace
}  // namespace ql::test_CertificatInstallation
