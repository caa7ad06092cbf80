// The SAML tokens of the readers' and the validator's tests, made by real
// tools (those of fixed dates once per build and day, each test program
// reading its own copy): the encryption
// certificates and WS-Trust tokens of tests/fixtures/saml/
// jetons_chiffres_xmlsec.sh (openssl, xmlsec1), the hand-made encrypted
// responses of jetons_faits_main.py, and the responses pysaml2 writes as an
// identity provider (tests/fixtures/idp_saml_pysaml2.py), among them its
// signed and encrypted assertions for chiffrement_moins1, one per algorithm
// pair (reponse_<data>_<key>.xml).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/chiffrement/I_Certificat.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "platform/chiffrement/OperationsCertificat.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "platform/xml/XmlDocument.h"
#include "security/login/Type_ResultatsLogin.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/FixturesGenerees.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test {

// What a tool writes on its standard output; its exit status must be 0.
inline std::string SortieOutilSaml(const std::string& AProgramme, const std::vector<std::string>& AArguments) {
  platform::TProcessusEnfant outil(AProgramme, AArguments);
  std::string sortie;
  while (const auto ligne = outil.LireLigne()) sortie += *ligne + "\n";
  EXPECT_EQ(outil.Attendre(), 0) << AArguments.back();
  return sortie;
}

// What tests/fixtures/idp_saml_pysaml2.py writes with AOptions after the
// folder of its signing key (tests/fixtures/signature_xml/), as
// SortieOutilSaml gives it; a run that fails is a failure. One provider
// answers a test program's every call (its --lignes mode): importing
// pysaml2 costs more than a second of CPU, more than a response.
inline std::string ReponseFournisseurPysaml2(const std::vector<std::string>& AOptions) {
  static std::mutex verrou;
  static std::unique_ptr<platform::TProcessusEnfant> fournisseur;
  std::vector<std::string> arguments{(DossierFixtures() / "signature_xml").string()};
  arguments.insert(arguments.end(), AOptions.begin(), AOptions.end());
  const std::lock_guard garde(verrou);
  for (int essai = 0; essai < 2; ++essai) {
    if (!fournisseur)
      fournisseur = std::make_unique<platform::TProcessusEnfant>(
          "/usr/bin/python3",
          std::vector<std::string>{"python3", (DossierFixtures() / "idp_saml_pysaml2.py").string(), "--lignes"});
    std::optional<std::string> ligne;
    if (fournisseur->EcrireEntree(nlohmann::json(arguments).dump() + "\n")) ligne = fournisseur->LireLigne();
    if (!ligne) {
      // A provider that ended (a test killed its process group): another.
      fournisseur.reset();
      continue;
    }
    const nlohmann::json reponse = test::LireJsonSansExceptions(*ligne);
    if (!reponse.contains("reponse")) {
      ADD_FAILURE() << "idp_saml_pysaml2.py " << ::testing::PrintToString(AOptions) << ": " << *ligne;
      return {};
    }
    std::string texte = reponse["reponse"].get<std::string>();
    if (!texte.empty() && texte.back() != '\n') texte += '\n';
    return texte;
  }
  ADD_FAILURE() << "idp_saml_pysaml2.py --lignes does not answer";
  return {};
}

// The altered variants of a good signed response, by file name, as
// tests/fixtures/saml/reponses_saml_modifiees.py writes them (non_signee.xml,
// audience.xml...).
inline std::map<std::string, std::string> VariantesReponseSaml(const std::string& ABonne) {
  TDossierTemporaireTest dossier;
  platform::TProcessusEnfant outil(
      "/usr/bin/python3", {"python3", (DossierFixtures() / "saml" / "reponses_saml_modifiees.py").string(),
                           (DossierFixtures() / "signature_xml").string(), dossier.Chemin().string()});
  EXPECT_TRUE(outil.EcrireEntree(ABonne));
  outil.FermerEntree();
  EXPECT_EQ(outil.Attendre(), 0);
  std::map<std::string, std::string> variantes;
  for (const auto& entree : std::filesystem::directory_iterator(dossier.Chemin()))
    variantes[entree.path().filename().string()] = ContenuFichier(entree.path());
  return variantes;
}

// The data and key-transport algorithms accepted, in pairs.
inline constexpr const char* kPairesAlgorithmesSaml[][2] = {
    {"aes128-cbc", "rsa-oaep-mgf1p"},    {"aes128-cbc", "rsa-1_5"}, {"aes192-cbc", "rsa-oaep-mgf1p"},
    {"aes192-cbc", "rsa-1_5"},           {"aes256-cbc", "rsa-oaep-mgf1p"}, {"aes256-cbc", "rsa-1_5"},
    {"tripledes-cbc", "rsa-oaep-mgf1p"}, {"tripledes-cbc", "rsa-1_5"},
};

// The identities of alice in the pysaml2 responses (attributes by OID).
inline const std::vector<std::pair<String, String>> kIdentitesPysaml2{
    {u"NameId", u"alice-transitoire"},
    {u"urn:oid:0.9.2342.19200300.100.1.1", u"alice"},
    {u"urn:oid:0.9.2342.19200300.100.1.3", u"alice@example.org"}};

class TJetonsSamlDeTest {
 public:
  static TJetonsSamlDeTest& Instance() {
    static TJetonsSamlDeTest jetons;
    return jetons;
  }

  const std::filesystem::path& Dossier() const { return FDossier.Chemin(); }
  std::string Texte(const std::string& ANom) const { return ContenuFichier(Dossier() / ANom); }
  std::string Chemin(const std::string& ANom) const { return (Dossier() / ANom).string(); }
  // A certificate with its private key (<name>.pem) or without (<name>.crt).
  IPtr<ICertificat> Certificat(const std::string& AFichier) const {
    return CertificatDepuisContexte(platform::LireFichierCertificatPem(Chemin(AFichier)), 1);
  }
  static std::string CheminSignature(const std::string& ANom) {
    return (DossierFixtures() / "signature_xml" / ANom).string();
  }
  static IPtr<ICertificat> CertificatFournisseur() {
    return CertificatDepuisContexte(platform::LireFichierCertificatPem(CheminSignature("fournisseur.crt")), 1);
  }

  // A response of the pysaml2 identity provider, with its options.
  std::string ReponsePysaml2(const std::vector<std::string>& AOptions = {}) const {
    return ReponseFournisseurPysaml2(AOptions);
  }

 private:
  // The tokens of fixed dates are made once per build and day
  // (tests/commun/FixturesGenerees.h), this process reading its own copy;
  // pysaml2's responses live 15 minutes, so each process has its own written.
  TJetonsSamlDeTest() {
    const std::filesystem::path xmlsec = DossierFixtures() / "saml" / "jetons_chiffres_xmlsec.sh",
                                main = DossierFixtures() / "saml" / "jetons_faits_main.py";
    RemplirDossierGenere(Dossier(), "jetons-saml", ContenuFichier(xmlsec) + ContenuFichier(main),
                         [&](const std::filesystem::path& ADossier) {
                           static_cast<void>(SortieOutilSaml("/bin/bash", {"bash", xmlsec.string(), ADossier.string()}));
                           static_cast<void>(SortieOutilSaml(
                               "/usr/bin/python3", {"python3", main.string(), ADossier.string(),
                                                    (ADossier / "chiffrement_moins1.crt").string(),
                                                    (ADossier / "chiffrement_256.crt").string()}));
                           return !::testing::Test::HasFailure();
                         });
    std::vector<std::string> options{"--sortie", Dossier().string()};
    for (const auto& paire : kPairesAlgorithmesSaml)
      options.insert(options.end(), {"--chiffrer", Chemin("chiffrement_moins1.crt"), paire[0], paire[1]});
    static_cast<void>(ReponseFournisseurPysaml2(options));
  }

  TDossierTemporaireTest FDossier;
};



// The identity vector as sorted pairs.
inline std::vector<std::pair<String, String>> IdentitesTriees(const TResultatAuthentification& AResultat) {
  std::vector<std::pair<String, String>> identites;
  for (const String& cle : AResultat.FVecteurIdentite.Keys()) {
    String valeur;
    EXPECT_TRUE(AResultat.FVecteurIdentite.TryGetValue(cle, valeur));
    identites.emplace_back(cle, valeur);
  }
  std::sort(identites.begin(), identites.end());
  return identites;
}

inline platform::TDocumentXml ChargerJetonSaml(const std::string& ATexte) {
  platform::TDocumentXml document;
  document.SetPreserverEspaces(true);
  EXPECT_TRUE(document.ChargerTexte(ATexte)) << document.ErreurAnalyse().Message;
  return document;
}

}  // namespace ql::test
