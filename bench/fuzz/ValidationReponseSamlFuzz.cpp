// Fuzz target of the SAML response's reading and validation: hostile bytes
// read as a posted Response by the validator (TValidateurReponseSaml, with
// the test provider's certificate and an encryption certificate of its
// own), by the response reader and the assertion readers, and as a WS-Trust
// token by its reader. Every refusal must be an exception of the class
// library; a crash, a sanitizer report, a leak or an allocation beyond the
// input's size is a fault.
//
// Seeds, written at start: a Response the pysaml2 identity provider signs
// (tests/fixtures/idp_saml_pysaml2.py), a Response whose assertion is
// encrypted for the target's certificate, and a WS-Trust token carrying a
// SAML 1.1 assertion. Built and run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/fuzz/GrainesFuzz.h"
#include "controller/delegation/saml/ImplInterpreteurSecurityToken.h"
#include "controller/delegation/saml/InterpreteurSamlProtocol.h"
#include "controller/delegation/saml/InterpreteursSamlAssertion.h"
#include "controller/delegation/saml/ValidateurReponseSaml.h"
#include "framework/base/Exception.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/chiffrement/OperationsCertificat.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"

namespace ql {
namespace {

// The moment the seeds' validity holds (the Response is made at start).
int64_t& MaintenantFuzz() {
  static int64_t maintenant = 0;
  return maintenant;
}

struct TContexteFuzzSaml {
  IPtr<ICertificat> Signature =
      CertificatDepuisContexte(platform::LireFichierCertificatPem(
                                   (DossierFixtures() / "signature_xml" / "fournisseur.crt").string()),
                               1);
  IPtr<ICertificat> Chiffrement =
      CertificatDepuisContexte(platform::GenererCertificatChiffrementRsa("fuzz.example.org", 30), 1);
};

TContexteFuzzSaml& ContexteFuzz() {
  static TContexteFuzzSaml contexte;
  return contexte;
}

std::vector<uint8_t> SortiePysaml2(const std::vector<std::string>& AOptions) {
  std::vector<std::string> arguments{"python3", (DossierFixtures() / "idp_saml_pysaml2.py").string(),
                                     (DossierFixtures() / "signature_xml").string()};
  arguments.insert(arguments.end(), AOptions.begin(), AOptions.end());
  platform::TProcessusEnfant idp("/usr/bin/python3", arguments);
  std::string texte;
  while (const auto ligne = idp.LireLigne()) texte += *ligne + "\n";
  if (idp.Attendre() != 0) texte.clear();
  return {texte.begin(), texte.end()};
}

void LireFuzz(const std::string& ATexte) {
  TContexteFuzzSaml& contexte = ContexteFuzz();
  try {
    TCacheIdentifiantsSaml demandes(4);
    TCacheIdentifiantsSaml vues(4);
    static_cast<void>(demandes.Ajouter("_demande1", MaintenantFuzz() + 600000, MaintenantFuzz()));
    TParametresValidationSaml parametres;
    parametres.CertificatsSignature = {contexte.Signature};
    parametres.EntityIdFournisseur = u"https://idp.example.org";
    parametres.EntityIdService = u"https://sp.example.org";
    parametres.Destinations = {u"https://sp.example.org/acs"};
    parametres.CertificatChiffrement = contexte.Chiffrement;
    TValidateurReponseSaml validateur(parametres, demandes, vues, nullptr);
    static_cast<void>(validateur.Valider(ATexte, MaintenantFuzz()));
  } catch (const Exception&) {
  }
  platform::TDocumentXml document;
  document.SetPreserverEspaces(true);
  if (!document.ChargerTexte(ATexte)) return;
  try {
    TInterpreteurSamlProtocol lecteur(contexte.Chiffrement, nullptr);
    lecteur.SetDocument(document);
    static_cast<void>(TSamlAssertion::Verifier(lecteur.GetSaml()));
  } catch (const Exception&) {
  }
  try {
    TInterpreteurSecurityToken lecteur(contexte.Chiffrement, nullptr);
    lecteur.SetDocument(document);
    static_cast<void>(TSamlAssertion::Verifier(lecteur.GetSaml()));
  } catch (const Exception&) {
  }
}

}  // namespace
}  // namespace ql

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  using namespace ql;
  MaintenantFuzz() = GetHorodatageUtcMs();
  const std::filesystem::path certificat =
      std::filesystem::temp_directory_path() / ("ql-fuzz-saml-" + std::to_string(::getpid()) + ".crt");
  platform::EcrireFichierCertificatPem(certificat.string(), *ContexteFuzz().Chiffrement->Contexte());
  const std::vector<uint8_t> chiffree = SortiePysaml2({"--chiffrer", certificat.string(), "aes128-cbc", "rsa-oaep-mgf1p"});
  std::filesystem::remove(certificat);
  const std::string jeton =
      "<t:RequestSecurityTokenResponse xmlns:t=\"http://schemas.xmlsoap.org/ws/2005/02/trust\">"
      "<t:RequestedSecurityToken><s:Assertion xmlns:s=\"urn:oasis:names:tc:SAML:1.0:assertion\" AssertionID=\"_1\">"
      "<s:AttributeStatement><s:Attribute AttributeName=\"mail\" AttributeNamespace=\"urn:ns\"><s:AttributeValue>a@x"
      "</s:AttributeValue></s:Attribute></s:AttributeStatement></s:Assertion></t:RequestedSecurityToken>"
      "</t:RequestSecurityTokenResponse>";
  fuzz::EcrireGraines(*AArgc, *AArgv,
                      {{"reponse-signee", SortiePysaml2({})},
                       {"assertion-signee", SortiePysaml2({"--signer-assertion"})},
                       {"assertion-chiffree", chiffree},
                       {"wstrust", std::vector<uint8_t>(jeton.begin(), jeton.end())}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  ql::LireFuzz(std::string(reinterpret_cast<const char*>(AData), ATaille));
  return 0;
}
