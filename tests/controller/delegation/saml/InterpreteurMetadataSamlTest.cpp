/*
 * Feeds metadata files to the SAML and WS-Federation interpreters and checks the status, login
 * address, signing certificates and claims they return. Small functions build the XML from the
 * inside out: keys and endpoints go into a descriptor, the descriptor into an entity that declares
 * the namespace prefixes. Ecrire then puts the text in the test's temporary folder, since the
 * interpreters take a path. One document comes from pysaml2 itself, and the others are written by
 * hand to reach a single edge each.
 */
#include "controller/delegation/saml/InterpreteurMetadataSaml.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "controller/delegation/saml/InterpreteurMetadataWsFed.h"
#include "framework/base/Base64.h"
#include "tests/controller/delegation/saml/JetonsSamlDeTest.h"

namespace ql::test_InterpreteurMetadataSaml {
namespace {

using test::TJetonsSamlDeTest;

// The base64 text of a PEM certificate file.
std::string Base64Certificat(const std::string& AChemin) {
  const std::string pem = test::ContenuFichier(AChemin);
  // The + 1 steps over the newline that ends the BEGIN line. Line breaks inside the body are kept,
  // so the interpreters receive the base64 as the PEM file splits it.
  const size_t debut = pem.find('\n', pem.find("BEGIN CERTIFICATE")) + 1;
  return pem.substr(debut, pem.find("-----END") - debut);
}

// Certificates are compared by fingerprint because the two sides are separate objects, one read
// from the metadata and the other loaded from the fixtures.
std::vector<uint8_t> Empreinte(const IPtr<ICertificat>& ACertificat) { return ACertificat->Empreinte(kAlgorithmeEmpreinteSHA1); }

// GoogleTest builds a new fixture for each test, so the tests do not see each other's files.
class InterpreteurMetadataSaml : public ::testing::Test {
 protected:
  // Returns the path in the form the interpreters take. A name used again overwrites the earlier
  // file, and the temporary stream is closed before the path is returned, so the reader finds the
  // full text.
  String Ecrire(const std::string& ANom, const std::string& ATexte) {
    const std::filesystem::path chemin = FDossier.Chemin() / ANom;
    std::ofstream(chemin, std::ios::binary) << ATexte;
    return Utf8VersString(chemin.string());
  }

  const std::string FFournisseur = Base64Certificat(TJetonsSamlDeTest::CheminSignature("fournisseur.crt"));
  const std::string FAutre = Base64Certificat(TJetonsSamlDeTest::CheminSignature("autre.crt"));
  TDossierTemporaireTest FDossier;
};

// ABase64 is inserted unchecked, which lets tests pass text that is no base64 or no certificate.
std::string Cle(const std::string& AUsage, const std::string& ABase64) {
  return "<m:KeyDescriptor use='" + AUsage + "'><ds:KeyInfo><ds:X509Data><ds:X509Certificate>" + ABase64 +
         "</ds:X509Certificate></ds:X509Data></ds:KeyInfo></m:KeyDescriptor>";
}

// Declares the prefixes m, ds and s2 that the other fragments use, so those are well formed only
// once placed inside it.
std::string Entite(const std::string& ADescripteurs) {
  return "<m:EntityDescriptor xmlns:m='urn:oasis:names:tc:SAML:2.0:metadata' "
         "xmlns:ds='http://www.w3.org/2000/09/xmldsig#' xmlns:s2='urn:oasis:names:tc:SAML:2.0:assertion' "
         "entityID='https://idp.example.org'>" + ADescripteurs + "</m:EntityDescriptor>";
}

// AProtocoles decides whether the SAML interpreter uses the descriptor: with kSaml2 its content is
// read, with the SAML 1.1 value it is passed over.
std::string Descripteur(const std::string& AProtocoles, const std::string& AContenu) {
  return "<m:IDPSSODescriptor protocolSupportEnumeration='" + AProtocoles + "'>" + AContenu + "</m:IDPSSODescriptor>";
}

constexpr char kSaml2[] = "urn:oasis:names:tc:SAML:2.0:protocol";
// The Location differs from that of kPost, /r against /p, so the login address found tells which
// binding was read.
constexpr char kRedirect[] =
    "<m:SingleSignOnService Binding='urn:oasis:names:tc:SAML:2.0:bindings:HTTP-Redirect' Location='https://idp/r'/>";
constexpr char kPost[] =
    "<m:SingleSignOnService Binding='urn:oasis:names:tc:SAML:2.0:bindings:HTTP-POST' Location='https://idp/p'/>";

TEST_F(InterpreteurMetadataSaml, ReadsTheMetadataPysaml2Writes) {
  // The document is produced on the spot by the pysaml2 script, which is given the folder of the
  // signature fixtures, so the interpreter is checked against another implementation's output and
  // not only against hand-written XML.
  const String fichier = Ecrire("idp.xml", test::SortieOutilSaml("/usr/bin/python3", {"python3",
      (DossierFixtures() / "saml" / "metadata_idp_pysaml2.py").string(), (DossierFixtures() / "signature_xml").string()}));
  const auto resultat = TInterpreteurMetadataSaml::Interpreter(fichier, u"https://idp.example.org/metadata");
  EXPECT_EQ(resultat.ServeurWsFedContacte, scs_Contacte);
  EXPECT_EQ(resultat.UrlLogin, u"https://idp.example.org/sso/redirect");
  EXPECT_EQ(resultat.EntityID, u"https://idp.example.org");
  // ASSERT rather than EXPECT, because the next line indexes the vector and must not run on an
  // empty one.
  ASSERT_EQ(resultat.CertificatsSignature.size(), 1u);
  EXPECT_EQ(Empreinte(resultat.CertificatsSignature[0]), Empreinte(TJetonsSamlDeTest::CertificatFournisseur()));
  ASSERT_EQ(resultat.Claims.size(), 2u);
  // Claims come sorted by description, hence givenName before mail.
  EXPECT_EQ(resultat.Claims[0].Description, u"givenName");
  EXPECT_EQ(resultat.Claims[0].Uri, u"urn:oid:2.5.4.42");
  EXPECT_EQ(resultat.Claims[1].Description, u"mail");
}

// Separates three outcomes: a readable document with nothing usable is still scs_Contacte, a
// broken one is scs_Erreur but keeps what was read before the break, and scs_Inconnu is left for a
// configuration with neither file nor address.
TEST_F(InterpreteurMetadataSaml, EdgeCasesGiveTheirStatusAndWhatWasReadBefore) {
  // The encryption key sits between the two signing keys, so a reader that stops at it, or takes
  // it, gives 1 or 3 certificates instead of 2.
  const std::string deuxCles = Cle("signing", FFournisseur) + Cle("encryption", FAutre) + Cle("signing", FAutre);
  std::string beaucoup;
  // Skipped descriptors count towards the bound too. These fill it exactly, so the usable SAML 2.0
  // descriptor placed after them is number kEntitesMaxMetadata + 1 and is never reached: the
  // address stays empty and the status is still scs_Contacte.
  for (size_t i = 0; i < kEntitesMaxMetadata; ++i) beaucoup += Descripteur("urn:oasis:names:tc:SAML:1.1:protocol", "");
  struct Cas {
    const char* Nom;
    std::string Document;
    TypeStatutContactServeur Statut;
    // Empty when no login address is expected.
    const char16_t* UrlLogin;
    size_t Certificats;
  };
  // In the two certificate errors kRedirect comes before the key, so its address is already read
  // when the key fails. "MIIB*" fails because '*' is outside the base64 alphabet; "AAAA" decodes
  // properly, but to three zero bytes, which are no certificate. The external entity stands ahead
  // of everything, so there nothing is read at all.
  const Cas cas[] = {
      {"SAML 1.1 descriptor skipped, the next used",
       Entite(Descripteur("urn:oasis:names:tc:SAML:1.1:protocol", kPost) + Descripteur(kSaml2, kRedirect)),
       scs_Contacte, u"https://idp/r", 0},
      {"HTTP-POST only", Entite(Descripteur(kSaml2, kPost)), scs_Contacte, u"", 0},
      {"a group of entities as root",
       "<m:EntitiesDescriptor xmlns:m='urn:oasis:names:tc:SAML:2.0:metadata'>" +
           Entite(Descripteur(kSaml2, kRedirect)) + "</m:EntitiesDescriptor>",
       scs_Contacte, u"", 0},
      {"two signing certificates, the encryption one ignored", Entite(Descripteur(kSaml2, kRedirect + deuxCles)),
       scs_Contacte, u"https://idp/r", 2},
      {"malformed base64 certificate keeps the address read before",
       Entite(Descripteur(kSaml2, kRedirect + Cle("signing", "MIIB*"))), scs_Erreur, u"https://idp/r", 0},
      {"not a certificate", Entite(Descripteur(kSaml2, kRedirect + Cle("signing", "AAAA"))), scs_Erreur,
       u"https://idp/r", 0},
      {"not XML", "<m:EntityDescriptor", scs_Erreur, u"", 0},
      {"an external entity is never expanded",
       "<!DOCTYPE m [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>" + Entite(Descripteur(kSaml2, kRedirect)), scs_Erreur,
       u"", 0},
      {"descriptors read are bounded", Entite(beaucoup + Descripteur(kSaml2, kRedirect)), scs_Contacte, u"", 0},
  };
  for (const Cas& c : cas) {
    // Each case overwrites the same file; c.Nom in the checks below tells which one failed.
    const auto resultat = TInterpreteurMetadataSaml::Interpreter(Ecrire("m.xml", c.Document), u"");
    EXPECT_EQ(resultat.ServeurWsFedContacte, c.Statut) << c.Nom;
    EXPECT_EQ(resultat.UrlLogin, c.UrlLogin) << c.Nom;
    EXPECT_EQ(resultat.CertificatsSignature.size(), c.Certificats) << c.Nom;
  }
  // Checks the order this time: certificates come out as the document lists them, even when the
  // descriptor has no login address.
  const auto deux = TInterpreteurMetadataSaml::Interpreter(Ecrire("m.xml", Entite(Descripteur(kSaml2, deuxCles))), u"");
  ASSERT_EQ(deux.CertificatsSignature.size(), 2u);
  EXPECT_EQ(Empreinte(deux.CertificatsSignature[0]), Empreinte(TJetonsSamlDeTest::CertificatFournisseur()));

  // Nothing configured; an address without its file; a missing file; a file over the bound.
  EXPECT_EQ(TInterpreteurMetadataSaml::Interpreter(u"", u"").ServeurWsFedContacte, scs_Inconnu);
  EXPECT_EQ(TInterpreteurMetadataSaml::Interpreter(u"", u"https://idp/m").ServeurWsFedContacte, scs_Erreur);
  EXPECT_EQ(TInterpreteurMetadataSaml::Interpreter(Utf8VersString((FDossier.Chemin() / "absent.xml").string()), u"")
                .ServeurWsFedContacte,
            scs_Erreur);
  // Spaces between elements leave the XML well formed, so the size alone explains the error. The
  // padding by itself equals the bound, and the markup around it takes the file over.
  const std::string grand = Entite(Descripteur(kSaml2, kRedirect + std::string(kTailleMaxFichierMetadata, ' ')));
  EXPECT_EQ(TInterpreteurMetadataSaml::Interpreter(Ecrire("grand.xml", grand), u"").ServeurWsFedContacte, scs_Erreur);
}

// Four attributes go in and three come out. "urn:c" has no FriendlyName but is kept and sorts
// first, then come "A" (U+0041) and "b" (U+0062); the one without Name is dropped although it has
// a FriendlyName.
TEST_F(InterpreteurMetadataSaml, OfferedAttributesAreSortedOrdinallyAndOneWithoutNameIsSkipped) {
  const auto resultat = TInterpreteurMetadataSaml::Interpreter(
      Ecrire("m.xml", Entite(Descripteur(kSaml2, "<s2:Attribute Name='urn:b' FriendlyName='b'/>"
                                                 "<s2:Attribute FriendlyName='sans nom'/>"
                                                 "<s2:Attribute Name='urn:a' FriendlyName='A'/>"
                                                 "<s2:Attribute Name='urn:c'/>"))),
      u"");
  ASSERT_EQ(resultat.Claims.size(), 3u);
  EXPECT_EQ(resultat.Claims[0].Uri, u"urn:c");
  EXPECT_EQ(resultat.Claims[1].Uri, u"urn:a");
  EXPECT_EQ(resultat.Claims[2].Uri, u"urn:b");
}

// The type of the roles is written with APrefixe, bound like "fed".
std::string FederationWsFed(const std::string& APrefixe, const std::string& AContenu) {
  // "fed" is already bound in the text below, and declaring a prefix twice on one element is not
  // well-formed XML, so only another prefix gets a declaration, to the same namespace.
  const std::string autre =
      APrefixe == "fed" ? "" : " xmlns:" + APrefixe + "='http://docs.oasis-open.org/wsfed/federation/200706'";
  // An empty application role comes first and AContenu goes into the second role, so the
  // interpreter has to go past a role of the wrong type to find anything.
  return "<m:EntityDescriptor xmlns:m='urn:oasis:names:tc:SAML:2.0:metadata' "
         "xmlns:ds='http://www.w3.org/2000/09/xmldsig#' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
         "xmlns:fed='http://docs.oasis-open.org/wsfed/federation/200706'" + autre +
         " xmlns:auth='http://docs.oasis-open.org/wsfed/authorization/200706' "
         "xmlns:a='http://www.w3.org/2005/08/addressing' entityID='https://sts'>"
         "<m:RoleDescriptor xsi:type='" + APrefixe + ":ApplicationServiceType'/>"
         "<m:RoleDescriptor xsi:type='" + APrefixe + ":SecurityTokenServiceType'>" + AContenu +
         "</m:RoleDescriptor></m:EntityDescriptor>";
}

TEST_F(InterpreteurMetadataSaml, WsFedReadsTheSecurityTokenServiceRole) {
  const std::string adresse =
      "<fed:PassiveRequestorEndpoint><a:EndpointReference><a:Address>https://sts/wsfed</a:Address>"
      "</a:EndpointReference></fed:PassiveRequestorEndpoint>";
  // "urn:vide" has no Description, to show that such a claim is kept and sorts before "A" and "b".
  const std::string claims =
      "<fed:ClaimTypesOffered><auth:ClaimType Uri='urn:b'><auth:Description>b</auth:Description></auth:ClaimType>"
      "<auth:ClaimType Uri='urn:a'><auth:Description>A</auth:Description></auth:ClaimType>"
      "<auth:ClaimType Uri='urn:vide'/></fed:ClaimTypesOffered>";
  // The encryption key carries the same certificate as the last signing key, so it is the count of
  // 2 further down, more than the fingerprint, that shows it was left out.
  const std::string cles = Cle("signing", FAutre) + Cle("encryption", FFournisseur) + Cle("signing", FFournisseur);
  const auto complet =
      TInterpreteurMetadataWsFed::Interpreter(Ecrire("f.xml", FederationWsFed("fed", cles + adresse + claims)), u"");
  EXPECT_EQ(complet.ServeurWsFedContacte, scs_Contacte);
  EXPECT_EQ(complet.UrlLogin, u"https://sts/wsfed");
  ASSERT_EQ(complet.CertificatsSignature.size(), 2u);
  EXPECT_EQ(Empreinte(complet.CertificatsSignature[1]), Empreinte(TJetonsSamlDeTest::CertificatFournisseur()));
  ASSERT_EQ(complet.Claims.size(), 3u);
  EXPECT_EQ(complet.Claims[0].Uri, u"urn:vide");
  EXPECT_EQ(complet.Claims[1].Uri, u"urn:a");
  EXPECT_EQ(complet.Claims[2].Uri, u"urn:b");

  // "f2" is bound to the same namespace as "fed", yet the role is not recognised: the expected
  // result is a document read without error, with no address, claim or certificate. A change in
  // how the type is matched shows up here.
  const auto autrePrefixe =
      TInterpreteurMetadataWsFed::Interpreter(Ecrire("f.xml", FederationWsFed("f2", cles + adresse + claims)), u"");
  EXPECT_EQ(autrePrefixe.ServeurWsFedContacte, scs_Contacte);
  EXPECT_TRUE(autrePrefixe.UrlLogin.empty() && autrePrefixe.Claims.empty() && autrePrefixe.CertificatsSignature.empty());

  // The bad key stands between the address and the claims: '%' is not base64, so reading stops
  // there, the address already read is kept and the claims after it are never reached.
  const auto casse = TInterpreteurMetadataWsFed::Interpreter(
      Ecrire("f.xml", FederationWsFed("fed", adresse + Cle("signing", "%%%") + claims)), u"");
  EXPECT_EQ(casse.ServeurWsFedContacte, scs_Erreur);
  EXPECT_EQ(casse.UrlLogin, u"https://sts/wsfed");
  EXPECT_TRUE(casse.Claims.empty());

  // Same rule as for SAML: neither file nor address is scs_Inconnu, while an address without its
  // file, or a path to a missing file, is scs_Erreur.
  EXPECT_EQ(TInterpreteurMetadataWsFed::Interpreter(u"", u"").ServeurWsFedContacte, scs_Inconnu);
  EXPECT_EQ(TInterpreteurMetadataWsFed::Interpreter(u"", u"https://sts/m").ServeurWsFedContacte, scs_Erreur);
  EXPECT_EQ(TInterpreteurMetadataWsFed::Interpreter(Utf8VersString((FDossier.Chemin() / "absent.xml").string()), u"x")
                .ServeurWsFedContacte,
            scs_Erreur);
}

}  // namespace
}  // namespace ql::test_InterpreteurMetadataSaml
