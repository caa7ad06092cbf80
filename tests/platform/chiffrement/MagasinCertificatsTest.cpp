#include "platform/chiffrement/MagasinCertificats.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_MagasinCertificats {
namespace {

constexpr char kOpenssl[] = "/usr/bin/openssl";

// What openssl writes on its first line for AArguments, run in ADossier.
std::string Openssl(const std::filesystem::path& ADossier, std::vector<std::string> AArguments) {
  AArguments.insert(AArguments.begin(), kOpenssl);
  std::vector<std::string> commande = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\" 2>/dev/null", ADossier.string()};
  commande.insert(commande.end(), AArguments.begin(), AArguments.end());
  TProcessusEnfant openssl("/bin/sh", commande);
  std::string premiere;
  while (std::optional<std::string> ligne = openssl.LireLigne()) {
    if (premiere.empty()) premiere = *ligne;
  }
  EXPECT_EQ(openssl.Attendre(), 0) << AArguments[1];
  return premiere;
}

// The digest of the certificate file as "openssl x509 -fingerprint" writes it.
std::vector<uint8_t> EmpreinteOpenssl(const std::filesystem::path& ADossier, const std::string& AAlgorithme) {
  const std::string ligne = Openssl(ADossier, {"x509", "-in", "c.pem", "-noout", "-fingerprint", "-" + AAlgorithme});
  std::vector<uint8_t> octets;
  for (std::size_t i = ligne.find('=') + 1; i + 1 < ligne.size(); i += 3)
    octets.push_back(static_cast<uint8_t>(std::stoi(ligne.substr(i, 2), nullptr, 16)));
  return octets;
}

std::string EnHexaMajuscules(const std::vector<uint8_t>& AOctets) {
  std::string texte;
  for (uint8_t o : AOctets) {
    texte += "0123456789ABCDEF"[o >> 4];
    texte += "0123456789ABCDEF"[o & 15];
  }
  return texte;
}

class MagasinCertificats : public ::testing::Test {
 protected:
  void SetUp() override {
    Openssl(FSources.Chemin(), {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                                "-keyout", "k.pem", "-out", "c.pem", "-subj", "/C=FR/O=Maison/CN=serveur.exemple",
                                "-days", "30", "-addext", "extendedKeyUsage=serverAuth,clientAuth"});
    Openssl(FSources.Chemin(), {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                                "-keyout", "autre.key", "-out", "autre.pem", "-subj", "/CN=autre", "-days", "30"});
    std::ofstream(FSources.Chemin() / "avec-cle.pem")
        << std::ifstream(FSources.Chemin() / "c.pem").rdbuf() << std::ifstream(FSources.Chemin() / "k.pem").rdbuf();
    std::ofstream(FSources.Chemin() / "cle-etrangere.pem")
        << std::ifstream(FSources.Chemin() / "c.pem").rdbuf() << std::ifstream(FSources.Chemin() / "autre.key").rdbuf();
  }

  TDossierTemporaireTest FSources;
  TDossierTemporaireTest FDossier;
  TMagasinCertificatsFichiers FMagasin{(FDossier.Chemin() / "MY").string(), true};
};

TEST_F(MagasinCertificats, AjouteEtTrouveParEmpreinte) {
  const std::vector<uint8_t> sha1 = EmpreinteOpenssl(FSources.Chemin(), "sha1");
  ASSERT_EQ(sha1.size(), 20u);
  EXPECT_EQ(FMagasin.ParEmpreinte(sha1), nullptr);
  const auto ajoute = FMagasin.AjouterFichier((FSources.Chemin() / "avec-cle.pem").string());
  EXPECT_EQ(ajoute->Empreinte(TAlgorithmeEmpreinte::Sha1), sha1);
  const std::filesystem::path fichier = FDossier.Chemin() / "MY" / (EnHexaMajuscules(sha1) + ".pem");
  struct stat etat {};
  ASSERT_EQ(stat(fichier.c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 0777, 0600u);
  struct stat etatDossier {};
  ASSERT_EQ(stat((FDossier.Chemin() / "MY").c_str(), &etatDossier), 0);
  EXPECT_EQ(etatDossier.st_mode & 0777, 0700u);

  for (const char* algorithme : {"sha1", "md5", "sha256"}) {
    const auto trouve = FMagasin.ParEmpreinte(EmpreinteOpenssl(FSources.Chemin(), algorithme));
    ASSERT_NE(trouve, nullptr) << algorithme;
    EXPECT_EQ(trouve->NomSujet(false), "serveur.exemple, Maison, FR");
    EXPECT_EQ(trouve->NomSujet(true), "CN=serveur.exemple, O=Maison, C=FR");
    EXPECT_EQ(trouve->NomEmetteur(false), "serveur.exemple, Maison, FR");
    EXPECT_EQ(trouve->UsagesEtendus(), kUsageAuthentificationServeur | kUsageAuthentificationClient);
    EXPECT_TRUE(trouve->PossedeClePrivee());
    EXPECT_EQ(trouve->FinValidite() - trouve->DebutValidite(), 30 * 86400);
  }
  for (std::size_t longueur : {0u, 19u, 24u, 64u}) {
    try {
      FMagasin.ParEmpreinte(std::vector<uint8_t>(longueur, 1));
      ADD_FAILURE() << longueur;
    } catch (const ErreurPlateforme& e) {
      EXPECT_EQ(e.Code(), ERROR_INVALID_PARAMETER);
    }
  }
  EXPECT_EQ(FMagasin.ParEmpreinte(std::vector<uint8_t>(32, 1)), nullptr);
}

TEST_F(MagasinCertificats, FichiersDuDossier) {
  const std::vector<uint8_t> sha1 = EmpreinteOpenssl(FSources.Chemin(), "sha1");
  const std::filesystem::path dossier = FDossier.Chemin() / "MY";
  // A PKCS#12 file without password, named by its thumbprint.
  Openssl(FSources.Chemin(), {"pkcs12", "-export", "-passout", "pass:", "-in", "c.pem", "-inkey", "k.pem", "-out",
                              (dossier / (EnHexaMajuscules(sha1) + ".p12")).string()});
  // A certificate under another name than its thumbprint, and no certificate.
  std::filesystem::copy_file(FSources.Chemin() / "autre.pem", dossier / (EnHexaMajuscules(sha1) + "0.pem"));
  std::ofstream(dossier / "0000000000000000000000000000000000000000.pem") << "pas un certificat";
  const auto certificats = FMagasin.Certificats();
  ASSERT_EQ(certificats.size(), 1u);
  EXPECT_TRUE(certificats[0]->PossedeClePrivee());
  EXPECT_EQ(certificats[0]->UsagesEtendus(), kUsageAuthentificationServeur | kUsageAuthentificationClient);
  ASSERT_NE(FMagasin.ParEmpreinte(sha1), nullptr);

  // The certificate alone: no private key.
  const auto sansCle = FMagasin.AjouterFichier((FSources.Chemin() / "autre.pem").string());
  EXPECT_FALSE(sansCle->PossedeClePrivee());
  EXPECT_EQ(sansCle->UsagesEtendus(), 0u);
  EXPECT_EQ(FMagasin.Certificats().size(), 2u);
  for (const char* refuse : {"cle-etrangere.pem", "k.pem", "absent.pem"}) {
    try {
      FMagasin.AjouterFichier((FSources.Chemin() / refuse).string());
      ADD_FAILURE() << refuse;
    } catch (const ErreurPlateforme& e) {
      EXPECT_NE(e.Code(), ERROR_SUCCESS) << refuse;
    }
  }
  try {
    TMagasinCertificatsFichiers absent((FDossier.Chemin() / "ABSENT").string(), false);
    ADD_FAILURE();
  } catch (const ErreurPlateforme& e) {
    EXPECT_EQ(e.Code(), ERROR_FILE_NOT_FOUND);
  }
}

}  // namespace
}  // namespace ql::platform::test_MagasinCertificats
