// Test helpers of the statistics-log export: the certificate settings naming
// the test's encryption certificate, temporary names in one folder, a
// provider of fixed files (or one that raises), and what the independent
// reader (tests/fixtures/archive_chiffree.py) says of an archive.
//
//   TMagasinsCertificatsDeTest magasins;
//   magasins.Installer(u"MY", false, "rsa-chiffrement.pem");
//   auto gestion = Creer<TGestionChiffrementAsymCertificatBasNiveauServeur>(
//       Creer<TPersistanceCertificatArchive>(CertificatTLSDeTest("rsa-chiffrement.crt")->Empreinte(kAlgorithmeEmpreinteSHA1)), 2);
//   auto lu = LireArchive(archive, clair);  // lu["identique"] == "ok"
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/utilitaires/I_FournisseurFichierTemporaireApplicatif.h"
#include "framework/base/Exception.h"
#include "framework/base/GUID.h"
#include "framework/texte/Chaine.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"
#include "security/I_PersistanceEmpreinteCertificats.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/PythonDuProcessus.h"

namespace ql::test {

// The certificate settings naming the test's encryption certificate.
class TPersistanceCertificatArchive : public TImplemente<TObjetInterfacable, IPersistanceEmpreinteCertificats> {
 public:
  explicit TPersistanceCertificatArchive(std::vector<uint8_t> AEmpreinte) : TImplemente(true), FChiffrement(std::move(AEmpreinte)) {}
  void SetEmpreinteCertificatSignature(const std::vector<uint8_t>&) override {}
  std::vector<uint8_t> GetEmpreinteCertificatSignature() override { return {}; }
  void SetEmpreinteCertificatChiffrement(const std::vector<uint8_t>& AEmpreinte) override { FChiffrement = AEmpreinte; }
  std::vector<uint8_t> GetEmpreinteCertificatChiffrement() override { return FChiffrement; }
  void SetPeriodeRotationClesSym(int32_t) override {}
  int32_t GetPeriodeRotationClesSym() override { return 0; }
  void SetRechiffrementUrgence(bool) override {}
  bool GetRechiffrementUrgence() override { return false; }

 private:
  std::vector<uint8_t> FChiffrement;
};

// Temporary names in one folder; a test may give the next names itself.
class TFichiersTemporairesArchive : public TImplemente<TObjetInterfacable, IFournisseurFichierTemporaireApplicatif> {
 public:
  explicit TFichiersTemporairesArchive(std::filesystem::path ADossier) : TImplemente(true), FDossier(std::move(ADossier)) {}
  String NouveauNomFichier(StringView AExtension) override {
    if (AvantNom) AvantNom();
    return Utf8VersString((FDossier / StringVersUtf8(CreerGUID().EnTexte() + String(AExtension))).string());
  }
  String GetFichierCache(StringView) override { return {}; }
  String NouveauRepertoire() override { return {}; }
  void AjouterFichierCache(StringView, StringView, int32_t) override {}

  const std::filesystem::path FDossier;
  std::function<void()> AvantNom;  // called before each name is given
};

// A provider of fixed files, or one that raises.
class TFournisseurDeTest : public TImplemente<TObjetInterfacable, IFournisseurLogStatistiques> {
 public:
  TFournisseurDeTest(String ANom, std::vector<String> AFichiers)
      : TImplemente(true), FNom(std::move(ANom)), FFichiers(std::move(AFichiers)) {}
  std::vector<String> GetFichiersDuJour(int32_t ANbJours) override {
    JoursDemandes.push_back(ANbJours);
    if (Leve) throw Exception(u"fournisseur en panne");
    return FFichiers;
  }
  String GetNomDossier() override { return FNom; }

  std::vector<int32_t> JoursDemandes;
  bool Leve = false;

 private:
  const String FNom;
  const std::vector<String> FFichiers;
};

inline void EcrireOctets(const std::filesystem::path& AChemin, size_t ATaille, char AOctet = 'a') {
  std::ofstream flux(AChemin, std::ios::binary | std::ios::trunc);
  const std::string ligne(ATaille, AOctet);
  flux << ligne;
}

// What the independent reader says of an archive, by name. One python
// (archive_chiffree.py --lignes) serves the test process's readings, so
// that it imports its modules once; one that ended is started again.
inline std::map<std::string, std::string> LireArchive(const std::filesystem::path& AArchive, const std::filesystem::path& AClair) {
  static test::TPythonDuProcessus lecteur({"python3", (DossierFixtures() / "archive_chiffree.py").string(), "--lignes"});
  const TSortiePython lu = lecteur.Executer(
      {"lire", AArchive.string(), (DossierPkiTLS() / "rsa-chiffrement.key").string(), AClair.string()});
  std::map<std::string, std::string> valeurs;
  std::istringstream sortie(lu.Sortie);
  for (std::string texte; std::getline(sortie, texte);) {
    const size_t espace = texte.find(' ');
    valeurs[texte.substr(0, espace)] = espace == std::string::npos ? "" : texte.substr(espace + 1);
  }
  EXPECT_EQ(lu.Statut, 0) << lu.Sortie;
  return valeurs;
}

}  // namespace ql::test
