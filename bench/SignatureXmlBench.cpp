// The signature check of a SAML token (TSignatureXml::Verifier, its document
// read by the platform DOM) against libxmlsec1's own verification of the
// same bytes in the same run (libxml2 reads them, the Response's ID declared,
// xmlSecDSigCtxVerify with the provider's public key). The token is a SAML
// Response written and signed (rsa-sha256) by a pysaml2 identity provider,
// tests/fixtures/idp_saml_pysaml2.py, run once at start; each iteration
// reads the bytes and checks the signature.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <xmlsec/xmlsec.h>
// clang-format off
#include <xmlsec/keys.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>
// clang-format on

#include <cstdio>
#include <string>

#include "framework/configuration/ImplMagasinCertificats.h"
#include "platform/chiffrement/OperationsCertificat.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "platform/xml/SignatureXml.h"
#include "security/delegation/SignatureXml.h"
#include "tests/commun/DossierFixtures.h"

namespace ql {
namespace {

const std::string& CheminCertificat() {
  static const std::string chemin = (DossierFixtures() / "signature_xml" / "fournisseur.crt").string();
  return chemin;
}

const std::string& Reponse() {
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

void TSignatureXml_Verifier(benchmark::State& AEtat) {
  if (Reponse().empty()) return AEtat.SkipWithError("no Response from the identity provider");
  const std::vector<IPtr<ICertificat>> attendus{
      CertificatDepuisContexte(platform::LireFichierCertificatPem(CheminCertificat()), 1)};
  for (auto _ : AEtat) {
    platform::TDocumentXml document;
    document.SetPreserverEspaces(true);
    if (!document.ChargerTexte(Reponse())) return AEtat.SkipWithError("unreadable Response");
    TSignatureXml signature(document.ElementRacine(), nullptr, attendus);
    if (!signature.Verifier()) return AEtat.SkipWithError("refused");
  }
}

void XmlSec_Verify(benchmark::State& AEtat) {
  if (Reponse().empty()) return AEtat.SkipWithError("no Response from the identity provider");
  {
    // Sets the library up the way the program does.
    platform::TDocumentXml document;
    static_cast<void>(document.ChargerTexte(Reponse()));
    static_cast<void>(platform::LireSignatureXml(document.ElementRacine()));
  }
  FILE* fichier = std::fopen(CheminCertificat().c_str(), "r");
  X509* certificat = fichier ? PEM_read_X509(fichier, nullptr, nullptr, nullptr) : nullptr;
  if (fichier) std::fclose(fichier);
  if (!certificat) return AEtat.SkipWithError("no certificate");
  EVP_PKEY* publique = X509_get_pubkey(certificat);
  X509_free(certificat);
  for (auto _ : AEtat) {
    xmlDocPtr doc = xmlReadMemory(Reponse().data(), static_cast<int>(Reponse().size()), nullptr, nullptr,
                                  XML_PARSE_NONET);
    xmlNodePtr racine = xmlDocGetRootElement(doc);
    xmlAttrPtr id = xmlHasProp(racine, BAD_CAST "ID");
    xmlChar* valeur = xmlNodeListGetString(doc, id->children, 1);
    xmlAddID(nullptr, doc, valeur, id);
    xmlFree(valeur);
    xmlNodePtr signature = xmlSecFindNode(racine, xmlSecNodeSignature, xmlSecDSigNs);
    xmlSecDSigCtxPtr contexte = xmlSecDSigCtxCreate(nullptr);
    EVP_PKEY_up_ref(publique);
    contexte->signKey = xmlSecKeyCreate();
    xmlSecKeySetValue(contexte->signKey, xmlSecOpenSSLEvpKeyAdopt(publique));
    const bool valide = xmlSecDSigCtxVerify(contexte, signature) == 0 && contexte->status == xmlSecDSigStatusSucceeded;
    xmlSecDSigCtxDestroy(contexte);
    xmlFreeDoc(doc);
    if (!valide) return AEtat.SkipWithError("refused");
  }
  EVP_PKEY_free(publique);
}

BENCHMARK(TSignatureXml_Verifier);
BENCHMARK(XmlSec_Verify);

}  // namespace
}  // namespace ql
