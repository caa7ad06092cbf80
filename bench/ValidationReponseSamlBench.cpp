// The reading and full validation of a signed SAML Response
// (TValidateurReponseSaml::Valider: the DOM's reading, the signature check,
// the assertion's extraction and every condition, then the identities),
// against python3-xmlsec verifying the signature alone of the same bytes
// (bench/pairs/verification_xmlsec.py), measured in the same run. The
// Response is written and signed (rsa-sha256) by a pysaml2 identity
// provider, tests/fixtures/idp_saml_pysaml2.py, run once at start. Each
// iteration starts with the request issued again and an empty replay cache,
// so that the same Response is accepted each time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "controller/delegation/saml/ValidateurReponseSaml.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/chiffrement/OperationsCertificat.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"

namespace ql {
namespace {

constexpr char kPythonXmlSec[] = "/usr/bin/python3";

const std::string& CheminCertificatSaml() {
  static const std::string chemin = (DossierFixtures() / "signature_xml" / "fournisseur.crt").string();
  return chemin;
}

const std::string& ReponseSaml() {
  static const std::string texte = [] {
    platform::TProcessusEnfant idp("/usr/bin/python3",
                                   {"python3", (DossierFixtures() / "idp_saml_pysaml2.py").string(),
                                    (DossierFixtures() / "signature_xml").string()});
    std::string lu;
    while (const auto ligne = idp.LireLigne()) lu += *ligne + "\n";
    return idp.Attendre() == 0 ? lu : std::string();
  }();
  return texte;
}

// python3-xmlsec's nanoseconds a verification; 0 when it cannot run.
double NanosecondesXmlSecPython(int AAppels) {
  const std::string script =
      (std::filesystem::path(QL_DOSSIER_SOURCES) / "bench" / "pairs" / "verification_xmlsec.py").string();
  platform::TProcessusEnfant python(kPythonXmlSec, {"python3", script, CheminCertificatSaml(), std::to_string(AAppels)});
  static_cast<void>(python.EcrireEntree(ReponseSaml()));
  python.FermerEntree();
  const std::optional<std::string> duree = python.LireLigne();
  while (python.LireLigne()) {
  }
  if (python.Attendre() != 0 || !duree) return 0;
  return std::stod(*duree);
}

void ValidationContrePythonXmlSec(benchmark::State& AEtat) {
  if (ReponseSaml().empty()) return AEtat.SkipWithError("no Response from the identity provider");
  TParametresValidationSaml parametres;
  parametres.CertificatsSignature = {
      CertificatDepuisContexte(platform::LireFichierCertificatPem(CheminCertificatSaml()), 1)};
  parametres.EntityIdFournisseur = u"https://idp.example.org";
  parametres.EntityIdService = u"https://sp.example.org";
  parametres.Destinations = {u"https://sp.example.org/acs"};
  const int64_t maintenant = GetHorodatageUtcMs();
  int64_t validations = 0;
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : AEtat) {
    TCacheIdentifiantsSaml demandes(4);
    TCacheIdentifiantsSaml vues(4);
    static_cast<void>(demandes.Ajouter("_demande1", maintenant + 600000, maintenant));
    TValidateurReponseSaml validateur(parametres, demandes, vues, nullptr);
    try {
      benchmark::DoNotOptimize(validateur.Valider(ReponseSaml(), maintenant));
    } catch (const Exception&) {
      return AEtat.SkipWithError("refused");
    }
    ++validations;
  }
  const std::chrono::duration<double, std::nano> duree = std::chrono::steady_clock::now() - debut;
  const double nous = duree.count() / static_cast<double>(validations);
  if (::access(kPythonXmlSec, X_OK) != 0) return AEtat.SkipWithError("python3 missing");
  const double python = NanosecondesXmlSecPython(500);
  if (python <= 0) return AEtat.SkipWithError("the python3-xmlsec peer failed");
  AEtat.counters["ours_ns"] = nous;
  AEtat.counters["python_xmlsec_ns"] = python;
  AEtat.counters["rapport"] = nous / python;
}
BENCHMARK(ValidationContrePythonXmlSec)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ql
